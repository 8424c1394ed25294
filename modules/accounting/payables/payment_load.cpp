/*
 * Reads a payment or template header into a StoredPayment, and the cheque counter of a bank
 * account. Both queries of the header give their columns the same names, so one block of
 * assignments serves the two tables. The two counter functions share one reader, and the presence
 * of a transaction scope decides whether the row is locked.
 */
#include "modules/accounting/payables/payment_load.h"

#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_statement.h"

namespace accounting {

namespace {

COleDateTime storedDay(const QString& text)
{
    // Text that is no calendar day, such as "0000-00-00", gives an invalid QDate. The status is
    // then set to null, so callers can tell a missing date from a real one.
    const QDate day = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    COleDateTime date = COleDateTime::fromDate(day);
    if (!day.isValid())
        date.SetStatus(COleDateTime::null);
    return date;
}

}  // namespace

bool loadStoredPayment(DBPERM& session, int id, bool isTemplate, StoredPayment& stored)
{
    // A template has no void date of its own; its scheduled copies start without one.
    CResultSet result = session.MakeResultSet(
        isTemplate
            ? ht::sql("SELECT VendorID, Address, Memo, ItemNumber, DATE_FORMAT(`date`, '%Y-%m-%d') AS day, BuildingID, "
                      "UnitID, ChartID, Name, voided, printed, DATE_FORMAT(period, '%Y-%m-%d') AS period_day, "
                      "payment_type, reconciled, DATE_FORMAT(reconcile_date, '%Y-%m-%d') AS reconcile_day, tax_id, "
                      "NULL AS void_day FROM payment_recur WHERE ID = ?",
                      id)
            : ht::sql("SELECT VendorID, Address, Memo, ItemNumber, DATE_FORMAT(`date`, '%Y-%m-%d') AS day, BuildingID, "
                      "UnitID, ChartID, Name, voided, printed, DATE_FORMAT(period, '%Y-%m-%d') AS period_day, "
                      "payment_type, reconciled, DATE_FORMAT(reconcile_date, '%Y-%m-%d') AS reconcile_day, tax_id, "
                      "DATE_FORMAT(void_date, '%Y-%m-%d') AS void_day FROM payments WHERE ID = ?",
                      id));
    const CRow row = result.GetNextRow();
    if (!row)
        return false;
    // Starts from the defaults so that nothing of an earlier load stays in the caller's object.
    // When no row is found, the return above leaves that object as it was.
    stored = StoredPayment();
    stored.payeeId = row("VendorID").intVal();
    stored.paymentType = row("payment_type").intVal();
    stored.address = row("Address").str();
    stored.memo = row("Memo").str();
    stored.name = row("Name").str();
    stored.itemNumber = row("ItemNumber").str();
    stored.date = storedDay(row("day").str());
    stored.period = storedDay(row("period_day").str());
    stored.buildingId = row("BuildingID").intVal();
    stored.unitId = row("UnitID").intVal();
    stored.chartId = row("ChartID").intVal();
    stored.voided = row("voided").intVal() != 0;
    stored.voidDate = storedDay(row("void_day").str());
    stored.printed = row("printed").intVal();
    stored.reconciled = row("reconciled").intVal();
    stored.reconcileDate = storedDay(row("reconcile_day").str());
    stored.taxId = row("tax_id").intVal();
    return true;
}

namespace {

// Read in a transaction, the counter stays locked until it ends.
QString readCurrentCheque(DBPERM& session, ht::TransactionScope* scope, int accountId, int companyId)
{
    const ht::SqlFragment query =
        ht::sql("SELECT current_cheque FROM bank_information WHERE account_id = ? AND companyid = ??", accountId,
                companyId, scope ? ht::trustedSql(" FOR UPDATE") : ht::SqlFragment());
    CResultSet result = scope ? scope->select(query) : session.MakeResultSet(query);
    const CRow row = result.GetNextRow();
    // An account without a row gives an empty string, not a failure.
    return row ? row(0).str() : QString();
}

}  // namespace

QString GetCurrentCheque(DBPERM& session, int accountId, int companyId)
{
    return readCurrentCheque(session, nullptr, accountId, companyId);
}

QString GetCurrentCheque(ht::TransactionScope& scope, int accountId, int companyId)
{
    return readCurrentCheque(scope.session(), &scope, accountId, companyId);
}

}  // namespace accounting
