#pragma once
// The open items of one bank account as the reconciliation lists show them,
// without the lists: one row per document the way the bank sees it (a
// payment's lines of one second record id, a deposit with the tenant payments
// deposited in it, a tenant payment or a group of them, a journal line, a
// vendor-invoice line or an invoice's credit), each with the sign of its sum.
// Every read goes to the server, so a row reconciled elsewhere is not kept.

#include "modules/accounting/reconciliation/reconcile_tick.h"
#include "platform/ole_date_time.h"

#include <QString>

#include <vector>

class DBPERM;

namespace accounting {

struct ReconcileRow {
    int itemId = 0;  // a ledger line, deposit, tenant transaction or group id, as `kind` says
    int recordType = 0;
    int recordId = 0;
    ReconcileItemKind kind = ReconcileItemKind::LedgerLine;
    QString date;  // as the server writes it
    QString itemNumber;
    QString payee;
    QString description;
    double amount = 0.0;  // the sum, signed
};

class ReconcileItems {
public:
    explicit ReconcileItems(DBPERM& session);

    // The open rows of the account and company dated on or before the
    // statement date (every one for a null date) whose sum has the sign (1
    // deposits, -1 cheques, 0 both). No statement runs for an account of 0 or
    // less. Empty when the read failed.
    std::vector<ReconcileRow> load(int accountId, int sign, const COleDateTime& statementDate, int companyId);

    enum class Reread { Found, Gone, Failed };
    // Reads `row` again on the account: Gone when none of its lines is open
    // there any more; Found refills it; Failed (a failed read, or a record
    // type without a reader) leaves it as it was.
    Reread reread(ReconcileRow& row, int accountId);

private:
    DBPERM& m_session;
};

// The kind of a row from its record type and whether the query found a group.
ReconcileItemKind reconcileKind(int recordType, bool group);

}  // namespace accounting
