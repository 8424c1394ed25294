// The report data server's answer to a large statement against the same
// statement through the mariadb command-line client writing XML, side by side:
//   server:    ReportDataClient's request, from the command to the dataset's
//              last byte (the session's statement, the dataset built, sent in
//              chunks and read back);
//   reference: `mariadb --xml -e <statement>`, from its start to its output's end.
// 50,000 rows of mixed types (numbers, decimals, dates, moments, text with
// Cyrillic letters, NULLs). The two alternate within a round, so that a busy
// machine slows both alike; each round checks that both give every row.
//
// Run by scripts/bench, or against a test server (see scripts/test):
//   HT_TEST_DB_PORT=... HT_TEST_DB_CNF=.../admin.cnf bin/report_server_bench

#include "core/records/sql_statement.h"
#include "modules/Reports/client/report_data_client.h"
#include "modules/Reports/server/report_server.h"
#include "tests/support/admin_connection.h"

#include "bench/bench_schema.h"
#include "bench/bench_support.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

using ht::test::AdminConnection;

constexpr int kRows = 50000;
constexpr int kRounds = 7;
constexpr double kAllowedRatio = 2.0;

ConnectionObjectFn g_newConnection = nullptr;
QString g_database;

const ht::SqlFragment kStatement =
    ht::sql("SELECT ID, Name, Amount, Day, Stamp, Ratio, Flag, Note FROM report_rows ORDER BY ID");

void makeRows()
{
    ht::bench::makeUpgradedSchema(g_database, g_newConnection);
    AdminConnection db(g_database);
    db.execAll({
        ht::sql("CREATE TABLE report_rows (ID int NOT NULL PRIMARY KEY, Name varchar(60) NOT NULL, Amount "
                "decimal(12,2) NOT NULL, Day date NOT NULL, Stamp datetime, Ratio double NOT NULL, Flag tinyint NOT "
                "NULL, Note text) DEFAULT CHARSET=utf8mb4"),
        ht::sql("INSERT INTO report_rows SELECT seq, CONCAT('Квартира ', seq, ' Birch Lane'), seq * 1.25, '2024-01-01' "
                "+ INTERVAL seq % 700 DAY, IF(seq % 7 = 0, NULL, '2024-01-01 08:30:00' + INTERVAL seq MINUTE), seq / "
                "3, seq % 2, IF(seq % 10 = 0, NULL, CONCAT('note ', seq)) FROM seq_1_to_?",
                kRows),
    });
}

// The statement through the command-line client; its XML output.
QByteArray referenceRun()
{
    QProcess client;
    client.start(QStringLiteral("mariadb"),
                 {QStringLiteral("--defaults-extra-file=") + qEnvironmentVariable("HT_TEST_DB_CNF"),
                  QStringLiteral("--xml"), QStringLiteral("-e"), kStatement, g_database});
    if (!client.waitForFinished(120000) || client.exitCode() != 0)
        throw std::runtime_error("mariadb --xml failed: " + client.readAllStandardError().toStdString());
    return client.readAllStandardOutput();
}

void BM_ServerAgainstTheCommandLineClient(benchmark::State& state)
{
    std::vector<double> serverSeconds, referenceSeconds;
    try {
        ht::bench::BenchSession session(g_newConnection, g_database);
        session.db.options[QStringLiteral("use_last_query")] = QStringLiteral("0");
        ht::SettingsStore::writeDword(ht::SettingsStore::optionsKey(), ht::reports::CReportSocket::portSetting(), 0);
        ht::reports::CReportSocket server;
        if (!server.start())
            throw std::runtime_error("the report server does not listen");
        server.setSession(&session.db);
        ReportDataClient client;
        if (!client.connectTo(QStringLiteral("127.0.0.1"), server.serverPort(), server.issueToken()))
            throw std::runtime_error("the client was not admitted");
        const QByteArray rows = QStringLiteral("<dataset rows='%1' version='2' columns='8'>").arg(kRows).toUtf8();

        for (auto _ : state) {
            QElapsedTimer clock;
            clock.start();
            const QByteArray reference = referenceRun();
            const double referenceTime = clock.nsecsElapsed() / 1e9;
            clock.restart();
            const std::optional<QByteArray> reply = client.requestBytes(kStatement, 120000);
            const double serverTime = clock.nsecsElapsed() / 1e9;
            if (reference.count("<row>") != kRows)
                throw std::runtime_error("mariadb --xml did not give every row");
            if (!reply || !reply->contains(rows) || reply->count("  <data>") != kRows)
                throw std::runtime_error("the server's dataset does not hold every row");
            referenceSeconds.push_back(referenceTime);
            serverSeconds.push_back(serverTime);
            std::fprintf(stderr, "round %zu: mariadb --xml %.0f ms (%lld bytes), server %.0f ms (%lld bytes), ratio %.2f\n",
                         serverSeconds.size(), referenceTime * 1000, (long long)reference.size(), serverTime * 1000,
                         (long long)reply->size(), serverTime / referenceTime);
            state.SetIterationTime(serverTime);
            state.counters["reference_ms"] = referenceTime * 1000;
            state.counters["ratio"] = serverTime / referenceTime;
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    const double reference = ht::bench::median(referenceSeconds), server = ht::bench::median(serverSeconds);
    std::printf("%d rows, median of %zu rounds: mariadb --xml %.0f ms, server %.0f ms, ratio %.2f (at most %.1f)\n",
                kRows, serverSeconds.size(), reference * 1000, server * 1000, server / reference, kAllowedRatio);
    std::fflush(stdout);
    if (server / reference > kAllowedRatio)
        state.SkipWithError("the report server is slower than the command-line client allows");
}

BENCHMARK(BM_ServerAgainstTheCommandLineClient)->Unit(benchmark::kMillisecond)->Iterations(kRounds)->UseManualTime();

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return ht::bench::runOnTestServer(&argc, argv, "report_server_bench", "bench_report_server", g_newConnection,
                                      g_database, makeRows);
}
