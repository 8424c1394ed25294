/*
 * Edits one general journal entry, with the header in controls around a grid of lines, on top of
 * the steps CAccountingParentDlg provides. UpdateBalance follows the grid and switches the save
 * buttons, whose state CheckLines later reads as the sign of balance. ValidateEntry runs the
 * parent's checks and then writes the page through saveEntry and JournalSave. Throughout, an
 * m_itemId below 1 means a new entry, and m_lineKind tells recurring templates from ordinary
 * entries.
 */
#include "modules/accounting/ledger/gen_journal_dlg.h"

#include "controls/date_edit.h"
#include "controls/db_cbox.h"
#include "controls/entry/gen_journal_grid.h"
#include "core/accounting/lookups.h"
#include "core/db/dbperm.h"
#include "core/db/function_rights.h"
#include "core/modules/module_call.h"
#include "core/property/apt.h"
#include "core/property/building.h"
#include "core/reports/reports_exports.h"
#include "core/text/number.h"
#include "modules/accounting/ledger/journal_save.h"
#include "platform/prompt_service.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace {

// The same number as kJournalItems in the query behind the "Open an existing item" dialog; the two
// must stay equal.
constexpr int kJournalKind = 2;

}  // namespace

// Only builds and connects the controls. The entry's company is settled in OnInitDialog, and a
// stored entry's content comes in through LoadItem.
CGenJournalDlg::CGenJournalDlg(DBPERM* db, QWidget* parent, int building, int unit)
    : CAccountingParentDlg(db, parent, building, unit)
{
    setObjectName(QStringLiteral("genJournalPage"));
    setWindowTitle(QStringLiteral("Make General Journal Entries"));
    m_documentKind = kJournalKind;
    m_journal.SetDB(db);

    QGridLayout* page = body();
    auto* memoRow = new QHBoxLayout;
    memoRow->addWidget(new QLabel(QStringLiteral("Memo:"), this));
    m_memoEdit = new QLineEdit(this);
    m_memoEdit->setObjectName(QStringLiteral("memoEdit"));
    memoRow->addWidget(m_memoEdit, 1);
    balanceLabel = new QLabel(QStringLiteral("Balanced"), this);
    balanceLabel->setObjectName(QStringLiteral("balanceLabel"));
    memoRow->addWidget(balanceLabel);
    page->addLayout(memoRow, 0, 0);

    m_grid = new CGenJournalGrid(db, GetCurrentCompany(db), this);
    m_grid->setObjectName(QStringLiteral("journalGrid"));
    m_grid->Attach();
    m_grid->setMinimumHeight(10 * m_grid->GetDefaultRowHeight());
    page->addWidget(m_grid, 1, 0);
    page->setRowStretch(1, 1);

    auto* footer = new QHBoxLayout;
    m_recurCheck = new QCheckBox(QStringLiteral("Recur"), this);
    m_recurCheck->setObjectName(QStringLiteral("recurCheck"));
    footer->addWidget(m_recurCheck);
    m_reverseCheck = new QCheckBox(QStringLiteral("Create Reverse Entry"), this);
    m_reverseCheck->setObjectName(QStringLiteral("reverseCheck"));
    footer->addWidget(m_reverseCheck);
    // Starts at tomorrow, since a reversing entry must be dated after the entry itself.
    m_reverseDate = new ht::DateEdit(QDate::currentDate().addDays(1), this);
    m_reverseDate->setObjectName(QStringLiteral("reverseDate"));
    m_reverseDate->hide();
    footer->addWidget(m_reverseDate);
    m_recreateButton = new QPushButton(QStringLiteral("Recreate"), this);
    m_recreateButton->setObjectName(QStringLiteral("recreateButton"));
    // Push buttons in a Qt dialog are auto-default, so Enter could otherwise press this one.
    m_recreateButton->setAutoDefault(false);
    m_recreateButton->setEnabled(false);
    footer->addWidget(m_recreateButton);
    footer->addStretch();
    footer->addWidget(new QLabel(QStringLiteral("Total Debit:"), this));
    totalDebitLabel = new QLabel(QStringLiteral("0.00"), this);
    totalDebitLabel->setObjectName(QStringLiteral("totalDebitLabel"));
    footer->addWidget(totalDebitLabel);
    page->addLayout(footer, 2, 0);

    // The end of a cell edit and the grid's own totalsChanged both lead to UpdateBalance, so that
    // the label and the save buttons keep up with the lines.
    connect(m_grid, &CGridCtrl::notification, this, [this](gridkit::GridNotify& notify, qintptr*) {
        if (notify.code == gridkit::GVN_ENDLABELEDIT)
            UpdateBalance();
    });
    connect(m_grid, &CGenJournalGrid::totalsChanged, this, [this] { UpdateBalance(); });
    connect(m_recurCheck, &QCheckBox::clicked, this, [this] { OnRecurClicked(); });
    connect(m_reverseCheck, &QCheckBox::clicked, this, [this] { OnReverseClicked(); });
    connect(m_recreateButton, &QPushButton::clicked, this, [this] { OnRecreate(); });
}

bool CGenJournalDlg::askToSave(const QString& text)
{
    return ask(text, QStringLiteral("Save?"), ht::PromptButtons::YesNo, ht::PromptIcon::Information) == ht::IDYES;
}

// Tests Right::BeforePeriod. On this page it decides whether a reverse entry is offered.
bool CGenJournalDlg::holdsRight56() const { return ht::hasRight(m_db, ht::Right::BeforePeriod); }

bool CGenJournalDlg::recurs() const { return m_recurCheck->isChecked(); }

// The set-up below runs once; a repeated call goes straight to the parent. A new entry takes the
// user's current company, while a stored one keeps its own, even when another company is current
// now.
bool CGenJournalDlg::OnInitDialog()
{
    if (initialised())
        return CAccountingParentDlg::OnInitDialog();
    if (!CAccountingParentDlg::OnInitDialog())
        return false;
    if (m_itemId < 1) {
        SetCompany(GetCurrentCompany(m_db));
    } else {
        general_journal header;
        header.SetDB(m_db);
        header.PutID(m_itemId);
        // Tells the record whether it is a template or an ordinary entry, so it has to come before
        // GetCompany looks the id up.
        header.SetRecur(m_lineKind == kTemplateKind, QString());
        if (header.GetCompany())
            SetCompany(header.company.ID);
    }
    if (m_lineKind == kTemplateKind)
        m_recurCheck->setChecked(true);
    balanceLabel->setFont(m_font);
    if (!holdsRight56())
        m_reverseCheck->hide();
    return true;
}

// Falls back to the current company for a new entry and for an id that isn't found.
int CGenJournalDlg::GetItemCompany()
{
    if (m_itemId > 0) {
        general_journal header;
        header.SetDB(m_db);
        header.PutID(m_itemId);
        header.SetRecur(m_lineKind == kTemplateKind, QString());
        if (header.GetCompany())
            return header.company.ID;
    }
    return GetCurrentCompany(m_db);
}

// The page and its grid must always be on the same company, so both are set together.
void CGenJournalDlg::SetCompany(int id)
{
    CAccountingParentDlg::SetCompany(id);
    m_grid->SetCompany(id);
}

// Passes the header's property and unit to the grid as defaults. A unit means nothing without a
// property, so it is then passed as -1.
void CGenJournalDlg::OnUnitChange()
{
    const int property = m_propertyCombo->GetData();
    const int unit = property > 0 ? m_unitCombo->GetData() : -1;
    m_grid->SetDefaultBuildingUnit(property, unit, m_propertyCombo->currentText(), m_unitCombo->currentText());
}

// A sum of 0.004 counts as balanced and enables both save buttons, while 0.01 shows as off by a
// cent and disables them. CheckLines relies on that button state, so this must run after whatever
// changes the lines.
void CGenJournalDlg::UpdateBalance()
{
    const double sum = m_grid->GetTotalSum();
    // A sum within half a cent is no sum at all; the small allowance keeps binary rounding out of it.
    const bool balanced = std::fabs(sum) <= 0.005 + 1e-9;
    balanceLabel->setText(balanced ? QStringLiteral("Balanced") : QStringLiteral("Off by $%1").arg(ht::moneyText(sum)));
    saveCloseButton->setEnabled(balanced);
    saveNewButton->setEnabled(balanced);
    totalDebitLabel->setText(ht::moneyText(m_grid->GetTotalDebit()));
}

// Moving the entry to 10 May when the reversal is dated 10 May or earlier sets the reversal to 11
// May; a later reversal date is left alone.
void CGenJournalDlg::SetPostingPeriodFromDate()
{
    CAccountingParentDlg::SetPostingPeriodFromDate();
    // The reversing entry stays after the entry.
    if (m_reverseDate->date() <= m_dateCtrl->date())
        m_reverseDate->setDate(m_dateCtrl->date().addDays(1));
}

// Goes by the row count alone: three rows or fewer count as empty, whatever the memo or the header
// holds.
bool CGenJournalDlg::IsEmpty() { return m_grid->GetRowCount() <= 3; }

// Checks the reversal date, then the balance, then the accounts, and stops at the first failure. A
// reversal on the same day is refused as well as an earlier one.
bool CGenJournalDlg::CheckLines()
{
    // The same conditions decide in saveEntry whether a reversal is written, so change both
    // together. isHidden tells whether the box itself was hidden, whereas isVisible would also be
    // false while the page is not on screen.
    if (m_itemId < 1 && !m_recurCheck->isChecked() && m_reverseCheck->isChecked() && !m_reverseCheck->isHidden()
        && m_reverseDate->date() <= m_dateCtrl->date()) {
        tell(QStringLiteral("You have selected to create a reverse journal entry with a date earlier "
                            "than the current journal entry. The date of the reverse journal entry "
                            "must be after %1.")
                 .arg(ht::shortDateText(m_dateCtrl->date())));
        m_reverseDate->setFocus();
        return false;
    }
    // The button serves as the balance flag, so disabling it for another reason would be reported
    // here as an unbalanced entry.
    if (!saveCloseButton->isEnabled()) {
        tell(QStringLiteral("This journal entry is not balanced."));
        return false;
    }
    return journalAccountsValid(*m_grid);
}

// Saves as well as checks: true means the entry is written and m_itemId holds its id. OnRecreate
// depends on this.
bool CGenJournalDlg::ValidateEntry()
{
    if (!CAccountingParentDlg::ValidateEntry())
        return false;
    return saveEntry();
}

// Gathers the page into a copy of m_journal and hands it to JournalSave. Only a successful save is
// copied back, so after a failure m_journal and m_itemId are as before and the user can try again.
bool CGenJournalDlg::saveEntry()
{
    accounting::JournalEntry entry;
    entry.header = m_journal;
    general_journal& header = entry.header;
    header.SetDB(m_db);
    const int property = m_propertyCombo->GetData();
    // The lists give values below 1 for no choice, but the record uses 0. A unit without a
    // property is dropped: property -1 with unit 7 is stored as 0 and 0.
    header.building.ID = property > 0 ? property : 0;
    header.unit.ID = property > 0 && m_unitCombo->GetData() > 0 ? m_unitCombo->GetData() : 0;
    header.company.ID = companyId();
    header.memo = m_memoEdit->text();
    // With the box ticked the number is left to the save, and the one it gave is shown afterwards;
    // otherwise the typed number is used.
    entry.nextNumber = m_advanceCheck->isChecked();
    if (!entry.nextNumber)
        header.itemnumber = m_entryNumberEdit->text();
    header.date = entryDate();
    header.PutID(m_itemId > 0 ? m_itemId : -1);
    entry.postingDate = m_postingDate;
    entry.recur = m_recurCheck->isChecked();
    if (entry.recur) {
        // The sheet has to learn the entry's date before its rule text is read. Without a sheet
        // the rule stays empty.
        if (sheet())
            sheet()->recurChanged(header.date, true);
        entry.recurrence = sheet() ? sheet()->ruleText() : QString();
        header.recurrence = entry.recurrence;
    }
    entry.lines = m_grid->GetExpenseEntry();
    // Only the first save of an entry that doesn't recur can write a reversal. After it m_itemId
    // is above 0, so saving again adds no second one.
    entry.reverse = m_itemId < 1 && !entry.recur && m_reverseCheck->isChecked() && !m_reverseCheck->isHidden();
    entry.reverseDate = COleDateTime(m_reverseDate->date().startOfDay());

    accounting::JournalSave save(*m_db);
    if (!save.save(entry)) {
        tell(QStringLiteral("The journal entry could not be saved, and nothing of it was written. It is "
                                         "still on the page: please try again."));
        return false;
    }
    // The saved header brings back the id, which makes the next save update this entry instead of
    // adding another.
    m_journal = entry.header;
    m_itemId = m_journal.ID;
    m_entryNumberEdit->setText(m_journal.itemnumber);
    m_dateCtrl->setFocus();
    return true;
}

bool CGenJournalDlg::LoadItem(int id)
{
    CAccountingParentDlg::LoadItem(id);
    general_journal header;
    header.SetDB(m_db);
    header.PutID(id);
    header.SetRecur(m_lineKind == kTemplateKind, QString());
    // GetCompany finds the row or nothing; GetItem leaves a missing row's record blank with its ID.
    if (id < 1 || !header.GetCompany() || !CDBItem::GetItem(&header) || header.ID != id) {
        // Nothing of that id in the page's table: the page holds a new entry,
        // and its save never writes lines under an id whose header is not there.
        m_itemId = 0;
        return false;
    }
    m_journal = header;
    m_itemId = id;
    // The order matters: the property is selected, then the units are listed, then the unit is
    // selected, and last OnUnitChange gives both to the grid.
    m_propertyCombo->SetCurSelData(header.building.ID, 0);
    FillUnitList();
    // A stored entry keeps its own number, so numbering is switched off before that number is
    // shown.
    m_advanceCheck->setChecked(false);
    UpdateEntryNumberEdit();
    m_entryNumberEdit->setText(header.itemnumber);
    m_postingDate = header.period;
    setEntryDate(header.date);
    m_periodEdit->setText(header.period.Format(QStringLiteral("%m/%Y")));
    m_unitCombo->SetCurSelData(header.unit.ID, 0);
    OnUnitChange();
    m_memoEdit->setText(header.memo);
    m_grid->SetData(id, m_lineKind, nullptr);
    m_periodUserSet = !m_periodEdit->isHidden();
    // Reversals belong to new entries only, so their controls go away, while Recreate needs a
    // stored entry and becomes available.
    m_reverseCheck->hide();
    m_reverseDate->hide();
    m_recreateButton->setEnabled(true);
    UpdateBalance();
    return true;
}

// Clears the page for another entry after the parent has done its part. The blank header replaces
// the saved one, so that nothing of the last entry passes into the next.
void CGenJournalDlg::PrepareNextEntry()
{
    CAccountingParentDlg::PrepareNextEntry();
    m_grid->Reset();
    m_memoEdit->clear();
    m_reverseCheck->setVisible(holdsRight56());
    m_reverseCheck->setChecked(false);
    m_recreateButton->setEnabled(false);
    m_reverseDate->setVisible(m_reverseCheck->isChecked());
    m_journal = general_journal();
    m_journal.SetDB(m_db);
    UpdateBalance();
}

// An entry can't both recur and be reversed, so a new one that recurs hides the reverse box and
// its date. The tick itself is kept and shows again when Recur is switched off, which is why
// saving tests more than the tick.
void CGenJournalDlg::OnRecurClicked()
{
    const bool on = m_recurCheck->isChecked();
    recurClicked(on);
    if (holdsRight56())
        m_reverseCheck->setVisible(m_itemId < 1 && !on);
    if (m_itemId < 1 && on)
        m_reverseDate->hide();
    else
        m_reverseDate->setVisible(m_reverseCheck->isChecked());
}

void CGenJournalDlg::OnReverseClicked() { m_reverseDate->setVisible(m_reverseCheck->isChecked()); }

// Saves the page twice: first as the entry it is, then, with its ids removed, as a new entry that
// is loaded at the end. Entry 40, say, is updated, m_itemId goes to 0, and the second save sets it
// to the new id.
void CGenJournalDlg::OnRecreate()
{
    if (!askToSave(QStringLiteral("Would you like to save the current general journal entry and create the new "
                                         "entry?")))
        return;
    if (!ValidateEntry()) {
        tell(QStringLiteral("The current entry was not saved properly, so a new entry was not created."));
        return;
    }
    m_itemId = 0;
    m_journal = general_journal();
    m_journal.SetDB(m_db);
    // The lines must lose their ids along with the header, or they would still name the rows of
    // the first entry.
    m_grid->RemoveIDsFromExpenseEntry();
    m_recurCheck->setEnabled(true);
    m_recreateButton->setEnabled(false);
    // The copy takes the next number, not the one of the entry it came from.
    m_advanceCheck->setChecked(true);
    UpdateEntryNumberEdit();
    m_entryNumberEdit->clear();
    // If this second save fails, the first entry is already stored and the page holds the copy as
    // an unsaved new entry.
    if (!ValidateEntry())
        return;
    openEntry(m_itemId);
    tell(QStringLiteral("The new entry was successfully created and has now been loaded."));
}

// Removes the entry by m_journal, the header as last loaded or saved, and not by what is now typed
// on the page. Only Removed gives true; the other two results each tell the user why the entry
// stays.
bool CGenJournalDlg::DeleteItem()
{
    accounting::JournalSave save(*m_db);
    switch (save.remove(m_journal)) {
    case accounting::JournalSave::Removal::Removed: return true;
    case accounting::JournalSave::Removal::Reconciled:
        tell(QStringLiteral("You cannot delete this General Journal entry, as it is already reconciled "
                                         "with the bank, or it is a year-end journal entry."));
        return false;
    case accounting::JournalSave::Removal::Failed: break;
    }
    tell(QStringLiteral("The journal entry could not be deleted; it is still stored as it was."));
    return false;
}

void CGenJournalDlg::OnPrintEntry()
{
    // The report is given only an id and a table type, not the page's content, so the entry has to
    // be stored first. For ordinary entry 40 the text ends in "ID=40;TableType=GJ", and for a
    // template in "GJR".
    if (!savedForPrint())
        return;
    const ht::BoundExport print(QString::fromLatin1(ht::reports::kModule), ht::reports::kPrintReport);
    print.callIfBound(m_db, this,
                      QStringLiteral("Report Name=General Journal;ID=%1;TableType=%2")
                          .arg(m_itemId)
                          .arg(m_lineKind == kTemplateKind ? QStringLiteral("GJR") : QStringLiteral("GJ")));
}
