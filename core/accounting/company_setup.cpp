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
#include "core/records/sql_values.h"

#include <QStringList>

namespace {

// Copy sources besides a company's ID.
constexpr int kSetupDefaultAccounts = -1;
constexpr int kSetupGlobalDefaultAccounts = -3;

// The default accounts that a copied company passes on, by the name of its account.
const char* const kSetupCarriedColumns[] = {
    "bankid",      "incomeid",       "apid",         "salary",   "reg_pay",   "overtime_pay", "rrsp",
    "union_dues",  "fed_taxes",      "prov_taxes",   "ei",       "cpp",       "ei_expense",   "cpp_expense",
    "lmr_holding", "rent_income",    "other_income", "rent_rec", "other_rec", "rent_credit",  "lmr_credit",
    "wcb",         "parking_income", "bank_ap",
};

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
    const ht::SqlFragment id = ht::sqlNumber(ID);
    const ht::SqlFragment from = ht::sqlNumber(source);

    ht::TransactionScope scope(*db);
    if (!accounts.empty() && !SaveAccounts())
        return false;
    // Every custom label of the tenants' records but the fifth, as a visible field the company may hide.
    scope.run(QStringLiteral("INSERT INTO visible_fields (recordtype,field_name,visible,can_hide,companyid) SELECT "
                             "1,concat('custom',IF(recordid>4,recordid-1,recordid)+1),1,1,")
              + id + QStringLiteral(" FROM labels where recordtype=0 and label!='' and recordid!=4"));
    if (source >= 0) {
        if (restriction("copy_vendors") == QLatin1String("1"))
            scope.run(
                QStringLiteral("replace INTO Vendors (VendorID, Name, Contact, AccountNumber, City, PhoneNumber1, "
                               "PhoneNumber2, Fax, MobilePhone, Email, Website, Address, Address2, Province, "
                               "Postal, Country, VendorType, AccountID, CompanyID, IsActive) SELECT VendorID, "
                               "Name, Contact, AccountNumber, City, PhoneNumber1, PhoneNumber2, Fax, MobilePhone, "
                               "Email, Website, Address, Address2, Province, Postal, Country, VendorType, "
                               "AccountID, ")
                + id + QStringLiteral(", IsActive FROM Vendors WHERE CompanyID = ") + from);
        // Each copy remembers its original (ListID), so the vendors can follow their accounts.
        if (restriction("copy_accounts") == QLatin1String("1"))
            scope.run(QStringLiteral("replace INTO ChartOfAccounts (AccountNumber, Name, IsActive, Description, "
                                     "AccountType, CompanyID, ListID) SELECT AccountNumber, Name, IsActive, "
                                     "Description, AccountType, ")
                      + id + QStringLiteral(", ID FROM ChartOfAccounts WHERE CompanyID = ") + from
                      + QStringLiteral(" and accountnumber != '349'"));
        scope.run(QStringLiteral("UPDATE vendors,chartofaccounts as c1, chartofaccounts as c2 set vendors.accountid = "
                                 "c2.id where c1.id = vendors.accountid and c1.companyid = ")
                  + from
                  + QStringLiteral(" and c2.ListID = c1.id and c2.companyid = vendors.companyid and "
                                   "vendors.companyid = ")
                  + id);
    }
    // The opening balances' account, unless the company has one.
    scope.run(QStringLiteral("INSERT INTO ChartOfAccounts (AccountNumber, Name, IsActive, AccountType, CompanyID) "
                             "SELECT '349', 'Beginning Balance Equity', 1, 'Equity', ")
              + id + QStringLiteral(" FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM ChartOfAccounts WHERE CompanyID = ")
              + id + QStringLiteral(" AND AccountNumber = '349')"));

    if (source == kSetupGlobalDefaultAccounts) {
        scope.run(QStringLiteral("DELETE from options where name='GlobalAccounting'"));
        scope.run(QStringLiteral("INSERT INTO options set name='GlobalAccounting', value='1'"));
    }
    if (source == kSetupGlobalDefaultAccounts || source == kSetupDefaultAccounts) {
        // The shared chart (company 0) is made once; a shared chart in use
        // already serves the new company as it stands.
        const bool shared = db->options.value(kSetupGlobalAccounting) == QLatin1String("1");
        const int chartOf = source == kSetupGlobalDefaultAccounts ? 0 : shared ? -1 : ID;
        if (chartOf >= 0 && (!scope.ok() || !setupCreateDefaultAccounts(db, chartOf)))
            return false;
        const QStringList sets = QStringList{QStringLiteral("Name=Name")}
            + ht::companyDefaultAccountSets(ht::DefaultAccountMatch::OwnOrShared);
        scope.run(QStringLiteral("UPDATE Companies SET ") + sets.join(QStringLiteral(", "))
                  + QStringLiteral(" WHERE Companies.id = ") + id);
    } else if (source >= 0) {
        // The new company's own (or a shared) account of the same name as each of the source's.
        QStringList columns;
        QStringList sets;
        for (const char* c : kSetupCarriedColumns) {
            const QString column = QString::fromLatin1(c);
            columns << column;
            sets << QStringLiteral("companies.%1=(SELECT id FROM chartofaccounts c WHERE c.companyid "
                                   "in(accounttemp.account,0) and c.name=(SELECT name from chartofaccounts c2 WHERE "
                                   "c2.id = accounttemp.%1))")
                        .arg(column);
        }
        scope.run(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS accounttemp"));
        scope.run(QStringLiteral("CREATE TEMPORARY TABLE accounttemp (account int) SELECT ") + id
                  + QStringLiteral(" AS account, ") + columns.join(QStringLiteral(", "))
                  + QStringLiteral(" FROM companies WHERE id = ") + from);
        scope.run(QStringLiteral("UPDATE companies, accounttemp SET ") + sets.join(QStringLiteral(", "))
                  + QStringLiteral(" WHERE companies.id = ") + id);
        scope.run(QStringLiteral("DROP TEMPORARY TABLE accounttemp"));
    }

    ht::writeAccountingPeriods(scope, ID, setupDay(year_start));
    // The office's template company, where it keeps one (no schema step makes
    // the table): without it the statement fails and changes nothing.
    if (scope.ok() && db->options.value(QStringLiteral("QTVN")) == QLatin1String("1")) {
        QStringList sets;
        for (const QString& column : ht::companyAccountColumns())
            sets << QStringLiteral("a.") + column + QStringLiteral("=c.") + column;
        ht::TransactionScope::runMayFail(*db, QStringLiteral("UPDATE companies a, qtvncompany c SET ") + sets.join(QStringLiteral(", "))
                              + QStringLiteral(" WHERE a.id=") + id);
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
    const ht::SqlFragment id = ht::sqlNumber(ID);
    const ht::SqlFragment date = ht::sqlDate(closingDate);
    const ht::SqlFragment property = ht::sqlNumber(buildingid);

    // The entry takes a journal number: an attempt that lost to another
    // client's commit of the same number is run again whole.
    return ht::retryingConflicts(*db, [&](ht::TransactionScope& scope) {
        // Item numbers are text, numbered by their value.
        const int item = ht::nextNumber(scope, ht::NumberSeries::Journal, ht::trustedSql("companyid = ") + id);
        if (item == 0)
            return false;
        if (!scope.run(QStringLiteral("INSERT INTO GeneralLedger SET ItemNumber = ")
                       + ht::sqlText(QString::number(item)) + QStringLiteral(", `date` = ") + date
                       + QStringLiteral(", Memo = 'Year End Reconciliation', period=")
                       + ht::sqlDate(ht::firstOfMonth(closingDate)) + QStringLiteral(", companyid=") + id
                       + QStringLiteral(", buildingid=") + property))
            return false;
        const ht::SqlFragment entry = ht::sqlNumber(db->LastInsertID());

        // The balances of the accounts closed at year end, per account, property
        // and unit, as of the closing date; this entry's own lines stay out.
        const QString balances = QStringLiteral(" FROM chartofaccounts,expenseentry WHERE period <= ") + date
            + QStringLiteral(" AND chartid=chartofaccounts.id AND expenseentry.companyid=") + id
            + QStringLiteral(" and chartofaccounts.close_year_end=1 and not (recordtype =4 and recordid =") + entry
            + QStringLiteral(") AND IF(") + property + QStringLiteral(">0,buildingid=") + property
            + QStringLiteral(",1) group by chartid,IF(buildingid>0,buildingid,0),IF(unitid>0,unitid,0) HAVING "
                             "abs(Amount) > 0.005");
        const QString insert = QStringLiteral(
            "INSERT INTO ExpenseEntry "
            "(RecordID,ChartID,Amount,Description,RecordType,Reconciled,`date`,CompanyID,Period,"
            "RecordID2,buildingid,changedby,unitid) SELECT ");
        // Onto the closing account...
        scope.run(insert + entry + QStringLiteral(", ") + ht::sqlNumber(closingAccount)
                  + QStringLiteral(
                      ", sum(amount) AS amount,concat('Closing reconciliation of ',chartofaccounts.accountnumber)"
                      ", 4,2,")
                  + date + QStringLiteral(",") + id + QStringLiteral(", ") + date
                  + QStringLiteral(",-1,buildingid, SUBSTRING_INDEX(SYSTEM_USER(),'@',1),unitid") + balances);
        // ...and off the closed accounts.
        scope.run(insert + entry
                  + QStringLiteral(", chartofaccounts.ID, sum(amount)*-1 AS amount,'Closing reconciliation', 4,2,")
                  + date + QStringLiteral(",") + id + QStringLiteral(", ") + date
                  + QStringLiteral(",-1,buildingid,SUBSTRING_INDEX(SYSTEM_USER(),'@',1),unitid") + balances);
        // A company that stands for one property keeps its periods.
        if (buildingid > 0)
            return scope.ok();

        scope.run(QStringLiteral("UPDATE accperiods SET active=0 WHERE companyid=") + id);
        ht::writeAccountingPeriods(scope, ID, setupDay(closingDate).addDays(1));
        scope.run(QStringLiteral("UPDATE companies SET current_period=(SELECT ID FROM accperiods where active=1 AND "
                                 "companyid=companies.id AND periodno=0) WHERE ID=")
                  + id + QStringLiteral(" AND current_period != 0"));
        return scope.ok();
    });
}
