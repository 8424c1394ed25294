#include "modules/Zelmont/bank_rekey.h"

#include "core/crypto/bank_field_cipher.h"
#include "core/db/dbperm.h"
#include "core/db/result_set.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_statement.h"
#include "modules/Zelmont/bank_password.h"
#include "modules/Zelmont/writer/banking_item.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <vector>

namespace ht::zelmont {

namespace {

// Rows written by one statement.
constexpr size_t kBatchRows = 500;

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

SqlFragment columnList(const RekeyedTable& table)
{
    SqlFragment list = sqlIdentifier(QStringLiteral("id"));
    for (const RekeyedColumn& column : table.columns)
        list += sql(", ?", sqlIdentifier(column.name));
    return list;
}

// Reads the table's rows locked; each field that opens under `from` sealed
// under `to`. False when a field does not fit its column or the read failed.
bool sealRows(TransactionScope& scope, const RekeyedTable& table, const SqlFragment& where, const BankFieldCipher& from,
              const BankFieldCipher& to, std::vector<SealedRow>& sealed)
{
    CResultSet rows = scope.select(
        sql("SELECT ? FROM ? WHERE ? ORDER BY id FOR UPDATE", columnList(table), sqlIdentifier(table.name), where));
    if (!scope.ok())
        return false;
    while (const CRow row = rows.GetNextRow()) {
        SealedRow out;
        out.id = row(0).intVal();
        bool changed = false;
        for (size_t c = 0; c < table.columns.size(); ++c) {
            const QString stored = row(int(c) + 1).str();
            out.fields[c] = stored;
            const BankFieldText opened = from.decipher(stored);
            if (opened.state != BankFieldText::State::Opened && opened.state != BankFieldText::State::Legacy)
                continue;
            const std::optional<QString> again = to.encipher(opened.text, table.columns[c].width);
            if (!again)
                return false;
            out.fields[c] = *again;
            changed = true;
        }
        if (changed)
            sealed.push_back(out);
    }
    return true;
}

// One statement per batch: each column set by the row's id.
bool writeRows(TransactionScope& scope, const RekeyedTable& table, const std::vector<SealedRow>& sealed)
{
    for (size_t first = 0; first < sealed.size(); first += kBatchRows) {
        const size_t end = std::min(sealed.size(), first + kBatchRows);
        SqlFragment ids;
        for (size_t r = first; r < end; ++r)
            ids += r == first ? sql("?", sealed[r].id) : sql(", ?", sealed[r].id);
        SqlFragment sets;
        for (size_t c = 0; c < table.columns.size(); ++c) {
            SqlFragment cases;
            for (size_t r = first; r < end; ++r)
                cases += sql(" WHEN ? THEN ?", sealed[r].id, sealed[r].fields[c]);
            const SqlFragment column = sqlIdentifier(table.columns[c].name);
            if (c > 0)
                sets += sql(", ");
            sets += sql("? = CASE id? END", column, cases);
        }
        if (!scope.run(sql("UPDATE ? SET ? WHERE id IN (?)", sqlIdentifier(table.name), sets, ids)))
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

    const QString hashName = QStringLiteral("bank_hash");
    CResultSet stored = scope.select(sql("SELECT value FROM options WHERE name = ? FOR UPDATE", hashName));
    const CRow hashRow = stored.GetNextRow();
    const QString hash = hashRow ? hashRow(0).str().trimmed() : QString();
    if (!scope.ok())
        return BankRekeyResult::Failed;
    // The fields can only be opened under the password the database has now.
    if (!hash.isEmpty() && !bankPasswordMatches(m_oldPassword, hash))
        return BankRekeyResult::Refused;

    std::vector<SealedRow> banks;
    std::vector<SealedRow> queued;
    const QString digest = bankPasswordDigest(m_newPassword);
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
