/*
 * Holds the fixed knowledge about default-account columns in two forms. One table pairs company
 * columns with account names; from it come the assignments that point a company at its accounts,
 * and the matching lists of columns and names. Two further lists name the columns that may be read
 * or written as account columns of companies and of buildings. COMPANY checks the keys of its maps
 * against these before it builds a statement from them, so a column missing here is refused there.
 */
#include "core/accounting/company_accounts.h"

#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"

#include <vector>

namespace ht {

namespace {

// Both ends are included: 1 and 5 give prop_custom1 to prop_custom5.
QStringList accountCustomColumns(int first, int last)
{
    QStringList columns;
    for (int i = first; i <= last; ++i)
        columns << QStringLiteral("prop_custom%1").arg(i);
    return columns;
}

// Each company column that a default chart of accounts provides, with its account's name.
struct DefaultAccountName {
    SqlFragment column;
    // Compared whole with chartofaccounts.name: "Taxes::Federal" is one name, not a path that is
    // walked.
    const char* account;
    bool upgraded;  // re-pointed by an upgrade too
};
// Two columns may share an account, as BankID and bank_ap do. The order of the entries is the
// order of the assignments and of the column list.
const DefaultAccountName kDefaultAccountNames[] = {
    {trustedSql("BankID"), "Bank Account", true},
    {trustedSql("bank_ap"), "Bank Account", false},
    {trustedSql("IncomeID"), "Income", true},
    {trustedSql("APID"), "Accounts Payable", true},
    {trustedSql("salary"), "Wages::Salary", true},
    {trustedSql("reg_pay"), "Wages::Regular Hourly Pay", true},
    {trustedSql("overtime_pay"), "Wages::Overtime Pay", true},
    {trustedSql("rrsp"), "RRSP", true},
    {trustedSql("union_dues"), "Union Dues Clearing", true},
    {trustedSql("fed_taxes"), "Taxes::Federal", true},
    {trustedSql("prov_taxes"), "Taxes::Provincial", true},
    {trustedSql("ei"), "EI Clearing", true},
    {trustedSql("cpp"), "CPP Clearing", true},
    {trustedSql("ei_expense"), "Taxes::EI", true},
    {trustedSql("cpp_expense"), "Taxes::CPP", true},
    {trustedSql("lmr_holding"), "Security Deposits", true},
    {trustedSql("rent_income"), "Rental Income", true},
    {trustedSql("parking_income"), "Rental Income", false},
    {trustedSql("other_income"), "Other Income", true},
    {trustedSql("rent_rec"), "Rent Receivables", true},
    {trustedSql("other_rec"), "Accounts Receivables", true},
    {trustedSql("rent_credit"), "Tenant Rent Credit", true},
    {trustedSql("lmr_credit"), "Interest Expense::LMR Credit", true},
    {trustedSql("wcb"), "WCB", true},
    // Not re-pointed by an upgrade: a company upgraded with its accounting
    // keeps the accounts its office chose for these.
    {trustedSql("nsf"), "Fee Income::NSF Charges", false},
    {trustedSql("gst_paid"), "GST/HST Paid", false},
    // The taxes a tenant's taxed charge collects, on the account slots the
    // provinces' tax types name: custom account 1 ("GST") for GST and HST in
    // every province, custom account 2 for Quebec's QST.
    {trustedSql("prop_custom1"), "GST/HST Collected", false},
    {trustedSql("prop_custom2"), "QST Collected", false},
};

// One "<column>=(SELECT ...)" per default-account column the match re-points.
std::vector<SqlFragment> defaultAccountAssignments(DefaultAccountMatch match)
{
    const bool shared = match == DefaultAccountMatch::OwnOrShared;
    // A new company takes the first of its own and the shared accounts of the name.
    const SqlFragment companies = shared ? trustedSql("(companyid = Companies.ID or companyid=0)")
                                         : trustedSql("companyid = companies.ID");
    // The company's own account and a shared one can both carry the name, and a subquery used as a
    // value fails the statement when it returns two rows. The other match has no such limit, so
    // there a name must be unique within the company.
    const SqlFragment firstOnly = shared ? trustedSql("LIMIT 1") : SqlFragment();
    std::vector<SqlFragment> sets;
    for (const auto& d : kDefaultAccountNames) {
        // An upgrade thus sets 22 of the 28 columns: BankID is looked up again, while bank_ap
        // keeps the account it has.
        if (!shared && !d.upgraded)
            continue;
        // The subquery refers to the companies row being updated, so the text fits an UPDATE that
        // names that table without an alias. Where no account has the name, the subquery gives
        // NULL and the column is set to that.
        sets.push_back(sql("?=(SELECT chartofaccounts.ID from chartofaccounts WHERE ? AND chartofaccounts.name=? ?)",
                           d.column, companies, QString::fromLatin1(d.account), firstOnly));
    }
    return sets;
}

}  // namespace

// Gives the bare list for a SET clause; the caller adds the UPDATE around it and the condition
// that picks the companies.
SqlFragment companyDefaultAccountAssignments(DefaultAccountMatch match)
{
    return joined(defaultAccountAssignments(match), ", ");
}

// Takes no match and so returns all 28 columns, including the six that an upgrade leaves alone.
const std::vector<SqlFragment>& companyDefaultAccountColumns()
{
    static const std::vector<SqlFragment> columns = [] {
        std::vector<SqlFragment> all;
        for (const auto& d : kDefaultAccountNames)
            all.push_back(d.column);
        return all;
    }();
    return columns;
}

QStringList companyDefaultAccountNames(DefaultAccountMatch match)
{
    QStringList names;
    // This condition mirrors the skip in defaultAccountAssignments. The two must change together,
    // or the names listed here would no longer be those the assignments look up.
    for (const auto& d : kDefaultAccountNames)
        if (match == DefaultAccountMatch::OwnOrShared || d.upgraded)
            names << QString::fromLatin1(d.account);
    // "Bank Account" and "Rental Income" each serve two columns, so the full match gives 26 names
    // for 28 columns.
    names.removeDuplicates();
    return names;
}

// Serves as the select list of COMPANY::LoadAccounts as well as the check on keys, so each name
// must be a real column of the companies table. buildingid and use_company_defaults are not
// accounts, but they travel in the loaded map and SaveAccounts writes them back with the rest. The
// map's key "cam" is not a column and is absent here, which is why SaveAccounts tests for it
// separately.
const QStringList& companyAccountColumns()
{
    static const QStringList columns = QStringList{QStringLiteral("incomeid"),     QStringLiteral("bankid"),
                                                   QStringLiteral("buildingid"),   QStringLiteral("apid"),
                                                   QStringLiteral("salary"),       QStringLiteral("reg_pay"),
                                                   QStringLiteral("overtime_pay"), QStringLiteral("rrsp"),
                                                   QStringLiteral("union_dues"),   QStringLiteral("fed_taxes"),
                                                   QStringLiteral("prov_taxes"),   QStringLiteral("ei"),
                                                   QStringLiteral("cpp"),          QStringLiteral("wcb"),
                                                   QStringLiteral("ei_expense"),   QStringLiteral("cpp_expense"),
                                                   QStringLiteral("lmr_holding"),  QStringLiteral("rent_income"),
                                                   QStringLiteral("other_income"), QStringLiteral("parking_income"),
                                                   QStringLiteral("rent_rec"),     QStringLiteral("other_rec"),
                                                   QStringLiteral("rent_credit"),  QStringLiteral("lmr_credit")}
        + accountCustomColumns(1, 5) + QStringList{QStringLiteral("gst_paid")} + accountCustomColumns(6, 28)
        + QStringList{
            QStringLiteral("vacancy_loss"), QStringLiteral("bank_ap"), QStringLiteral("commercial_rent_income"),
            QStringLiteral("prepaid_rent"), QStringLiteral("nsf"),     QStringLiteral("use_company_defaults")};
    return columns;
}

// These are columns of buildings, and several names differ from the company's for the same
// account: rentrecid takes the company's rent_rec. parkingincomeid is accepted by
// COMPANY::CopyDefaults, though SaveAccounts has no company entry paired with it.
const QStringList& propertyAccountColumns()
{
    static const QStringList columns = QStringList{QStringLiteral("rentrecid"),
                                                   QStringLiteral("otherrecid"),
                                                   QStringLiteral("lmracctid"),
                                                   QStringLiteral("rentincomeid"),
                                                   QStringLiteral("otherincomeid"),
                                                   QStringLiteral("bankid"),
                                                   QStringLiteral("rentcreditid"),
                                                   QStringLiteral("lmrcreditid"),
                                                   QStringLiteral("vacancylossid"),
                                                   QStringLiteral("ap_id"),
                                                   QStringLiteral("commercial_rent_income"),
                                                   QStringLiteral("prepaidrentid"),
                                                   QStringLiteral("nsfid"),
                                                   QStringLiteral("parkingincomeid")}
        + accountCustomColumns(1, 28);
    return columns;
}

// The comparison is case-sensitive: "bankid" passes, but "BankID", as the default-account table
// spells it, does not.
bool isCompanyAccountColumn(const QString& name) { return companyAccountColumns().contains(name); }

// Expects the bare column name; CopyDefaults puts its table alias in front after this check.
bool isPropertyAccountColumn(const QString& name) { return propertyAccountColumns().contains(name); }

}  // namespace ht
