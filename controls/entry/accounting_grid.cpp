/*
 * Edits the lines of an accounting document in a grid where a line takes two rows under the
 * heading row: line k sits on rows 2k+1 and 2k+2. The values live in m_lines, with the taxes of
 * line k at the same index in m_lineTaxes, and the cells show them. An edit arrives through
 * OnNotify, OnGridEndEdit changes the line and ReloadRow writes it back to the cells. SetData
 * fills the lines from the database; GetExpenseEntry turns them into posting lines, which
 * WriteData stores. Rows, m_lines and m_lineTaxes must grow and shrink together, because a line is
 * found by its position.
 */
#include "controls/entry/accounting_grid.h"

#include "controls/entry/entry_cells.h"
#include "controls/entry/entry_grid_parts.h"
#include "controls/entry/entry_lines.h"
#include "controls/gridkit/grid_cell_combo.h"
#include "controls/gridkit/grid_url_cell.h"
#include "core/accounting/accounting_exports.h"
#include "core/accounting/entry_tables.h"
#include "core/accounting/lookups.h"
#include "core/db/dbperm.h"
#include "core/records/db_item_list.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "core/text/number.h"
#include "core/util/rounding.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace gridkit;

namespace {

// Where a document's lines are kept: a template's (extra) apart from the documents'.
ht::SqlFragment entryLinesTable(int extra)
{
    return extra ? ht::trustedSql("ExtraExpenseEntry") : ht::trustedSql("ExpenseEntry");
}

std::map<QString, QString> accGridCompanyRestriction(int company)
{
    return {{QStringLiteral("companyid"), CNumber::toString(company, 0)}};
}

}  // namespace

// Stores the database and company but builds no columns yet; that waits for SetProperties, which
// PreSubclassWindow calls. A grid made with the other constructor has no database and stays
// without columns until SetDB supplies one.
CAccountingGrid::CAccountingGrid(DBPERM* db, int company, QWidget* parent)
    : CGridCtrl(parent), m_pDB(db), m_nCompany(company)
{
}

CAccountingGrid::CAccountingGrid(QWidget* parent) : CGridCtrl(parent) {}

CAccountingGrid::~CAccountingGrid() = default;

void CAccountingGrid::SetDB(DBPERM* db)
{
    m_pDB = db;
    SetProperties();
}

// Builds the columns once a database is known. SetDB and PreSubclassWindow both call it, in
// whichever order the owner works, so a later call finds more columns than m_nColumnOffset and
// returns; without that check the headings and the first blank line would be added again.
void CAccountingGrid::SetProperties()
{
    if (!m_pDB || GetColumnCount() > m_nColumnOffset)
        return;
    const bool global = m_pDB->options.value(QStringLiteral("GlobalAccounting")) == QLatin1String("1");
    const QStringList headings{
        QStringLiteral("Account/CAM"), QStringLiteral("Item"),
        QStringLiteral("Description"), m_nTaxMode ? QStringLiteral("Job/Taxes") : QStringLiteral("Job"),
        QStringLiteral("Property"),    QStringLiteral("Qty"),
        QStringLiteral("U/P"),         global ? QStringLiteral("Amount/Cmpny") : QStringLiteral("Amount")};
    ht::entry::setUpEntryGrid(*this, headings);
    for (int c = col(kAccount); c <= col(kAmount); ++c)
        AutoSizeColumn(c);
    // The order of these widths matters, since Item copies the Account width after its 20 extra
    // pixels are added. With Account measured at 90, both columns end at 110.
    SetColumnWidth(col(kAccount), GetColumnWidth(col(kAccount)) + 20);
    SetColumnWidth(col(kItem), GetColumnWidth(col(kAccount)));
    SetColumnWidth(col(kDescription), 180);
    SetColumnWidth(col(kJob), GetColumnWidth(col(kJob)) + (m_nTaxMode ? 20 : 50));
    SetColumnWidth(col(kProperty), GetColumnWidth(col(kProperty)) + 80);
    // Qty and U/P are derived from the Amount width as first measured, before Amount itself may
    // grow. A measured 100 gives 50 for Qty, 80 for U/P and, without global accounting, 120 for
    // Amount.
    const int amountWidth = GetColumnWidth(col(kAmount));
    SetColumnWidth(col(kQuantity), amountWidth - 50);
    SetColumnWidth(col(kUnitPrice), amountWidth - 20);
    if (!global)
        SetColumnWidth(col(kAmount), amountWidth + 20);
    if (m_bAutoAppend)
        InsertNewRow();
    // The widths above leave some headers and the first line too little room in our font.
    fitColumns();
}

void CAccountingGrid::fitColumns()
{
    // The description keeps its width and wraps; the other columns take what they show.
    const int description = GetColumnWidth(col(kDescription));
    FitColumnsToContents();
    if (GetColumnWidth(col(kDescription)) != description)
        SetColumnWidth(col(kDescription), description);
}

void CAccountingGrid::PreSubclassWindow()
{
    SetProperties();
    SetFocusCell(0, 0);
    // The timer is stopped after the focus is set, not before, so that one started by the focus
    // move does not run on.
    KillTimer(kEditTimerId);
    CGridCtrl::PreSubclassWindow();
}

// Ending the edit sends the typed text through OnGridEndEdit into m_lines. Code that reads the
// lines as a whole calls this first, or the cell still being typed in would be missed.
void CAccountingGrid::endEdit()
{
    if (IsEditing())
        EndEditing();
}

void CAccountingGrid::UnsubclassWindow()
{
    endEdit();
    CGridCtrl::UnsubclassWindow();
}

void CAccountingGrid::Reset()
{
    DeleteNonFixedRows();
    m_lines.clear();
    m_lineTaxes.clear();
    if (m_bAutoAppend)
        InsertNewRow();
    if (IsWindow())
        Refresh();
}

// Appends a line holding the defaults, adds its two grid rows and returns the number of its main
// row. The line and its empty tax set are pushed before SetupNewRow, because that ends in
// SelectDefaultAccount, which writes into m_lines.back(); pushed later, the default account would
// land on the line before.
int CAccountingGrid::InsertNewRow()
{
    EXPENSEENTRY line;
    line.chartid = m_nDefaultAccount;
    line.buildingid = m_nDefaultBuilding;
    line.unitid = m_nDefaultUnit;
    line.grid_text = m_sDefaultBuilding.isEmpty() ? QStringLiteral("None") : m_sDefaultBuilding;
    line.companyid = m_nCompany;
    // grid_number holds the id of the line's tax type, a key of m_taxTypes, and has nothing to do
    // with rows.
    line.grid_number = m_nDefaultTax;
    line.quantity = 1.0;
    m_lines.push_back(line);
    m_lineTaxes.emplace_back();
    SetupNewRow();
    return ReloadRow(int(m_lines.size()) - 1, false);
}

// Inserts the main and the second row of a line at the end of the grid and gives their cells the
// right choosers. It expects the line to be in m_lines already and returns the main row.
int CAccountingGrid::SetupNewRow()
{
    const int main = InsertRow(QString());
    if (m_accounts.empty())
        SetChartOfAccounts();
    LoadAccounts(main);

    ht::entry::setChooserCell<JOBS>(*this, main, col(kJob), m_jobOptions);
    ht::entry::setAmountCell(*this, main, col(kQuantity));
    ht::entry::setAmountCell(*this, main, col(kUnitPrice));
    ht::entry::setAmountCell(*this, main, col(kAmount));

    const int second = InsertRow(QString());
    // False reuses the lists that are already loaded; true would query the database again for each
    // line added.
    RefreshChartOfAccounts(false);
    ht::entry::makeSecondRow(*this, second);

    SetCellType(main, col(kProperty), CGridURLCell::Class());
    CGridURLCell::SetMessage(this, main, col(kProperty), WM_CLICK_BUILDING);
    SetItemState(main, col(kProperty), GetItemState(main, col(kProperty)) & ~GVIS_READONLY);

    ht::entry::setChooserCell<COMPANY>(*this, second, col(kAmount), m_companyOptions);
    // Clearing the read-only flag opens this cell for choosing. It is done after makeSecondRow, so
    // that the setting up of the row cannot close the cell again.
    SetItemState(second, col(kAmount), GetItemState(second, col(kAmount)) & ~GVIS_READONLY);

    ht::entry::setChooserCell<CAMCHARGE>(*this, second, col(kAccount), m_camOptions);
    SetItemState(second, col(kAccount), GetItemState(second, col(kAccount)) & ~GVIS_READONLY);

    if (m_nTaxMode != 0) {
        if (m_taxTypes.empty())
            LoadTaxTypes();
        // The names are placed by number1, the type's order_id, because OnGridEndEdit finds the
        // chosen type by comparing the chosen index with number1. Order ids 0, 1 and 3 give four
        // options with an empty one at index 2; a type with a negative order id is not offered.
        QStringList names;
        for (const auto& [id, tax] : m_taxTypes) {
            if (tax.number1 < 0)
                continue;
            while (names.size() <= tax.number1)
                names << QString();
            names[tax.number1] = tax.name;
        }
        ht::entry::setListCell(*this, second, col(kJob), names, ht::entry::kChooserList);
        SetItemState(second, col(kJob), GetItemState(second, col(kJob)) & ~GVIS_READONLY);
    }
    SelectDefaultAccount();
    EnsureVisible(main, 0);
    return main;
}

// Loads the records behind the choosers and builds an option list from each. A list keeps the
// order of its records, because OnGridEndEdit uses the chosen index as a position in them; sorting
// one side alone would store the wrong record. Accounts, jobs and items are read for m_nCompany,
// so this must run again when the company changes.
void CAccountingGrid::SetChartOfAccounts()
{
    m_accounts.load(m_pDB, m_nCompany);
    m_jobs = ht::entry::companyJobs(m_pDB, m_nCompany);
    m_companies = CDBItemList<COMPANY>(m_pDB).GetAll();
    m_cams = CDBItemList<CAMCHARGE>(m_pDB).GetAll();
    {
        auto itemRestrictions = accGridCompanyRestriction(m_nCompany);
        CDBItemList<INVENTORIES> list(m_pDB);
        list.m_Item.SetRestrictions(itemRestrictions);
        m_items = list.GetAll();
    }

    m_accountOptions = ht::entry::chooserOptions(m_accounts.inOrder(), ht::entry::kChooserTyped);
    m_itemOptions = ht::entry::chooserOptions(m_items, ht::entry::kChooserTyped);
    m_jobOptions = ht::entry::chooserOptions(m_jobs, ht::entry::kChooserTyped);
    m_companyOptions = ht::entry::chooserOptions(m_companies, ht::entry::kChooserList);
    // The leading "None" shifts the charges by one, so m_cams[0] is option 1. ReloadRow adds that
    // one and OnGridEndEdit takes it off again.
    std::vector<CAMCHARGE> cams(1);
    cams.front().PutName(QStringLiteral("None"));
    cams.insert(cams.end(), m_cams.begin(), m_cams.end());
    m_camOptions = ht::entry::chooserOptions(cams, ht::entry::kChooserList);
}

// Gives one main row its account and item choosers. The lists are loaded here if that has not
// happened yet, and a row outside the grid is ignored.
void CAccountingGrid::LoadAccounts(int row)
{
    if (!IsValid(row, col(kAccount)))
        return;
    if (!m_accountOptions)
        SetChartOfAccounts();
    ht::entry::setChooserCell<CHARTOFACCOUNTS>(*this, row, col(kAccount), m_accountOptions);
    ht::entry::setChooserCell<INVENTORIES>(*this, row, col(kItem), m_itemOptions);
}

// Shows line `line` in its two rows and returns the main row, or -1 when there is no such line.
// The second row is checked for because the main row can exist alone while a line is being set up.
// With `recalc` the tax choice is shown again and the taxes are computed anew.
int CAccountingGrid::ReloadRow(int line, bool recalc)
{
    if (line < 0 || size_t(line) >= m_lines.size())
        return -1;
    EXPENSEENTRY& entry = m_lines[size_t(line)];
    const int m = 2 * line + 1;
    const int s = m + 1;
    const bool hasSecond = s < GetRowCount();

    // Each chooser is told its very option, so that options showing the same text keep the line's own.
    if (hasSecond) {
        ht::entry::showChoice(*this, s, col(kAmount), ht::entry::recordPosition(m_companies, entry.companyid));
        SetItemData(s, col(kAmount), entry.companyid);
    }
    ht::entry::showChoice(*this, m, col(kJob), ht::entry::recordPosition(m_jobs, entry.jobid));
    SetItemData(m, col(kJob), entry.jobid);
    SetItemText(m, col(kQuantity), ht::moneyText(entry.quantity));
    SetItemText(m, col(kUnitPrice), ht::moneyText(entry.unitprice));
    SetItemText(m, col(kAmount), ht::moneyText(entry.amount));
    // A reconciled line has its amount and account cells closed to typing; ContextMenuCommands
    // likewise offers no deletion for it.
    if (entry.reconciled) {
        SetItemState(m, col(kAmount), GetItemState(m, col(kAmount)) | GVIS_READONLY);
        SetItemState(m, col(kAccount), GetItemState(m, col(kAccount)) | GVIS_READONLY);
    }
    const CHARTOFACCOUNTS* chart = account(entry.chartid);
    ht::entry::showChoice(*this, m, col(kAccount), accountPosition(entry.chartid));
    SetItemData(m, col(kAccount), entry.chartid);
    if (hasSecond) {
        SetItemText(s, col(kDescription), chart ? chart->name : QString());
        // "None" leads the CAM charges.
        const int cam = entry.cam == 0 ? -1 : ht::entry::recordPosition(m_cams, entry.cam);
        // A charge at position 2 of m_cams is option 3, and a line without a charge goes from -1
        // to option 0, the "None".
        ht::entry::showChoice(*this, s, col(kAccount), cam + 1);
        SetItemData(s, col(kAccount), entry.cam);
    }
    ht::entry::showChoice(*this, m, col(kItem), ht::entry::recordPosition(m_items, entry.itemid));
    SetItemData(m, col(kItem), entry.itemid);
    // The two rows share the place between them: the main row's item data holds the property id,
    // the second row's the unit id, and the text names both.
    SetItemData(m, col(kProperty), entry.buildingid);
    if (hasSecond)
        SetItemData(s, col(kProperty), entry.unitid);
    SetItemText(m, col(kProperty), entry.grid_text);
    // Taxes are recomputed on request only. Changing a job, property or company reloads the line
    // without it, so that amounts put in by SetLineTaxes survive such an edit.
    if (m_nTaxMode != 0 && recalc && hasSecond) {
        SetItemData(s, col(kJob), entry.grid_number);
        if (const auto found = m_taxTypes.find(entry.grid_number); found != m_taxTypes.end())
            SetItemText(s, col(kJob), found->second.name);
        RecalcTaxes(m);
    }
    SetItemText(m, col(kDescription), entry.description);
    SetItemFormat(m, col(kDescription), int(Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap));
    RedrawRow(m);
    if (hasSecond)
        RedrawRow(s);
    return m;
}

// Reads the tax types of the company's province into m_taxTypes, keyed by tax id. It takes the
// province from m_companies, so SetChartOfAccounts has to have run before; a company not found
// there counts as province 1.
void CAccountingGrid::LoadTaxTypes()
{
    if (!m_pDB)
        return;
    int province = 1;
    for (COMPANY& company : m_companies)
        if (company.ID == m_nCompany)
            province = company.province;
    // The first SELECT adds a "None" type with id 0 and a rate of 0 whatever the province, which
    // gives a line with grid_number 0 a type to find. The subs column lists the ids of the taxes
    // that go along with a type, joined by commas.
    const ht::SqlFragment query = ht::sql(
        "SELECT 'None' as name,0 as order_id, 0 as percent, '' as subs,0 as id, 0 as chartid UNION ALL "
        "SELECT name,order_id,percent,IFNULL((SELECT group_concat(tax_sub_id)  FROM tax_types_group "
        "WHERE tax_id=tax_types.id),'') as subs,id,chartid  from tax_types WHERE province=?  ORDER BY order_id ASC",
        province);
    CResultSet result = m_pDB->MakeResultSet(query, this);
    static const QRegularExpression separators(QStringLiteral("[, \t]"));
    while (CRow row = result.GetNextRow()) {
        EXPENSETAX tax;
        tax.tax_id = row("id").intVal();
        tax.rate = row("percent").doubleVal();
        tax.name = row("name").str();
        for (const QString& sub : row("subs").str().split(separators, Qt::SkipEmptyParts))
            tax.applies_with.push_back(CNumber::parseInt(sub));
        // number1 is the type's place in the chooser. number2 is the kind of account the tax is
        // posted to: GetExpenseEntry resolves it for the line's company, and 0 there means the
        // line's own account.
        tax.number1 = row("order_id").intVal();
        tax.number2 = row("chartid").intVal();
        // In tax mode 1 the kind 8 is swapped for 38 while loading, so the posting code needs no
        // case for the mode.
        if (m_nTaxMode == 1 && tax.number2 == 8)
            tax.number2 = 38;
        m_taxTypes[tax.tax_id] = tax;
    }
}

// Computes the tax set of the line on main row `row` from its amount and tax type, replacing what
// was there. It leaves the line untouched when the second row has no tax chooser, as in rows set
// up without a tax mode.
void CAccountingGrid::RecalcTaxes(int row)
{
    const int line = lineOfRow(row);
    if (line < 0 || size_t(line) >= m_lines.size() || !IsValid(row + 1, col(kJob))
        || GetCell(row + 1, col(kJob))->type != CGridCellCombo::Class())
        return;
    EXPENSEENTRY& entry = m_lines[size_t(line)];
    // A type that is not among the loaded ones, for instance one from another province, falls back
    // to 0, the "None" type.
    if (!m_taxTypes.count(entry.grid_number))
        entry.grid_number = 0;
    std::map<int, EXPENSETAX>& set = m_lineTaxes[size_t(line)];
    set.clear();
    entry.taxes.clear();
    // Without tax types (their query failed) a line carries no tax at all.
    const auto ownType = m_taxTypes.find(entry.grid_number);
    if (ownType == m_taxTypes.end())
        return;
    EXPENSETAX own = ownType->second;
    // Own and accompanying taxes are all taken on the line's amount, not on top of each other. An
    // amount of 200 with an own rate of 5 and an accompanying rate of 7 gives 10 and 14. Amounts
    // stay unrounded here, and taxes that accompany an accompanying tax are not followed.
    own.amount = entry.amount * own.rate / 100.0;
    set[own.tax_id] = own;
    for (int sub : own.applies_with) {
        const auto found = m_taxTypes.find(sub);
        if (found == m_taxTypes.end())
            continue;
        EXPENSETAX tax = found->second;
        tax.amount = entry.amount * tax.rate / 100.0;
        set[tax.tax_id] = tax;
    }
    for (const auto& [id, tax] : set)
        entry.taxes.push_back(tax);
}

// Puts given taxes on a line in place of the computed ones, keeping m_lineTaxes and the line's own
// tax list in step. They hold until the line is next reloaded with `recalc`, as after a change of
// its amount or tax type. Without a tax mode or with an unknown line nothing happens.
void CAccountingGrid::SetLineTaxes(int line, const std::map<int, EXPENSETAX>& taxes)
{
    if (m_nTaxMode == 0 || line < 0 || size_t(line) >= m_lines.size() || size_t(line) >= m_lineTaxes.size())
        return;
    m_lineTaxes[size_t(line)] = taxes;
    EXPENSEENTRY& entry = m_lines[size_t(line)];
    entry.taxes.clear();
    for (const auto& [id, tax] : taxes)
        entry.taxes.push_back(tax);
}

// Sets the tax type for new lines and also for all present ones, replacing types chosen line by
// line, and recomputes their taxes.
void CAccountingGrid::SetTaxDefault(int taxType)
{
    if (m_nTaxMode == 0)
        return;
    m_nDefaultTax = taxType;
    for (size_t k = 0; k < m_lines.size(); ++k) {
        m_lines[k].grid_number = taxType;
        ReloadRow(int(k), true);
    }
}

// Adds up the line amounts and, with a tax mode, their taxes. Each tax is rounded by itself before
// it is added, in the same way as GetExpenseEntry rounds the tax lines it posts; rounding only the
// sum could differ by a cent. `amount` may be null, and the return value is 0 either way.
qintptr CAccountingGrid::OnGetAmount(double* amount)
{
    double total = 0.0;
    for (size_t k = 0; k < m_lines.size(); ++k) {
        total += m_lines[k].amount;
        if (m_nTaxMode != 0)
            for (const auto& [id, tax] : m_lineTaxes[k])
                total += cround(tax.amount, 0.01, 0);
    }
    if (amount)
        *amount = total;
    return 0;
}

std::vector<EXPENSEENTRY> CAccountingGrid::GetExpenseEntry()
{
    endEdit();
    std::vector<EXPENSEENTRY> result;
    const bool global = m_pDB && m_pDB->options.value(QStringLiteral("GlobalAccounting")) == QLatin1String("1");
    std::map<std::pair<int, int>, int> defaults;  // (company, kind) -> account, looked up once per call
    for (size_t k = 0; k < m_lines.size(); ++k) {
        const int r = 2 * int(k) + 1;
        EXPENSEENTRY copy = m_lines[k];
        // The record fields tell the two sorts of line apart: a document line leaves with recordid
        // 0, a tax line with the number of its main grid row and recordid2 -2.
        copy.recordid = 0;
        copy.grid_value2 = 0.0;
        // Without global accounting the lines all belong to the grid's company, whatever company
        // they were loaded with.
        if (!global)
            copy.companyid = m_nCompany;
        copy.grid_value1 = 0.0;
        if (!m_bKeepRecordID2)
            copy.recordid2 = 0;
        // A line of less than half a cent either way, such as the blank one at the end, posts
        // nothing, and its taxes are skipped with it.
        if (std::fabs(copy.amount) < 0.005)
            continue;
        if (m_nTaxMode != 0) {
            copy.taxes.clear();
            for (const auto& [id, tax] : m_lineTaxes[k]) {
                EXPENSETAX posted = tax;
                EXPENSEENTRY taxLine = copy;
                if (tax.number2 != 0) {
                    // The company is part of the key because under global accounting the lines of
                    // one document can belong to different companies, each with its own account
                    // for the same kind.
                    const auto key = std::make_pair(copy.companyid, tax.number2);
                    auto found = defaults.find(key);
                    if (found == defaults.end())
                        found = defaults
                                    .emplace(key, GetDefaultAccount(tax.number2, 2, copy.companyid, 5, false, m_pDB))
                                    .first;
                    taxLine.chartid = found->second;
                } else {
                    taxLine.chartid = int(GetItemData(r, col(kAccount)));
                }
                taxLine.recordid2 = -2;
                taxLine.recordid = r;
                taxLine.amount = cround(tax.amount, 0.01, 0);
                taxLine.taxes.clear();
                // A tax that rounds to nothing is left out of both the tax lines and the document
                // line's tax list. The others enter that list with the rounded amount, so that the
                // list agrees with the lines posted.
                if (std::fabs(taxLine.amount) >= 0.005) {
                    taxLine.grid_number = tax.tax_id;
                    taxLine.grid_value1 = 0.0;
                    taxLine.id = 0;
                    taxLine.description = tax.name + QStringLiteral(": ") + m_lines[k].description;
                    copy.grid_value1 = taxLine.amount;
                    posted.amount = taxLine.amount;
                    copy.taxes.push_back(posted);
                    result.push_back(taxLine);
                }
            }
        }
        result.push_back(copy);
    }
    return result;
}

// Tells whether the lines could be posted: each needs a known, active account with an account type
// of at most 15. It checks what GetExpenseEntry returns, so the accounts of the taxes are covered
// too, and a grid with nothing to post passes.
bool CAccountingGrid::CheckData()
{
    for (const EXPENSEENTRY& line : GetExpenseEntry()) {
        if (line.amount == 0.0)
            continue;
        const CHARTOFACCOUNTS* chart = account(line.chartid);
        if (!chart || chart->AccountType > 15 || !chart->IsActive)
            return false;
    }
    return true;
}

// Loads the lines of one document, or of a template when `extra` is set. A negative `recordType`
// reads the same records as its positive value but with the sign of the amounts turned, which
// WriteData turns back: a stored -50 shows as 50.
void CAccountingGrid::SetData(int recordId, int recordType, int extra, int recordId2)
{
    m_lines.clear();
    m_lineTaxes.clear();
    if (!m_pDB)
        return;
    // The lines read under the name e, whichever table holds them.
    const ht::SqlFragment query = ht::sql(
        "SELECT Quantity, ItemID, e.Description, ChartID, AccountNumber, ChartOfAccounts.Name, UnitPrice, "
        "Discount, ?*Amount as Amount, JobID, Jobs.Name as JobName, e.buildingid, e.unitid, buildings.name as "
        "buildingname, apts.name as unitname, e.cam, (SELECT IFNULL(cam_charges.name,'None') from cam_charges "
        "where id = e.cam) as cam_name,  e.companyid, (SELECT name from companies WHERE id = e.companyid) as "
        "company_name,tax_type,tax_amount,gst_amount,pst_amount,e.id,e.reconciled,e.reconcile_date,quantity,"
        "unitprice FROM ? e LEFT JOIN ChartOfAccounts ON (ChartID = ChartOfAccounts.ID) LEFT JOIN Jobs ON (JobID "
        "= Jobs.ID) LEFT JOIN buildings ON buildings.id = e.buildingid LEFT JOIN apts on apts.id = e.unitid "
        "WHERE RecordID = ? AND RecordType = ? AND RecordID2 = ? ORDER BY e.ID ASC",
        recordType < 0 ? -1 : 1, entryLinesTable(extra), recordId, std::abs(recordType), recordId2);
    CResultSet result = m_pDB->MakeResultSet(query, this);
    Reset();
    // Remembers which line each database id went to, for matching the tax rows read further down.
    std::map<int, int> lineOfId;
    while (CRow row = result.GetNextRow()) {
        // The new line goes to the end; with auto-append the line before it is the blank one, which takes the row.
        InsertNewRow();
        const int line = int(m_lines.size()) - (m_bAutoAppend ? 2 : 1);
        EXPENSEENTRY& entry = m_lines[size_t(line)];
        entry.id = row("id").intVal();
        entry.chartid = row("ChartID").intVal();
        entry.description = row("Description").str();
        entry.jobid = row("JobID").intVal();
        entry.unitid = row("unitid").intVal();
        entry.buildingid = row("buildingid").intVal();
        entry.reconciled = row("reconciled").intVal();
        entry.reconcile_date = ht::entry::reconcileDateOf(row("reconcile_date").str());
        entry.quantity = row("quantity").doubleVal();
        entry.unitprice = row("unitprice").doubleVal();
        entry.itemid = row("ItemID").intVal();
        entry.amount = row("Amount").doubleVal();
        entry.cam = row("cam").intVal();
        entry.companyid = row("companyid").intVal();
        entry.grid_number = m_nTaxMode != 0 ? row("tax_type").intVal() : 0;
        entry.grid_text = ht::entry::propertyUnitText(entry.buildingid, entry.unitid, row("buildingname").str(),
                                                      row("unitname").str());
        ReloadRow(line, true);
        lineOfId[entry.id] = line;
    }
    if (m_nTaxMode != 0) {
        for (auto& set : m_lineTaxes)
            set.clear();
        // A template's lines keep their tax detail beside them, apart from the documents'.
        CResultSet taxes = m_pDB->MakeResultSet(
            ht::sql("SELECT et.id,et.tax_id,et.tax_amount,t.name,t.chartid,t.percent FROM ? et, tax_types t WHERE "
                    "t.id=et.tax_id AND recordid=? and recordtype=?",
                    ht::entryTaxesTable(extra != 0), recordId, std::abs(recordType)),
            this);
        while (CRow row = taxes.GetNextRow()) {
            // A tax row carries the id of its line. The tax query does not filter on recordId2, so
            // it can return rows of lines that were not loaded here; those are skipped.
            const auto found = lineOfId.find(row("id").intVal());
            if (found == lineOfId.end())
                continue;
            EXPENSETAX tax;
            tax.tax_id = row("tax_id").intVal();
            tax.rate = row("percent").doubleVal();
            tax.amount = row("tax_amount").doubleVal();
            tax.name = row("name").str();
            tax.number2 = row("chartid").intVal();
            m_lines[size_t(found->second)].taxes.push_back(tax);
            m_lineTaxes[size_t(found->second)][tax.tax_id] = tax;
            ReloadRow(found->second, true);
        }
    }
    fitColumns();
    Refresh();
}

// Stores the posting lines under the given record and returns false without a database. The text
// of an open cell is taken in first, so that what the user sees is what is written.
bool CAccountingGrid::WriteData(int recordId, int recordType, const COleDateTime& date, const COleDateTime& period,
                                int extra, int recordId2)
{
    endEdit();
    if (!m_pDB)
        return false;
    std::vector<EXPENSEENTRY> lines = GetExpenseEntry();
    // Only the copies change sign, so the grid keeps showing what was typed: 50 entered under a
    // negative type is written as -50.
    if (recordType < 0)
        for (EXPENSEENTRY& line : lines)
            line.amount = -line.amount;
    return ht::entry::writeDocumentLines(*m_pDB, {recordId, std::abs(recordType), recordId2, date, period, extra},
                                         std::move(lines));
}

void CAccountingGrid::SetDefaultAccount(int accountId)
{
    m_nDefaultAccount = accountId;
    SelectDefaultAccount();
}

// Puts the default account, with the CAM charge that belongs to it, on the last line only. An
// account that is not in the loaded chart leaves the line as it is.
void CAccountingGrid::SelectDefaultAccount()
{
    const CHARTOFACCOUNTS* chart = account(m_nDefaultAccount);
    if (!chart || m_lines.empty())
        return;
    const int last = int(m_lines.size()) - 1;
    m_lines.back().chartid = m_nDefaultAccount;
    m_lines.back().cam = chart->cam;
    ReloadRow(last, false);
    if (IsWindow()) {
        RedrawRow(2 * last + 1);
        RedrawRow(2 * last + 2);
    }
}

// Sets the place for new lines and also moves all present lines to it, replacing places picked
// line by line.
void CAccountingGrid::SetDefaultBuildingUnit(int property, int unit, const QString& propertyName,
                                             const QString& unitName)
{
    m_nDefaultBuilding = property;
    m_nDefaultUnit = unit;
    m_sDefaultBuilding = ht::entry::propertyUnitText(property, unit, propertyName, unitName);
    for (size_t k = 0; k < m_lines.size(); ++k)
        SetBuilding(2 * int(k) + 1, m_nDefaultBuilding, m_nDefaultUnit, m_sDefaultBuilding);
}

void CAccountingGrid::SetBuilding(int row, int property, int unit, QString text)
{
    const int line = lineOfRow(row);
    if (line < 0 || size_t(line) >= m_lines.size())
        return;
    EXPENSEENTRY& entry = m_lines[size_t(line)];
    entry.buildingid = property;
    entry.unitid = unit;
    entry.grid_text = text.isEmpty() ? QStringLiteral("None") : text;
    ReloadRow(line, false);
}

// Switches the grid to another company and reloads the choosers for it.
void CAccountingGrid::SetCompany(int company)
{
    for (size_t k = 0; k < m_lines.size(); ++k) {
        // Only lines still on the grid's old company move along; a line given another company by
        // hand keeps it. The comparison needs the old m_nCompany, which is why that is replaced
        // only after the loop.
        if (m_lines[k].companyid == m_nCompany) {
            m_lines[k].companyid = company;
            ReloadRow(int(k), false);
        }
    }
    m_nCompany = company;
    SetChartOfAccounts();
    RefreshJobs();
    RefreshChartOfAccounts(true);
    Refresh();
}

// Starts at row 1 and steps by two, so it visits the main rows alone. Each gets the current
// choosers and then its kept account shown again.
void CAccountingGrid::RefreshChartOfAccounts(bool reload)
{
    if (reload)
        SetChartOfAccounts();
    for (int row = 1; row < GetRowCount(); row += 2) {
        LoadAccounts(row);
        ht::entry::showKeptAccount(*this, m_accounts, row, col(kAccount), col(kDescription));
    }
}

void CAccountingGrid::RefreshJobs()
{
    SetChartOfAccounts();
    ht::entry::refreshJobCells(*this, col(kJob), m_jobOptions, m_jobs);
}

// The chart is read again after the editor returns, because accounts may have been added or
// changed there.
void CAccountingGrid::EditChartOfAccounts()
{
    ht::callAccountingEditor(ht::accounting::kChartOfAccounts, m_pDB, this, 0, 0);
    RefreshChartOfAccounts(true);
}

bool CAccountingGrid::OnNotify(GridNotify& notify, qintptr* result)
{
    switch (notify.code) {
    case GVN_ENDLABELEDIT:
    case GVN_CELLCHANGED: return OnGridEndEdit(notify, result);
    case GVN_SELCHANGED: return OnGridSelChanged(notify, result);
    default: return false;
    }
}

void CAccountingGrid::OnEndEditCell(int row, int column, const QString& text)
{
    CGridCtrl::OnEndEditCell(row, column, text);
}

// Takes a finished edit into its line: the column and the kind of row decide which field changes,
// and a reload then shows the result. Edits of amount, quantity, price or item also recompute the
// taxes and emit totalsChanged. Rows that belong to no line are left alone.
bool CAccountingGrid::OnGridEndEdit(GridNotify& notify, qintptr* result)
{
    const int row = notify.row;
    const int column = notify.column;
    if (row < 1 || size_t(lineOfRow(row)) >= m_lines.size())
        return false;
    const int line = lineOfRow(row);
    const bool mainRow = row % 2 == 1;
    EXPENSEENTRY& entry = m_lines[size_t(line)];
    const QString text = notify.text;
    const double number = CNumber::parseDouble(text);
    const int chosen = ht::entry::chosenIndex(*this, row, column, text);
    bool totals = false;

    if (mainRow && column == col(kAmount)) {
        entry.amount = number;
        // Keeps amount equal to quantity times unit price when the amount itself is typed. With 2
        // at 50, typing 120 misses the product 100, so the line becomes 1 at 120; typing 100
        // leaves 2 at 50 in place.
        if (std::fabs(entry.amount - entry.quantity * entry.unitprice) > 0.005) {
            entry.unitprice = entry.amount;
            entry.quantity = 1.0;
        }
        totals = true;
    } else if (mainRow && column == col(kQuantity)) {
        entry.quantity = number;
        entry.amount = entry.unitprice * entry.quantity;
        totals = true;
    } else if (mainRow && column == col(kUnitPrice)) {
        entry.unitprice = number;
        entry.amount = entry.unitprice * entry.quantity;
        totals = true;
    } else if (mainRow && column == col(kItem)) {
        // Choosing an item overwrites quantity, price and amount from its record: 3 at 4.50 gives
        // 13.50. The account follows only if the item names one, and text that matches no item
        // just clears the item id.
        if (chosen >= 0 && size_t(chosen) < m_items.size()) {
            const INVENTORIES& item = m_items[size_t(chosen)];
            entry.itemid = item.ID;
            entry.quantity = item.quantity;
            entry.unitprice = item.unit_price;
            entry.amount = entry.unitprice * entry.quantity;
            if (item.chartid >= 1)
                entry.chartid = item.chartid;
        } else {
            entry.itemid = 0;
        }
        totals = true;
    } else if (column == col(kDescription)) {
        // Either row of a line leads to the same line, thanks to integer division: rows 3 and 4
        // both give 1.
        const int textLine = (row + 1) / 2 - 1;
        m_lines[size_t(textLine)].description = text;
        ReloadRow(textLine, false);
        // The row keeps its height; a word-wrapped text may need more.
        const int needed =
            fontMetrics().boundingRect(QRect(0, 0, GetColumnWidth(column), 10000), Qt::TextWordWrap, text).height() + 6;
        SetRowHeight(2 * textLine + 1, std::max(GetDefaultRowHeight(), needed));
    } else if (!mainRow && column == col(kAmount)) {
        if (chosen >= 0 && size_t(chosen) < m_companies.size())
            entry.companyid = m_companies[size_t(chosen)].ID;
        ReloadRow(line, false);
    } else if (mainRow && column == col(kAccount)) {
        if (const auto handled = ht::entry::takeEditListChoice(*this, m_accounts, text, chosen, row, column, m_bEditing,
                                                               result, [this] { EditChartOfAccounts(); }))
            return *handled;
        // A new account brings its own CAM charge along and replaces one chosen earlier, so the
        // charge has to be picked after the account.
        if (!m_bEditing && chosen >= 0 && size_t(chosen) < m_accounts.size()) {
            entry.chartid = m_accounts.idAt(size_t(chosen));
            entry.cam = m_accounts.find(entry.chartid)->cam;
        }
        ReloadRow(line, false);
    } else if (!mainRow && column == col(kAccount)) {
        // Option 1 is m_cams[0]; "None" at 0, or text that matches no option, clears the charge.
        entry.cam = chosen >= 1 && size_t(chosen) <= m_cams.size() ? m_cams[size_t(chosen) - 1].ID : 0;
        ReloadRow(line, false);
    } else if (mainRow && column == col(kJob)) {
        // With 4 jobs the options 0 to 3 are jobs, and index 4, one past the last, reloads the job
        // list instead while the line keeps its job.
        if (chosen == int(m_jobs.size()))
            RefreshJobs();
        else if (chosen >= 0 && size_t(chosen) < m_jobs.size())  // the last line keeps options of an older list
            entry.jobid = m_jobs[size_t(chosen)].ID;
        ReloadRow(line, false);
    } else if (!mainRow && column == col(kJob) && m_nTaxMode != 0) {
        // The chosen index is compared with number1, not with the tax id: option 3 is the type
        // with order id 3, whatever its id. The line is then reloaded with its taxes recomputed.
        for (const auto& [id, tax] : m_taxTypes) {
            if (tax.number1 == chosen) {
                entry.grid_number = id;
                break;
            }
        }
        ReloadRow(line, true);
    }
    if (totals) {
        ReloadRow(line, true);
        emit totalsChanged();
    }

    // Adding rows ends the edit in progress, whose end comes here again while the rows are half made.
    if (mainRow && row == GetRowCount() - 2 && m_bAutoAppend && !m_appending) {
        const QString amountText = GetItemText(row, col(kAmount));
        // A new blank line follows once the last line is in use: an account was chosen, or an
        // item, quantity, price or amount edit left an amount other than zero. The last main row
        // is two before the row count, so a single line on rows 1 and 2 makes a count of 3.
        const bool append = (column == col(kAccount) && chosen >= 0)
            || ((column == col(kItem) || column == col(kQuantity) || column == col(kUnitPrice)
                 || column == col(kAmount))
                && !amountText.isEmpty() && CNumber::parseDouble(amountText) != 0.0);
        if (append) {
            m_appending = true;
            InsertNewRow();
            m_appending = false;
            // Adding the line scrolls to it and may move the focus, so the focus is put back on
            // the cell just edited.
            SetFocusCell(row, column);
            KillTimer(kEditTimerId);
            if (parentWidget())
                parentWidget()->update();
        }
    }
    // What was typed is shown whole.
    fitColumns();
    Refresh();
    *result = 0;
    return false;
}

bool CAccountingGrid::OnGridSelChanged(GridNotify& notify, qintptr* result)
{
    const CCellID focus = GetFocusCell();
    if (focus.IsValid() && focus.col == col(kJob) && GetItemText(focus.row, focus.col) == QLatin1String("0.00"))
        SetItemText(focus.row, focus.col, QString());
    Q_UNUSED(notify);
    *result = 0;
    return false;
}

// The position is kept before the base class handles the press, so that a property click raised
// during that handling finds it in m_lastClick.
void CAccountingGrid::mousePressEvent(QMouseEvent* event)
{
    m_lastClick = event->position().toPoint();
    CGridCtrl::mousePressEvent(event);
}

qintptr CAccountingGrid::OnCellMessage(int message, qintptr wParam, qintptr)
{
    if (message != WM_CLICK_BUILDING)
        return 0;
    return OnClickBuilding(wParam);
}

// Lets the user pick a property and unit for the line under the last click. If nothing is picked,
// the line keeps its place.
qintptr CAccountingGrid::OnClickBuilding(qintptr)
{
    ht::entry::PickedPlace picked;
    if (ht::entry::pickPlaceAt(*this, m_pDB, m_nCompany, col(kProperty), m_lastClick, picked))
        SetBuilding(picked.row, picked.property, picked.unit, picked.text);
    return 1;
}

// Offers deletion for a line that is neither the last one nor reconciled. With three lines the row
// count is 7, so rows 5 and 6 offer nothing; with auto-append that keeps the blank line in place.
std::vector<std::pair<int, QString>> CAccountingGrid::ContextMenuCommands() const
{
    const CCellID focus = GetFocusCell();
    if (!focus.IsValid() || focus.row < 1 || focus.row >= GetRowCount() - 2)
        return {};
    const int line = lineOfRow(focus.row);
    if (size_t(line) >= m_lines.size() || m_lines[size_t(line)].reconciled)
        return {};
    return {{ID_SUBMENU_DELETE, QStringLiteral("&Delete")}};
}

void CAccountingGrid::OnContextMenu(const QPoint& globalPos)
{
    if (ht::entry::chooseCommand(this, ContextMenuCommands(), globalPos) == ID_SUBMENU_DELETE)
        OnSubmenuDelete();
}

void CAccountingGrid::contextMenuEvent(QContextMenuEvent* event) { OnContextMenu(event->globalPos()); }

// Deletes the focused line from either of its rows. The line, its tax set and both rows go
// together, so that the lines below move up by one and still match their rows, which move up by
// two.
void CAccountingGrid::OnSubmenuDelete()
{
    int row = GetFocusCell().row;
    if (row < 1)
        return;
    if (row % 2 == 0)
        --row;
    const int line = lineOfRow(row);
    if (size_t(line) >= m_lines.size())
        return;
    m_lines.erase(m_lines.begin() + line);
    m_lineTaxes.erase(m_lineTaxes.begin() + line);
    // The second row goes first; deleting the main row first would shift it up, and row + 1 would
    // then hit the next line.
    DeleteRow(row + 1);
    DeleteRow(row);
    emit totalsChanged();
    Refresh();
}
