/*
 * Fills a grid with what tenants owe, lets the user tick and edit payments, and posts the chosen
 * ones inside a transaction opened by the caller. The records in m_rows are the truth: LoadRows
 * reads them, FillRows draws them as a two-level tree of tenant rows over split lines, and
 * OnCellChanged copies edited cells back. Rows and records are matched by a key kept as item data,
 * since row numbers shift whenever a branch is rebuilt. While m_bLoading is set, the change
 * handler ignores cells that the code itself writes. For posting, AcceptedPayments comes first and
 * yields keys, PostPayments takes those keys, and RemovePayments drops them once they are posted.
 */
#include "modules/Transactions/payments/monthly_payments_grid.h"

#include "controls/gridkit/grid_cell_check.h"
#include "controls/gridkit/grid_cell_combo.h"
#include "controls/gridkit/grid_cell_date_time.h"
#include "controls/gridkit/grid_cell_parsed_edit.h"
#include "controls/gridkit/grid_url_cell.h"
#include "controls/parsed_edit.h"
#include "core/accounting/lookups.h"
#include "core/accounting/posting_dates.h"
#include "core/accounting/tenant_pay_type.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/modules/module_export.h"
#include "core/property/unit_order.h"
#include "core/records/permitted_ids.h"
#include "core/records/property_sql.h"
#include "core/records/record_columns.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/text/number.h"
#include "modules/Transactions/payments/pay_charges.h"
#include "modules/Transactions/payments/split_payment_dlg.h"
#include "modules/Transactions/posting/accounting_lines.h"
#include "platform/prompt_service.h"

#include <QHeaderView>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>

HT_MODULE_EXPORT void TransactionWindow(DBPERM* session, QWidget* frame, int buildingId, int recordId);

namespace {

// Half a cent. Amounts are doubles, so a remainder or a typed amount no larger than this counts as
// zero.
constexpr double kPayCent = 0.005;
// The messages of the grid's cells: the link of "Total Owing", and the split.
constexpr int kOpenTransactionsMessage = 1034;
constexpr int kSplitPaymentMessage = 1035;
// More than decoration: FillSplitRows reads this colour back from the tenant row to learn whether
// its split lines need the same shading.
const QColor kEvenEntry(230, 230, 255);

double payNumber(const QString& text) { return CNumber::parseDouble(text); }

// The entries: roommates who pay alone, then each other tenancy as one entry
// of its occupants. The places: the group's join, the conditions and the
// owing filter of the roommates; the tenancy's balance, the group's join, the
// conditions and the owing filter of the tenancies; then the units' order.
constexpr char kPaymentEntries[] =
    "SELECT TenantInfo.ID as ID, Apts.Name as AptName, Apts.ID AS AptID, Buildings.Name AS BuildingName, "
    "Buildings.ID AS BuildingID, concat(People.LastName, ', ', People.FirstName) AS LastName, People.ID AS "
    "OccupantID, IFNULL((SELECT SUM(IF(plusminus=0,0,Amount)) From TenantHistory,codes WHERE "
    "TenantHistory.OccupantID = People.ID and codes.id=tenanthistory.code and "
    "tenanthistory.tenantid=tenantinfo.id),0) AS Balance, Roommates, Buildings.bankid, "
    "Buildings.rentrecid,People.Type,accperiods.start,accperiods.end, (SELECT ap.start from accperiods ap where "
    "companies.id=ap.companyid and active=1 and periodno=0 LIMIT 1) as year_start,buildings.companyid "
    " FROM (TenantInfo,People) INNER JOIN Apts ON (Apts.TenantID = TenantInfo.ID) INNER JOIN Buildings ON "
    "Apts.BuildingID = Buildings.ID LEFT JOIN companies ON companies.id=buildings.companyid LEFT JOIN accperiods ON "
    "companies.current_period = accperiods.id ?"
    " WHERE TenantInfo.ID = People.TenantID AND Roommates = 1 and buildings.indatabase>=0 and "
    "apts.indatabase>=0??"
    " UNION ALL SELECT TenantInfo.ID as ID, Apts.Name as AptName, Apts.ID AS AptID, Buildings.Name AS "
    "BuildingName, Buildings.ID AS BuildingID, GROUP_CONCAT(concat(People.LastName, ', ', People.FirstName) ORDER "
    "BY People.Type='Primary' DESC, People.ID SEPARATOR '|' ) AS LastName, GROUP_CONCAT(People.ID ORDER BY "
    "People.Type='Primary' DESC, People.ID SEPARATOR '|' ) AS OccupantID, ?"
    ", Roommates, Buildings.bankid, Buildings.rentrecid,People.Type,accperiods.start,accperiods.end, (SELECT "
    "ap.start from accperiods ap where companies.id=ap.companyid and active=1 and periodno=0 LIMIT 1) as "
    "year_start,buildings.companyid "
    " FROM (TenantInfo,People) INNER JOIN Apts ON (Apts.TenantID = TenantInfo.ID) INNER JOIN Buildings ON "
    "Apts.BuildingID = Buildings.ID LEFT JOIN companies ON companies.id=buildings.companyid LEFT JOIN accperiods ON "
    "companies.current_period = accperiods.id ?"
    " WHERE TenantInfo.ID = People.TenantID AND Roommates != 1 and buildings.indatabase>=0 and "
    "apts.indatabase>=0? GROUP BY TenantInfo.ID ?"
    " ORDER BY BuildingName, ?, Field(Type, 'Primary') ASC";

// The kind a new row takes: the one the setting's stored position stands for.
QString defaultPaymentKind(DBPERM* session)
{
    // A setting that is missing or not a number leaves the flag false, and -1 is passed on instead
    // of the 0 that toInt returns, so it is not mistaken for position 0.
    bool number = false;
    const int position = session->options.value(QStringLiteral("default_tenant_pay_type")).toInt(&number);
    return ht::tenantPayKind(number ? position : -1);
}

COleDateTime payDate(const QString& text)
{
    // An empty setting gives a null date rather than being handed to the parser.
    if (text.isEmpty())
        return ht::nullDate();
    COleDateTime date;
    date.ParseDateTime(text);
    return date;
}

// The sort key of an entry by a column, as the header click sorts it.
bool payEntryBefore(const PAYMENTROW& a, const PAYMENTROW& b, int column)
{
    // Each case is a strict "less than", as std::stable_sort requires. Names and units compare as
    // text, so "Elm-10" comes before "Elm-9", while the owing column is parsed and compares as a
    // number. Unticked entries come before ticked ones. A column without a case makes all entries
    // equal, which leaves their order as it was.
    switch (column) {
    case CPayGridCtrl::kCheck: return !a.ticked && b.ticked;
    case CPayGridCtrl::kUnit:
        return a.property_name + QLatin1Char('-') + a.unit_name < b.property_name + QLatin1Char('-') + b.unit_name;
    case CPayGridCtrl::kName: return a.name < b.name;
    case CPayGridCtrl::kDate: return a.date < b.date;
    case CPayGridCtrl::kOwing: return payNumber(a.balance_text) < payNumber(b.balance_text);
    case CPayGridCtrl::kPaid: return a.paid < b.paid;
    case CPayGridCtrl::kNewBalance: return a.balance - a.paid < b.balance - b.paid;
    case CPayGridCtrl::kKind: return a.kind < b.kind;
    case CPayGridCtrl::kCheque: return a.cheque < b.cheque;
    default: return false;
    }
}
// The names as the occupant box offers them: a name that comes again is told apart by its number.
QString distinctNames(const QString& joined)
{
    // Counts in the untouched list, not in the one being renamed, so a third namesake still finds
    // two before it: "Lee, Ann|Roy, Bo|Lee, Ann" becomes "Lee, Ann|Roy, Bo|Lee, Ann (2)".
    // Positions must not change, because occupantNamed uses a name's position to pick the
    // occupant's number.
    const QStringList given = joined.split(QLatin1Char('|'));
    QStringList names = given;
    for (qsizetype at = 1; at < given.size(); ++at)
        if (const qsizetype before = given.mid(0, at).count(given[at]); before > 0)
            names[at] += QStringLiteral(" (%1)").arg(before + 1);
    return names.join(QLatin1Char('|'));
}

// The occupant whose name is shown; the first when the name is none of theirs.
int occupantNamed(const PAYMENTROW& record, const QString& name)
{
    // The names and the numbers are parallel lists in the same order, the primary occupant first.
    // An unknown name gives -1, which is raised to 0; a position beyond the numbers also falls
    // back to the first one.
    const QStringList ids = record.occupant_ids.split(QLatin1Char('|'));
    const qsizetype at = std::max<qsizetype>(record.names.split(QLatin1Char('|')).indexOf(name), 0);
    return ids.value(at, ids.value(0)).toInt();
}

}  // namespace

const QStringList& CPayGridCtrl::PaymentKinds()
{
    // The chosen word itself is posted as the payment's type, so rewording an entry changes what
    // is stored and not just what the list shows.
    static const QStringList kinds{"Cheque",     "Cash",      "Visa",   "AMEX",        "Mastercard",
                                   "Discover",   "Interac",   "Direct", "Money Order", "Certified Cheque",
                                   "Gov Cheque", "TenantPay", "None"};
    return kinds;
}

CPayGridCtrl::CPayGridCtrl(QWidget* parent) : CGridCtrl(parent)
{
    setObjectName(QStringLiteral("CPayGridCtrl"));
    // With no period start AcceptedPayments skips its own period check, so these dates stay null
    // until LoadRows finds a company's period.
    m_periodStart = ht::nullDate();
    m_periodEnd = ht::nullDate();
    m_yearStart = ht::nullDate();
}

void CPayGridCtrl::PreSubclassWindow()
{
    SetEditable(true);
    SetListMode(true);
    SetSingleRowSelection(true);
    SetRowResize(true);
    SetColumnResize(true);
    SetHandleTabKey(true);
    SetCompareFunction(CGridCtrl::pfnCellNumericCompare);
    // The heading row. Loops over the entries start at GetFixedRowCount, so they follow this
    // number.
    SetFixedRowCount(1);
    // The headings below must stand in the order of the column constants, because cells are
    // addressed by those constants and not by heading.
    const int centred = int(Qt::AlignCenter);
    for (const char* heading : {"Chk", "Building-Unit", "Last Name", "Date of Payment", "Total Owing", "Rent Paid",
                                "New Balance", "Rent Paid Type", "Chq#"})
        InsertColumn(QString::fromLatin1(heading), centred);
    SetRowCount(1);
    AutoSizeColumn(0);
    SetColumnWidth(kKind, GetColumnWidth(kKind) + 29);
    SetColumnWidth(kName, 140);
}

// Finds the present row of an entry from its key, or -1 when it is gone. Split lines and
// placeholders are passed over by their level and by the 0 they carry in the check column.
int CPayGridCtrl::RowOf(int key) const
{
    for (int row = GetFixedRowCount(); row < GetRowCount(); ++row)
        if (m_tree.GetLevel(row) == 1 && GetItemData(row, kCheck) > 0 && GetItemData(row, kCheque) == key)
            return row;
    return -1;
}

// Gives the record behind a tenant row, and null for the heading, a split line or a row out of
// range, so callers may pass the -1 of RowOf or tenantRowAbove. The pointer goes into the m_rows
// vector: it must not be kept across a load, a sort or a removal.
PAYMENTROW* CPayGridCtrl::RecordAt(int row)
{
    if (row < GetFixedRowCount() || row >= GetRowCount() || m_tree.GetLevel(row) != 1 || GetItemData(row, kCheck) <= 0)
        return nullptr;
    const int key = int(GetItemData(row, kCheque));
    for (PAYMENTROW& record : m_rows)
        if (record.key == key)
            return &record;
    return nullptr;
}

void CPayGridCtrl::LoadRows(DBPERM* session, int property, int group)
{
    m_bLoading = true;
    m_pDB = session;
    // What the user set is kept for the entries listed again.
    const std::vector<PAYMENTROW> saved = m_rows;
    // The old rows go before anything can fail, so a missing session or a property whose accounts
    // do not load leaves an empty grid, with the sums already told.
    m_rows.clear();
    DeleteNonFixedRows();
    emit sumsChanged();
    if (!session || (property > 0 && !LoadBuildingAccounts(session, 0, property))) {
        m_bLoading = false;
        return;
    }
    // The shortcut reads the balance stored with the tenancy; otherwise the history is summed,
    // leaving out codes whose plusminus is 0. This serves the tenancies; the roommates' half of
    // the query sums its own balance per occupant.
    const ht::SqlFragment balance = session->options.value(QStringLiteral("use_balance_shortcut")) == QLatin1String("1")
        ? ht::trustedSql(" tenantinfo.Balance")
        : ht::trustedSql("IFNULL((SELECT SUM(IF(plusminus=0,0,Amount)) FROM TenantHistory,codes WHERE "
                         "TenantHistory.TenantID = TenantInfo.ID AND codes.id=tenanthistory.code),0) AS Balance");
    // Left empty without a group, so the join then adds nothing to the query.
    ht::SqlFragment groupJoin;
    if (group > 0)
        groupJoin = ht::sql(" INNER JOIN building_building_group bbg ON bbg.buildingid=buildings.id AND "
                            "bbg.groupid = ? ",
                            group);
    ht::SqlConditions conditions;
    if (property > 0)
        conditions.add(ht::sql("Apts.BuildingID = ?", property));
    // A user without the right to the whole property list gets the query narrowed to the permitted
    // units.
    if (session->listPerms[ht::kPropertiesList].all == 0)
        conditions.add(ht::permittedUnitsCondition(*session));
    if (session->options.value(QStringLiteral("hide_buildings")) == QLatin1String("2"))
        conditions.add(ht::sql("buildings.companyid=? ", GetCurrentCompany(session)));
    // Balances up to half a cent count as settled, and credits are hidden too, unless all tenants
    // are asked for. HAVING is needed because Balance is computed in the select list.
    const ht::SqlFragment owing = m_bShowAll ? ht::SqlFragment() : ht::trustedSql(" HAVING Balance > 0.005  ");
    // The arguments fill the question marks strictly by position. The join, the conditions and the
    // owing filter are given twice, once for each half of the union, so a new place in the query
    // text needs its argument at the same point here.
    CResultSet result = session->MakeResultSet(ht::sql(kPaymentEntries, groupJoin, conditions.andEach(), owing,
                                                       balance, groupJoin, conditions.andEach(), owing,
                                                       ht::unitOrder(session, ht::UnitNameAlias::AptName)));

    const QString kind = defaultPaymentKind(session);
    const COleDateTime date = payDate(session->options.value(QStringLiteral("PayDefaultDate")));
    int number = 0;
    for (CRow entry = result.GetNextRow(); entry; entry = result.GetNextRow()) {
        // Every row's company counts: the last one's period stands.
        if (entry("start").str().isEmpty()) {
            // A null start is enough to switch off the period check in AcceptedPayments.
            m_periodStart = ht::nullDate();
        } else {
            m_periodStart = ht::dateFromValue(entry("start"));
            m_periodEnd = ht::dateFromValue(entry("end"));
        }
        m_yearStart = entry("year_start").str().isEmpty() ? ht::nullDate() : ht::dateFromValue(entry("year_start"));
        PAYMENTROW record;
        record.balance = entry("Balance").doubleVal();
        record.balance_text = entry("Balance").str();
        // The proposal is to pay everything owed, so a fresh row starts with a new balance of
        // zero.
        record.paid = record.balance;
        record.property_name = entry("BuildingName").str();
        record.property_id = entry("buildingid").intVal();
        record.company_id = entry("companyid").intVal();
        record.date = date;
        record.row_number = ++number;
        record.names = distinctNames(entry("lastName").str());
        record.name = record.names.section(QLatin1Char('|'), 0, 0);
        record.occupant_ids = entry("occupantid").str();
        record.occupant_id = occupantNamed(record, record.name);
        record.tenant_id = entry("id").intVal();
        record.unit_name = entry("aptname").str();
        record.unit_id = entry("aptid").intVal();
        record.kind = kind;
        // The counter runs on across loads, and an entry listed again gets a new key too. A key
        // taken before a reload therefore finds no entry afterwards instead of finding the wrong
        // one.
        record.key = m_nextKey++;
        // A roommate is told apart by the occupant.
        const auto before = std::find_if(saved.begin(), saved.end(), [&](const PAYMENTROW& old) {
            return old.tenant_id == record.tenant_id && old.occupant_ids == record.occupant_ids;
        });
        // Only what the user can set is carried over; the balance stays the one just read. With
        // 800 kept as the amount paid and 900 now owed, the row shows a new balance of 100. An
        // entry that this load does not list loses its settings, because the saved copy lasts for
        // this call only.
        if (before != saved.end()) {
            record.ticked = before->ticked;
            record.cheque = before->cheque;
            record.lines = before->lines;
            record.name = before->name;
            record.occupant_id = before->occupant_id;
            record.kind = before->kind;
            record.date = before->date;
            // The amount paid stays with the lines it was split into: what the
            // row shows is what is posted.
            record.paid = before->paid;
        }
        m_rows.push_back(record);
    }
    FillRows();
    AutoSizeColumn(kUnit);
    Refresh();
    emit sumsChanged();
    m_bLoading = false;
}

void CPayGridCtrl::FillRows()
{
    const CCellID focus = GetFocusCell();
    // Put back at the end rather than cleared, because LoadRows and OnFixedRowClick call this with
    // the flag already set and still need it afterwards.
    const bool wasLoading = m_bLoading;
    m_bLoading = true;
    DeleteNonFixedRows();
    // One level per grid row: a 1 for the tenant, then a 2 for each split line, or a single 2 for
    // the placeholder. Two entries with no lines and three lines give 1,2,1,2,2,2, which is six
    // rows.
    std::vector<unsigned char> levels;
    for (const PAYMENTROW& record : m_rows) {
        levels.push_back(1);
        levels.insert(levels.end(), std::max<size_t>(record.lines.size(), 1), 2);
    }
    // The tree makes the rows, so it has to be set up before any cell below is written.
    m_tree.TreeSetup(this, kUnit, int(levels.size()), 1, levels.empty() ? nullptr : levels.data(), true, false);
    // The header and what each tenant owes and pays stand out in bold.
    QFont bold = font();
    bold.setWeight(QFont::Bold);
    horizontalHeader()->setFont(bold);

    const QStringList& kinds = PaymentKinds();
    // One options object serves the kind cells of all rows, so changing it for one row would
    // change it for the others.
    const auto kindOptions = std::make_shared<gridkit::GridOptions>();
    kindOptions->choices = kinds;
    kindOptions->comboStyle = gridkit::CBS_DROPDOWNLIST;
    int row = GetFixedRowCount();
    int entry = 0;
    for (const PAYMENTROW& record : m_rows) {
        ++entry;
        const bool even = entry % 2 == 0;
        SetItemState(row, kUnit, GetItemState(row, kUnit) | gridkit::GVIS_READONLY);
        SetCellType(row, kCheck, CGridCellCheck::Class());
        SetCheck(row, kCheck, record.ticked);
        // Item data carries the numbers that the cells do not show. A tenant number above 0 here
        // is what marks a row as a payment for RowOf, RecordAt and TickAll.
        SetItemData(row, kCheck, record.tenant_id);
        SetItemText(row, kUnit, record.property_name + QLatin1Char('-') + record.unit_name);
        SetItemText(row, kName, record.name);
        // A choice is offered only when the entry has several occupants; a single name is shown
        // read-only.
        if (record.names.contains(QLatin1Char('|'))) {
            SetCellType(row, kName, CGridCellCombo::Class());
            const auto names = std::make_shared<gridkit::GridOptions>();
            names->choices = record.names.split(QLatin1Char('|'));
            names->comboStyle = gridkit::CBS_DROPDOWNLIST;
            SetCellOptions(row, kName, names);
        } else {
            SetItemState(row, kName, GetItemState(row, kName) | gridkit::GVIS_READONLY);
        }
        SetCellType(row, kDate, CGridCellDateTime::Class());
        SetTime(row, kDate, record.date);
        // The unit's number sits behind the date and the property's behind the amount owing;
        // OnOpenTransactions reads both from there.
        SetItemData(row, kDate, record.unit_id);
        SetCellType(row, kOwing, CGridURLCell::Class());
        CGridURLCell::SetMessage(this, row, kOwing, kOpenTransactionsMessage);
        SetItemText(row, kOwing, ht::moneyText(payNumber(record.balance_text)));
        SetItemData(row, kOwing, record.property_id);
        SetCellType(row, kPaid, CGridCellParsedEdit::Class());
        CGridCellParsedEdit::Init(this, row, kPaid, CParsedEdit::Amount);
        SetItemText(row, kPaid, ht::moneyText(record.paid));
        SetItemData(row, kPaid, record.company_id);
        SetItemText(row, kNewBalance, ht::moneyText(record.balance - record.paid));
        SetItemState(row, kNewBalance, GetItemState(row, kNewBalance) | gridkit::GVIS_READONLY);
        SetItemData(row, kNewBalance, record.row_number);
        for (const int column : {kOwing, kPaid, kNewBalance})
            SetItemFont(row, column, &bold);
        SetCellType(row, kKind, CGridCellCombo::Class());
        SetCellOptions(row, kKind, kindOptions);
        SetItemText(row, kKind, record.kind);
        SetItemText(row, kCheque, record.cheque);
        // The entry's own number: the records and the rows find each other by it.
        SetItemData(row, kCheque, record.key);
        for (int column = 0; column < GetColumnCount() && even; ++column)
            SetItemBkColour(row, column, kEvenEntry);
        SetRowHeight(row, GetDefaultRowHeight() + 3);
        // An entry not yet split gets one read-only placeholder, so that the branch has something
        // to open. LoadSplit replaces it with the real lines when it is opened.
        if (record.lines.empty()) {
            for (int column = 0; column < GetColumnCount(); ++column) {
                SetItemState(row + 1, column, GetItemState(row + 1, column) | gridkit::GVIS_READONLY);
                if (even)
                    SetItemBkColour(row + 1, column, kEvenEntry);
            }
            SetItemText(row + 1, kUnit, tr("Loading..."));
            SetItemData(row + 1, kCheck, 0);
        } else {
            FillSplitRows(row, record);
        }
        // Must advance by the same count that was used for the levels above: an entry with three
        // lines puts the next tenant four rows lower. Otherwise tenant data would land on split
        // rows.
        row += 1 + int(std::max<size_t>(record.lines.size(), 1));
    }
    if (!m_rows.empty())
        m_tree.TreeDisplayOutline(1);
    // The old focus is kept if its row still exists, though another entry may now stand there;
    // otherwise the first entry gets it.
    if (GetRowCount() > GetFixedRowCount())
        SetFocusCell(focus.IsValid() && focus.row < GetRowCount() ? focus : CCellID{1, 0});
    m_bLoading = wasLoading;
}

// Writes the lines into rows that must already exist below the tenant row, one for each line;
// making them is the task of FillRows or LoadSplit.
void CPayGridCtrl::FillSplitRows(int row, const PAYMENTROW& record)
{
    const CCellID focus = GetFocusCell();
    const bool even = GetCell(row, kCheck) && GetCell(row, kCheck)->backColor() == kEvenEntry;
    int at = row + 1;
    for (const SPLITLINE& line : record.lines) {
        for (int column = 0; column < GetColumnCount(); ++column) {
            // The unit column keeps the tree's cell type, since the branch is drawn there; the
            // other cells drop whatever type they had before being filled.
            SetCellType(at, column, column == kUnit ? m_tree.GetCellType() : nullptr);
            SetItemText(at, column, QString());
            // In a split line only the amount paid can be edited.
            SetItemState(at, column, column == kPaid ? 0u : unsigned(gridkit::GVIS_READONLY));
            if (even)
                SetItemBkColour(at, column, kEvenEntry);
        }
        SetCellType(at, kPaid, CGridCellParsedEdit::Class());
        CGridCellParsedEdit::Init(this, at, kPaid, CParsedEdit::Amount);
        // The line's name stands in the date column. OnEndEditCell compares this text with the
        // names in the record to find the edited line, so the two must stay the same.
        SetItemText(at, kDate, line.name);
        SetItemText(at, kOwing, ht::moneyText(line.owed));
        SetItemText(at, kPaid, ht::moneyText(line.paid));
        SetItemText(at, kNewBalance, ht::moneyText(line.owed - line.paid));
        SetItemData(at, kCheck, 0);
        ++at;
    }
    if (focus.IsValid() && focus.row < GetRowCount())
        SetFocusCell(focus);
}

// Works on a copy of the lines and leaves the record alone, which lets the grid and the posting
// share one calculation. Lines already in the record are handed to the automatic split as its
// starting point.
std::list<SPLITLINE> CPayGridCtrl::paymentSplit(const PAYMENTROW& record) const
{
    std::list<SPLITLINE> lines = record.lines;
    SPLITLINE taxLine;
    double remaining = AutoSplitPayment(m_pDB, record.tenant_id, record.date, record.paid, &taxLine, &lines);
    for (SPLITLINE& line : lines) {
        if (line.prov_tax == 1 && taxLine.prov_tax == 1)
            line = taxLine;
        // What the split could not place goes to the first rent line, in either direction: with 25
        // left over, a rent line of 600 becomes 625. The remainder is then zeroed so that a second
        // rent line does not receive it again.
        if (std::abs(remaining) > kPayCent && line.code == 1 && line.name == QLatin1String("Rent")) {
            line.paid += remaining;
            remaining = 0.0;
        }
    }
    return lines;
}

// Recalculates the lines of one entry and rebuilds its branch without redrawing the others. Rows
// below may move, so row numbers past this entry are stale after the call.
void CPayGridCtrl::LoadSplit(int row)
{
    PAYMENTROW* record = RecordAt(row);
    if (!record || !m_pDB)
        return;
    const bool wasLoading = m_bLoading;
    m_bLoading = true;
    record->lines = paymentSplit(*record);
    // The same index is deleted each time because the rows below move up. This removes the
    // placeholder as well as old lines and stops at the next tenant.
    while (row + 1 < GetRowCount() && m_tree.GetLevel(row + 1) == 2)
        DeleteRow(row + 1);
    // A split that came out empty leaves the entry without lines.
    if (!record->lines.empty()) {
        const std::vector<unsigned char> levels(record->lines.size(), 2);
        // The new rows go in before the next tenant; -1 stands for the end of the grid when this
        // is the last entry.
        m_tree.InsertTreeBranch(levels.data(), int(levels.size()), row + 1 < GetRowCount() ? row + 1 : -1, false);
        FillSplitRows(row, *record);
    }
    m_bLoading = wasLoading;
    Refresh();
}

// Climbs from a split line to the tenant it belongs to; a tenant row returns itself. The result is
// -1 when only the heading is left above.
int CPayGridCtrl::tenantRowAbove(int row) const
{
    while (row > GetFixedRowCount() && m_tree.GetLevel(row) != 1)
        --row;
    return m_tree.GetLevel(row) == 1 ? row : -1;
}

void CPayGridCtrl::setBalanceAfter(int row)
{
    SetItemText(row, kNewBalance, ht::moneyText(payNumber(GetItemText(row, kOwing)) - payNumber(GetItemText(row, kPaid))));
    RedrawCell(row, kNewBalance);
}

void CPayGridCtrl::OnEndEditCell(int row, int column, const QString& text)
{
    // The cell still holds the former amount here, as the typed text is passed to the base class
    // only at the end. The total worked out below depends on that order.
    const double old = payNumber(GetItemText(row, kPaid));
    const double typed = payNumber(text);
    if (column == kPaid) {
        SetItemText(row, kNewBalance, ht::moneyText(payNumber(GetItemText(row, kOwing)) - typed));
        RedrawCell(row, kNewBalance);
    }
    // A change to a split line is carried up to its tenant. The flag test keeps the nested call
    // below from entering this part again.
    if (column == kPaid && m_tree.GetLevel(row) == 2 && !m_bLoading) {
        const int tenantRow = tenantRowAbove(row);
        PAYMENTROW* record = RecordAt(tenantRow);
        if (record) {
            double total = 0.0;
            for (int line = tenantRow + 1; line < GetRowCount() && m_tree.GetLevel(line) == 2; ++line)
                total += payNumber(GetItemText(line, kPaid));
            // The sum was read from cells that still hold the old amount. With lines of 600 and
            // 50, and the 50 changed to 75, it is 650 - 50 + 75 = 675.
            total = total - old + typed;
            m_bLoading = true;
            // The nested call refreshes the tenant's new balance and ticks its box, just as if the
            // total had been typed there.
            OnEndEditCell(tenantRow, kPaid, ht::moneyText(total));
            SetItemText(tenantRow, kPaid, ht::moneyText(total));
            RedrawRow(tenantRow);
            m_bLoading = false;
            // Set directly, because OnCellChanged ignores the tenant's cell while the flag is on.
            // Without this the old total would be posted.
            record->paid = total;
            for (SPLITLINE& line : record->lines)
                if (line.name == GetItemText(row, kDate))
                    line.paid = typed;
        }
    }
    // Typing an amount ticks the entry, but a zero does not, and it does not untick one either.
    // The cell type test limits this to tenant rows, as split lines have no check box.
    if (column == kPaid && std::abs(typed) > kPayCent && GetCell(row, kCheck)
        && GetCell(row, kCheck)->type == CGridCellCheck::Class()) {
        SetCheck(row, kCheck, true);
        // A split line's amount ticks its tenant row while the grid is busy with it, when the
        // change handler leaves the entry alone: the entry is ticked here with its box.
        if (PAYMENTROW* record = RecordAt(row))
            record->ticked = true;
    }
    CGridCtrl::OnEndEditCell(row, column, text);
}

bool CPayGridCtrl::OnNotify(gridkit::GridNotify& notify, qintptr* result)
{
    if (notify.code == gridkit::GVN_CELLCHANGED || notify.code == gridkit::GVN_ENDLABELEDIT) {
        OnCellChanged(notify.row, notify.column);
        *result = 0;
        return false;
    }
    // The notice comes after the toggle: a visible row below means the branch has just been
    // opened, and the split is then worked out. Closing a branch needs nothing.
    if (notify.code == gridkit::GVN_TREETOGGLE) {
        *result = 0;
        if (notify.row + 1 < GetRowCount() && !IsRowHidden(notify.row + 1) && !m_bLoading) {
            LoadSplit(notify.row);
            return true;
        }
    }
    return false;
}

void CPayGridCtrl::OnCellChanged(int row, int column)
{
    if (m_bLoading)
        return;
    // The entry follows its cells.
    if (PAYMENTROW* record = RecordAt(row)) {
        // Everything is copied, whichever column changed, so the record matches the row as a
        // whole. For a split line RecordAt gives null and nothing is copied; OnEndEditCell has
        // already updated the record.
        record->ticked = GetCheck(row, kCheck);
        record->name = GetItemText(row, kName);
        record->occupant_id = occupantNamed(*record, record->name);
        record->date = GetTime(row, kDate);
        record->paid = payNumber(GetItemText(row, kPaid));
        record->kind = GetItemText(row, kKind);
        record->cheque = GetItemText(row, kCheque);
    }
    emit sumsChanged();
    // Ticking works out the split at once but leaves the branch closed. Lines already in the
    // record are kept as the starting point.
    if (column == kCheck) {
        LoadSplit(row);
        m_tree.TreeDataCollapseAllSubLevels(row);
        m_tree.TreeRefreshRows();
    } else if (column == kPaid && m_tree.GetLevel(row) == 1) {
        // A new total makes the old shares wrong, so they are dropped and the amount is split
        // afresh. This applies to the tenant's own row only; after an edit in a split line the
        // typed shares must stay.
        if (PAYMENTROW* record = RecordAt(row))
            record->lines.clear();
        LoadSplit(row);
        m_tree.TreeDataCollapseAllSubLevels(row);
        m_tree.TreeRefreshRows();
    }
    SetFocusCell(row, column);
}

// The message arguments are not used: both handlers act on the entry that has the focus.
qintptr CPayGridCtrl::OnCellMessage(int message, qintptr, qintptr)
{
    if (message == kOpenTransactionsMessage) {
        OnOpenTransactions();
        return 1;
    }
    if (message == kSplitPaymentMessage)
        OnSplitPayment();
    return 0;
}

void CPayGridCtrl::OnFixedRowClick(int column)
{
    m_bLoading = true;
    // The records are sorted, not the grid rows, so split lines travel with their entry. A stable
    // sort lets clicks build on each other: by name and then by date leaves equal dates in name
    // order. The order is ascending each time.
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [column](const PAYMENTROW& a, const PAYMENTROW& b) { return payEntryBefore(a, b, column); });
    int number = 0;
    for (PAYMENTROW& record : m_rows)
        record.row_number = ++number;
    FillRows();
    Refresh();
    m_bLoading = false;
}

void CPayGridCtrl::TickAll(bool ticked)
{
    // Split lines and placeholders carry 0 in the check column and are skipped. The row count is
    // read on each pass because OnCellChanged rebuilds the split lines below a row when its box
    // changes.
    for (int row = GetFixedRowCount(); row < GetRowCount(); ++row)
        if (GetItemData(row, kCheck) >= 1)
            SetCheck(row, kCheck, ticked);
}

// Collects the keys of the ticked payments that may be posted; a negative company takes them all.
// It talks to the user, so it belongs before the transaction is opened. A refusal leaves out that
// payment alone: of three ticked with one refused, two keys come back, and the third stays ticked.
std::vector<int> CPayGridCtrl::AcceptedPayments(int company)
{
    std::vector<int> keys;
    for (const PAYMENTROW& record : m_rows) {
        if (!record.ticked || (company >= 0 && record.company_id != company))
            continue;
        // Outside the current period a payment is refused here whatever the
        // user's rights; the year is the posting's question.
        if (m_periodStart.GetStatus() == COleDateTime::valid
            && ht::outsidePeriod(record.date, m_periodStart, m_periodEnd)) {
            ht::PromptRequest refused;
            refused.text = ht::outsidePeriodText(m_periodStart, m_periodEnd);
            refused.parent = this;
            ht::PromptService::show(refused);
            continue;
        }
        if (askPaymentDates(m_pDB, record.date, m_periodStart, m_periodEnd, m_yearStart))
            keys.push_back(record.key);
    }
    return keys;
}

// Posts into the caller's scope and does not touch the records, so after a rollback the grid still
// shows what was typed. Removing the posted entries is left to RemovePayments.
bool CPayGridCtrl::PostPayments(ht::TransactionScope& scope, const std::vector<int>& keys, int depositId, bool later)
{
    for (const int key : keys) {
        const auto found = std::find_if(m_rows.begin(), m_rows.end(),
                                        [key](const PAYMENTROW& record) { return record.key == key; });
        // A key whose entry is gone is skipped and does not count as a failure.
        if (found == m_rows.end())
            continue;
        const PAYMENTROW& record = *found;
        TRANSACTION t;
        // A negative deposit number becomes 0, the value for a payment without a deposit.
        t.DepositID = std::max(depositId, 0);
        t.action = ht::transactions::ACTION_ADD | (later ? ht::transactions::ACTION_FUTURE : 0);
        t.invoice_owner = 1;
        t.TenantID = record.tenant_id;
        t.chequenum = record.cheque;
        t.OccupantID = record.occupant_id;
        t.Type = record.kind;
        t.date = record.date;
        t.description() = QStringLiteral("Transaction for %1. \r\nAmount: $%2. Notes:")
                              .arg(record.property_name + QLatin1Char('-') + record.unit_name, ht::moneyText(record.paid));
        t.Amount = record.paid;
        // A split left automatic is worked out as the grid shows it.
        const std::list<SPLITLINE> shares = paymentSplit(record);
        if (!payTenantTransactionInScope(scope, m_pDB, &t, nullptr, &shares)) {
            // One failed payment marks the whole scope as failed, so the payments posted earlier
            // in this loop are not kept either. The remaining keys are not tried.
            scope.fail();
            return false;
        }
    }
    return scope.ok();
}

// To be called once the payments are really posted, because what the user typed for these entries
// is lost here. The others keep their ticks and lines, and are numbered and shaded anew so that
// the alternation has no gaps.
void CPayGridCtrl::RemovePayments(const std::vector<int>& keys)
{
    std::erase_if(m_rows, [&keys](const PAYMENTROW& record) {
        return std::find(keys.begin(), keys.end(), record.key) != keys.end();
    });
    int number = 0;
    for (PAYMENTROW& record : m_rows)
        record.row_number = ++number;
    FillRows();
    Refresh();
    emit sumsChanged();
}

void CPayGridCtrl::OnSplitPayment()
{
    const int row = GetFocusCell().row;
    PAYMENTROW* record = RecordAt(row);
    if (!record)
        return;
    // The key is kept instead of the pointer, which could dangle if the records are reloaded while
    // the dialog is open.
    const int key = record->key;
    CSplitPaymentDlg dialog(m_pDB, nullptr);
    dialog.lines = record->lines;
    dialog.date = GetTime(row, kDate);
    dialog.paymentTotal = payNumber(GetItemText(row, kPaid));
    dialog.tenantId = int(GetItemData(row, kCheck));
    if (dialog.DoModal() != CSplitPaymentDlg::IDOK)
        return;
    // The entry is found again: the grid may have changed while the dialog ran.
    const int again = RowOf(key);
    if (PAYMENTROW* still = RecordAt(again)) {
        // The lines from the dialog replace the old ones. An empty list means an automatic split,
        // which LoadSplit works out at once; otherwise the grid is redrawn from the records.
        still->lines = dialog.lines;
        if (still->lines.empty())
            LoadSplit(again);
        else
            FillRows();
    }
}

void CPayGridCtrl::OnOpenTransactions()
{
    const int row = GetFocusCell().row;
    if (!RecordAt(row))
        return;
    // The last argument is the unit's number, kept behind the date cell, and the one before it is
    // the property's, kept behind the amount owing.
    TransactionWindow(m_pDB, parentWidget(), int(GetItemData(row, kOwing)), int(GetItemData(row, kDate)));
}
