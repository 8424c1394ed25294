#pragma once
// The general journal's posting page: an entry's header (number, date,
// posting month, property, unit, memo) over its debit and credit lines, with
// the balance shown; a reversing entry on a later day; a recurring template
// run by its scheduled item; Recreate, delete and print. The save is
// JournalSave's: one transaction, told when it fails, the entry kept.

#include "core/accounting/general_journal_entry.h"
#include "modules/accounting/posting/accounting_parent_dlg.h"

class CGenJournalGrid;
class QCheckBox;
class QLabel;
class QLineEdit;

class CGenJournalDlg : public CAccountingParentDlg {
    Q_OBJECT

public:
    static constexpr int kEntryKind = 4;
    static constexpr int kTemplateKind = -4;

    CGenJournalDlg(DBPERM* db, QWidget* parent, int building, int unit);

    // The page edits recurring templates (-4), not entries (4); set before it opens.
    void setLineKind(int kind) { m_lineKind = kind; }
    int lineKind() const { return m_lineKind; }
    const general_journal& journal() const { return m_journal; }

    bool OnInitDialog() override;
    bool recurs() const override;

    bool LoadItem(int id) override;
    void OnUnitChange() override;
    void PrepareNextEntry() override;
    int GetItemCompany() override;
    void ReloadLists() override { LoadCompanyLists(); }
    bool DeleteItem() override;
    bool IsEmpty() override;
    void SetPostingPeriodFromDate() override;
    void SetCompany(int id) override;
    void OnPrintEntry() override;
    bool ValidateEntry() override;
    bool CheckLines() override;

    void UpdateBalance();
    void OnRecurClicked();
    void OnReverseClicked();
    void OnRecreate();

    CGenJournalGrid* m_grid = nullptr;
    QLineEdit* m_memoEdit = nullptr;
    QCheckBox* m_recurCheck = nullptr;
    QCheckBox* m_reverseCheck = nullptr;
    ht::DateEdit* m_reverseDate = nullptr;
    QPushButton* m_recreateButton = nullptr;
    QLabel* balanceLabel = nullptr;
    QLabel* totalDebitLabel = nullptr;

private:
    bool holdsRight56() const;
    bool askToSave(const QString& text);
    bool saveEntry();

    general_journal m_journal;
    int m_lineKind = kEntryKind;
};
