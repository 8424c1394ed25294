/*
 * Keeps journal lines in m_lines and shows them in a grid where line k takes rows 2k+1 and 2k+2
 * below the header. Edits arrive through OnNotify, change the held line, and ReloadRow then
 * redraws the cells from it, so m_lines is what gets totalled, checked and written. SetProperties
 * must have built the columns and the first blank line before rows are used. A positive amount is
 * a debit and a negative one a credit. Negative record types select the separate table for
 * templates, on reading and on writing alike.
 */
#include "controls/entry/gen_journal_grid.h"

#include "controls/entry/entry_cells.h"
#include "controls/entry/entry_grid_parts.h"
#include "controls/entry/entry_lines.h"
#include "controls/gridkit/grid_url_cell.h"
#include "core/accounting/accounting_exports.h"
#include "core/accounting/entry_tables.h"
#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "core/text/number.h"
#include "platform/prompt_service.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMouseEvent>
#include <cmath>
#include <cstdlib>

using namespace gridkit;

CGenJournalGrid::CGenJournalGrid(DBPERM* db, int company, QWidget* parent)
    : CGridCtrl(parent), m_nCompany(company), m_pDB(db)
{
}

CGenJournalGrid::~CGenJournalGrid() = default;

void CGenJournalGrid::SetProperties()
{
    // Hosts may call this before PreSubclassWindow does; the second call must not add the columns
    // again or touch lines already entered.
    if (GetColumnCount() > 0)
        return;
    // The captions stand in the order of the Column enum, which the rest of the class uses as
    // column numbers.
    ht::entry::setUpEntryGrid(*this,
                              {QStringLiteral("Account"), QStringLiteral("Debit"), QStringLiteral("Credit"),
                               QStringLiteral("Memo"), QStringLiteral("Property"), QStringLiteral("Jobs")});
    for (int c = 0; c < GetColumnCount(); ++c)
        AutoSizeColumn(c);
    SetColumnWidth(kAccount, GetColumnWidth(kAccount) + 20);
    SetColumnWidth(kDebit, GetColumnWidth(kDebit) + 40);
    SetColumnWidth(kCredit, GetColumnWidth(kCredit) + 40);
    SetColumnWidth(kMemo, GetColumnWidth(kMemo) + 100);
    SetColumnWidth(kProperty, 100);
    SetColumnWidth(kJobs, GetColumnWidth(kJobs) + 50);
    InsertNewRow(-1);
    SetFocusCell(1, 0);
    KillTimer(kEditTimerId);
}

void CGenJournalGrid::PreSubclassWindow()
{
    SetProperties();
    CGridCtrl::PreSubclassWindow();
}

void CGenJournalGrid::endEdit()
{
    if (IsEditing())
        EndEditing();
}

// The edit is ended while the grid is still whole, so that a value being typed reaches m_lines
// through OnGridEndEdit.
void CGenJournalGrid::UnsubclassWindow()
{
    endEdit();
    CGridCtrl::UnsubclassWindow();
}

// Empties the grid down to one blank line. The company, the defaults and the loaded account and
// job lists stay, but m_nRecordID2 goes back to 0, so a host that needs it sets it after Reset or
// SetData and before WriteData.
void CGenJournalGrid::Reset()
{
    DeleteNonFixedRows();
    m_lines.clear();
    InsertNewRow(-1);
    SetFocusCell(1, 0);
    KillTimer(kEditTimerId);
    m_nRecordID2 = 0;
    Refresh();
}

// The held line goes into m_lines before its rows are made, because SetupNewRow finds it there by
// row number. `row` has to be a main row: 5 puts the line at index (5 - 1) / 2 = 2, and the lines
// from there on move down by one.
int CGenJournalGrid::InsertNewRow(int row)
{
    EXPENSEENTRY line;
    line.chartid = m_nDefaultAccount;
    line.buildingid = m_nDefaultBuilding;
    line.unitid = m_nDefaultUnit;
    line.grid_text = m_sDefaultBuilding;
    line.companyid = m_nCompany;
    line.quantity = 1.0;
    if (row < 0 || row >= GetRowCount()) {
        m_lines.push_back(line);
        return SetupNewRow(-1);
    }
    m_lines.insert(m_lines.begin() + (row - 1) / 2, line);
    return SetupNewRow(row);
}

int CGenJournalGrid::SetupNewRow(int row)
{
    const int main = InsertRow(QString(), row);
    SetRowHeight(main, GetRowHeight(1) + 3);
    // The lists are loaded when the first row is made, and again here for as long as no account is
    // found.
    if (m_accounts.empty())
        SetChartOfAccounts();
    ht::entry::setChooserCell<CHARTOFACCOUNTS>(*this, main, kAccount, m_accountOptions);
    ht::entry::setChooserCell<JOBS>(*this, main, kJobs, m_jobOptions);
    SetCellType(main, kProperty, CGridURLCell::Class());
    CGridURLCell::SetMessage(this, main, kProperty, WM_CLICK_BUILDING);
    ht::entry::setAmountCell(*this, main, kDebit);
    ht::entry::setAmountCell(*this, main, kCredit);

    // A main row added at the end has nothing below it, so its second row is appended too;
    // otherwise it goes in directly under the main row, which keeps the pairs together.
    const int second = InsertRow(QString(), main + 1 < GetRowCount() ? main + 1 : -1);
    ht::entry::makeSecondRow(*this, second);

    const int line = (main - 1) / 2;
    const bool last = size_t(line) + 1 == m_lines.size();
    if (last)
        SelectDefaultAccount();
    SetBuilding(main, m_nDefaultBuilding, m_nDefaultUnit, m_sDefaultBuilding);
    ReloadRow(line);
    return main;
}

// OnGridEndEdit uses the position of a chosen option as an index into m_accounts or m_jobs. The
// options are therefore rebuilt together with the lists and in the same order.
void CGenJournalGrid::SetChartOfAccounts()
{
    m_accounts.load(m_pDB, m_nCompany);
    m_jobs = ht::entry::companyJobs(m_pDB, m_nCompany);
    m_accountOptions = ht::entry::chooserOptions(m_accounts.inOrder(), ht::entry::kChooserTyped);
    m_jobOptions = ht::entry::chooserOptions(m_jobs, ht::entry::kChooserTyped);
}

void CGenJournalGrid::RefreshChartOfAccounts(bool reload)
{
    if (reload)
        SetChartOfAccounts();
    // Only main rows hold choosers, hence the step of two. The account id that ReloadRow left in
    // the cell's data finds the account again in the new list.
    for (int row = 1; row < GetRowCount(); row += 2) {
        ht::entry::setChooserCell<CHARTOFACCOUNTS>(*this, row, kAccount, m_accountOptions);
        ht::entry::showKeptAccount(*this, m_accounts, row, kAccount, kMemo);
        if (const CHARTOFACCOUNTS* chart = account(int(GetItemData(row, kAccount))))
            showAccountNumber(row, chart);
    }
}

void CGenJournalGrid::showAccountNumber(int row, const CHARTOFACCOUNTS* chart)
{
    // The cell names the account by its whole number ("3000::1010"); the list by its last level.
    if (chart)
        SetItemText(row, kAccount, chart->AccountNumber);
}

void CGenJournalGrid::RefreshJobs()
{
    SetChartOfAccounts();
    ht::entry::refreshJobCells(*this, kJobs, m_jobOptions, m_jobs);
}

void CGenJournalGrid::EditChartOfAccounts()
{
    ht::callAccountingEditor(ht::accounting::kChartOfAccounts, m_pDB, this, 0, 0);
    RefreshChartOfAccounts(true);
}

// Puts the default account on the last line, replacing the one it had. Nothing happens while the
// default is not in the loaded accounts, and the redraw waits until both rows of the line exist.
void CGenJournalGrid::SelectDefaultAccount()
{
    if (!account(m_nDefaultAccount) || m_lines.empty())
        return;
    m_lines.back().chartid = m_nDefaultAccount;
    const int last = int(m_lines.size()) - 1;
    if (2 * last + 2 < GetRowCount())
        ReloadRow(last);
}

// Redraws both rows of a line from m_lines, dropping any cell text that was not stored there. A
// line index out of range is ignored, as is a line whose second row is not there yet, which
// happens while SetupNewRow is still at work.
void CGenJournalGrid::ReloadRow(int line)
{
    if (line < 0 || size_t(line) >= m_lines.size())
        return;
    const EXPENSEENTRY& entry = m_lines[size_t(line)];
    const int m = 2 * line + 1;
    if (m + 1 >= GetRowCount())
        return;
    SetItemText(m, kDebit, QString());
    SetItemText(m, kCredit, QString());
    // An amount of 120 shows as Debit 120 and one of -120 as Credit 120; anything within half a
    // cent of zero leaves both cells empty.
    if (entry.amount > 0.005)
        SetItemText(m, kDebit, ht::moneyText(entry.amount));
    else if (entry.amount < -0.005)
        SetItemText(m, kCredit, ht::moneyText(-entry.amount));
    // The ids travel as cell data: the property's on the main row and the unit's on the second
    // row.
    SetItemData(m, kProperty, entry.buildingid);
    SetItemData(m + 1, kProperty, entry.unitid);
    SetItemText(m, kProperty, entry.grid_text);
    // The choosers are told their very option, so that accounts numbered alike keep the line's own.
    const CHARTOFACCOUNTS* chart = account(entry.chartid);
    ht::entry::showChoice(*this, m, kAccount, accountPosition(entry.chartid));
    showAccountNumber(m, chart);
    SetItemData(m, kAccount, entry.chartid);
    SetItemText(m + 1, kMemo, chart ? chart->name : QString());
    SetItemText(m, kMemo, entry.description);
    ht::entry::showChoice(*this, m, kJobs, ht::entry::recordPosition(m_jobs, entry.jobid));
    SetItemData(m, kJobs, entry.jobid);
    SetItemText(m + 1, kJobs, GetItemText(m, kJobs));
    // On a reconciled line the account and both amounts are locked. The state is only added here,
    // not taken away again by a later reload.
    if (entry.reconciled)
        for (int c : {int(kAccount), int(kDebit), int(kCredit)})
            SetItemState(m, c, GetItemState(m, c) | GVIS_READONLY);
    SetItemData(m, kDebit, entry.recordid2);
    RedrawRow(m);
    RedrawRow(m + 1);
}

void CGenJournalGrid::SetData(int recordId, int recordType, int* recordId2)
{
    if (!m_pDB)
        return;
    // A template's lines (negative record types) are kept apart from the entries'.
    const ht::SqlFragment table = ht::entryLinesTable(recordType < 0);
    // A null recordId2 loads the lines of the record whatever their RecordID2; otherwise just
    // those that match it.
    const ht::SqlFragment condition = recordId2 ? ht::sql("AND recordid2=?", *recordId2) : ht::SqlFragment();
    // Job, property and unit are joined with LEFT JOIN, so a line without them still loads with
    // null names. The account is an INNER JOIN, so a line loads only with an account row to match.
    // The alias ExpenseEntry lets the same text serve both tables.
    const ht::SqlFragment query = ht::sql(
        "SELECT Amount, ChartID, AccountNumber, ExpenseEntry.Description, ChartOfAccounts.Name, JobID, Jobs.Name "
        "as JobName, ExpenseEntry.buildingid, ExpenseEntry.unitid, buildings.name as buildingname, apts.name as "
        "unitname,RecordID2,reconciled,reconcile_date,expenseentry.id  FROM ? ExpenseEntry INNER JOIN "
        "ChartOfAccounts ON (ExpenseEntry.chartid = ChartOfAccounts.ID) LEFT JOIN Jobs ON Jobs.ID = JobID LEFT "
        "JOIN buildings ON buildings.id = ExpenseEntry.buildingid LEFT JOIN apts on apts.id = "
        "ExpenseEntry.unitid WHERE RecordID = ? AND RecordType = ? ? ORDER BY ExpenseEntry.ID ASC;",
        table, recordId, std::abs(recordType), condition);
    CResultSet result = m_pDB->MakeResultSet(query, this);
    Reset();
    while (CRow row = result.GetNextRow()) {
        InsertNewRow(-1);
        // Reset left one blank line and InsertNewRow has just added another, so the data goes into
        // the last but one. For the first record m_lines has 2 entries and index 0 is filled; the
        // blank one stays at the end.
        const int line = int(m_lines.size()) - 2;
        EXPENSEENTRY& entry = m_lines[size_t(line)];
        entry.chartid = row("ChartID").intVal();
        entry.recordid2 = row("RecordID2").intVal();
        entry.amount = row("Amount").doubleVal();
        entry.description = row("Description").str();
        entry.id = row("id").intVal();
        entry.reconciled = row("reconciled").intVal();
        entry.reconcile_date = ht::entry::reconcileDateOf(row("reconcile_date").str());
        entry.quantity = 1.0;
        entry.unitprice = 0.0;
        entry.itemid = 0;
        entry.buildingid = row("buildingid").intVal();
        entry.unitid = row("unitid").intVal();
        entry.jobid = row("JobID").intVal();
        QString text;
        if (entry.buildingid < 1 || row("buildingname").isNull())
            text = QStringLiteral("None");
        else if (entry.unitid > 0 && !row("unitname").isNull())
            text = row("unitname").str() + QLatin1Char('-') + row("buildingname").str();
        else
            text = row("buildingname").str();
        SetBuilding(2 * line + 1, entry.buildingid, entry.unitid, text);
        ReloadRow(line);
    }
    Refresh();
}

// Collects the lines from a copy, which also ends an open edit first, and hands them over for
// storing. A negative recordType is written as its absolute value with the extra flag set,
// matching what SetData reads. False comes back without a session or when the replacement fails.
bool CGenJournalGrid::WriteData(int recordId, const COleDateTime& date, const COleDateTime& period, int recordType)
{
    if (!m_pDB)
        return false;
    std::vector<EXPENSEENTRY> lines;
    for (EXPENSEENTRY& line : GetExpenseEntry()) {
        // A line without an amount (the trailing blank one among them) posts nothing.
        if (std::fabs(line.amount) < 0.005)
            continue;
        line.companyid = m_nCompany;
        lines.push_back(line);
    }
    return ht::entry::writeDocumentLines(
        *m_pDB, {recordId, std::abs(recordType), m_nRecordID2, date, period, recordType < 0 ? 1 : 0}, std::move(lines));
}

// An index past the end gives a blank line. Unlike the overload that returns the whole list, this
// one does not end an open edit, so a value still being typed is missing from it.
EXPENSEENTRY CGenJournalGrid::GetExpenseEntry(unsigned index)
{
    if (index < m_lines.size())
        return m_lines[index];
    EXPENSEENTRY blank;
    return blank;
}

std::vector<EXPENSEENTRY> CGenJournalGrid::GetExpenseEntry()
{
    endEdit();
    return m_lines;
}

double CGenJournalGrid::GetTotalSum()
{
    double sum = 0.0;
    for (const EXPENSEENTRY& line : m_lines)
        sum += line.amount;
    // The last line is left out while it has no account, since its amount may only be the
    // balancing one. With 100 on the first line and -100 on such a last line the sum is 100; once
    // the last line gets an account it is 0.
    if (!m_lines.empty() && m_lines.back().chartid < 1)
        sum -= m_lines.back().amount;
    return sum;
}

// Counts the last line even when it has no account, so a balancing debit is part of this total
// though GetTotalSum leaves it out.
double CGenJournalGrid::GetTotalDebit()
{
    double sum = 0.0;
    for (const EXPENSEENTRY& line : m_lines)
        if (line.amount > 0)
            sum += line.amount;
    return sum;
}

int CGenJournalGrid::CheckAccountsValid()
{
    for (size_t k = 0; k < m_lines.size(); ++k) {
        const EXPENSEENTRY& line = m_lines[k];
        const CHARTOFACCOUNTS* chart = line.chartid > 0 ? account(line.chartid) : nullptr;
        const bool valid = chart && chart->IsActive;
        // An inactive account counts as missing. The balancing line is tested like the others, so
        // an amount left on it without an account is reported by its row: line index 2 gives row
        // 5.
        if (!valid && std::fabs(line.amount) > 0.005)
            return 2 * int(k) + 1;
    }
    return -1;
}

bool CGenJournalGrid::CheckData()
{
    for (const EXPENSEENTRY& line : GetExpenseEntry()) {
        if (line.amount == 0.0)
            continue;
        const CHARTOFACCOUNTS* chart = account(line.chartid);
        if (!chart || chart->AccountType > 15)
            return false;
    }
    return true;
}

// Clears the stored ids and the bank reconciliation from the held lines while accounts, amounts
// and texts stay. The cells are not redrawn here.
void CGenJournalGrid::RemoveIDsFromExpenseEntry()
{
    for (EXPENSEENTRY& line : m_lines) {
        line.id = 0;
        line.reconciled = 0;
        line.reconcile_date = COleDateTime();
        line.reconcile_date.SetStatus(COleDateTime::null);
    }
}

// Before the accounts are loaded the id is only remembered, and InsertNewRow gives it to the lines
// it makes.
void CGenJournalGrid::SetDefaultAccount(int accountId)
{
    m_nDefaultAccount = accountId;
    if (account(accountId))
        SelectDefaultAccount();
}

void CGenJournalGrid::SetDefaultBuildingUnit(int property, int unit, const QString& propertyName,
                                             const QString& unitName)
{
    m_nDefaultBuilding = property;
    m_nDefaultUnit = unit;
    m_sDefaultBuilding = ht::entry::propertyUnitText(property, unit, propertyName, unitName);
    // The new default also replaces the property and unit on the lines already entered, not just
    // on later ones.
    for (size_t k = 0; k < m_lines.size(); ++k)
        SetBuilding(2 * int(k) + 1, property, unit, m_sDefaultBuilding);
}

void CGenJournalGrid::SetBuilding(int row, int property, int unit, const QString& text)
{
    const int line = (row - 1) / 2;
    // The row needs its own test: for the header row, (0 - 1) / 2 is 0 in integer division and
    // would hit the first line.
    if (row < 1 || size_t(line) >= m_lines.size())
        return;
    m_lines[size_t(line)].buildingid = property;
    m_lines[size_t(line)].unitid = unit;
    m_lines[size_t(line)].grid_text = text;
    ReloadRow(line);
}

void CGenJournalGrid::SetCompany(int company)
{
    m_nCompany = company;
    RefreshChartOfAccounts(true);
}

bool CGenJournalGrid::OnNotify(GridNotify& notify, qintptr* result)
{
    switch (notify.code) {
    case GVN_ENDLABELEDIT:
    case GVN_CELLCHANGED: return OnGridEndEdit(notify, result);
    case GVN_SELCHANGED: return OnGridSelChanged(notify, result);
    default: return false;
    }
}

bool CGenJournalGrid::OnGridEndEdit(GridNotify& notify, qintptr* result)
{
    const int row = notify.row;
    const int column = notify.column;
    // Both rows of a line give the same index: rows 3 and 4 give 1, while the header row gives -1
    // and is turned away below.
    const int line = (row + 1) / 2 - 1;
    if (row < 1 || line < 0 || size_t(line) >= m_lines.size())
        return false;
    const bool mainRow = row % 2 == 1;
    const QString text = notify.text;
    const int chosen = ht::entry::chosenIndex(*this, row, column, text);
    if (column == kCredit)
        emit totalsChanged();

    // Adding rows ends the edit in progress, whose end comes here again while the rows are half made.
    if (row == GetRowCount() - 2 && !m_appending) {
        // The row tested above is the main row of the last line, such as row 1 of 3. Choosing an
        // account or typing a nonzero amount there uses the line up, so a new blank one is added
        // behind it.
        const bool append = (column == kAccount && chosen >= 0)
            || ((column == kDebit || column == kCredit) && !text.isEmpty() && CNumber::parseDouble(text) != 0.0);
        if (append) {
            m_appending = true;
            InsertNewRow(-1);
            m_appending = false;
            // Making the new rows must not move the user, so the focus returns to the edited cell,
            // and the edit timer is stopped afterwards.
            SetFocusCell(row, column);
            KillTimer(kEditTimerId);
        }
    }

    if (column == kAccount && mainRow) {
        const auto edit = [this, line] {
            EditChartOfAccounts();
            ReloadRow(line);
        };
        // A choice that the helper deals with itself ends the handling here. The edit callback
        // reloads the accounts and then redraws this line.
        if (const auto handled = ht::entry::takeEditListChoice(*this, m_accounts, text, chosen, row, column, m_bEditing,
                                                               result, edit))
            return *handled;
        if (chosen >= 0 && size_t(chosen) < m_accounts.size()) {
            m_lines[size_t(line)].chartid = m_accounts.idAt(size_t(chosen));
            ReloadRow(line);
        }
    } else if ((column == kDebit || column == kCredit) && mainRow) {
        const double sign = column == kDebit ? 1.0 : -1.0;
        const double typed = CNumber::parseDouble(text);
        // The reference is taken only after the append above, since growing m_lines may move its
        // elements.
        EXPENSEENTRY& edited = m_lines[size_t(line)];
        // Ending an edit in the empty cell opposite the amount must not wipe it: with 100 in
        // Debit, a zero in Credit changes nothing. Typing 40 in Credit replaces the debit by -40,
        // and a zero in Debit itself clears the amount.
        const bool sameSign = edited.amount * sign > 0 || (column == kDebit && edited.amount == 0.0);
        if (sameSign || std::fabs(typed) > 0.005)
            edited.amount = typed * sign;
        // GetTotalSum leaves this last line out, so its negative is exactly what balances the
        // others: lines of 100 and -30 put -70 here, shown as Credit 70.
        if (!m_lines.empty() && m_lines.back().chartid < 1 && m_bAutoBalance) {
            m_lines.back().amount = -GetTotalSum();
            ReloadRow(int(m_lines.size()) - 1);
        }
        ReloadRow(line);
    } else if (column == kMemo && mainRow) {
        m_lines[size_t(line)].description = text;
        ReloadRow(line);
    } else if (column == kJobs && mainRow) {
        // The option after the last job reloads the list instead of choosing a job. With 3 jobs,
        // positions 0 to 2 are jobs and 3 is that option.
        if (chosen == int(m_jobs.size()))
            RefreshJobs();
        else if (chosen >= 0 && size_t(chosen) < m_jobs.size())  // the last line keeps options of an older list
            m_lines[size_t(line)].jobid = m_jobs[size_t(chosen)].ID;
        ReloadRow(line);
    }

    // This is the main row of the last line but one, for instance row 1 of 5. An edit in that row,
    // in whichever column, copies its memo to the blank line after it.
    if (row == GetRowCount() - 4 && m_bCarryMemo && m_lines.size() >= 2) {
        m_lines.back().description = m_lines[m_lines.size() - 2].description;
        ReloadRow(int(m_lines.size()) - 1);
    }
    Refresh();
    *result = 0;
    return false;
}

bool CGenJournalGrid::OnGridSelChanged(GridNotify& notify, qintptr* result)
{
    const int line = (notify.row + 1) / 2 - 1;
    // Redrawing from m_lines brings the cells back in step with what is held; ReloadRow ignores an
    // index past the last line.
    if (line >= 0)
        ReloadRow(line);
    *result = 0;
    return false;
}

void CGenJournalGrid::mousePressEvent(QMouseEvent* event)
{
    // OnClickBuilding finds the clicked cell from this point, so it is stored before the base
    // class handles the press.
    m_lastClick = event->position().toPoint();
    CGridCtrl::mousePressEvent(event);
}

qintptr CGenJournalGrid::OnCellMessage(int message, qintptr wParam, qintptr)
{
    return message == WM_CLICK_BUILDING ? OnClickBuilding(wParam) : 0;
}

qintptr CGenJournalGrid::OnClickBuilding(qintptr)
{
    ht::entry::PickedPlace picked;
    if (ht::entry::pickPlaceAt(*this, m_pDB, m_nCompany, kProperty, m_lastClick, picked))
        SetBuilding(picked.row, picked.property, picked.unit, picked.text);
    return 1;
}

std::vector<std::pair<int, QString>> CGenJournalGrid::ContextMenuCommands() const
{
    const CCellID focus = GetFocusCell();
    // The last two rows belong to the blank line, which gets no menu: with 5 rows, rows 3 and 4
    // are refused.
    if (!focus.IsValid() || focus.row < 1 || focus.row >= GetRowCount() - 2)
        return {};
    return {{ID_SUBMENU_DELETE, QStringLiteral("&Delete")}, {ID_SUBMENU_INSERT, QStringLiteral("&Insert After")}};
}

void CGenJournalGrid::OnContextMenu(const QPoint& globalPos)
{
    const int chosen = ht::entry::chooseCommand(this, ContextMenuCommands(), globalPos);
    if (chosen == ID_SUBMENU_DELETE)
        OnSubmenuDelete();
    else if (chosen == ID_SUBMENU_INSERT)
        OnSubmenuInsert();
}

void CGenJournalGrid::contextMenuEvent(QContextMenuEvent* event) { OnContextMenu(event->globalPos()); }

void CGenJournalGrid::OnSubmenuDelete()
{
    int row = GetFocusCell().row;
    if (row < 1)
        return;
    // From the second row of a line the main row is one up, so either row deletes the same line.
    if (row % 2 == 0)
        --row;
    const int line = (row - 1) / 2;
    if (size_t(line) >= m_lines.size())
        return;
    if (m_lines[size_t(line)].reconciled) {
        ht::PromptService::show(QStringLiteral(
                                    "This entry as already been reconciled with the bank, and cannot be deleted."),
                                ht::PromptButtons::Ok, ht::PromptIcon::None, this);
        return;
    }
    m_lines.erase(m_lines.begin() + line);
    // The lower row goes first; removing the main row first would shift the second one up into its
    // place.
    DeleteRow(row + 1);
    DeleteRow(row);
    emit totalsChanged();
    Refresh();
}

void CGenJournalGrid::OnSubmenuInsert()
{
    const int focus = GetFocusCell().row;
    if (focus < 1)
        return;
    // Both rows of a line lead to the main row of the next: 3 and 4 both give 5. After the last
    // line that row does not exist yet, and InsertNewRow appends instead.
    InsertNewRow(focus % 2 == 1 ? focus + 2 : focus + 1);
    Refresh();
}
