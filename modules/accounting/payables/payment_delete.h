#pragma once
// Deleting a stored payment, without its page, in one transaction: the
// invoices it paid are open again (under cash accounting their pending lines
// too), its header and lines are archived, and its lines, tax detail, invoice
// links and a transfer still waiting in the direct-banking queue go with it.
// A transfer already sent in a bank file stays; the caller tells the user.

class DBPERM;

namespace accounting {

class PaymentDelete {
public:
    explicit PaymentDelete(DBPERM& session);

    enum class Result {
        Removed,
        Reconciled,  // reconciled with the bank meanwhile: kept
        Gone,        // another user deleted it meanwhile: nothing written
        Failed,      // a statement failed: nothing changed
    };
    Result remove(int paymentId);
    // After Removed: the payment's transfer had already gone to the bank.
    bool transferSent() const { return m_transferSent; }

private:
    bool removeQueuedTransfer(int paymentId, int payee, int paymentType, int companyId);

    DBPERM& m_session;
    bool m_transferSent = false;
};

}  // namespace accounting
