// Changing the bank password over 10,000 bank rows and 10,000 queued items:
//   change:    the program's change: every field read locked, opened under the
//              old password and sealed under the new one in the client, written
//              back in batches, with the new digest, in one transaction
//              through the session;
//   reference: the two UPDATEs that re-encipher in SQL with the server's
//              AES_DECRYPT and AES_ENCRYPT (the password in the statement), on
//              an identical copy whose fields are in the server's form, through
//              the bare client library.
// Each round changes the password back and forth (A to B, then B to A); before
// the times count, every field of both copies is read back under the new
// password and compared with the plain values. The change's statements are
// counted: they grow by batches, never by rows.
//
// Run by scripts/bench, or against a test server (see scripts/test):
//   HT_TEST_DB_PORT=... HT_TEST_DB_CNF=.../admin.cnf bin/bank_rekey_bench

#include "core/crypto/bank_field_cipher.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "modules/Zelmont/bank_password.h"
#include "modules/Zelmont/bank_rekey.h"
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

// Keep this a multiple of 1000: the fill loops write whole batches of 1,000, so 10,500 would give
// 11,000 rows and fail the row counts in the checks.
constexpr int kRows = 10000;
// One round is one change in one direction. Five rounds therefore go A to B three times and B to A
// twice, and end under B.
constexpr int kRounds = 5;
constexpr double kAllowedRatio = 3.0;
// Statements of the change: batched, so far fewer than one per 100 rows of either table.
constexpr int kMostStatements = kRows / 100;
// Round n changes from entry n % 2 to the other one. Both copies are filled under entry 0, so the
// first round has to start from there.
const QString kPasswords[2] = {QStringLiteral("bench password A"), QStringLiteral("bench password B")};

ConnectionObjectFn g_newConnection = nullptr;
QString g_database;

// A function, not a constant, because g_database gets its value only once main is running.
QString referenceDatabase() { return g_database + QStringLiteral("_reference"); }

// The plain fields of row `i`: name, institution, branch, account.
QStringList plainRow(int i)
{
    // Row 0 is Tenant 0, 000, 00000 and 1000003. Account lengths run from 7 to 12 digits: shorter
    // products are padded, as in row 5 with 000006000018, and longer ones keep their last digits,
    // as in row 9999, where 10000030000 becomes 0000030000. The leading zeros would show up any
    // step that treated a field as a number. Both fills and both checks call this, so no plain
    // values need to be stored.
    return {QStringLiteral("Tenant %1").arg(i), QStringLiteral("%1").arg(i % 1000, 3, 10, QLatin1Char('0')),
            QStringLiteral("%1").arg(i * 7 % 100000, 5, 10, QLatin1Char('0')),
            QStringLiteral("%1").arg(1000003LL * (i + 1), 7 + i % 6, 10, QLatin1Char('0')).right(7 + i % 6)};
}

// The session, counting the statements it sends while `recording`.
class CountingSession : public DBPERM {
public:
    // Off by default, so that filling and checking the copies, which use the same session, do not
    // add to the count.
    bool recording = false;
    int statements = 0;

protected:
    // Counts the statement before it is sent, so a failing one counts too. The call then goes on
    // to the base class unchanged.
    int RunQuery(const QString& text, int tolerated) override
    {
        if (recording)
            ++statements;
        return DBPERM::RunQuery(text, tolerated);
    }
};

// Builds the bench session around the counting class, so session.db can be passed wherever a
// DBPERM is wanted and still count what is sent.
struct Session : ht::bench::BenchSessionOf<CountingSession> {
    Session() : BenchSessionOf(g_newConnection, g_database) {}
};

// Connected to the reference database alone, so the UPDATEs sent here, one of which has no WHERE,
// cannot reach the program's copy.
struct RawClient : ht::bench::RawConnection {
    RawClient() : RawConnection(referenceDatabase()) {}

    void exec(const ht::SqlFragment& statement)
    {
        const QByteArray text = statement.toString().toUtf8();
        if (mysql_real_query(mysql, text.constData(), (unsigned long)text.size()) != 0)
            throw std::runtime_error(std::string("the statement failed: ") + mysql_error(mysql));
    }

    // Reads the whole result into memory. A NULL, which AES_DECRYPT can give under a wrong
    // password, becomes an empty text; no plain field is empty, so the comparison in
    // checkReferenceCopy still catches it.
    std::vector<QStringList> rows(const ht::SqlFragment& query)
    {
        exec(query);
        MYSQL_RES* result = mysql_store_result(mysql);
        const unsigned columns = mysql_num_fields(result);
        std::vector<QStringList> read;
        while (MYSQL_ROW row = mysql_fetch_row(result)) {
            // The lengths belong to the row just fetched, so they are asked for again after each
            // fetch.
            const unsigned long* lengths = mysql_fetch_lengths(result);
            QStringList values;
            for (unsigned c = 0; c < columns; ++c)
                values << QString::fromUtf8(row[c], qsizetype(row[c] ? lengths[c] : 0));
            read.push_back(values);
        }
        mysql_free_result(result);
        return read;
    }
};

void makeDatabase()
{
    const QString schema = g_database + QStringLiteral("_schema");
    ht::bench::makeUpgradedSchema(schema, g_newConnection);
    DatabaseTest::cloneDatabase(schema, g_database);
    // Both copies are cloned from one schema, so the two sides work on the same tables, columns
    // and indexes.
    DatabaseTest::cloneDatabase(schema, referenceDatabase());
    DatabaseTest::dropDatabase(schema);
    for (const QString& database : {g_database, referenceDatabase()}) {
        AdminConnection db(database);
        db.exec(ht::sql("DELETE FROM bank_information"));
        db.exec(ht::sql("DELETE FROM direct_banking"));
        // Clears a digest the schema may bring along, so the one that fillProgramCopy inserts is
        // the only one.
        db.exec(ht::sql("DELETE FROM options WHERE name = 'bank_hash'"));
    }
}

// The program's copy: every field sealed under password A (the queued
// institution plain: its column is too narrow for the sealed form), the digest of A.
void fillProgramCopy(Session& session)
{
    const CBankFieldCipher cipher(session.db, kPasswords[0]);
    // A refused field stops the fill at once, rather than leaving a row that would only fail later
    // in the check.
    const auto seal = [&](const QString& text) {
        const std::optional<QString> sealed = cipher.encipher(text);
        if (!sealed)
            throw std::runtime_error("the cipher refused a field");
        return *sealed;
    };
    ht::TransactionScope scope(session.db);
    // Ten passes of 1,000 rows, two statements in each, all inside one transaction.
    for (int first = 0; first < kRows; first += 1000) {
        std::vector<ht::SqlFragment> banks, queued;
        for (int i = first; i < first + 1000; ++i) {
            const QStringList plain = plainRow(i);
            // The account id is i + 1, which lets checkProgramCopy find the plain row again as
            // account_id - 1. Person type 1 matters as well: the reference's UPDATE selects on it.
            banks.push_back(
                ht::sql("(?, 1, ?, ?, ?, ?)", i + 1, seal(plain[0]), seal(plain[1]), seal(plain[2]), seal(plain[3])));
            queued.push_back(ht::sql("(?, ?, ?, ?, '001', '00011', '99887766')", seal(plain[0]), plain[1],
                                     seal(plain[2]), seal(plain[3])));
        }
        if (!scope.run(ht::sql("INSERT INTO bank_information (account_id, person_type, name, institution, branch, "
                               "account) VALUES ?",
                               ht::joined(banks, ", ")))
            || !scope.run(ht::sql("INSERT INTO direct_banking (name, cust_institution, cust_branch, cust_account, "
                                  "institution, branch, account) VALUES ?",
                                  ht::joined(queued, ", "))))
            throw std::runtime_error("the program's copy could not be filled");
    }
    // The digest is committed together with the rows sealed under the same password, so the copy
    // does not exist with one and not the other.
    if (!scope.run(ht::sql("INSERT INTO options (name, value) VALUES ('bank_hash', ?)",
                           ht::zelmont::BankPasswordDigest(kPasswords[0])))
        || !scope.commit())
        throw std::runtime_error("the program's copy could not be filled");
}

// The reference copy: the same plain values in the server's form under password A.
void fillReferenceCopy(RawClient& raw)
{
    // Yields SQL, not a value: the server does the enciphering while it inserts. A field under 16
    // bytes fills one AES block and is stored as 32 hex digits.
    const auto sealed = [&](const QString& text) { return ht::sql("HEX(AES_ENCRYPT(?, ?))", text, kPasswords[0]); };
    for (int first = 0; first < kRows; first += 1000) {
        std::vector<ht::SqlFragment> banks, queued;
        for (int i = first; i < first + 1000; ++i) {
            const QStringList plain = plainRow(i);
            banks.push_back(ht::sql("(?, 1, ?, ?, ?, ?)", i + 1, sealed(plain[0]), sealed(plain[1]), sealed(plain[2]),
                                    sealed(plain[3])));
            // All four fields are sealed here, the institution included, because referenceChange
            // opens and seals all four columns of the queue.
            queued.push_back(ht::sql("(?, ?, ?, ?, '001', '00011', '99887766')", sealed(plain[0]), sealed(plain[1]),
                                     sealed(plain[2]), sealed(plain[3])));
        }
        raw.exec(ht::sql("INSERT INTO bank_information (account_id, person_type, name, institution, branch, account) "
                         "VALUES ?",
                         ht::joined(banks, ", ")));
        raw.exec(ht::sql("INSERT INTO direct_banking (name, cust_institution, cust_branch, cust_account, institution, "
                         "branch, account) VALUES ?",
                         ht::joined(queued, ", ")));
    }
}

// The two statements of the old change, the passwords in their text.
void referenceChange(RawClient& raw, const QString& from, const QString& to)
{
    // A column set to its value opened under `from` and sealed again under `to`.
    const auto again = [&](const ht::SqlFragment& column) {
        // For the column branch this reads branch=HEX(AES_ENCRYPT(AES_DECRYPT(UNHEX(TRIM(BOTH '\0'
        // FROM branch)), from), to)). The trim takes zero bytes off both ends first, since UNHEX
        // gives NULL for anything but hex digits. The doubled backslash leaves \0 for the server
        // to read.
        return ht::sql("?=HEX(AES_ENCRYPT(AES_DECRYPT(UNHEX(TRIM(BOTH '\\0' FROM ?)), ?), ?))", column, column, from,
                       to);
    };
    // The column names go in as trustedSql so that they stand as identifiers. Passed as plain
    // strings they would be bound as quoted texts.
    raw.exec(ht::sql("UPDATE bank_information SET ?, ?, ?, ? WHERE person_type =1",
                     again(ht::trustedSql("institution")), again(ht::trustedSql("branch")),
                     again(ht::trustedSql("account")), again(ht::trustedSql("name"))));
    raw.exec(ht::sql("UPDATE direct_banking SET ?, ?, ?, ?", again(ht::trustedSql("cust_institution")),
                     again(ht::trustedSql("cust_branch")), again(ht::trustedSql("cust_account")),
                     again(ht::trustedSql("name"))));
}

// Every field of the program's copy opens under `password` to its plain value.
void checkProgramCopy(Session& session, const QString& password)
{
    // A new cipher under the new password, so the check does not lean on any cipher used during
    // the change.
    const CBankFieldCipher cipher(session.db, password);
    const auto open = [&](const QString& stored, const QString& plain) {
        const BankFieldText text = cipher.decipher(stored);
        // The text must match in either case. The second condition lets through a field that is
        // stored plain, as the queued institution is; without it that column would fail although
        // nothing is wrong with it.
        return text.text == plain && (text.state == BankFieldText::State::Opened || stored == plain);
    };
    CResultSet banks = session.db.MakeResultSet(
        ht::sql("SELECT account_id, name, institution, branch, account FROM bank_information ORDER BY id"));
    int read = 0;
    for (CRow row = banks.GetNextRow(); row; row = banks.GetNextRow(), ++read) {
        // The plain row is found through the account id stored in the row, not through its
        // position in the result.
        const QStringList plain = plainRow(row(0).intVal() - 1);
        for (int c = 0; c < 4; ++c)
            if (!open(row(c + 1).str(), plain[c]))
                throw std::runtime_error("a bank row did not open under the new password");
    }
    CResultSet queued = session.db.MakeResultSet(
        ht::sql("SELECT name, cust_institution, cust_branch, cust_account FROM direct_banking ORDER BY id"));
    // The queue holds no number to look a row up by, so its position in id order stands for i.
    // This relies on the fill having inserted the rows in ascending order.
    int i = 0;
    for (CRow row = queued.GetNextRow(); row; row = queued.GetNextRow(), ++i) {
        const QStringList plain = plainRow(i);
        for (int c = 0; c < 4; ++c)
            if (!open(row(c).str(), plain[c]))
                throw std::runtime_error("a queued item did not open under the new password");
    }
    // The loops above check only the rows they get, so an empty or shortened table would pass
    // them. The counts close that gap.
    if (read != kRows || i != kRows)
        throw std::runtime_error("rows went missing in the program's copy");
}

void checkReferenceCopy(RawClient& raw, const QString& password)
{
    const auto open = [&](const ht::SqlFragment& column) {
        // AES_DECRYPT returns a binary string; the cast makes it text, which can be compared with
        // the plain values.
        return ht::sql("CAST(AES_DECRYPT(UNHEX(?), ?) AS CHAR)", column, password);
    };
    const std::vector<QStringList> banks = raw.rows(
        ht::sql("SELECT account_id, ?, ?, ?, ? FROM bank_information ORDER BY id", open(ht::trustedSql("name")),
                open(ht::trustedSql("institution")), open(ht::trustedSql("branch")), open(ht::trustedSql("account"))));
    const std::vector<QStringList> queued =
        raw.rows(ht::sql("SELECT ?, ?, ?, ? FROM direct_banking ORDER BY id", open(ht::trustedSql("name")),
                         open(ht::trustedSql("cust_institution")), open(ht::trustedSql("cust_branch")),
                         open(ht::trustedSql("cust_account"))));
    // The sizes are checked first because the loop below indexes both lists up to kRows.
    if (banks.size() != size_t(kRows) || queued.size() != size_t(kRows))
        throw std::runtime_error("rows went missing in the reference copy");
    // Bank rows are compared without their leading account id, which picks the plain row; queued
    // rows go by position. The column order of both SELECTs has to stay that of plainRow, since
    // whole lists are compared.
    for (int i = 0; i < kRows; ++i)
        if (banks[size_t(i)].mid(1) != plainRow(banks[size_t(i)][0].toInt() - 1) || queued[size_t(i)] != plainRow(i))
            throw std::runtime_error("a reference row did not open under the new password");
}

void BM_ChangeAgainstTheServersReencipher(benchmark::State& state)
{
    std::vector<double> changeSeconds, referenceSeconds;
    try {
        // Session and client live inside the try block, so both are gone by the time main drops
        // the reference database.
        Session session;
        RawClient raw;
        // Both fills run before the rounds and outside the times. They add to the tables, so they
        // may run only once per database.
        fillProgramCopy(session);
        fillReferenceCopy(raw);
        int round = 0;
        for (auto _ : state) {
            // Round 0 goes from A to B and round 1 from B to A. Both sides change in the same
            // direction, so after a round both copies are under the same password.
            const QString& from = kPasswords[round % 2];
            const QString& to = kPasswords[(round + 1) % 2];
            ++round;
            QElapsedTimer clock;
            clock.start();
            referenceChange(raw, from, to);
            const double reference = clock.nsecsElapsed() / 1e9;

            // changeBankPassword is given only the new password, so the old one has to be in the
            // session's options. It is set in each round, whatever the round before left there.
            session.db.options[QStringLiteral("bank_password")] = from;
            // The counter is cleared and switched on before the clock restarts, so this setup is
            // not timed.
            session.db.statements = 0;
            session.db.recording = true;
            clock.restart();
            const ht::zelmont::BankRekeyResult result = ht::zelmont::changeBankPassword(session.db, to);
            const double change = clock.nsecsElapsed() / 1e9;
            // Switched off before the checks, whose SELECTs go through the same session and would
            // otherwise be counted.
            session.db.recording = false;
            if (result != ht::zelmont::BankRekeyResult::Done)
                throw std::runtime_error("the change did not go through");
            // Both checks run after the two times are taken, and a mismatch throws before those
            // times are stored.
            checkProgramCopy(session, to);
            checkReferenceCopy(raw, to);
            // Exactly 100 statements pass and 101 fail. One statement per row would come to 20,000
            // over the two tables, far beyond the limit.
            if (session.db.statements > kMostStatements)
                throw std::runtime_error("the change sent " + std::to_string(session.db.statements)
                                         + " statements: they grow with the rows");
            referenceSeconds.push_back(reference);
            changeSeconds.push_back(change);
            std::fprintf(stderr, "round %d: server re-encipher %.1f ms, change %.1f ms (%d statements), ratio %.2f\n",
                         round, reference * 1000, change * 1000, session.db.statements, change / reference);
            // Only the change is reported as the benchmark's time; the reference appears as a
            // counter. Counters are overwritten in each round, so the report shows the last one's.
            state.SetIterationTime(change);
            state.counters["reference_ms"] = reference * 1000;
            state.counters["statements"] = session.db.statements;
            state.counters["ratio"] = change / reference;
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    // Reached only when all rounds went through, since the catch above returns. One slow round out
    // of five does not move a median much.
    const double reference = ht::bench::median(referenceSeconds), change = ht::bench::median(changeSeconds);
    std::printf("%d bank rows and %d queued items, median of %zu rounds: server re-encipher %.1f ms, change %.1f ms, "
                "ratio %.2f (at most %.1f)\n",
                kRows, kRows, changeSeconds.size(), reference * 1000, change * 1000, change / reference, kAllowedRatio);
    std::fflush(stdout);
    // A ratio over the limit marks the benchmark as failed even though the changes themselves were
    // correct.
    if (change / reference > kAllowedRatio)
        state.SkipWithError("the change is slower than the server's re-encipher allows");
}

// The fixed count keeps all rounds in one call of the function. If the library searched for a
// count itself, it could call the function again, the fills would double the rows, and the row
// counts would fail.
BENCHMARK(BM_ChangeAgainstTheServersReencipher)->Unit(benchmark::kMillisecond)->Iterations(kRounds)->UseManualTime();

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The status is held back until the reference database has been dropped as well:
    // runOnTestServer is given the name of the main database only.
    const int status = ht::bench::runOnTestServer(&argc, argv, "bank_rekey_bench", "bench_bank_rekey", g_newConnection,
                                                  g_database, makeDatabase);
    try {
        // A failure here is swallowed on purpose, so that tidying up cannot replace the
        // benchmark's own exit status.
        DatabaseTest::dropDatabase(referenceDatabase());
    } catch (const std::exception&) {
    }
    return status;
}
