#pragma once
// Writing and deleting a vendor invoice, without its page. A save replaces
// the stored invoice as a whole: header, ledger lines, tax detail, received
// purchase-order links and work-order links, in one transaction. Payments
// that paid the invoice on its former payables account follow it to the new
// one. Questions come before (the page asks them), messages after.

#include "modules/accounting/payables/invoice_record.h"
#include "modules/accounting/posting/stored_removal.h"

#include <functional>

class DBPERM;

namespace ht {
class SqlFragment;
class TransactionScope;
}  // namespace ht

namespace accounting {

class InvoiceSave {
public:
    explicit InvoiceSave(DBPERM& session);

    enum class Result { Saved, Duplicate, Failed };
    // Duplicate: the vendor has an invoice of that number. Failed: a
    // statement failed or the stored invoice is gone. Either way nothing of
    // the save stands.
    Result save(const VendorInvoice& invoice);
    // The stored invoice's id after a save; after a submission, its
    // invoice_confirm row's.
    int savedId() const { return m_savedId; }

    // The invoice goes to the approval tables instead: a new invoice_confirm
    // row, its lines and their taxes under kApprovalInvoiceLines. Nothing of
    // an invoice, order, work order or payment is touched, whatever the
    // invoice's id. Duplicate: the vendor has a submission of that number.
    Result submitForApproval(const VendorInvoice& invoice);

    // Runs inside the save's transaction after the lines are written (the
    // purchase-order grid records what the invoice received); false fails it.
    std::function<bool(int invoiceId)> writeOrderLines;

    // Deletes the invoice and its lines into the archive, reopens the
    // purchase orders it received and unlinks the payments that paid it; one
    // transaction. Nothing changed when it failed.
    RemovalOutcome remove(int invoiceId);

private:
    // The header statement; when the server refuses it, the transaction ends
    // and `refused` says why: the vendor's number taken, or another failure.
    bool headerWritten(ht::TransactionScope& scope, const ht::SqlFragment& header, Result& refused);
    // Commits what was `written` (else fails it); the stored id on success.
    Result finish(ht::TransactionScope& scope, bool written, int id);

    DBPERM& m_session;
    int m_savedId = 0;
};

}  // namespace accounting
