/*
 * Removes a stored payment and undoes its effects on other records, inside one transaction. remove
 * locks the payment's row, turns back a payment that is gone or reconciled, then runs a chain of
 * steps that stops at the first failure. The order of the chain matters: the transfer lookup and
 * the archive copies still read the payment and its lines, which the last statements delete.
 * removeQueuedTransfer works in a scope of its own on the same session and leaves its finding in
 * m_transferSent for the caller.
 */
#include "modules/accounting/payables/payment_delete.h"

#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_statement.h"
#include "modules/accounting/payables/payment_lines.h"
#include "modules/accounting/payables/payment_save.h"

#include <algorithm>

namespace accounting {

PaymentDelete::PaymentDelete(DBPERM& session) : m_session(session) {}

// Deletes the payment's waiting rows, those with batch_id 0. If none was there but matching rows
// carry another batch_id, the transfer counts as sent. A false return stops the chain in remove.
bool PaymentDelete::removeQueuedTransfer(int paymentId, int payee, int paymentType, int companyId)
{
    ht::TransactionScope scope(m_session);
    // The queue names no payment: an owner's transfer carries it as its
    // reference, a vendor's is known by the vendor, its amount and its day.
    ht::SqlFragment match;
    if (paymentType == kOwnerPayment) {
        match = ht::sql("recordtype = 1 AND recordid = ? AND company_id = ? AND ref_id = ?", payee, companyId,
                        QString::number(paymentId));
    } else {
        CResultSet paid = scope.select(ht::sql(
            "SELECT DATE_FORMAT(p.`date`, '%Y-%m-%d') AS day, (SELECT IFNULL(SUM(e.amount), 0) FROM expenseentry e "
            "WHERE e.recordtype = ? AND e.recordid = p.ID AND e.recordid2 != ?) AS total FROM payments p WHERE p.ID = ?",
            kPaymentRecordType, kPaymentCashLine, paymentId));
        const CRow row = paid.GetNextRow();
        if (!row) {
            scope.fail();
            return false;
        }
        // Half a cent of tolerance absorbs rounding in the double: 100.00 matches 100.004 but not
        // 100.01. The reference is compared with the first 15 characters of the vendor's account
        // number.
        match = ht::sql("recordtype = 1 AND recordid = ? AND company_id = ? AND post_date = ? AND ABS(amount - ?) < "
                        "0.005 AND ref_id = (SELECT LEFT(IFNULL(AccountNumber, ''), 15) FROM vendors WHERE ID = ?)",
                        payee, companyId, row("day").str(), ht::money(row("total").doubleVal()), payee);
    }
    // One transfer per bank row of the payee was queued.
    CResultSet counts = scope.select(ht::sql(
        "SELECT (SELECT COUNT(*) FROM bank_information WHERE person_type = ? AND account_id = ?) AS banks, (SELECT "
        "COUNT(*) FROM direct_banking WHERE batch_id != 0 AND ?) AS sent",
        paymentType == kOwnerPayment ? 4 : 2, payee, match));
    const CRow count = counts.GetNextRow();
    // The match can also hit an equal payment to the same vendor on the same day, so the delete is
    // capped at the payee's number of bank rows. With two bank rows and four matches, the two
    // lowest ids go; with no bank row left the cap is still 1.
    if (!count || !scope.run(ht::sql("DELETE FROM direct_banking WHERE batch_id = 0 AND ? ORDER BY id LIMIT ?", match,
                                     std::max(1, count("banks").intVal()))))
        return false;
    const bool sent = m_session.GetAffectedRows() == 0 && count("sent").intVal() > 0;
    if (!scope.commit())
        return false;
    m_transferSent = sent;
    return true;
}

PaymentDelete::Result PaymentDelete::remove(int paymentId)
{
    // Cleared first, so that a result from an earlier remove on this object does not linger.
    m_transferSent = false;
    ht::TransactionScope scope(m_session);
    // FOR UPDATE holds the row until the transaction ends, so nobody can reconcile the payment
    // between this check and the delete.
    CResultSet stored = scope.select(ht::sql(
        "SELECT VendorID, payment_type, IFNULL(ItemNumber, '') AS number, companyid, reconciled FROM payments WHERE "
        "ID = ? FOR UPDATE",
        paymentId));
    const CRow row = stored.GetNextRow();
    if (!row) {
        // Read before fail() marks the scope: it tells an empty answer (Gone) from a select that
        // failed (Failed).
        const bool read = scope.ok();
        scope.fail();
        scope.commit();
        return read ? Result::Gone : Result::Failed;
    }
    if (row("reconciled").intVal() != 0) {
        scope.commit();
        return Result::Reconciled;
    }
    const int type = row("payment_type").intVal();
    const bool queued = row("number").str() == QLatin1String("Direct")
        && (type == kVendorPayment || type == kOwnerPayment) && row("VendorID").intVal() > 0;
    // deleted_expenseentry is filled by SELECT *, so its columns must keep the number and order of
    // those in expenseentry.
    const bool removed =
        (!queued || removeQueuedTransfer(paymentId, row("VendorID").intVal(), type, row("companyid").intVal()))
        && scope.run(reopenPaidInvoices(paymentId))
        // Under cash accounting the invoice lines it settled wait for a payment again.
        && scope.run(releaseSettledLines(paymentId))
        && scope.run(ht::sql("REPLACE INTO deleted_header (id, recordtype, address, memo, itemnumber, `date`, "
                             "buildingid, unitid, companyid, name, period, changedby) SELECT id, 1, address, memo, "
                             "itemnumber, `date`, buildingid, unitid, companyid, name, period, ? FROM payments WHERE "
                             "id = ?",
                             m_session.GetUser(), paymentId))
        && scope.run(ht::sql("INSERT INTO deleted_expenseentry SELECT * FROM expenseentry WHERE recordtype = ? AND "
                             "recordid = ?",
                             kPaymentRecordType, paymentId))
        && scope.run(ht::sql("DELETE FROM expenseentry_tax WHERE recordtype = ? AND recordid = ?", kPaymentRecordType,
                             paymentId))
        && scope.run(ht::sql("DELETE FROM payment_invoice WHERE payment_id = ?", paymentId))
        && scope.run(ht::sql("DELETE FROM expenseentry WHERE recordtype = ? AND recordid = ?", kPaymentRecordType,
                             paymentId))
        && scope.run(ht::sql("DELETE FROM payments WHERE ID = ?", paymentId));
    if (!removed)
        scope.fail();
    if (!scope.commit()) {
        // removeQueuedTransfer may have set this before a later step failed.
        m_transferSent = false;
        return Result::Failed;
    }
    return Result::Removed;
}

}  // namespace accounting
