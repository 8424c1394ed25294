#pragma once
// Writing and deleting a distributed cheque, without its page. A save writes
// the cheque's sales row, posts a payment in the ledger of each tenant that
// is not paid yet (through the Transactions module), links those payments to
// the cheque and replaces the cheque's ledger lines, all in one transaction:
// a failure anywhere leaves the database as it was. Questions come before
// (the page asks them), messages after.

#include "core/accounting/expense_entry.h"
#include "modules/accounting/posting/stored_removal.h"
#include "platform/ole_date_time.h"

#include <QString>

#include <vector>

class DBPERM;

namespace accounting {

// One tenant's part of the cheque, still to be posted.
struct ChequePayment {
    int tenantId = 0;
    double amount = 0.0;
};

struct DistributedCheque {
    int id = 0;  // 0 a new cheque
    int companyId = 0;
    int buildingId = 0;
    int unitId = 0;
    int customerId = 0;
    QString customerName;
    int bankAccount = 0;  // the account that received the cheque
    QString number;
    QString memo;
    COleDateTime date;
    COleDateTime postingDate;              // the first of a typed month, or the date
    std::vector<ChequePayment> payments;   // the tenants' parts not posted yet
    std::vector<EXPENSEENTRY> lines;       // the other parts, debits positive
    double remainder = 0.0;                // what is not distributed
};

class ChequeSave {
public:
    explicit ChequeSave(DBPERM& session);

    // Missing: payments are to be posted and the Transactions module or its
    // export is not there (the user has been told which). Failed: a statement or a posting failed, or the
    // stored cheque is gone. Either way nothing of the save stands.
    enum class Result { Saved, Missing, Failed };
    Result save(const DistributedCheque& cheque);
    // After a save: the cheque's id and the tenant-ledger rows it posted.
    int savedId() const { return m_savedId; }
    const std::vector<int>& postedRows() const { return m_postedRows; }

    // The ledger lines a save writes for the cheque `chequeId`: each line and
    // its counterpart on the bank account, then the remainder and its
    // counterpart (written even at 0.00).
    static std::vector<EXPENSEENTRY> ledgerLines(const DistributedCheque& cheque, int chequeId,
                                                 const COleDateTime& period, const QString& user);

    // Archives the cheque and its lines and removes them with its links; the
    // tenant payments stay. Nothing changed when it failed.
    RemovalOutcome remove(int chequeId);

private:
    DBPERM& m_session;
    int m_savedId = 0;
    std::vector<int> m_postedRows;
};

}  // namespace accounting
