#include "modules/Transactions/posting/accounting_lines.h"
#include "modules/Transactions/posting/posting.h"

#include "core/accounting/entry_tables.h"
#include "core/accounting/line_accounts.h"
#include "core/accounting/lookups.h"
#include "core/accounting/transaction.h"
#include "core/accounting/transactions_exports.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "platform/prompt_service.h"

#include <QStringList>

#include <cmath>
#include <vector>

using ht::sqlLiteral;
using ht::trustedSql;

namespace {

bool integratedAccounting(DBPERM* db)
{
    return db->options.value(QStringLiteral("IntegratedAccounting")) == QLatin1String("1");
}

EXPENSEENTRY line(double amount, int account, const QString& description)
{
    EXPENSEENTRY entry;
    entry.amount = amount;
    entry.chartid = account;
    entry.quantity = 1;
    entry.description = description;
    return entry;
}

}  // namespace

bool LoadBuildingAccounts(DBPERM* db, int mode, long id)
{
    if (!integratedAccounting(db))
        return true;
    const long long key = id;
    ht::SqlFragment where;
    if (mode == 0 && id > 0)
        where = ht::sql("WHERE ID = ?", key);
    else if (mode == 1)
        where =
            ht::sql("WHERE ID = (SELECT buildingid FROM apts WHERE id = (SELECT aptid FROM tenantinfo WHERE id = ?))",
                    key);
    else if (mode == 2)
        where = ht::sql("WHERE ID = (SELECT buildingid FROM apts WHERE id = (SELECT aptid FROM tenantinfo WHERE id = "
                        "(SELECT tenantid FROM tenanthistory WHERE ID = ?)))",
                        key);
    else if (mode == 3)
        where = ht::sql("WHERE ID = (SELECT buildingid FROM apts WHERE id = ?)", key);
    CResultSet set = db->MakeResultSet(
        ht::sql("SELECT CompanyID, rentrecid, otherrecid, lmracctid, rentincomeid, otherincomeid, bankid, "
                "rentcreditid, lmrcreditid, use_building_defaults, parkingincomeid FROM buildings ?",
                where));
    const CRow row = set.GetNextRow();
    if (!row)
        return false;
    if (row(0).str().isEmpty() || row(0).intVal() == 0) {
        ht::PromptService::show(QStringLiteral(
            "Before you perform transactions, you must first select a company for this property. To do this:\n1) Go "
            "to Property Management | Property Setup | Properties.\n2) Select the property, and push 'Next'.\n3) "
            "Select Defaults.\n4) Select a company to which to assign this property."));
        return false;
    }
    for (int column = 1; column <= 8; ++column)
        if (row(column).str().isEmpty() || row(column).str() == QLatin1String("0")) {
            ht::PromptService::show(
                row(9).intVal() != 0
                    ? QStringLiteral("Before you perform transactions, you must first set up all your default "
                                     "accounts. To do this:\n1) Go to Accounting | Setup | Company Defaults.\n2) Set "
                                     "up the accounts, and push 'Save'.")
                    : QStringLiteral("Before you perform transactions, you must first set up all your default "
                                     "accounts. To do this:\n1) Go to Property Management | Property Setup | "
                                     "Properties.\n2) Select the property, and push 'Next'.\n3) Select Defaults.\n4) "
                                     "Push 'Change Accounting Defaults', and set up the accounts needed."));
            return false;
        }
    return true;
}

bool PostTransactionAccounting(DBPERM* db, TRANSACTION* t, QString* refusal)
{
    const bool noLines = t->action & ht::transactions::ACTION_NO_LINES;
    // The account slot each default line takes, by side: what names the account when it is missing.
    const auto codeSlot = [t](bool credit) {
        return ht::sql("(SELECT ? FROM codes WHERE id = ?)",
                       credit ? trustedSql("credit_type") : trustedSql("debit_type"), t->Code);
    };
    // Each line's account as the guard reads it, with what names it.
    std::vector<ht::SqlFragment> accounts;
    const auto propertyAccount = [&accounts, t](int account, const ht::SqlFragment& slot, const QString& what) {
        accounts.push_back(
            ht::sql("SELECT ? AS account, buildings.companyid AS company, ? AS property, ? AS slot, ? AS what FROM "
                    "(tenantinfo, buildings, apts) WHERE tenantinfo.id = ? AND tenantinfo.aptid = apts.id AND "
                    "buildings.id = apts.buildingid",
                    account, slot.isEmpty() ? trustedSql("NULL") : trustedSql("buildings.Name"),
                    slot.isEmpty() ? trustedSql("NULL") : slot, what, t->TenantID));
    };
    const auto lineName = [](std::size_t i) { return QStringLiteral("line %1 of this transaction").arg(i + 1); };
    bool defaults = false;
    std::vector<ht::SqlFragment> itemSlots;  // by item: the slot of a default line, NULL for the caller's
    if (t->items.size() < 2) {
        t->items.clear();
        // A default account that is not set up stays on its line: the guard below names it.
        const int credit = GetDefaultAccount(t->Code, 0, t->TenantID, 2, true, db);
        t->items.push_back(line(-t->Amount, credit, t->Notes));
        itemSlots.push_back(codeSlot(true));
        if (t->DepositID <= 0) {
            const int debit = GetDefaultAccount(t->Code, 0, t->TenantID, 2, false, db);
            t->items.push_back(line(t->Amount, debit, t->Notes));
            itemSlots.push_back(codeSlot(false));
        }
        defaults = true;
        // A code whose default account is not set up is refused even where its
        // lines come to nothing and none would be written.
        for (std::size_t i = 0; i < t->items.size(); ++i)
            if (t->items[i].chartid <= 0)
                propertyAccount(t->items[i].chartid, itemSlots[i], lineName(i));
    }
    if (defaults && t->items.size() == 2 && t->items[0].chartid == t->items[1].chartid && t->items[0].chartid > 0)
        return true;

    const auto id = t->ID;
    const ht::SqlDate date = ht::date(t->date);
    const ht::SqlDate period = ht::date(accountingPeriod(db, t->date));
    const int owner = t->invoice_owner ? 1 : 0;
    // Each SELECT is written twice: once for a company on the accrual basis
    // (expenseentry), once for one on the cash basis (extraexpenseentry); the
    // company's basis lets only one of them make rows. `append` takes a SELECT
    // as made for a basis (0 accrual, 1 cash) and keeps it for each.
    std::vector<ht::SqlFragment> selects[2];
    const auto append = [&selects](const auto& select) {
        for (int basis : {0, 1})
            selects[basis].push_back(select(basis));
    };
    const auto fromTenancy = [t](int basis) {
        return ht::sql("FROM (tenantinfo, buildings, apts, companies) WHERE tenantinfo.id = ? AND tenantinfo.aptid = "
                       "apts.id AND buildings.id = apts.buildingid AND companies.id = buildings.companyid AND "
                       "cash_accounting = ?",
                       t->TenantID, basis);
    };
    double sum = 0.0;
    if (!noLines) {
        for (std::size_t i = 0; i < t->items.size(); ++i) {
            const EXPENSEENTRY& item = t->items[i];
            if (item.recordid2 > 0 || !std::isfinite(item.amount) || std::abs(item.amount) <= 0.005)
                continue;
            append([&](int basis) {
                return ht::sql("SELECT buildings.id, apts.id, ?, 10, ?, ?, ?, ?, buildings.companyid, ?, "
                               "SUBSTRING_INDEX(SYSTEM_USER(),'@',1), ?, ? ?",
                               id, item.recordid2, item.chartid, ht::money(item.amount), date, period,
                               sqlLiteral(item.description), owner, fromTenancy(basis));
            });
            const bool isDefault = i < itemSlots.size();
            if (!isDefault || item.chartid > 0)  // a default line on none is checked already
                propertyAccount(item.chartid, isDefault ? itemSlots[i] : ht::SqlFragment(), lineName(i));
            sum += item.amount;
        }
    }
    if (t->DepositID > 0 && !noLines) {
        // The deposit takes what the lines leave.
        append([&](int basis) {
            return ht::sql(
                "SELECT buildings.id, apts.id, tenanthistory.id, 10, deposits.id, deposits.depositid, ?, "
                "deposits.`date`, deposits.companyid, deposits.period, SUBSTRING_INDEX(SYSTEM_USER(),'@',1), "
                "'', ? FROM (tenantinfo, buildings, apts, deposits, tenanthistory, companies) WHERE tenantinfo.id "
                "= tenanthistory.tenantid AND tenantinfo.aptid = apts.id AND buildings.id = apts.buildingid AND "
                "deposits.id = tenanthistory.depositid AND tenanthistory.id = ? AND companies.id = "
                "buildings.companyid AND cash_accounting = ?",
                ht::money(-sum), owner, id, basis);
        });
        accounts.push_back(ht::sql("SELECT depositid AS account, companyid AS company, NULL AS property, NULL AS slot, "
                                   "'the deposit' AS what FROM deposits WHERE id = ?",
                                   t->DepositID));
        sum = 0.0;
    } else {
        t->DepositID = -1;
    }
    if (std::abs(sum) > 0.005) {
        const int credit = GetDefaultAccount(t->Code, 0, t->TenantID, 2, true, db);
        append([&](int basis) {
            return ht::sql("SELECT buildings.id, apts.id, ?, 10, 0, ?, ?, ?, buildings.companyid, ?, "
                           "SUBSTRING_INDEX(SYSTEM_USER(),'@',1), 'Unbalanced fix', ? ?",
                           id, credit, ht::money(-sum), date, period, owner, fromTenancy(basis));
        });
        propertyAccount(credit, codeSlot(true), QString());
    }
    if (selects[0].empty() && accounts.empty())
        return true;
    // Every line is written through the property's company, whose basis picks
    // the table: for a property without one no line would reach the books.
    CResultSet company = db->MakeResultSet(
        ht::sql("SELECT companies.id FROM (tenantinfo, apts, buildings, companies) WHERE tenantinfo.id = ? AND "
                "apts.id = tenantinfo.aptid AND buildings.id = apts.buildingid AND companies.id = buildings.companyid",
                t->TenantID));
    if (!company.GetNextRow())
        return false;
    const auto statement = [&selects](const ht::SqlFragment& table, int basis) {
        return ht::sql("INSERT INTO ? (buildingid, unitid, recordid, recordtype, recordid2, chartid, amount, `date`, "
                       "CompanyID, period, changedby, description, invoice_owner) ?",
                       table, ht::joined(selects[basis], " UNION ALL "));
    };
    // A line on no real account is written by none: the posting is refused whole.
    {
        ht::TransactionScope guard(*db);
        const auto missing = ht::missingLineAccount(guard, ht::joined(accounts, " UNION ALL "));
        if (!guard.commit())
            return false;
        if (missing) {
            if (refusal)
                *refusal = ht::missingAccountText(*db, *missing);
            return false;
        }
    }
    if (selects[0].empty())
        return true;
    ht::TransactionScope scope(*db);
    // A failed statement fails the posting's scope, and with it the posting.
    scope.run(statement(ht::entryLinesTable(false), 0));
    scope.run(statement(ht::entryLinesTable(true), 1));
    // Lines on a deposit take its date and period. Run only for a posting on a
    // deposit: without one it changes nothing, yet its locking read of the
    // missing deposit holds the deposits' key range before the first deposit
    // (all of it while there is none), where other clients make new deposits.
    if (t->DepositID > 0)
        scope.run(ht::sql("UPDATE expenseentry, tenanthistory, deposits SET expenseentry.`date` = deposits.`date`, "
                          "expenseentry.period = deposits.period WHERE expenseentry.recordtype = 10 AND recordid = "
                          "tenanthistory.id AND deposits.id = tenanthistory.depositid AND tenanthistory.id = ?",
                          id));
    return scope.commit();
}
