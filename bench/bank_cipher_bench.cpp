// The bank-field cipher against the server's own AES, side by side:
//   cipher:    1,000 bank accounts enciphered in the program, written in one
//              statement through the session, read back and deciphered;
//   reference: the same accounts written through AES_ENCRYPT and read back
//              through AES_DECRYPT, in the same two statements through the
//              bare client library.
// The cipher's key is derived once per password and database: the first round
// pays for it, the median does not. The two alternate within a round; before
// the times count, each round checks that every account read back is the one
// written.
//
// Run by scripts/bench, or against a test server (see scripts/test):
//   HT_TEST_DB_PORT=... HT_TEST_DB_CNF=.../admin.cnf bin/bank_cipher_bench

#include "core/crypto/bank_field_cipher.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "tests/support/admin_connection.h"

#include "bench/bench_schema.h"
#include "bench/bench_support.h"
#include "bench/raw_connection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <mysql.h>
#include <vector>

namespace {

using ht::test::AdminConnection;
using ht::test::DatabaseTest;

constexpr int kFields = 1000;
constexpr int kRounds = 9;
constexpr double kAllowedRatio = 3.0;
const QString kPassword = QStringLiteral("bench password");

ConnectionObjectFn g_newConnection = nullptr;
QString g_database;

void makeDatabase()
{
    const QString schema = g_database + QStringLiteral("_schema");
    ht::bench::makeUpgradedSchema(schema, g_newConnection);
    DatabaseTest::cloneDatabase(schema, g_database);
    DatabaseTest::dropDatabase(schema);
    AdminConnection(g_database).exec(ht::sql("DELETE FROM bank_information"));
}

QStringList accounts()
{
    QStringList made;
    for (int i = 0; i < kFields; ++i)
        made << QStringLiteral("%1").arg(1000003LL * (i + 1), 7 + i % 6, 10, QLatin1Char('0')).right(7 + i % 6);
    return made;
}

struct RawClient : ht::bench::RawConnection {
    RawClient() : RawConnection(g_database) {}

    void exec(const ht::SqlFragment& statement)
    {
        const QByteArray text = statement.toString().toUtf8();
        if (mysql_real_query(mysql, text.constData(), (unsigned long)text.size()) != 0)
            throw std::runtime_error(std::string("the statement failed: ") + mysql_error(mysql));
    }

    QStringList firstColumn(const ht::SqlFragment& statement)
    {
        exec(statement);
        MYSQL_RES* result = mysql_store_result(mysql);
        QStringList values;
        while (MYSQL_ROW row = mysql_fetch_row(result)) {
            const unsigned long* lengths = mysql_fetch_lengths(result);
            values << QString::fromUtf8(row[0], qsizetype(row[0] ? lengths[0] : 0));
        }
        mysql_free_result(result);
        return values;
    }
};

// The reference: the server enciphers on the way in and deciphers on the way out.
QStringList throughTheServer(RawClient& raw, const QStringList& values)
{
    std::vector<ht::SqlFragment> rows;
    for (int i = 0; i < values.size(); ++i)
        rows.push_back(ht::sql("(?, 2, HEX(AES_ENCRYPT(?, ?)))", i + 1, values[i], kPassword));
    raw.exec(
        ht::sql("INSERT INTO bank_information (account_id, person_type, account) VALUES ?", ht::joined(rows, ", ")));
    return raw.firstColumn(
        ht::sql("SELECT AES_DECRYPT(UNHEX(account), ?) FROM bank_information ORDER BY id", kPassword));
}

// The program: the cipher on the way in and out, the statements through the session.
QStringList throughTheCipher(DBPERM& session, const QStringList& values)
{
    const CBankFieldCipher cipher(session, kPassword);
    std::vector<ht::SqlFragment> sealed;
    for (int i = 0; i < values.size(); ++i) {
        const std::optional<QString> stored = cipher.encipher(values[i]);
        if (!stored)
            throw std::runtime_error("the cipher refused an account");
        sealed.push_back(ht::sql("(?, 2, ?)", i + 1, *stored));
    }
    ht::TransactionScope scope(session);
    if (!scope.run(ht::sql("INSERT INTO bank_information (account_id, person_type, account) VALUES ?",
                           ht::joined(sealed, ", ")))
        || !scope.commit())
        throw std::runtime_error("the session's insert failed");
    QStringList read;
    CResultSet rows = session.MakeResultSet(ht::sql("SELECT account FROM bank_information ORDER BY id"));
    for (CRow row = rows.GetNextRow(); row; row = rows.GetNextRow()) {
        const BankFieldText text = cipher.decipher(row(0).str());
        if (text.state != BankFieldText::State::Opened)
            throw std::runtime_error("an account did not open");
        read << text.text;
    }
    return read;
}

void BM_CipherAgainstTheServersAes(benchmark::State& state)
{
    std::vector<double> cipherSeconds, referenceSeconds;
    try {
        ht::bench::BenchSession session(g_newConnection, g_database);
        RawClient raw;
        const QStringList values = accounts();
        for (auto _ : state) {
            raw.exec(ht::sql("DELETE FROM bank_information"));
            QElapsedTimer clock;
            clock.start();
            const QStringList served = throughTheServer(raw, values);
            const double reference = clock.nsecsElapsed() / 1e9;
            raw.exec(ht::sql("DELETE FROM bank_information"));
            clock.restart();
            const QStringList ciphered = throughTheCipher(session.db, values);
            const double cipher = clock.nsecsElapsed() / 1e9;
            if (served != values || ciphered != values)
                throw std::runtime_error("an account did not read back as it was written");
            referenceSeconds.push_back(reference);
            cipherSeconds.push_back(cipher);
            std::fprintf(stderr, "round %zu: server AES %.1f ms, cipher %.1f ms, ratio %.2f\n", cipherSeconds.size(),
                         reference * 1000, cipher * 1000, cipher / reference);
            state.SetIterationTime(cipher);
            state.counters["reference_ms"] = reference * 1000;
            state.counters["ratio"] = cipher / reference;
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    const double reference = ht::bench::median(referenceSeconds), cipher = ht::bench::median(cipherSeconds);
    std::printf("%d fields, median of %zu rounds: server AES %.1f ms, cipher %.1f ms, ratio %.2f (at most %.1f)\n",
                kFields, cipherSeconds.size(), reference * 1000, cipher * 1000, cipher / reference, kAllowedRatio);
    std::fflush(stdout);
    if (cipher / reference > kAllowedRatio)
        state.SkipWithError("the cipher is slower than the server's AES allows");
}

BENCHMARK(BM_CipherAgainstTheServersAes)->Unit(benchmark::kMillisecond)->Iterations(kRounds)->UseManualTime();

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return ht::bench::runOnTestServer(&argc, argv, "bank_cipher_bench", "bench_bank_cipher", g_newConnection,
                                      g_database, makeDatabase);
}
