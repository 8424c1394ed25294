// Setting up a new company after its first save, and closing a fiscal year.

#include "core/accounting/accounting_month.h"
#include "core/accounting/company.h"
#include "core/accounting/company_accounts.h"
#include "core/accounting/company_periods.h"
#include "core/accounting/default_accounts_export.h"
#include "core/db/conflict_retry.h"
#include "core/db/dbperm.h"
#include "core/db/next_number.h"
#include "core/db/transaction_scope.h"
#include "core/modules/module_call.h"
#include "core/records/restriction_value.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"

#include <vector>

namespace {

// Copy sources besides a company's ID.
constexpr int kSetupDefaultAccounts = -1;
constexpr int kSetupGlobalDefaultAccounts = -3;

// For each default account, the new company's own (or a shared) account of the
// name of the source's account, read from the copied row in accounttemp.
ht::SqlFragment setupCarriedAccountSets()
{
    std::vector<ht::SqlFragment> sets;
    for (const ht::SqlFragment& column : ht::companyDefaultAccountColumns())
        sets.push_back(ht::sql("companies.?=(SELECT id FROM chartofaccounts c WHERE c.companyid "
                               "in(accounttemp.account,0) and c.name=(SELECT name from chartofaccounts c2 WHERE "
                               "c2.id = accounttemp.?))",
                               column, column));
    return ht::joined(sets, ", ");
}

// "a.<column>=c.<column>" for every account column of companies: the office's
// template company's accounts onto company a.
ht::SqlFragment setupTemplateAccountSets()
{
    std::vector<ht::SqlFragment> sets;
    for (const QString& column : ht::companyAccountColumns()) {
        const ht::SqlFragment name = ht::sqlIdentifier(column);
        sets.push_back(ht::sql("a.?=c.?", name, name));
    }
    return ht::joined(sets, ", ");
}

const QString kSetupGlobalAccounting = QStringLiteral("GlobalAccounting");

QDate setupDay(const COleDateTime& date) { return QDate(date.GetYear(), date.GetMonth(), date.GetDay()); }

// The default chart of accounts comes from the setup module. Without it the
// company cannot get its accounts: told to the user, and the set-up fails.
bool setupCreateDefaultAccounts(DBPERM* session, int companyId)
{
    return ht::BoundExport(QStringLiteral("Onvarda"), ht::kOnvardaCreateDefaultAccounts)
        .callIfBound(session, nullptr, companyId, 0);
}

}  // namespace

bool COMPANY::AfterSave(bool isNew)
{
    if (!canWrite())
        return false;
    if (!isNew)
        return accounts.empty() || SaveAccounts();
    // The periods start on the year start.
    if (year_start.GetStatus() != COleDateTime::valid)
        return false;
    const auto restriction = [this](const char* key) {
        const auto found = restrictions.find(QString::fromLatin1(key));
        return found == restrictions.end() ? QString() : found->second;
    };
    const int source = ht::restrictionInt(restriction("copy_company"));
    ht::TransactionScope scope(*db);
    if (!accounts.empty() && !SaveAccounts())
        return false;
    // Every custom label of the tenants' records but the fifth, as a visible field the company may hide.
    scope.run(ht::sql("INSERT INTO visible_fields (recordtype,field_name,visible,can_hide,companyid) SELECT "
                      "1,concat('custom',IF(recordid>4,recordid-1,recordid)+1),1,1,? FROM labels where recordtype=0 "
                      "and label!='' and recordid!=4",
                      ID));
    if (source >= 0) {
        if (restriction("copy_vendors") == QLatin1String("1"))
            scope.run(ht::sql("replace INTO Vendors (VendorID, Name, Contact, AccountNumber, City\t, PhoneNumber1, "
                              "PhoneNumber2, Fax, MobilePhone, Email, Website, Address, Address2, Province, Postal, "
                              "Country, VendorType, AccountID, CompanyID, IsActive) SELECT VendorID, Name, Contact, "
                              "AccountNumber, City, PhoneNumber1, PhoneNumber2, Fax, MobilePhone, Email, Website, "
                              "Address, Address2, Province, Postal, Country, VendorType, AccountID, ?, IsActive FROM "
                              "Vendors WHERE CompanyID = ?",
                              ID, source));
        // Each copy remembers its original (ListID), so the vendors can follow their accounts.
        if (restriction("copy_accounts") == QLatin1String("1"))
            scope.run(ht::sql("replace INTO ChartOfAccounts (AccountNumber, Name, IsActive, Description, "
                              "AccountType, CompanyID, ListID) SELECT AccountNumber, Name, IsActive, Description, "
                              "AccountType, ?, ID FROM ChartOfAccounts WHERE CompanyID = ? and accountnumber != '349'",
                              ID, source));
        scope.run(ht::sql("UPDATE vendors,chartofaccounts as c1, chartofaccounts as c2 set vendors.accountid = c2.id "
                          "where c1.id = vendors.accountid and c1.companyid = ? and c2.ListID = c1.id and "
                          "c2.companyid = vendors.companyid and vendors.companyid = ?",
                          source, ID));
    }
    // The opening balances' account, unless the company has one.
    scope.run(ht::sql("INSERT INTO ChartOfAccounts (AccountNumber, Name, IsActive, AccountType, CompanyID) SELECT "
                      "'349', 'Beginning Balance Equity', 1, 'Equity', ? FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM "
                      "ChartOfAccounts WHERE CompanyID = ? AND AccountNumber = '349')",
                      ID, ID));

    if (source == kSetupGlobalDefaultAccounts) {
        scope.run(ht::sql("DELETE from options where name='GlobalAccounting'"));
        scope.run(ht::sql("INSERT INTO options set name='GlobalAccounting', value='1'"));
    }
    if (source == kSetupGlobalDefaultAccounts || source == kSetupDefaultAccounts) {
        // The shared chart (company 0) is made once; a shared chart in use
        // already serves the new company as it stands.
        const bool shared = db->options.value(kSetupGlobalAccounting) == QLatin1String("1");
        const int chartOf = source == kSetupGlobalDefaultAccounts ? 0 : shared ? -1 : ID;
        if (chartOf >= 0 && (!scope.ok() || !setupCreateDefaultAccounts(db, chartOf)))
            return false;
        scope.run(ht::sql("UPDATE Companies SET Name=Name, ? WHERE Companies.id = ?",
                          ht::companyDefaultAccountAssignments(ht::DefaultAccountMatch::OwnOrShared), ID));
    } else if (source >= 0) {
        // The new company's own (or a shared) account of the same name as each of the source's.
        scope.run(ht::sql("DROP TEMPORARY TABLE IF EXISTS accounttemp"));
        scope.run(ht::sql("CREATE TEMPORARY TABLE accounttemp (account int) SELECT ? AS account, ? FROM companies "
                          "WHERE id = ?",
                          ID, ht::joined(ht::companyDefaultAccountColumns(), ", "), source));
        scope.run(ht::sql("UPDATE companies, accounttemp SET ? WHERE companies.id = ?", setupCarriedAccountSets(), ID));
        scope.run(ht::sql("DROP TEMPORARY TABLE accounttemp"));
    }

    ht::writeAccountingPeriods(scope, ID, setupDay(year_start));
    // The office's template company, where it keeps one (no schema step makes
    // the table): without it the statement fails and changes nothing.
    if (scope.ok() && db->options.value(QStringLiteral("QTVN")) == QLatin1String("1")) {
        ht::TransactionScope::runMayFail(*db,
                                         ht::sql("UPDATE companies a, qtvncompany c SET ? WHERE a.id=?",
                                                 setupTemplateAccountSets(), ID));
    }
    // The session's setting follows the outermost commit.
    if (source == kSetupGlobalDefaultAccounts)
        scope.onCommit([session = db] { session->options[kSetupGlobalAccounting] = QStringLiteral("1"); });
    return scope.commit();
}

bool COMPANY::CloseYear(COleDateTime closingDate, int closingAccount)
{
    if (!canWrite() || closingDate.GetStatus() != COleDateTime::valid)
        return false;
    const ht::SqlDate date = ht::date(closingDate);

    // The entry takes a journal number: an attempt that lost to another
    // client's commit of the same number is run again whole.
    return ht::retryingConflicts(*db, [&](ht::TransactionScope& scope) {
        // Item numbers are text, numbered by their value.
        const int item = ht::nextNumber(scope, ht::NumberSeries::Journal, ht::sql("companyid = ?", ID));
        if (item == 0)
            return false;
        if (!scope.run(ht::sql("INSERT INTO GeneralLedger SET ItemNumber = ?, `date` = ?, Memo = 'Year End "
                               "Reconciliation', period=?, companyid=?, buildingid=?",
                               QString::number(item), date, ht::date(ht::firstOfMonth(closingDate)), ID, buildingid)))
            return false;
        const auto entry = db->LastInsertID();

        // The balances of the accounts closed at year end, per account, property
        // and unit, as of the closing date; this entry's own lines stay out.
        const ht::SqlFragment balances =
            ht::sql("FROM chartofaccounts,expenseentry WHERE period <= ? AND chartid=chartofaccounts.id AND "
                    "expenseentry.companyid=? and chartofaccounts.close_year_end=1 and not (recordtype =4 and "
                    "recordid =?) AND IF(?>0,buildingid=?,1) group by chartid,IF(buildingid>0,buildingid,0),"
                    "IF(unitid>0,unitid,0) HAVING abs(Amount) > 0.005",
                    date, ID, entry, buildingid, buildingid);
        // Onto the closing account...
        scope.run(ht::sql("INSERT INTO ExpenseEntry (RecordID,ChartID,Amount,Description,RecordType,Reconciled,`date`,"
                          "CompanyID,Period,RecordID2,buildingid,changedby,unitid) SELECT ?, ?, sum(amount) AS amount,"
                          "concat('Closing reconciliation of ',chartofaccounts.accountnumber), 4,2,?,?, ?,-1,"
                          "buildingid, SUBSTRING_INDEX(SYSTEM_USER(),'@',1),unitid ?",
                          entry, closingAccount, date, ID, date, balances));
        // ...and off the closed accounts.
        scope.run(ht::sql("INSERT INTO ExpenseEntry (RecordID,ChartID,Amount,Description,RecordType,Reconciled,`date`,"
                          "CompanyID,Period,RecordID2,buildingid,changedby,unitid) SELECT ?, chartofaccounts.ID, "
                          "sum(amount)*-1 AS amount,'Closing reconciliation', 4,2,?,?, ?,-1,buildingid,"
                          "SUBSTRING_INDEX(SYSTEM_USER(),'@',1),unitid ?",
                          entry, date, ID, date, balances));
        // A company that stands for one property keeps its periods.
        if (buildingid > 0)
            return scope.ok();

        scope.run(ht::sql("UPDATE accperiods SET active=0 WHERE companyid=?", ID));
        ht::writeAccountingPeriods(scope, ID, setupDay(closingDate).addDays(1));
        scope.run(ht::sql("UPDATE companies SET current_period=(SELECT ID FROM accperiods where active=1 AND "
                          "companyid=companies.id AND periodno=0) WHERE ID=? AND current_period != 0",
                          ID));
        return scope.ok();
    });
}
