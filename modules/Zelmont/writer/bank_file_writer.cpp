#include "modules/Zelmont/writer/bank_file_writer.h"

#include "core/accounting/lookups.h"
#include "core/db/dbperm.h"
#include "core/db/result_set.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/text/number.h"
#include "modules/Zelmont/writer/bank_file_bytes.h"
#include "modules/Zelmont/writer/bank_file_text.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <future>
#include <map>

namespace ht::zelmont {

namespace {

BankFormat readFormat(DBPERM& session, int formatId)
{
    BankFormat format;
    CResultSet rows = session.MakeResultSet(sql("SELECT line_feed, a_record, d_head, d_record, c_head, c_record, "
                                                "z_record FROM direct_banking_formats WHERE id = ?",
                                                formatId));
    if (const CRow row = rows.GetNextRow()) {
        if (!row(0).isNull())
            format.lineFeed = row(0).str();
        format.header = row(1).str();
        format.debitHead = row(2).str();
        format.debitSegment = row(3).str();
        format.creditHead = row(4).str();
        format.creditSegment = row(5).str();
        format.trailer = row(6).str();
    }
    return format;
}

// The settings' identity, the company's own where it has a row.
BankIdentity readIdentity(DBPERM& session, int companyId, const QString& customer)
{
    BankIdentity identity{customer, session.options.value(QStringLiteral("banking_short_name")),
                          session.options.value(QStringLiteral("banking_long_name")),
                          session.options.value(QStringLiteral("banking_data_centre"))};
    CResultSet rows = session.MakeResultSet(
        sql("SELECT short_name, long_name, data_centre FROM companies_direct_bankings WHERE company_id = ?", companyId));
    if (const CRow row = rows.GetNextRow()) {
        identity.shortName = row(0).str();
        identity.longName = row(1).str();
        identity.dataCentre = row(2).str();
    }
    return identity;
}

// The items as the list showed them, each of its kind: "recordtype = 1 AND id IN (...) OR ...", one list per kind.
SqlFragment listedItems(const std::vector<BANKINGITEM>& items)
{
    std::map<int, std::vector<int>> idsByKind;
    for (const BANKINGITEM& item : items)
        idsByKind[item.recordtype].push_back(item.id);
    std::vector<SqlFragment> kinds;
    for (const auto& [kind, ids] : idsByKind)
        kinds.push_back(sql("recordtype = ? AND id IN (?)", kind, ht::idList(ids)));
    // A file with nothing ticked carries no item, and marks none.
    if (kinds.empty())
        return trustedSql("FALSE");
    return joined(kinds, " OR ");
}

TRANSACTION tenantDebit(DBPERM& session, const BANKINGITEM& item)
{
    TRANSACTION payment;
    payment.db = &session;
    payment.TenantID = item.recordid;
    payment.Code = 1;
    payment.Amount = item.amount;
    payment.Type = QStringLiteral("Direct");
    payment.date = item.post_date;
    payment.Notes = QStringLiteral("Direct Deposit");
    payment.ChangedBy = session.GetUser();
    payment.OccupantID = 0;
    payment.DepositID = -1;  // drawn by the bank: never on a deposit slip
    payment.action = ht::transactions::ACTION_ADD;
    return payment;
}

}  // namespace

BankFileWriter::Outcome BankFileWriter::refuse(const QString& why)
{
    m_message = why;
    return Outcome::Refused;
}

BankFileWriter::Outcome BankFileWriter::fail(const QString& why)
{
    m_message = why;
    return Outcome::Failed;
}

BankFileWriter::Outcome BankFileWriter::WriteBankFile(const BankFileRun& run, const COleDateTime& today)
{
    m_message.clear();
    const int batch = CNumber::parseInt(run.batchText);
    // Items marked with batch 0 would stay queued and go out again.
    if (batch < 1)
        return refuse(QStringLiteral("The batch number must be 1 or more. Nothing was written."));
    const bool debitsToPost = std::any_of(run.items.begin(), run.items.end(), [](const BANKINGITEM& item) {
        return item.recordtype == kTenantDebitToPost;
    });
    if (debitsToPost && !m_pay)
        return refuse(QStringLiteral("The rent transactions module is not installed, so the tenant debits cannot be "
                                     "posted to their ledgers. Nothing was written."));

    const BankFormat format = readFormat(m_session, run.formatId);
    if (const QString refusal = bankFileRefusal(run.items, format); !refusal.isEmpty())
        return refuse(refusal);
    const BankIdentity identity = readIdentity(m_session, run.companyId, run.customerText);
    QSaveFile file(run.path);
    const auto notWritten = [&run, &file] {
        return QStringLiteral("The bank file could not be written to %1 (%2). Nothing was posted or marked as sent.")
            .arg(run.path, file.errorString());
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail(notWritten());
    // The file's bytes are made and written on a thread of their own while the server marks the items: for
    // thousands of items these are the run's two dear steps, one the client's work and the other the server's. The
    // file is this thread's again once the future is read; whatever way the run ends, the future waits for that
    // thread before what it uses goes, and a file not committed leaves nothing behind.
    std::future<bool> written = std::async(std::launch::async, [&run, &format, &identity, batch, &today, &file] {
        const QByteArray bytes = bankFileBytes(buildBankFileText(run.items, format, identity, batch, today).text);
        return file.write(bytes) == bytes.size();
    });

    const QString failed = QStringLiteral("The bank file could not be made; nothing was written or posted.");
    TransactionScope scope(m_session);
    // The items are marked first, and only those still queued and of the kind the list showed: the statement locks
    // them as it marks them, so that a run of another user waits for this one and then finds them sent. Fewer
    // marked than listed: one was sent, deleted or changed meanwhile, and nothing of this run stays.
    if (!scope.run(
            sql("UPDATE direct_banking SET batch_id = ? WHERE batch_id = 0 AND (?)", batch, listedItems(run.items))))
        return fail(failed);
    if (m_session.GetAffectedRows() != run.items.size()) {
        scope.fail();
        return refuse(QStringLiteral("Some of these items were sent, deleted or changed by another user meanwhile. "
                                     "Nothing was written; the list is read again."));
    }

    const int total = int(run.items.size());
    for (int done = 0; done < total; ++done) {
        if (m_progress)
            m_progress(done, total);
        const BANKINGITEM& item = run.items[size_t(done)];
        if (item.recordtype != kTenantDebitToPost)
            continue;
        TRANSACTION payment = tenantDebit(m_session, item);
        COleDateTime none;
        none.SetStatus(COleDateTime::null);
        if (!m_pay(&payment, none, none, &m_session, nullptr, none, nullptr))
            return fail(failed);
    }
    if (UpdateDefaults(&m_session,
                       {{QStringLiteral("bank_default"), QString::number(run.formatId)},
                        {QStringLiteral("bank_eft_batch"), QString::number(batch)}})
            == 0
        || !scope.run(sql("UPDATE companies_direct_bankings SET batch = ? WHERE company_id = ?", batch, run.companyId)))
        return fail(failed);

    // The file is in place before the items count as sent.
    if (!written.get() || !file.commit()) {
        scope.fail();
        return fail(notWritten());
    }
    if (!scope.commit()) {
        QFile::remove(run.path);
        return fail(failed);
    }
    return Outcome::Written;
}

QString bankProgressText(int done, int total) { return QStringLiteral("Processing %1 of %2 ...").arg(done).arg(total); }

}  // namespace ht::zelmont
