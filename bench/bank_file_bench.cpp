// A bank file of 10,000 queued items, side by side:
//   program:   the submission's load of the queue (each counterparty detail
//              opened under the bank password, sorted in the program) and
//              the bank file writer, to a file;
//   reference: one SELECT through the bare client library over a copy of the
//              queue that holds the details plain, building every segment of
//              the second installed format by CONCAT, LPAD and RPAD; heads,
//              fill and trailer added around them, to a file.
// Half the items are tenant debits already posted (kind 3), half direct
// deposits; they settle to three accounts of the office. Each round checks
// that both files hold the same bytes before its times count; between rounds
// the items are queued again.
//
// Run by scripts/bench, or against a test server (see scripts/test):
//   HT_TEST_DB_PORT=... HT_TEST_DB_CNF=.../admin.cnf bin/bank_file_bench

#include "core/crypto/bank_field_cipher.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "modules/Zelmont/submission/banking_queue.h"
#include "modules/Zelmont/writer/bank_file_writer.h"
#include "tests/support/admin_connection.h"

#include "bench/bench_schema.h"
#include "bench/bench_support.h"
#include "bench/raw_connection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <mysql.h>
#include <vector>

namespace {

using ht::test::AdminConnection;
using ht::test::DatabaseTest;

// The seeding SQL splits the kinds at a literal 5000, so half debits and half deposits holds only
// while this stays 10,000.
constexpr int kItems = 10000;
constexpr int kRounds = 5;
constexpr double kAllowedRatio = 2.0;
// The SQL in makeDatabase and in the reference's SELECT spells this company as a literal 3, so the
// value has to change in all of those places together.
constexpr int kCompany = 3;
constexpr int kFormat = 2;
// One above the batch '11' seeded for the company. Both sides print it as 0012 in the record
// heads.
constexpr int kBatch = 12;
const QString kPassword = QStringLiteral("bench password");
// The order matters: an account's place here is its two-digit number at the end of a segment and
// its slot in the file head, so 88990011 is 02 in both.
const QStringList kOwnAccounts{QStringLiteral("4455667"), QStringLiteral("88990011"), QStringLiteral("123456789")};

// The company's own accounts as a list of texts, in their order.
ht::SqlFragment ownAccountList()
{
    // Every account becomes a quoted SQL text, so one placeholder widens into several arguments:
    // ELT(n, ?) turns into ELT(n, '4455667', '88990011', '123456789'). A single joined string
    // would count as one argument.
    std::vector<ht::SqlFragment> accounts;
    for (const QString& account : kOwnAccounts)
        accounts.push_back(ht::sqlText(account));
    return ht::joined(accounts, ", ");
}

// Null until main hands it to runOnTestServer together with g_database. makeDatabase and the
// benchmark read both, so neither may be used during static initialization.
ConnectionObjectFn g_newConnection = nullptr;
QString g_database;

void makeDatabase()
{
    // The schema is built under a name of its own, cloned to the database the benchmark uses, and
    // then dropped, so only the clone is left behind.
    const QString schema = g_database + QStringLiteral("_schema");
    ht::bench::makeUpgradedSchema(schema, g_newConnection);
    DatabaseTest::cloneDatabase(schema, g_database);
    DatabaseTest::dropDatabase(schema);
    AdminConnection db(g_database);
    db.exec(ht::sql("DELETE FROM direct_banking"));
    // The reference's SELECT and heads repeat Birch, Birch Holdings Ltd, 555 and 00310 as
    // literals. A change to this row has to be made there too, or the two files differ.
    db.exec(ht::sql("INSERT INTO companies_direct_bankings (company_id, customerno, short_name, long_name, "
                    "data_centre, batch) VALUES (3, '555', 'Birch', 'Birch Holdings Ltd', '00310', '11')"));
    // The items, plain, in a copy the reference reads; the queue holds them sealed.
    db.exec(ht::sql("CREATE TABLE direct_banking_plain LIKE direct_banking"));
    // All values follow from seq, so each run seeds the same items. For seq 1: kind 3, amount 10 +
    // 7919 / 100 = 89.19, posted 2014-12-02, institution 001, branch 00001, account 770000001,
    // name Tenant 00001, settling to 4455667. The number in the name is zero-padded, so sorting by
    // name follows seq within a kind. The last placeholder completes a table name, seq_1_to_10000,
    // which MariaDB's sequence engine serves.
    db.exec(ht::sql(
        "INSERT INTO direct_banking_plain (id, recordtype, recordid, amount, post_date, cust_institution, cust_branch, "
        "cust_account, name, ref_id, institution, branch, account, sundry, company_id) SELECT seq, IF(seq <= 5000, 3, "
        "1), seq, ROUND(10 + (seq * 7919 % 100000) / 100, 2), '2014-12-01' + INTERVAL seq % 28 DAY, LPAD(seq % 999, 3, "
        "'0'), LPAD(seq % 99999, 5, '0'), CONCAT('77', LPAD(seq, 7, '0')), CONCAT(IF(seq <= 5000, 'Tenant ', 'Payee "
        "'), LPAD(seq, 5, '0')), CONCAT('Unit ', seq), '002', '00011', ELT((seq - 1) % 3 + 1, ?), 'Rent Payment', 3 "
        "FROM seq_1_to_?",
        ownAccountList(), kItems));
    // SELECT * fits because the copy was made with LIKE and has the same columns in the same
    // order. The ids carry over too, so ties in name would break alike on both sides.
    db.exec(ht::sql("INSERT INTO direct_banking SELECT * FROM direct_banking_plain"));
}

// The queue's counterparty details sealed as the program stores them.
void sealQueue(DBPERM& session)
{
    // This must use the password that throughTheProgram opens the queue with, or the details would
    // not come back as the plain copy holds them.
    const CBankFieldCipher cipher(session, kPassword);
    CResultSet rows = session.MakeResultSet(
        ht::sql("SELECT id, name, cust_institution, cust_branch, cust_account FROM direct_banking ORDER BY id"));
    // One transaction spans all 10,000 updates, with a single commit after the loop.
    ht::TransactionScope scope(session);
    for (CRow row = rows.GetNextRow(); row; row = rows.GetNextRow()) {
        // The slots follow the SELECT after its id: name, institution, branch, account. The UPDATE
        // binds them in that same order.
        std::array<QString, 4> sealed;
        for (int c = 0; c < 4; ++c)
            sealed[size_t(c)] = *cipher.encipher(row(c + 1).str(), ht::zelmont::kQueuedFieldWidth);
        if (!scope.run(ht::sql("UPDATE direct_banking SET name = ?, cust_institution = ?, cust_branch = ?, "
                               "cust_account = ? WHERE id = ?",
                               sealed[0], sealed[1], sealed[2], sealed[3], row(0).intVal())))
            throw std::runtime_error("the queue could not be sealed");
    }
    if (!scope.commit())
        throw std::runtime_error("the queue could not be sealed");
}

QByteArray readFile(const QString& path)
{
    // A file that cannot be opened reads as empty. The comparison in the benchmark then reports it
    // as a difference at byte 0, since the reference is not empty.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The program: the queue loaded and opened, every item ticked, the writer to a file.
QByteArray throughTheProgram(DBPERM& session, const QString& path)
{
    // The cipher is made inside the timed call, so setting it up counts against the program in
    // each round.
    const CBankFieldCipher cipher(session, kPassword);
    ht::zelmont::BankFileRun run;
    run.items = ht::zelmont::loadQueue(session, cipher, kCompany, ht::zelmont::QueueShow::All);
    run.formatId = kFormat;
    run.companyId = kCompany;
    run.batchText = QString::number(kBatch);
    run.customerText = QStringLiteral("555");
    run.path = path;
    ht::zelmont::BankFileWriter writer(session, nullptr);
    // The fixed date keeps the file the same on any day. 3 December 2014 is day 337 of the year,
    // which the reference writes as 014337.
    if (writer.WriteBankFile(run, COleDateTime(2014, 12, 3, 0, 0, 0)) != ht::zelmont::BankFileWriter::Outcome::Written)
        throw std::runtime_error("the writer failed: " + writer.message().toStdString());
    // The bytes come back from the disk, so the comparison covers what was really written. This
    // read is part of the program's time.
    return readFile(path);
}

struct RawClient : ht::bench::RawConnection {
    RawClient() : RawConnection(g_database) {}
    void exec(const QByteArray& statement)
    {
        // The length is passed along, so the text is not cut at a zero byte. A failure throws, and
        // the benchmark's catch turns it into a failed run.
        if (mysql_real_query(mysql, statement.constData(), (unsigned long)statement.size()) != 0)
            throw std::runtime_error(std::string("the statement failed: ") + mysql_error(mysql));
    }
};

// The reference: the segments from one SELECT, the records around them here.
QByteArray throughTheClient(RawClient& raw, const QString& path)
{
    // Three columns come back: the debit flag, the amount in cents and a finished segment of 240
    // characters. Seq 1 gives 450, then 0000008919 for 89.19, then 0, 14 and 336 for 2 December,
    // then 0001 for institution 001. Debits sort first, which the record numbering below relies
    // on.
    raw.exec(
        ht::sql(
            "SELECT recordtype IN (0, 3), ROUND(ABS(amount) * 100), CONCAT(IF(recordtype IN (0, 3), '450', '260'), "
            "LPAD(ROUND(ABS(amount) * 100), 10, '0'), '0', DATE_FORMAT(post_date, '%y'), LPAD(DAYOFYEAR(post_date), 3, "
            "'0'), RPAD(IF(CHAR_LENGTH(TRIM(cust_institution)) = 3, CONCAT('0', TRIM(cust_institution)), "
            "TRIM(cust_institution)), 4, ' '), RPAD(cust_branch, 5, ' '), LPAD(cust_account, 12, ' '), REPEAT('0', "
            "25), RPAD('Birch', 15, ' '), RPAD(name, 30, ' '), RPAD('Birch Holdings Ltd', 30, ' '), RPAD('555', 10, ' "
            "'), RPAD(ref_id, 19, ' '), RPAD(IF(CHAR_LENGTH(institution) = 3, CONCAT('0', institution), institution), "
            "4, ' '), RPAD(branch, 5, ' '), LPAD(account, 12, ' '), RPAD(sundry, 15, ' '), REPEAT(' ', 22), "
            "ELT(FIELD(account, ?), '01', '02', '03'), REPEAT('0', 11)) FROM direct_banking_plain WHERE batch_id = 0 "
            "AND company_id = 3 ORDER BY recordtype IN (0, 3) DESC, name, id",
            ownAccountList())
            .toString()
            .toUtf8());
    MYSQL_RES* result = mysql_store_result(raw.mysql);
    QByteArray debits, credits;
    long long debitCents = 0, creditCents = 0;
    // The head is record 1, so the bodies count on from 2. The 5,000 debits fill records 2 to 835,
    // the 5,000 deposits 836 to 1669, and the trailer is 1670.
    int debitCount = 0, creditCount = 0, record = 2;
    const QByteArray head = "555       " + QByteArray::number(kBatch).rightJustified(4, '0');
    while (MYSQL_ROW row = mysql_fetch_row(result)) {
        const bool debit = row[0][0] == '1';
        QByteArray& body = debit ? debits : credits;
        int& count = debit ? debitCount : creditCount;
        (debit ? debitCents : creditCents) += QByteArray(row[1]).toLongLong();
        // Six segments share a record, so a new one opens at items 0, 6, 12 and so on. CRLF,
        // letter, number and head take 26 bytes, 24 of them after the line break, and 24 + 6 * 240
        // makes a record of 1,464.
        if (count % 6 == 0)
            body += QByteArray("\r\n") + (debit ? "D" : "C") + QByteArray::number(record++).rightJustified(9, '0') + head;
        ++count;
        body += row[2];
    }
    mysql_free_result(result);
    // Blank segments bring the last record of each kind to full length: 5000 % 6 = 2, so four
    // blanks, or 960 bytes. When the items divide evenly nothing is added, as a full record needs
    // no fill.
    for (auto [body, count] : {std::pair{&debits, debitCount}, std::pair{&credits, creditCount}})
        if (count % 6 != 0)
            *body += QByteArray(240 * (6 - count % 6), ' ');
    // Ten slots of 21 bytes: three accounts, then seven blank. The 7 here and the 03 in the head
    // both depend on the number of own accounts.
    QByteArray settle;
    for (const QString& account : kOwnAccounts)
        settle += "000200011" + account.toLatin1().rightJustified(12, ' ');
    settle += QByteArray(21 * 7, ' ');
    QByteArray file = "A000000001" + head + "014337" + "00310" + QByteArray(1213, ' ') + "0001" + "03" + settle;
    // The trailer carries cents and counts for debits, then for credits. Its blanks bring it to
    // the same 1,464 bytes as the other records.
    file += debits + credits + "\r\nZ" + QByteArray::number(record).rightJustified(9, '0') + head
        + QByteArray::number(debitCents).rightJustified(14, '0') + QByteArray::number(debitCount).rightJustified(8, '0')
        + QByteArray::number(creditCents).rightJustified(14, '0') + QByteArray::number(creditCount).rightJustified(8, '0')
        + QByteArray(1396, ' ');
    // The reference also pays for writing a file, so that cost is on both sides of the ratio.
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size())
        throw std::runtime_error("the reference's file could not be written");
    return file;
}

void BM_BankFileAgainstOneSelect(benchmark::State& state)
{
    std::vector<double> programSeconds, referenceSeconds;
    try {
        // The connections live inside the try block, so a failure to connect is reported as a
        // failed benchmark too.
        ht::bench::BenchSession session(g_newConnection, g_database);
        session.db.options[QStringLiteral("bank_password")] = kPassword;
        // Sealing happens once, ahead of the rounds and outside both times. A second pass would
        // seal what is already sealed.
        sealQueue(session.db);
        RawClient raw;
        QTemporaryDir folder;
        for (auto _ : state) {
            // Only the program works on this table; the reference reads the plain copy, whose
            // batch_id stays as seeded. The reset runs before the clock starts.
            raw.exec("UPDATE direct_banking SET batch_id = 0");
            QElapsedTimer clock;
            clock.start();
            const QByteArray reference = throughTheClient(raw, folder.filePath(QStringLiteral("reference.CPA")));
            const double referenceTime = clock.nsecsElapsed() / 1e9;
            clock.restart();
            const QByteArray program = throughTheProgram(session.db, folder.filePath(QStringLiteral("program.CPA")));
            const double programTime = clock.nsecsElapsed() / 1e9;
            if (program != reference) {
                // Finds the first differing byte, or the end of the shorter file if one is a
                // prefix of the other. The message then shows 80 bytes from 20 before that point,
                // or from the start when the point lies nearer than that.
                qsizetype at = 0;
                while (at < program.size() && at < reference.size() && program[at] == reference[at])
                    ++at;
                throw std::runtime_error(QStringLiteral("the files differ from byte %1 (%2 and %3 bytes):\n  program:   "
                                                        "%4\n  reference: %5")
                                             .arg(at)
                                             .arg(program.size())
                                             .arg(reference.size())
                                             .arg(QString::fromLatin1(program.mid(std::max<qsizetype>(0, at - 20), 80)),
                                                  QString::fromLatin1(reference.mid(std::max<qsizetype>(0, at - 20), 80)))
                                             .toStdString());
            }
            // Times are kept only after the bytes matched, so the medians hold checked rounds
            // alone.
            referenceSeconds.push_back(referenceTime);
            programSeconds.push_back(programTime);
            std::fprintf(stderr, "round %zu: one SELECT %.1f ms, program %.1f ms, ratio %.2f\n", programSeconds.size(),
                         referenceTime * 1000, programTime * 1000, programTime / referenceTime);
            state.SetIterationTime(programTime);
            // Counters are overwritten in each round, so the report shows those of the last one.
            // The medians are printed separately below.
            state.counters["reference_ms"] = referenceTime * 1000;
            state.counters["ratio"] = programTime / referenceTime;
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    const double reference = ht::bench::median(referenceSeconds), program = ht::bench::median(programSeconds);
    std::printf("%d items, median of %zu rounds: one SELECT %.1f ms, program %.1f ms, ratio %.2f (at most %.1f)\n",
                kItems, programSeconds.size(), reference * 1000, program * 1000, program / reference, kAllowedRatio);
    std::fflush(stdout);
    if (program / reference > kAllowedRatio)
        state.SkipWithError("the program is slower than its reference allows");
}

// The fixed count makes the library run all five rounds in one call. Left to find a count itself,
// it could call the function repeatedly, and sealQueue would run again on a sealed queue. Manual
// time makes the reported figure the program's alone.
BENCHMARK(BM_BankFileAgainstOneSelect)->Unit(benchmark::kMillisecond)->Iterations(kRounds)->UseManualTime();

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return ht::bench::runOnTestServer(&argc, argv, "bank_file_bench", "bench_bank_file", g_newConnection, g_database,
                                      makeDatabase);
}
