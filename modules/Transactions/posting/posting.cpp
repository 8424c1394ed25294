/*
 * Posts, schedules, edits, deletes and loads rows of a tenant's ledger, moving the tenant's
 * balance and the accounting lines in step with the row. DispatchTransaction picks a handler by
 * the action bits; adds, edits and future items end in PostTenantTransaction, which hands a
 * working copy of the record and the open scope to one of three helpers. An edit passes through
 * ChangeTransactionCode first, because the editing helper reads the record's balance field as a
 * change, not as a total. An add may dispatch a second add for its tax. The caller's record takes
 * the results only after the save succeeded.
 */
#include "modules/Transactions/posting/posting.h"
#include "modules/Transactions/payments/pay_charges.h"
#include "modules/Transactions/posting/accounting_lines.h"
#include "modules/Transactions/posting/retrying_save.h"

#include "core/accounting/code.h"
#include "core/accounting/line_accounts.h"
#include "core/accounting/posting_dates.h"
#include "core/accounting/transaction_descriptor.h"
#include "core/accounting/transactions_exports.h"
#include "core/db/dbperm.h"
#include "core/db/server_version.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"

#include <cmath>

using ht::sqlDate;
using ht::sqlLiteral;
using ht::trustedSql;

namespace tx = ht::transactions;

namespace {

// Money that changes hands (a payment, its NSF reversal, a cheque to the
// tenant) and the tenant's deposits are no sale: they carry no tax, whatever
// the caller's flag says. Only a charge and a credit that takes back part of
// one (a discount, its reversal) do. Money moves where a side of the code's
// lines is the bank or the last month's rent held.
bool carriesTax(const PostingCode& code)
{
    // The first three values are compared with the types of the code's credit and debit sides, the
    // last with its system id.
    constexpr int kLmrHeld = 4;
    constexpr int kLmrCredit = 5;
    constexpr int kBank = 7;
    constexpr int kTenantCheque = 100;
    const auto moved = [](int type) { return type == kBank || type == kLmrHeld || type == kLmrCredit; };
    // A code whose plusminus is 0 never moves the tenant's balance, so it is ruled out before the
    // sides are looked at.
    return code.plusminus != 0 && code.deposit == 0 && !moved(code.creditType) && !moved(code.debitType)
        && code.systemId != kTenantCheque;
}

// The tax code, rate and system id of the province's default tax for `tenant`.
ht::SqlFragment provincialTaxOf(int tenant)
{
    // The rate is the default tax's own percent plus the percents of the taxes grouped under it:
    // an own percent of 0 with members of 5 and 8 gives 13, and IFNULL lets a tax without members
    // add 0. Callers read the columns by position (code, rate, system id) and take only the first
    // row.
    return ht::sql("SELECT c.id, tt.percent + IFNULL((SELECT sum(percent) FROM tax_types tt2, tax_types_group ttg "
                   "WHERE tt.id = ttg.tax_id AND tt2.id = ttg.tax_sub_id), 0) AS percent, system_id FROM chargelist "
                   "ch, codes c, tax_types tt, tenantinfo t, apts a WHERE prov_tax = 1 AND c.ledger_id = ch.id AND "
                   "plusminus = 1 AND tt.province = a.province AND a.id = t.aptid AND t.id = ? AND tt.default_type = 1",
                   tenant);
}

// Without a primary occupant the record keeps the id it came with; that is not treated as a
// failure.
void lookUpPrimaryOccupant(ht::TransactionScope& scope, TRANSACTION* t)
{
    CResultSet primary =
        scope.select(ht::sql("SELECT ID FROM People WHERE TenantID = ? AND Type = 'Primary'", t->TenantID));
    if (const CRow row = primary.GetNextRow(); row && !row(0).str().isEmpty())
        t->OccupantID = row(0).intVal();
}

// The lines of integrated accounting, when it is on and the transaction is
// dated from the accounting start on. False when a line would name no real
// account (`refusal` names it) or the property has no company: nothing is
// written then.
bool writeAccountingLines(DBPERM* db, TRANSACTION* t, QString* refusal)
{
    // A date that accounting does not cover counts as success: the ledger row is posted without
    // lines.
    if (!ht::accountingCovers(*db, t->date))
        return true;
    return PostTransactionAccounting(db, t, refusal);
}

// A ledger row whose lines cannot reach the books is not posted: the tenant's
// balance would move while the accounts did not. The posting's transaction
// fails; a missing account (not a failed statement) is told, by name where
// the lines named it, once it has been undone.
bool refuseWithoutAccountingLines(ht::TransactionScope& scope, const QString& refusal)
{
    // The result is always false, so that a caller can return it directly. An empty `refusal`
    // still gives the general message, without the sentence naming an account.
    ht::refuseAndTellAfterRollback(scope, accountingDefaultsMessage(refusal));
    return false;
}

ht::SqlFragment periodOf(DBPERM* db, const COleDateTime& date) { return sqlDate(accountingPeriod(db, date)); }

// The bank and payable lines of a cheque paid out to the tenant.
bool writeChequeLines(ht::TransactionScope& scope, DBPERM* db, const TRANSACTION& t)
{
    // The sign is dropped here because the two lines set their own: a cheque of 250 puts -250 on
    // the bank account and 250 on the payable one, which sum to zero.
    const double amount = std::abs(t.Amount);
    // The account is a column name of `buildings` placed in the statement as SQL text, which is
    // why it must come from this fixed pair and never from data.
    for (const auto& [account, signedAmount, recordId2] :
         {std::tuple{trustedSql("bankid"), -amount, -1}, std::tuple{trustedSql("ap_id"), amount, 0}}) {
        // The lines hang on the payment's id, read through tenant_payment, so the link row must be
        // there first. Without it the SELECT finds nothing and the statement succeeds without
        // writing a line.
        if (!scope.run(ht::sql("INSERT INTO ExpenseEntry (buildingid, unitid, recordid, recordtype, recordid2, "
                               "chartid, amount, `date`, CompanyID, period, changedby) SELECT buildings.id, apts.id, "
                               "tenant_payment.payment_id, 1, ?, ?, ?, ?, buildings.companyid, ?, "
                               "SUBSTRING_INDEX(SYSTEM_USER(),'@',1) FROM (tenantinfo, buildings, apts, "
                               "tenant_payment) WHERE tenantinfo.id = ? AND tenantinfo.aptid = apts.id AND "
                               "buildings.id = apts.buildingid AND tenant_payment.tenanthistory_id = ?",
                               recordId2, account, ht::money(signedAmount), ht::date(t.date), periodOf(db, t.date),
                               t.TenantID, t.ID)))
            return false;
    }
    return true;
}

// Whether the cheque's bank and payable lines name real accounts of the
// property's company; `refusal` names the one that is not.
bool chequeAccountsReal(ht::TransactionScope& scope, DBPERM* db, const TRANSACTION& t, QString* refusal)
{
    // The small derived table yields two rows for the property, slot 7 carrying its bank account
    // and slot 13 its payable account, so one query checks both lines.
    const std::optional<ht::MissingAccount> missing = ht::missingLineAccount(
        scope,
        ht::sql("SELECT IF(l.slot = 7, buildings.bankid, buildings.ap_id) AS account, buildings.companyid AS "
                "company, buildings.Name AS property, l.slot AS slot, NULL AS what FROM (tenantinfo, buildings, "
                "apts, (SELECT 7 AS slot UNION ALL SELECT 13) l) WHERE tenantinfo.id = ? AND tenantinfo.aptid "
                "= apts.id AND buildings.id = apts.buildingid",
                t.TenantID));
    if (missing)
        *refusal = ht::missingAccountText(*db, *missing);
    // A failed query also gives false but leaves `refusal` empty. Callers rely on that: an empty
    // text means a plain failure, a filled one is told to the user.
    return !missing && scope.ok();
}

// The cheque made out to everybody on the lease, linked to the row. False
// when it can't be made (no unit, nobody on the lease).
bool writeTenantCheque(ht::TransactionScope& scope, DBPERM* db, const TRANSACTION& t)
{
    // The payment is built by selecting from the lease. The people on it are joined into one name
    // by the GROUP BY, so a tenancy gives one row at most; provinces is a LEFT JOIN so that a unit
    // without a known province still gets its cheque.
    if (!scope.run(ht::sql(
            "INSERT INTO payments (buildingid, unitid, chartid, `date`, CompanyID, period, changedby, "
            "vendorid, address, memo, name, payment_type, itemnumber) SELECT buildings.id, apts.id, bankid, ?, "
            "buildings.companyid, ?, SUBSTRING_INDEX(SYSTEM_USER(),'@',1), tenantinfo.id, concat(IF(apts.unit_name "
            "!= '', concat(apts.unit_name,'-'),''), IF(apts.address != '', concat(apts.address,'\r\n'),''), "
            "IF(apts.city != '', concat(apts.city, ', '), ''), IF(provinces.shortform != '', "
            "concat(provinces.shortform, '\r\n'), ' '), if(apts.postal != '', apts.postal,'')) AS address, ?, "
            "group_concat(concat(people.lastname, ', ', people.firstname) SEPARATOR ' AND '), 2, NULL "
            "FROM (tenantinfo, buildings, apts, people) LEFT JOIN provinces ON provinces.id = apts.province "
            "WHERE tenantinfo.id = ? AND tenantinfo.aptid = apts.id AND buildings.id = apts.buildingid AND "
            "people.onlease = 1 AND people.tenantid = tenantinfo.id GROUP BY tenantinfo.id",
            ht::date(t.date), periodOf(db, t.date), sqlLiteral(t.Notes), t.TenantID)))
        return false;
    // An INSERT ... SELECT that finds no row is no error to the server, so the scope has to be
    // failed by hand.
    if (db->GetAffectedRows() != 1) {
        scope.fail();
        return false;
    }
    // Read the id before the next insert, which would replace it.
    const int payment = db->LastInsertID();
    // The link goes in before the lines, because writeChequeLines finds the payment through it.
    return scope.run(ht::sql("INSERT INTO tenant_payment (tenantid, payment_id, tenanthistory_id) VALUES (?, ?, ?)",
                             t.TenantID, payment, t.ID))
        && writeChequeLines(scope, db, t);
}

// Stores the posting as SQL text made by MakeTransaction, to be kept under its date. Neither the
// ledger nor the tenant's balance is touched here.
bool scheduleTransaction(ht::TransactionScope& scope, DBPERM* db, TRANSACTION* t)
{
    // A charge change is filed as type 5 even when the record's Type is "Cheque"; the cheque test
    // comes second.
    const int type = (t->action & tx::ACTION_CHARGE_CHANGE) ? 5 : t->Type == QLatin1String("Cheque") ? 9 : 0;
    if (!scope.run(ht::sql("INSERT INTO FutureItems (Type, User, FutureItems.SQL, `date`, DueDate, Description, "
                           "BuildingID, AptID, Recurrence) SELECT ?, '', ?, ?, ?, ?, Apts.BuildingID, Apts.ID, ? "
                           "FROM (Buildings, Apts, tenantinfo) WHERE tenantinfo.ID = ? AND Apts.BuildingID = "
                           "Buildings.ID AND Apts.ID = tenantinfo.AptID",
                           type, MakeTransaction(*t), ht::date(t->date), ht::date(t->date),
                           sqlLiteral(t->description()), t->recurrence(), t->TenantID)))
        return false;
    // A tenancy without a unit files nothing: nothing may be linked then.
    if (db->GetAffectedRows() != 1) {
        scope.fail();
        return false;
    }
    // This id ties the item to the tenant in bonuses_tenant and must be read before that insert.
    const int item = db->LastInsertID();
    if (!scope.run(ht::sql("INSERT INTO bonuses_tenant (tenantid, futureitem_id) VALUES (?, ?)", t->TenantID, item)))
        return false;
    // No ledger row exists yet, so the record must not seem to name one.
    t->ID = 0;
    return true;
}

// Expects t->balance to hold the change in the balance, as ChangeTransactionCode sets it, not the
// balance itself. A total passed here would be added to the tenant's balance and to the later
// rows.
bool editTransaction(ht::TransactionScope& scope, DBPERM* db, TRANSACTION* t)
{
    const auto id = t->ID;
    // The row is rewritten only under a code that exists: with another, the
    // balance would move while the row stayed as it was. Refused, as an add is.
    CResultSet code = scope.select(ht::sql("SELECT 1 FROM codes WHERE id = ?", t->Code));
    if (!code.GetNextRow())
        return false;
    // The same change goes to the tenant, to this row and to the tenant's rows with a higher id.
    // Raising a charge from 100 to 120 adds 20 to each of them.
    const ht::SqlMoney change = ht::money(t->balance);
    if (!scope.run(
            ht::sql("UPDATE TenantInfo SET Balance = Balance + (?) WHERE TenantInfo.ID = ?", change, t->TenantID)))
        return false;
    TRANSACTION edited = *t;
    if (edited.OccupantID <= 0)
        lookUpPrimaryOccupant(scope, &edited);
    // Amounts are stored signed, with plusminus 0 stored as -1: an entered 50 becomes -50 under a
    // code of 0 or -1, and 50 under 1. The amount_owing routines run after the rewrite, delete
    // before add. The old accounting lines are removed even if no new ones follow, so a row moved
    // to a date that accounting does not cover keeps none.
    if (!scope.run(ht::sql("UPDATE TenantHistory, Codes SET Code = ?, Amount = (CASE PlusMinus WHEN 0 THEN -1 ELSE "
                           "PlusMinus END) * ?, Notes = ?, Type = ?, Balance = Balance + ?, `date` = ?, ChangedBy = "
                           "?, DepositID = ?, OccupantID = ?, chequenum = ?, invoice_owner = ? WHERE "
                           "TenantHistory.ID = ? AND codes.id = ?",
                           edited.Code, ht::money(edited.Amount), sqlLiteral(edited.Notes), edited.Type, change,
                           ht::date(edited.date), db->GetUser(), edited.DepositID, edited.OccupantID, edited.chequenum,
                           edited.invoice_owner ? 1 : 0, id, edited.Code))
        || !scope.run(ht::sql("CALL amount_owing_delete(?)", id)) || !scope.run(ht::sql("CALL amount_owing_add(?)", id))
        || !scope.run(ht::sql("UPDATE TenantHistory SET Balance = Balance + ? WHERE TenantHistory.ID > ? AND "
                              "TenantHistory.TenantID = ?",
                              change, id, edited.TenantID))
        || !scope.run(ht::sql("DELETE FROM ExpenseEntry WHERE recordtype = 10 AND recordid = ?", id)))
        return false;
    QString refusal;
    if (!writeAccountingLines(db, &edited, &refusal))
        return refuseWithoutAccountingLines(scope, refusal);
    // System id 100 is the cheque to the tenant, which has bank and payable lines besides those of
    // the ledger row.
    if (edited.system_id == 100) {
        if (!chequeAccountsReal(scope, db, edited, &refusal))
            return refusal.isEmpty() ? false : refuseWithoutAccountingLines(scope, refusal);
        // Only the lines are replaced. The payment and its link stay, and writeChequeLines needs
        // that link to find the payment again.
        if (!scope.run(ht::sql("DELETE FROM expenseentry WHERE recordtype = 1 AND recordid = (SELECT payment_id "
                               "FROM tenant_payment WHERE tenanthistory_id = ?)",
                               id))
            || !writeChequeLines(scope, db, edited))
            return false;
    }
    *t = edited;
    // Catches a failed read, such as that of the primary occupant, which no return value above
    // reported.
    return scope.ok();
}

// The order matters: the code and tenancy are checked before anything is written, the balance and
// row come next, and the accounting lines, cheque, routines, tax and direct debit follow because
// they need the row or its id.
bool addTransaction(ht::TransactionScope& scope, DBPERM* db, TRANSACTION* t)
{
    if (t->Code <= 0) {
        // Without a code the payment is split over the tenant's charges; the
        // date questions belong to the caller, who has the scope open.
        t->items.clear();
        return payTenantTransactionInScope(scope, db, t, nullptr, nullptr);
    }
    // The code found here, not the caller's fields, decides the sign, the cheque and the tax
    // below.
    const std::optional<PostingCode> code = findPostingCode(scope, t->Code, t->system_id);
    if (!code) {
        // An unknown code would post a row that no balance or report can place.
        scope.fail();
        return false;
    }
    TRANSACTION added = *t;
    const auto tenant = added.TenantID;
    // A row of a tenancy that does not exist (tenant 0) would stand in no
    // ledger and move no balance; the tenancy is held until the commit.
    CResultSet tenancy = scope.select(ht::sql("SELECT ID FROM TenantInfo WHERE ID = ? FOR UPDATE", tenant));
    if (!tenancy.GetNextRow()) {
        scope.fail();
        return false;
    }
    // The plain plusminus is used: 100 adds 100 under 1, takes 100 off under -1 and changes
    // nothing under 0.
    if (!scope.run(ht::sql("UPDATE TenantInfo SET Balance = Balance + (? * ?) WHERE TenantInfo.ID = ?",
                           ht::money(added.Amount), code->plusminus, tenant)))
        return false;
    // An id above 100000 is treated like a missing one and replaced by the primary occupant, if
    // there is one.
    if (added.OccupantID <= 0 || added.OccupantID > 100000)
        lookUpPrimaryOccupant(scope, &added);
    // Only the stored amount uses this sign. Under plusminus 0 an entered 50 is stored as -50
    // while the tenant's balance stays as it was.
    const int sign = code->plusminus == 0 ? -1 : code->plusminus;
    if (!scope.run(ht::sql("INSERT INTO TenantHistory (TenantID, Code, Amount, Notes, Type, `date`, ChangedBy, "
                           "DepositID, OccupantID, chequenum, invoice_owner) VALUES (?, ?, ? * ?, ?, ?, ?, ?, ?, ?, "
                           "?, ?)",
                           tenant, code->id, sign, ht::money(added.Amount), sqlLiteral(added.Notes), added.Type,
                           ht::date(added.date), db->GetUser(), added.DepositID, added.OccupantID,
                           sqlLiteral(added.chequenum), added.invoice_owner ? 1 : 0)))
        return false;
    // Taken at once, before other inserts change it; the accounting lines, the cheque's link and
    // the routines all refer to the row by this id.
    added.ID = db->LastInsertID();
    // Read back after the update, so the record returns the tenant's whole balance with this row
    // in it.
    CResultSet balance = scope.select(ht::sql("SELECT Balance FROM TenantInfo WHERE ID = ?", tenant));
    if (const CRow row = balance.GetNextRow())
        added.balance = row(0).doubleVal();

    QString refusal;
    if (!writeAccountingLines(db, &added, &refusal))
        return refuseWithoutAccountingLines(scope, refusal);
    if (code->systemId == 100) {
        // Checked before the cheque is written, so that a missing account can be told by name.
        if (!chequeAccountsReal(scope, db, added, &refusal))
            return refusal.isEmpty() ? false : refuseWithoutAccountingLines(scope, refusal);
        if (!writeTenantCheque(scope, db, added))
            return false;
    }

    // On an older server the tax row and the direct debit below are skipped together with the
    // routines.
    if (serverRunsRoutines(db->GetServerVersion())) {
        if (!scope.run(ht::sql("CALL add_transaction_cash(?)", added.ID))
            || !scope.run(ht::sql("CALL amount_owing_add(?)", added.ID)))
            return false;
        if (added.charge_tax() && carriesTax(*code)) {
            // A province without a default tax gives no row; the charge then stands without tax,
            // and that is no failure.
            CResultSet tax = scope.select(provincialTaxOf(tenant));
            if (const CRow row = tax.GetNextRow()) {
                // The tax row starts as a copy, so it shares the charge's tenant, date, notes and
                // occupant.
                TRANSACTION taxRow = added;
                taxRow.ID = 0;
                taxRow.Code = row(0).intVal();
                taxRow.system_id = row(2).intVal();
                // The tax code always adds to the balance: a credit's tax is
                // entered negative, so that it moves the balance the way its line does.
                const int lineSign = code->plusminus < 0 ? -1 : 1;
                // At a rate of 13, a charge of 200 gives a tax row of 26. A discount of 200, whose
                // code has plusminus -1, gives -26, which the tax code's plus sign then takes off
                // the balance.
                taxRow.Amount = lineSign * row(1).doubleVal() * added.Amount / 100.0;
                taxRow.action = tx::ACTION_ADD;
                // Both flags must be cleared: the row goes through this same function again, and
                // would otherwise be considered for tax itself and file a second direct debit.
                taxRow.charge_tax() = 0;
                taxRow.direct_debit() = 0;
                taxRow.items.clear();
                // The nested posting joins the open scope, so a tax row that fails takes the
                // charge down with it.
                if (!DispatchTransaction(db, nullptr, &taxRow, TRANSACTION()))
                    return false;
                // The balance handed back is the tenant's after both rows.
                added.balance = taxRow.balance;
            }
        }
        // The tenant's bank details are an inner join: without them nothing is filed and the
        // posting still succeeds. The company's own details are a LEFT JOIN and may be absent,
        // leaving those columns null.
        if (added.direct_debit()
            && !scope.run(ht::sql("INSERT INTO direct_banking (recordtype, recordid, amount, post_date, "
                                  "cust_institution, cust_branch, cust_account, sundry, name, ref_id, institution, "
                                  "branch, account, company_id) SELECT 3, TenantInfo.ID, ?, ?, b.institution, "
                                  "b.branch, b.account, 'Rent Payment', b.name, left(concat(Apts.Name, "
                                  "Buildings.Name), 15), bo.institution, bo.branch, bo.account, buildings.companyid "
                                  "FROM (TenantInfo, Apts, Buildings, bank_information b) LEFT JOIN bank_information "
                                  "bo ON bo.person_type = 0 AND bo.account_id = buildings.bankid AND bo.companyid = "
                                  "buildings.companyid WHERE TenantInfo.aptID = apts.id AND buildings.id = "
                                  "apts.buildingid AND b.person_type = 1 AND b.account_id = tenantinfo.id AND "
                                  "tenantinfo.id = ?",
                                  ht::money(added.Amount), ht::date(added.date), tenant)))
            return false;
    }
    *t = added;
    return scope.ok();
}

}  // namespace

// Applies the same code test and the same query as addTransaction, so the rate told beforehand
// matches the tax row posted later; keep the two together when either changes.
double chargedTaxPercent(DBPERM* db, int tenant, int code, int systemId)
{
    if (!db)
        return 0.0;
    ht::TransactionScope scope(*db);
    const std::optional<PostingCode> posting = findPostingCode(scope, code, systemId);
    if (!posting || !carriesTax(*posting))
        return 0.0;
    CResultSet tax = scope.select(provincialTaxOf(tenant));
    // A failed query gives an empty row, and so 0, just as a province without a default tax does.
    const CRow row = tax ? tax.GetNextRow() : CRow();
    return row ? row(1).doubleVal() : 0.0;
}

// Both texts go into one arg call, so a "%2" typed as part of the number is not itself replaced.
QString depositTakenMessage(const QString& number, const QString& added)
{
    return QStringLiteral("There is already a deposit %1. To add %2 to it, pick it from the list if it is shown there; "
                          "otherwise type another number.")
        .arg(number, added);
}

QString accountingDefaultsMessage(const QString& missing)
{
    // The space belongs to the reason, so that the message has no double space when no account was
    // named.
    const QString reason = missing.isEmpty() ? QString() : QLatin1Char(' ') + missing;
    return QStringLiteral(
               "Your accounting defaults are not set up correctly, so this transaction was not posted.%1 Please go to "
               "Accounting | Setup | Company Defaults to set accounting defaults for this transaction type. Then post "
               "this transaction again.")
        .arg(reason);
}

bool serverRunsRoutines(const QString& serverVersion)
{
    // Part by part as numbers: 10.5.8 is newer than 5, not "1058".
    return ht::compareVersions(serverVersion, QStringLiteral("5")) >= 0;
}

COleDateTime accountingPeriod(DBPERM* db, const COleDateTime& date)
{
    int year = date.GetYear();
    int month = date.GetMonth();
    const QString endOfMonth = db->options.value(QStringLiteral("end_of_month"));
    // With "end_of_month" at 25, December 25 stays in December, while December 26 falls into
    // January of the next year. When the option is empty, the calendar month stands.
    if (!endOfMonth.isEmpty() && date.GetDay() > endOfMonth.toInt()) {
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    // A period is identified by the first day of its month, at midnight.
    return COleDateTime(year, month, 1, 0, 0, 0);
}

bool PostTenantTransaction(DBPERM* db, TRANSACTION* t)
{
    // Each attempt starts from the caller's record: `t` takes the results of the one that stood.
    TRANSACTION work;
    const bool saved = retryingSave(*db, [&](ht::TransactionScope& scope) {
        // Must be inside the lambda: an attempt that was undone may already have changed the copy,
        // for example its id or balance.
        work = *t;
        // The tests are ordered: a record with both the future and the edit bit is scheduled, not
        // edited, and one with both edit and add is edited.
        if (work.action & tx::ACTION_FUTURE)
            return scheduleTransaction(scope, db, &work);
        if (work.action & tx::ACTION_EDIT)
            return editTransaction(scope, db, &work);
        if (work.action & tx::ACTION_ADD)
            return addTransaction(scope, db, &work);
        // With none of the three bits nothing is written, and that counts as success; a record
        // that is only viewed ends here.
        return true;
    });
    if (saved)
        *t = work;
    return saved;
}

// Works out how far the edit moves the balance, then posts it with that change in the balance
// field. The outer save keeps the stored row locked between reading its amount and rewriting it.
int ChangeTransactionCode(DBPERM* db, QWidget* /*parent*/, const TRANSACTION& previous, TRANSACTION* t)
{
    TRANSACTION edited;
    const bool saved = retryingSave(*db, [&](ht::TransactionScope& scope) {
        // These signs serve only as a fallback for when the stored row is not found. If either
        // code is unknown, the join gives no row and both signs are 0.
        CResultSet signs = scope.select(ht::sql("SELECT c1.plusminus AS first, c2.plusminus AS second FROM codes c1, "
                                                "codes c2 WHERE c1.id = ? AND c2.id = ?",
                                                previous.Code, t->Code));
        const CRow row = signs.GetNextRow();
        const int first = row ? row(0).intVal() : 0;
        int second = row ? row(1).intVal() : 0;
        double before = previous.Amount * first;
        // The balance holds the row as stored, whatever copy the caller has
        // of it (an export caller has none): the change is taken from that.
        CResultSet stored = scope.select(
            ht::sql("SELECT IF(c.plusminus != 0, h.amount, 0), (SELECT plusminus FROM codes WHERE id = ?) FROM "
                    "tenanthistory h JOIN codes c ON c.id = h.code WHERE h.id = ? FOR UPDATE",
                    t->Code, static_cast<long long>(t->ID)));
        if (const CRow found = stored.GetNextRow()) {
            before = found(0).doubleVal();
            second = found(1).intVal();
        }
        // A failed read would look like a missing row, and the change would be worked out from the
        // wrong amount.
        if (!scope.ok())
            return false;
        // Turning a stored charge of 100 into a credit of 30, with plusminus -1, gives 30 * -1 -
        // 100 = -130.
        const double delta = t->Amount * second - before;
        edited = *t;
        edited.balance = delta;
        // The future bit has to go, because PostTenantTransaction tests it first and would
        // schedule the edit instead of making it.
        edited.action = (edited.action | tx::ACTION_EDIT) & ~tx::ACTION_FUTURE;
        if (!PostTenantTransaction(db, &edited))
            return false;
        // The field has served as the change; from here on it is a balance again, for the caller.
        edited.balance = previous.balance + delta;
        return true;
    });
    if (saved)
        *t = edited;
    return saved ? 1 : 0;
}

std::optional<Deleted> DeleteTenantTransaction(DBPERM* db, QWidget* /*parent*/, long id)
{
    Deleted deleted;
    const bool saved = retryingSave(*db, [&](ht::TransactionScope& scope) {
        // A repeated attempt must not keep the amount or the refusal of the one before.
        deleted = Deleted{};
        const long long row = id;
        // The lock keeps the amount and the locked_edit flag as read until the deletion is done.
        CResultSet stored =
            scope.select(ht::sql("SELECT amount, locked_edit FROM tenanthistory WHERE id = ? FOR UPDATE", row));
        const CRow found = stored.GetNextRow();
        // Tells a failed read from a row that is not there: the first fails the save, the second
        // succeeds with an amount of 0.
        if (!scope.ok())
            return false;
        if (!found)
            return true;
        // The stored row decides, not the caller's copy; nothing is written.
        if (found(1).intVal() == 1) {
            deleted.refused = true;
            return true;
        }
        deleted.amount = found(0).doubleVal();
        // The steps that read the row, namely the balance, amount_owing_delete and the two archive
        // inserts, must come before its deletion. The stored amount is signed, so removing a
        // credit of -30 raises the balance by 30; codes with plusminus 0 are left out because they
        // never moved it. The accounting lines are copied to the archive in any case, but deleted
        // only with "IntegratedAccounting" at 1.
        return scope.run(
                   ht::sql("UPDATE TenantInfo, tenanthistory, codes SET tenantinfo.Balance = tenantinfo.Balance - "
                           "tenanthistory.amount WHERE tenantinfo.id = tenanthistory.tenantid AND "
                           "tenanthistory.id = ? AND codes.id = tenanthistory.code AND codes.plusminus != 0",
                           row))
            && scope.run(ht::sql("CALL amount_owing_delete(?)", row))
            && scope.run(ht::sql("REPLACE INTO deleted_header (id, recordtype, address, memo, itemnumber, date, "
                                 "buildingid, unitid, companyid, name, period, changedby) SELECT t.id, 10, '', "
                                 "concat(c.name, ': ', t.notes), chequenum, t.`date`, u.buildingid, u.id, b.companyid, "
                                 "concat(lastname, ', ', firstname), concat(year(t.`date`), '-', month(t.`date`), "
                                 "'-1'), ? FROM tenanthistory t, people p, tenantinfo ti, apts u, codes c, buildings b "
                                 "WHERE t.tenantid = ti.id AND p.id = t.occupantid AND u.id = ti.aptid AND t.id = ? "
                                 "AND c.id = t.code AND b.id = u.buildingid",
                                 db->GetUser(), row))
            && scope.run(ht::sql("INSERT INTO deleted_expenseentry SELECT * FROM expenseentry WHERE recordtype = 10 "
                                 "AND recordid = ?",
                                 row))
            && scope.run(ht::sql("DELETE FROM TenantHistory WHERE TenantHistory.ID = ?", row))
            && (db->options.value(QStringLiteral("IntegratedAccounting")) != QLatin1String("1")
                || scope.run(ht::sql("DELETE FROM expenseentry WHERE expenseentry.recordtype = 10 AND "
                                     "expenseentry.recordid = ?",
                                     row)));
    });
    // An empty result means failure only; a locked row and a missing one both come back as a
    // value.
    return saved ? std::optional<Deleted>(deleted) : std::nullopt;
}

bool LoadTenantTransaction(DBPERM* db, TRANSACTION* t, QWidget* parent)
{
    // The running balance is this amount plus the rows that come before it: earlier dates, then
    // larger amounts on the same day, then lower ids. A charge of 100 and a payment of -40 on one
    // day thus show 100 and 60. Multiplying the stored amount by plusminus gives back the entered
    // figure, so -40 under -1 reads as 40.
    CResultSet set = db->MakeResultSet(
        ht::sql("SELECT amount + IFNULL((SELECT SUM(IF(c.plusminus != 0, amount, 0)) FROM tenanthistory t, codes c "
                "WHERE t.tenantid = tenanthistory.tenantid AND c.id = t.code AND (t.`date` < TenantHistory.`Date` "
                "OR (t.`date` = tenanthistory.`date` AND t.amount > tenanthistory.amount) OR (t.`date` = "
                "tenanthistory.`date` AND t.amount = tenanthistory.amount AND t.id < tenanthistory.id))), 0) AS "
                "Balance, TenantID, Code, Amount * (CASE PlusMinus WHEN 0 THEN 1 ELSE PlusMinus END) AS Amount, "
                "DATE_FORMAT(TenantHistory.`date`, '%Y-%m-%d') AS `date`, Notes, Type, ChangedBy, DepositID, "
                "OccupantID, chequenum, tenanthistory.locked_edit FROM TenantHistory INNER JOIN codes ON codes.id = "
                "TenantHistory.code WHERE TenantHistory.ID = ?",
                t->ID),
        parent);
    const CRow row = set.GetNextRow();
    // The codes table is an inner join, so a row whose code no longer exists is also reported as
    // not found.
    if (!row)
        return false;
    t->balance = row("Balance").doubleVal();
    t->TenantID = row("TenantID").intVal();
    t->Code = row("Code").intVal();
    t->system_id = t->Code;
    t->Amount = row("Amount").doubleVal();
    t->date.ParseDateTime(row("date").str());
    t->Notes = row("Notes").str();
    t->Type = row("Type").str();
    t->ChangedBy = row("ChangedBy").str();
    t->chequenum = row("chequenum").str();
    t->OccupantID = row("OccupantID").intVal();
    t->DepositID = row("DepositID").intVal();
    t->locked_edit = row("locked_edit").boolVal() ? 1 : 0;
    // Items left from an earlier use of the record do not belong to the row just read.
    t->items.clear();
    return true;
}

int DispatchTransaction(DBPERM* db, QWidget* parent, TRANSACTION* t, const TRANSACTION& previous)
{
    if (!db || !t)
        return 0;
    // Only the low byte chooses the handler; the handlers still see the higher bits in t->action.
    const int action = t->action & 0xFF;
    // The bits are tested in a fixed order and the first match wins, so this one overrides the
    // others and deletion comes before posting.
    if (action & tx::ACTION_NONE)
        return 0;
    if (action & tx::ACTION_DELETE) {
        // An early exit on the caller's copy; DeleteTenantTransaction checks the stored flag again
        // under its lock.
        if (t->locked_edit == 1)
            return 0;
        const std::optional<Deleted> amount = DeleteTenantTransaction(db, parent, t->ID);
        if (!amount)
            return 0;
        if (amount->refused)
            return 0;
        // The record gets the stored, signed amount. For a row that was already gone this is 0,
        // and the result is still 1.
        t->Amount = amount->amount;
        return 1;
    }
    if (action & (tx::ACTION_VIEW | tx::ACTION_ADD))
        return PostTenantTransaction(db, t) ? 1 : 0;
    // Edits must not go straight to PostTenantTransaction: the change in the balance has to be
    // worked out from `previous` and the stored row first.
    if (action & tx::ACTION_EDIT)
        return ChangeTransactionCode(db, parent, previous, t);
    if (action & tx::ACTION_LOAD)
        return LoadTenantTransaction(db, t, parent) ? 1 : 0;
    return 0;
}
