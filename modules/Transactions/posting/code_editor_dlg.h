#pragma once
// The transaction codes editor: adds a code, changes how an existing code
// posts (direction, place on late notices, its two accounts), or deletes a
// code together with every ledger row that uses it.

#include "controls/db_cbox.h"
#include "core/accounting/code.h"
#include "platform/dialog.h"

#include <QString>

#include <map>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPushButton;

class CCodeEditorDlg : public ht::Dialog {
    Q_OBJECT

public:
    CCodeEditorDlg(DBPERM* db, QWidget* parent);

    // Direction and notice groups: the checked button's position is the stored
    // value plus one.
    CDBCBox<CODE>* m_codeList;
    QPushButton* deleteButton;
    QLineEdit* nameEdit;
    QButtonGroup* directionGroup;  // "Credit", "Not Posted", "Debit"
    QButtonGroup* noticeGroup;     // "Payment", "Do not include", "Charge"
    QPushButton* saveButton;
    QPushButton* cancelButton;
    QComboBox* m_creditAccounts;
    QComboBox* m_debitAccounts;

    void OnSelChangeCode();
    void OnSave();
    void OnDelete();

protected:
    bool OnInitDialog() override;

private:
    void ReloadCodes();
    bool CanSave() const;
    void UpdateControls();
    // The row of `list` that shows the first label of `slot`; -1 when none does.
    int rowOfSlot(const QComboBox* list, int slot) const;

    DBPERM* m_db;
    int m_codeId = 0;                            // 0 while a new code is entered
    std::map<QString, int> m_kindByLabel;        // account label to account slot
    std::multimap<int, QString> m_labelsByKind;  // account slot to labels
};
