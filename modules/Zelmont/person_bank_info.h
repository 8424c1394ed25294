#pragma once
// The editor of one person's bank account: holder's name, institution, branch
// and account number. Lengths that do not look like a Canadian account are
// questioned on OK, never refused; the caller saves the record.

#include "core/people/bank_info.h"
#include "platform/dialog.h"

class DBPERM;
class QLineEdit;
class QPushButton;

class CPersonBankInfo : public ht::Dialog {
    Q_OBJECT

public:
    CPersonBankInfo(DBPERM* session, QWidget* parent, const BANKINFO& bank);

    // The record as the dialog holds it: on OK, the four texts as typed.
    const BANKINFO& bank() const { return m_bank; }

    QLineEdit* nameEdit = nullptr;
    QLineEdit* institutionEdit = nullptr;
    QLineEdit* branchEdit = nullptr;
    QLineEdit* accountEdit = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

protected:
    void OnOK() override;

private:
    DBPERM* m_session;
    BANKINFO m_bank;
};

// Runs the editor on `bank`: OK copies the edits back (a negative id becomes
// 0, a row still to be written); Cancel leaves it as it was.
void editPersonBankInfo(DBPERM* session, QWidget* parent, BANKINFO& bank);
