#pragma once
// Writes one bank file and records what it carried, all or nothing: the
// tenant debits not yet on their ledgers are posted, the items are marked
// with the batch, the format and batch become the options "bank_default" and
// "bank_eft_batch" and the company's batch, in one transaction; the file is
// in place before that transaction commits and removed when it does not.
// Runs on a worker thread: it asks nothing and shows nothing.

#include "core/accounting/transactions_exports.h"
#include "modules/Zelmont/writer/banking_item.h"

#include <QString>

#include <functional>
#include <vector>

class DBPERM;

namespace ht::zelmont {

// What the user chose for one file, taken when the run starts.
struct BankFileRun {
    std::vector<BANKINGITEM> items;  // the ticked items, in list order
    int formatId = -1;
    int companyId = -1;  // -1 for none
    QString batchText;
    QString customerText;
    QString path;  // where the file goes
};

class BankFileWriter {
public:
    enum class Outcome { Written, Refused, Failed };
    // Told before each item is taken up: how many are done, of how many.
    // Called on the writer's thread.
    using Progress = std::function<void(int done, int total)>;

    // `pay` posts a tenant debit to its ledger; null when the rent
    // transactions module is missing, which refuses debits still to post.
    BankFileWriter(DBPERM& session, PayTenantTransactionFn pay) : m_session(session), m_pay(pay) {}

    void setProgress(Progress progress) { m_progress = std::move(progress); }

    Outcome WriteBankFile(const BankFileRun& run, const COleDateTime& today);
    // What the user is told of the last write that did not write: a written
    // file closes the submission and tells nothing.
    const QString& message() const { return m_message; }

private:
    Outcome refuse(const QString& why);
    Outcome fail(const QString& why);

    DBPERM& m_session;
    PayTenantTransactionFn m_pay;
    Progress m_progress;
    QString m_message;
};

// The progress line the submission shows while a file is made: "Processing 3 of 12 ...".
QString bankProgressText(int done, int total);

}  // namespace ht::zelmont
