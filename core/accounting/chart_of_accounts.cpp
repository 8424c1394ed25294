/*
 * Maps ledger accounts to ChartOfAccounts rows and keeps each account's bank row and budget rows
 * in step with its saves. GetWriteData joins the parent's number and name to the account's own,
 * then AfterSave rewrites the dependent rows in one transaction. It touches only what was loaded
 * or filled before: bank_loaded guards the bank row, a non-empty budgets vector the budgets, so
 * GetBankInfo and GetBudget also decide what a later save replaces. Balances, monthly totals and
 * the last reconciliation are queried from expenseentry on each call and not cached.
 */
#include "core/accounting/chart_of_accounts.h"

#include "core/accounting/accounting_exports.h"
#include "core/accounting/lookups.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/modules/module_loader.h"
#include "core/records/restriction_value.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"

HT_IMPLEMENT_RECORD(CHARTOFACCOUNTS, CDBItem)

namespace {

// GetWriteData joins with this text and GetDescriptor splits on it, so both must use the same
// constant. Stored numbers and names contain it: with another value here, existing sub-accounts
// would show their whole path.
const QString kCoaLevelSeparator = QStringLiteral("::");

// A date read from the table; a null date for NULL or a text that is no date.
COleDateTime coaDateOrNull(const CValue& value)
{
    const COleDateTime date = ht::dateFromValue(value);
    return date.GetStatus() == COleDateTime::valid ? date : ht::nullDate();
}

// Written as a bare number because MySQL takes a number assigned to an enumeration column as the
// entry's index, counted from 1.
ht::SqlFragment coaWriteAccountType(const CHARTOFACCOUNTS& account) { return ht::sqlNumber(account.AccountType); }

// The select reads the enumeration's index.
void coaReadAccountType(CHARTOFACCOUNTS& account, const CRow& row)
{
    account.AccountType = row("AccountType").intVal();
}

}  // namespace

// The position carries the meaning, so the order must not change: type 3 is entry 2, "Bank", which
// kBankType relies on. An entry inserted further up would shift the names of all types after it.
const std::vector<QString> CHARTOFACCOUNTS::account_types{
    QStringLiteral("Accounts Payable"),
    QStringLiteral("Accounts Receivable"),
    QStringLiteral("Bank"),
    QStringLiteral("Cost of Goods Sold"),
    QStringLiteral("Credit Card"),
    QStringLiteral("Equity"),
    QStringLiteral("Expense"),
    QStringLiteral("Fixed Asset"),
    QStringLiteral("Income"),
    QStringLiteral("Long Term Liability"),
    QStringLiteral("Other Asset"),
    QStringLiteral("Other Current Asset"),
    QStringLiteral("Other Current Liability"),
    QStringLiteral("Other Expense"),
    QStringLiteral("Other Income"),
    QStringLiteral("Non Posting"),
    QStringLiteral("None"),
    QStringLiteral("Header"),
    QStringLiteral("Footer"),
    QStringLiteral("Add New"),
};

// The list is built on the first call and then shared by all accounts, so it may hold member
// pointers and functions but nothing that belongs to one account.
const ht::RecordColumns& CHARTOFACCOUNTS::Columns() const
{
    // In the order of the write text; StartingBalance is selected as 0 and
    // never written. The type is a number, though its column is an
    // enumeration that holds only the types 1 to 19: reset and Copy look
    // after it.
    static const ht::RecordColumns columns = ht::ColumnsOf<CHARTOFACCOUNTS>()
                                                 .text("AccountNumber", &CHARTOFACCOUNTS::AccountNumber)
                                                 .text("Name", &CHARTOFACCOUNTS::name)
                                                 .number("IsActive", &CHARTOFACCOUNTS::IsActive, true)
                                                 .text("Description", &CHARTOFACCOUNTS::Description)
                                                 .custom("AccountType", coaWriteAccountType, coaReadAccountType)
                                                 .number("CompanyID", &CHARTOFACCOUNTS::CompanyID)
                                                 .number("cam", &CHARTOFACCOUNTS::cam)
                                                 .number("consolidated", &CHARTOFACCOUNTS::consolidated)
                                                 .number("close_year_end", &CHARTOFACCOUNTS::close_year_end)
                                                 .number("management_fee", &CHARTOFACCOUNTS::management_fee)
                                                 .decimal("StartingBalance", &CHARTOFACCOUNTS::StartingBalance, 2)
                                                 .readOnly();
    return columns;
}

// Column 1 is the name in GetColumnText, hence the wider column. The ban on empty names set here
// is backed by the test in WriteData.
void CHARTOFACCOUNTS::initDefaults()
{
    allow_empty_name = false;
    flag1 = true;
    column_widths[1] = 150;
}

void CHARTOFACCOUNTS::reset()
{
    CDBItem::reset();
    // These follow the base reset because they correct or complete it: the company is a bound
    // column, so its default has to be replaced by the restricted company afterwards.
    AccountType = 0;
    extra_number = 0;
    CompanyID = ht::restrictionInt(restrictions, QStringLiteral("companyid"));
    budgets.clear();
    // The bank texts themselves stay in memory; clearing the flag is enough to keep the next save
    // from writing them to another account.
    bank_loaded = false;
}

void CHARTOFACCOUNTS::SetRestrictions(std::map<QString, QString>& restrictionMap)
{
    restrictions.clear();
    // An empty map drops the kept restrictions but leaves CompanyID as it is, and the select
    // filters by CompanyID, not by the map.
    if (restrictionMap.empty())
        return;
    CompanyID = ht::restrictionInt(restrictionMap, QStringLiteral("companyid"));
    restrictions = restrictionMap;
}

void CHARTOFACCOUNTS::Copy(const CDBItem* other)
{
    if (!other || other == this)
        return;
    // These fields are not plain bound columns, so they are copied by hand. The budgets come
    // along, which means that saving the copy writes them under whatever ID the copy has by then.
    // The target's bank_loaded is left alone.
    if (const auto* account = dynamic_cast<const CHARTOFACCOUNTS*>(other)) {
        AccountType = account->AccountType;
        extra_number = account->extra_number;
        extra_text = account->extra_text;
        parent_number = account->parent_number;
        budgets = account->budgets;
    }
    CDBItem::Copy(other);
}

// The test looks at the account's own part of the name, before the parent is put in front. Later
// it would be too late: under the parent Utilities an empty name would become "Utilities::", which
// is no longer empty.
bool CHARTOFACCOUNTS::WriteData() { return !name.isEmpty() && CDBItem::WriteData(); }

void CHARTOFACCOUNTS::EditItem(DBPERM* session, QWidget* parent)
{
    ht::callAccountingEditor(ht::accounting::kChartOfAccounts, session, parent, ID, 0);
}

QString CHARTOFACCOUNTS::GetDescriptor()
{
    // For "5000::5010" the last separator is at 4, so the text from position 6 on, "5010", is
    // returned. A number without a separator gives -1 and is returned whole.
    const qsizetype last = AccountNumber.lastIndexOf(kCoaLevelSeparator);
    return last < 0 ? AccountNumber : AccountNumber.mid(last + kCoaLevelSeparator.size());
}

QString CHARTOFACCOUNTS::GetColumnText(int column)
{
    switch (column) {
    case 0: return GetDescriptor();
    case 1: return GetName();
    case 2:
        if (AccountType == 0)
            return account_types.front();
        // The lower bound is tested before the cast, since a negative type would turn into a huge
        // unsigned index. Type 3 gives entry 2, "Bank"; type 21 is past the 20 names and falls
        // through to the empty text.
        if (AccountType >= 1 && size_t(AccountType) <= account_types.size())
            return account_types[size_t(AccountType) - 1];
        return QString();
    default: return INVALID_COLUMN_TEXT;
    }
}

ht::SqlFragment CHARTOFACCOUNTS::GetSelectString()
{
    // Adding 0 makes MySQL return the enumeration's index instead of its label, which is what
    // coaReadAccountType expects. Sorting by the full number puts a parent before its
    // sub-accounts, as "5000" is the beginning of "5000::5010".
    return ht::sql(
        "SELECT ID, AccountNumber, Description, AccountType+0 AS AccountType, ChartOfAccounts.Name, IsActive, "
        "CompanyID, 0 AS StartingBalance, cam, consolidated, close_year_end, management_fee "
        "FROM ChartOfAccounts? ORDER BY AccountNumber",
        ht::whereClause(GetRestrictionsString()));
}

ht::SqlFragment CHARTOFACCOUNTS::GetRestrictionsString()
{
    ht::SqlFragment where;
    // Company 7 gives "CompanyID IN (7, 0)", so the shared accounts are listed with its own.
    // Company 0 adds no condition.
    AppendCondition(where, CompanyID != 0, ht::sql("CompanyID IN (?, 0)", CompanyID));
    return where;
}

ht::SqlFragment CHARTOFACCOUNTS::GetWriteData()
{
    // The paths are composed in a copy so that the record keeps its own short number and name;
    // composing in place would add the parent again on the next save.
    CHARTOFACCOUNTS stored(*this);
    // The parent's name alone decides on the separator, for the number too. With parent
    // "Utilities" and "5000", the account "Water" and "5010" is stored as "Utilities::Water" and
    // "5000::5010".
    const QString separator = extra_text.isEmpty() ? QString() : kCoaLevelSeparator;
    stored.AccountNumber = parent_number + separator + AccountNumber;
    stored.name = extra_text + separator + name;
    // Only the written row moves to company 0; the record in memory keeps its company.
    if (UseGlobalVendors(db))
        stored.CompanyID = 0;
    return Columns().assignments(stored);
}

ht::SqlFragment CHARTOFACCOUNTS::GetNewLocation() { return {}; }

QString CHARTOFACCOUNTS::NamePathColumn() const { return QStringLiteral("Name"); }

bool CHARTOFACCOUNTS::AfterSave(bool)
{
    // The dependent rows refer to the account by ID, so they can be written only once the account
    // has one. New and existing accounts take the same path, because each writer deletes before it
    // inserts.
    if (!db || ID <= 0)
        return false;
    ht::TransactionScope scope(*db);
    if (!writeBankRow(scope) || !writeBudgets(scope))
        return false;
    return scope.commit();
}

// Only a bank account keeps a bank row; whatever row the details were loaded
// from goes first. Persons' bank rows share the table (another person type).
bool CHARTOFACCOUNTS::writeBankRow(ht::TransactionScope& scope)
{
    if (!bank_loaded)
        return true;
    // The company is the one the details were loaded for, not the present CompanyID, so the delete
    // hits the row that was read even if the account's company has been changed since.
    if (!scope.run(ht::sql("DELETE FROM bank_information WHERE person_type = 0 AND account_id = ? AND companyid = ?",
                           ID, bank_companyid)))
        return false;
    // An account changed from Bank to another type ends here, with its old row deleted and none
    // put in its place.
    if (AccountType != kBankType)
        return true;
    return scope.run(ht::sql("INSERT INTO bank_information SET person_type=0, account_id=?, name=?, address=?, "
                             "city=?, province=?, institution=?, branch=?, account=?, current_cheque=?, "
                             "postal=?, companyid=?, reserve=?, country=?, account_desc_cheque=?",
                             ID, bank_name, bank_address, bank_city, bank_province, bank_institution, bank_branch,
                             bank_account, bank_current_cheque, bank_postal, bank_companyid, ht::money(bank_reserve),
                             bank_country, bank_account_desc_cheque));
}

// The cached budgets replace the account's budgets of their company (taken
// from the first of them).
bool CHARTOFACCOUNTS::writeBudgets(ht::TransactionScope& scope)
{
    // An empty vector means that nothing was loaded or filled, so the stored budgets stay.
    // Emptying the vector is therefore no way to delete them.
    if (budgets.empty())
        return true;
    const int company = budgets.front().companyid;
    // A company below 1 is stored as NULL, and SQL needs two forms for that: the value NULL in the
    // insert, but IS NULL in the test, because "= NULL" matches no row. Company 4 gives 4 and "=
    // 4".
    const ht::SqlFragment companyValue = company >= 1 ? ht::sqlNumber(company) : ht::trustedSql("NULL");
    const ht::SqlFragment companyTest = company >= 1 ? ht::sql("= ?", company) : ht::trustedSql("IS NULL");
    // This removes the company's budgets for every period and property, so whatever the vector
    // lacks is gone after the save.
    if (!scope.run(ht::sql("DELETE FROM budget_account_company WHERE chartid = ? AND companyid ?", ID, companyTest)))
        return false;
    std::vector<ht::SqlFragment> rows;
    // Each row gets the company of the first budget, whatever its own companyid says. A property
    // of 0 or less becomes NULL, which GetBudget reads back as the company-wide budget.
    for (const BUDGET& budget : budgets)
        rows.push_back(ht::sql("(?, ?, ?, ?, ?, ?)", ID, companyValue, ht::date(budget.start, ht::NullDate::AsEmpty),
                               ht::date(budget.end, ht::NullDate::AsEmpty), ht::money(budget.amount),
                               budget.property_id > 0 ? ht::sqlNumber(budget.property_id) : ht::trustedSql("NULL")));
    // With REPLACE, a row that clashes with an earlier one on a unique key takes its place instead
    // of failing the save.
    return scope.run(ht::sql("REPLACE INTO budget_account_company (chartid, companyid, start_date, end_date, amount, "
                             "property_id) VALUES ?",
                             ht::joined(rows, ", ")));
}

bool CHARTOFACCOUNTS::DeleteItem()
{
    if (!db)
        return false;
    ht::TransactionScope scope(*db);
    // The count and the delete share a transaction. A failed or empty count refuses the deletion
    // just as a found line does, so an account is never emptied on an unknown state.
    CResultSet result =
        scope.select(ht::sql("SELECT count(*) AS count FROM expenseentry WHERE chartid = ? AND recordtype != 8", ID));
    const CRow row = result.GetNextRow();
    if (!scope.ok() || row.IsEmpty() || row("count").longVal() >= 1)
        return false;
    // No record type is needed here, since an account with counted lines of another type has
    // already been refused. The account's own row is not touched by this statement.
    return scope.run(ht::sql("DELETE FROM expenseentry WHERE chartid = ?", ID)) && scope.commit();
}

double CHARTOFACCOUNTS::CurrentBalance(DBPERM* session, int reconciled, int company, const COleDateTime& date)
{
    if (!session)
        return 0.0;
    ht::SqlConditions filter;
    // A reconciled balance runs to the reconciliation's date, any other to the entry's.
    ht::SqlFragment dateColumn = ht::trustedSql("e2.date");
    if (reconciled != 0) {
        filter.add(ht::sql("e2.Reconciled = ?", reconciled));
        dateColumn = ht::trustedSql("e2.reconcile_date");
    }
    // An OLE date of 0 is valid but means 30 December 1899, so the year test treats an unset date
    // as no limit.
    if (date.GetStatus() == COleDateTime::valid && date.GetYear() > 1900)
        filter.add(ht::sql("? <= ?", dateColumn, ht::date(date)));
    if (company == 0)
        company = CompanyID;
    // The two marks at the end are separate placeholders: the company, then the optional
    // conditions, which join on to it.
    CResultSet result = session->MakeResultSet(
        ht::sql("SELECT SUM(e2.amount) AS sum FROM expenseentry AS e2 WHERE e2.chartid = ? AND e2.companyid = ??", ID,
                company, filter.andEach()));
    return result.GetNextRow()("sum").doubleVal();
}

bool CHARTOFACCOUNTS::GetBankInfo()
{
    // Company 0 means all companies, so it does not point to one bank row.
    if (!db || ID <= 0 || CompanyID == 0)
        return false;
    CResultSet result = db->MakeResultSet(
        ht::sql("SELECT id, name, address, city, province, postal, institution, branch, account, current_cheque, "
                "companyid, reserve, country, account_desc_cheque FROM bank_information WHERE account_id = ? AND "
                "companyid = ? AND person_type = 0",
                ID, CompanyID));
    const CRow row = result.GetNextRow();
    if (row.IsEmpty())
        return false;
    // The fields are filled only once a row is found; a failed lookup leaves the earlier details
    // and bank_loaded as they were.
    bank_account = row("account").str();
    bank_address = row("address").str();
    bank_name = row("name").str();
    bank_branch = row("branch").str();
    bank_city = row("city").str();
    bank_reserve = row("reserve").doubleVal();
    bank_current_cheque = row("current_cheque").longVal();
    bank_id = row("id").longVal();
    bank_institution = row("institution").str();
    bank_postal = row("postal").str();
    bank_province = row("province").intVal();
    // Kept apart from CompanyID because writeBankRow uses it to find this row again.
    bank_companyid = row("companyid").longVal();
    bank_country = row("country").longVal();
    bank_account_desc_cheque = row("account_desc_cheque").str();
    bank_spare_flag = 0;
    // From here on a save deletes the bank row and writes it anew from these fields, so changes to
    // them are stored.
    bank_loaded = true;
    return true;
}

std::vector<BUDGET>& CHARTOFACCOUNTS::GetBudget(int company)
{
    // The caller gets the cache itself, so changes made through the reference are saved with the
    // account. An empty result is not remembered: the next call queries again.
    if (!db || ID <= 0 || !budgets.empty())
        return budgets;
    if (company <= 0)
        company = CompanyID;
    // The first half gives each active period its company-wide budget, the second half each period
    // for each building; the left joins fill gaps with 0.00. With 12 periods, 3 buildings and at
    // most one budget for each pairing, that makes 12 + 36 = 48 rows. NULL sorts first in MySQL,
    // so the company-wide rows lead.
    CResultSet result = db->MakeResultSet(
        ht::sql("SELECT accperiods.start, accperiods.end, periodno, IFNULL(amount, 0.00) AS amount, property_id "
                "FROM accperiods LEFT JOIN budget_account_company b ON b.start_date = accperiods.start AND "
                "b.end_date = accperiods.end AND b.companyid = accperiods.companyid AND b.chartid = ? "
                "AND (b.property_id IS NULL OR b.property_id <= 0) "
                "WHERE accperiods.companyid = ? AND active = 1 "
                "UNION ALL "
                "SELECT accperiods.start, accperiods.end, periodno, IFNULL(amount, 0.00) AS amount, p.id "
                "FROM accperiods JOIN buildings p ON p.companyid = accperiods.companyid "
                "LEFT JOIN budget_account_company b ON b.start_date = accperiods.start AND "
                "b.end_date = accperiods.end AND b.companyid = accperiods.companyid AND b.chartid = ? "
                "AND p.id = b.property_id WHERE accperiods.companyid = ? AND active = 1 "
                "ORDER BY property_id, start",
                ID, company, ID, company));
    while (const CRow row = result.GetNextRow()) {
        BUDGET budget;
        budget.start = ht::dateFromValue(row("start"));
        budget.end = ht::dateFromValue(row("end"));
        budget.periodno = short(row("periodno").intVal());
        budget.amount = row("amount").doubleVal();
        // The company after the fallback above, not the argument as passed: writeBudgets takes its
        // company from the first entry.
        budget.companyid = company;
        budget.property_id = row("property_id").intVal();
        budgets.push_back(budget);
    }
    return budgets;
}

std::vector<double> CHARTOFACCOUNTS::GetMonthlyTotals(const COleDateTime& date)
{
    std::vector<double> totals(13, 0.0);
    if (!db || ID < 1)
        return totals;
    // The window has a start but no end: for 15 June it takes lines from 15 February on. Grouping
    // is by month number alone, so the same month of two years shares one total.
    CResultSet result = db->MakeResultSet(
        ht::sql("SELECT MONTH(expenseentry.`Date`) AS month, SUM(expenseentry.amount) AS A FROM expenseentry WHERE "
                "DATE_SUB(?, INTERVAL 4 MONTH) <= expenseentry.`Date` AND expenseentry.ChartID = ? GROUP BY "
                "MONTH(expenseentry.`Date`)",
                ht::date(date), ID));
    while (const CRow row = result.GetNextRow()) {
        const int month = row("month").intVal();
        // MONTH yields 1 to 12, or 0 for a zero date, hence 13 entries; the test keeps any other
        // value from indexing outside the vector.
        if (month >= 0 && month <= 12)
            totals[size_t(month)] += row("a").doubleVal();
    }
    return totals;
}

COleDateTime CHARTOFACCOUNTS::LastReconciliation(int company)
{
    if (!db || ID == 0)
        return ht::nullDate();
    CResultSet result = db->MakeResultSet(
        ht::sql("SELECT MAX(reconcile_date) AS max FROM expenseentry WHERE chartid = ? AND companyid = ?", ID,
                company));
    // MAX over no lines still returns a row, holding NULL, which becomes the null date here.
    // Unlike in CurrentBalance, company 0 is not replaced by the account's own.
    return coaDateOrNull(result.GetNextRow()("max"));
}
