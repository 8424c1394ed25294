#pragma once
// "Choose Company": makes a company the user's current one, creates a new
// company (its accounts and vendors copied from another, the default chart of
// accounts, or nothing) or deletes one. The frame takes the session anew
// after a choice, so every view follows the company.

#include "controls/db_cbox.h"
#include "core/accounting/company.h"
#include "platform/dialog.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace accounting {
class YearStartEdit;
}

class CChooseCompany : public ht::Dialog {
    Q_OBJECT

public:
    // What the copy source offers besides the companies.
    static constexpr int kDoNotCopy = -2;
    static constexpr int kDefaultAccounts = -1;
    static constexpr int kGlobalDefaultAccounts = -3;

    CChooseCompany(DBPERM* session, QWidget* parent = nullptr);

    CDBCBox<COMPANY>* companyBox = nullptr;
    QPushButton* deleteButton = nullptr;
    QLineEdit* nameEdit = nullptr;
    QCheckBox* vendorsCheck = nullptr;
    QCheckBox* accountsCheck = nullptr;
    CDBCBox<COMPANY>* sourceBox = nullptr;
    accounting::YearStartEdit* yearStart = nullptr;  // the first month of its accounting year
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnCompanyChanged();
    void OnDelete();
    void fillSources();
    // The source box's company ID, or what its own row stands for.
    int copySource() const;
    // Writes the new company through the box; false, told, when it was not written.
    bool createCompany(int& companyId);

    DBPERM* m_db;
};
