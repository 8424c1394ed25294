#include "modules/Zelmont/bank_rekey.h"

#include "core/crypto/bank_field_cipher.h"
#include "core/crypto/shared_runs.h"
#include "core/db/dbperm.h"
#include "core/db/result_set.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "modules/Zelmont/bank_password.h"
#include "modules/Zelmont/writer/banking_item.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <atomic>
#include <vector>

namespace ht::zelmont {

namespace {

// Rows written by one statement.
constexpr size_t kBatchRows = 500;
// Rows worth a thread of their own when fields are sealed.
constexpr size_t kRowsPerWorker = 256;

struct RekeyedColumn {
    QString name;
    int width;
};

struct RekeyedTable {
    QString name;
    std::array<RekeyedColumn, 4> columns;
};

// A row whose fields, one per column, are to be written back.
struct SealedRow {
    int id = 0;
    std::array<QString, 4> fields;
};

const RekeyedTable kBankInformation{QStringLiteral("bank_information"),
                                    {{{QStringLiteral("name"), 255},
                                      {QStringLiteral("institution"), 255},
                                      {QStringLiteral("branch"), 255},
                                      {QStringLiteral("account"), 255}}}};
const RekeyedTable kDirectBanking{QStringLiteral("direct_banking"),
                                  {{{QStringLiteral("name"), kQueuedFieldWidth},
                                    {QStringLiteral("cust_institution"), kQueuedFieldWidth},
                                    {QStringLiteral("cust_branch"), kQueuedFieldWidth},
                                    {QStringLiteral("cust_account"), kQueuedFieldWidth}}}};

// The row's id, then its rekeyed columns.
SqlFragment columnList(const RekeyedTable& table)
{
    std::vector<SqlFragment> names{sqlIdentifier(QStringLiteral("id"))};
    for (const RekeyedColumn& column : table.columns)
        names.push_back(sqlIdentifier(column.name));
    return joined(names, ", ");
}

// The row's fields that open under `from`, sealed under `to`. False when one
// would not fit its column; `changed` says whether any was sealed.
bool sealRow(const RekeyedTable& table, const BankFieldReader& from, const CBankFieldCipher& to, SealedRow& row,
             bool& changed)
{
    changed = false;
    for (size_t c = 0; c < table.columns.size(); ++c) {
        const BankFieldText opened = from.decipher(row.fields[c]);
        if (opened.state != BankFieldText::State::Opened && opened.state != BankFieldText::State::Legacy)
            continue;
        const std::optional<QString> again = to.encipher(opened.text, table.columns[c].width);
        if (!again)
            return false;
        row.fields[c] = *again;
        changed = true;
    }
    return true;
}

// Reads the table's rows locked; each field that opens under `from` sealed
// under `to`. False when a field does not fit its column or the read failed.
bool sealRows(TransactionScope& scope, const RekeyedTable& table, const SqlFragment& where,
              const CBankFieldCipher& from, const CBankFieldCipher& to, std::vector<SealedRow>& sealed)
{
    CResultSet result = scope.select(
        sql("SELECT ? FROM ? WHERE ? ORDER BY id FOR UPDATE", columnList(table), sqlIdentifier(table.name), where));
    if (!scope.ok())
        return false;
    std::vector<SealedRow> rows;
    while (const CRow row = result.GetNextRow()) {
        SealedRow read;
        read.id = row(0).intVal();
        for (size_t c = 0; c < table.columns.size(); ++c)
            read.fields[c] = row(int(c) + 1).str();
        rows.push_back(std::move(read));
    }
    result.Reset();

    // Every field is opened and sealed on its own, the dear part of a change:
    // a long table is shared out over the cores in contiguous runs.
    std::vector<char> changed(rows.size(), 0);
    std::atomic<bool> tooWide{false};
    const auto sealRun = [&](size_t first, size_t end) {
        const BankFieldReader reader(from);
        for (size_t r = first; r < end && !tooWide; ++r) {
            bool rowChanged = false;
            if (!sealRow(table, reader, to, rows[r], rowChanged))
                tooWide = true;
            changed[r] = rowChanged ? 1 : 0;
        }
    };
    shareOutOverCores(rows.size(), kRowsPerWorker, sealRun);
    if (tooWide)
        return false;
    for (size_t r = 0; r < rows.size(); ++r)
        if (changed[r])
            sealed.push_back(std::move(rows[r]));
    return true;
}

// One statement per batch. The rows are locked and stay: each is written over
// by its id, the server finding it by the key once (a CASE per column would
// compare every id of the batch for every row).
bool writeRows(TransactionScope& scope, const RekeyedTable& table, const std::vector<SealedRow>& sealed)
{
    const SqlFragment columns = columnList(table);
    std::vector<SqlFragment> assignments;
    for (const RekeyedColumn& rekeyed : table.columns) {
        const SqlFragment column = sqlIdentifier(rekeyed.name);
        assignments.push_back(sql("? = VALUES(?)", column, column));
    }
    const SqlFragment updates = joined(assignments, ", ");
    for (size_t first = 0; first < sealed.size(); first += kBatchRows) {
        const size_t end = std::min(sealed.size(), first + kBatchRows);
        std::vector<SqlFragment> rows;
        for (size_t r = first; r < end; ++r) {
            const SealedRow& row = sealed[r];
            rows.push_back(sql("(?, ?, ?, ?, ?)", row.id, row.fields[0], row.fields[1], row.fields[2], row.fields[3]));
        }
        if (!scope.run(sql("INSERT INTO ? (?) VALUES ? ON DUPLICATE KEY UPDATE ?", sqlIdentifier(table.name), columns,
                           joined(rows, ", "), updates)))
            return false;
    }
    return true;
}

}  // namespace

BankRekey::BankRekey(DBPERM& session, const QString& newPassword)
    : m_session(session), m_oldPassword(session.options.value(QStringLiteral("bank_password"))),
      m_newPassword(newPassword), m_from(session, m_oldPassword), m_to(session, newPassword)
{
}

BankRekeyResult BankRekey::run(TransactionScope& scope) const
{
    if (!newBankPasswordRefusal(m_newPassword).isEmpty())
        return BankRekeyResult::Refused;
    if (!m_to.ready()) {
        scope.fail();
        return BankRekeyResult::Failed;
    }

    // The fields can only be opened under the password the database has now.
    if (!m_from.keyIsCurrent(scope))
        return scope.ok() ? BankRekeyResult::Refused : BankRekeyResult::Failed;

    std::vector<SealedRow> banks;
    std::vector<SealedRow> queued;
    const QString hashName = QStringLiteral("bank_hash");
    const QString digest = BankPasswordDigest(m_newPassword);
    if (!sealRows(scope, kBankInformation, sql("person_type <> 0"), m_from, m_to, banks)
        || !sealRows(scope, kDirectBanking, sql("1"), m_from, m_to, queued)
        || !writeRows(scope, kBankInformation, banks) || !writeRows(scope, kDirectBanking, queued)
        || !scope.run(sql("DELETE FROM options WHERE name = ?", hashName))
        || !scope.run(sql("INSERT INTO options (name, value) VALUES (?, ?)", hashName, digest))) {
        scope.fail();
        return BankRekeyResult::Failed;
    }
    DBPERM& session = m_session;
    const QString newPassword = m_newPassword;
    scope.onCommit([&session, newPassword, digest] {
        // Heap-made names: the session outlives this module.
        session.options.insert(QString::fromLatin1("bank_password"), newPassword);
        session.options.insert(QString::fromLatin1("bank_hash"), digest);
    });
    return BankRekeyResult::Done;
}

BankRekeyResult changeBankPassword(DBPERM& session, const QString& newPassword)
{
    if (!newBankPasswordRefusal(newPassword).isEmpty())
        return BankRekeyResult::Refused;
    const BankRekey rekey(session, newPassword);
    TransactionScope scope(session);
    const BankRekeyResult result = rekey.run(scope);
    if (result != BankRekeyResult::Done)
        return result;
    return scope.commit() ? BankRekeyResult::Done : BankRekeyResult::Failed;
}

}  // namespace ht::zelmont
