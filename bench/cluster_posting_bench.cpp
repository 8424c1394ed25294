// Postings per second of clients on one node of a cluster against the same
// clients spread over all its nodes, side by side:
//   one node:  every client connected to node 1;
//   all nodes: client c connected to node c mod n, so the writes come in on
//              every node and each commit is certified against the others'.
// Each client is a program of its own (its own connection, runtime folder and
// connection lock), as on a machine of its own. It posts rent charges and
// payments through the posting export other modules call, each wrapped in the
// whole-transaction retry on a conflict, and says how many it posted, how
// many runs a conflict cost and how many it gave up. Timed: from the "go" to
// the last client's report. The two arrangements alternate within a round, on
// fresh copies of one fixture, so that a busy machine slows both alike; the
// figure is the median of the rounds.
//
// Two variants: each client posting to tenants of its own, and every client
// posting to the same few tenants (each posting locks its tenancy, so on one
// node they wait for each other and on several nodes they conflict at commit).
// After every run, on every node: the books agree (each balance is the sum of
// its ledger rows, each document's lines sum to zero), the ledger holds one
// row per posting that stood, and every node holds the same balances. A
// posting that lost to other clients is only counted; any other failure (a
// problem report), a client that stops without its report, or a box the
// program shows is said as it happens, with the statement and the server's
// error, and a problem report fails the run.
//
// A third variant runs without a cluster, against the single test server:
// the clients, each to tenants of its own, on one server. Clients that share
// no tenant must not meet there: the run fails when any posting is given up
// or more than 1 % of them had to run again.
//
// On loopback on one machine the nodes share the same processors, and every
// commit is certified by all of them: more nodes give the clients more
// servers to write to but no more processors, so expect a ratio below 1.
//
// Run against a test cluster (see scripts/bench, scripts/lib/test-cluster.sh):
//   HT_TEST_CLUSTER_PORTS=... HT_TEST_DB_PORT=... HT_TEST_DB_CNF=.../admin.cnf bin/cluster_posting_bench
// or, for the single-server variant, against a test server alone:
//   HT_TEST_DB_PORT=... HT_TEST_DB_CNF=.../admin.cnf bin/cluster_posting_bench

#include "core/accounting/transactions_exports.h"
#include "core/db/conflict_retry.h"
#include "core/db/dbperm.h"
#include "core/modules/module_loader.h"
#include "core/records/sql_statement.h"
#include "platform/settings_store.h"
#include "tests/support/admin_connection.h"
#include "tests/support/cluster_test.h"
#include "tests/support/database_test.h"
#include "tests/support/other_client.h"
#include "tests/support/recording_stand_in.h"
#include "tests/support/test_modules.h"

#include "bench/bench_schema.h"
#include "bench/bench_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <csignal>
#include <cstdio>
#include <execinfo.h>
#include <iostream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using ht::test::AdminConnection;
using ht::test::DatabaseTest;

constexpr int kRounds = 3;
constexpr int kClients = 6;
constexpr int kPostingsPerClient = 150;
constexpr int kTenantsPerClient = 4;
constexpr int kSharedTenants = 2;
constexpr int kFirstTenant = 1000;
constexpr int kRent = 4, kPayment = 1;
// On one server, of all postings of clients that share no tenant.
constexpr double kAllowedRetries = 0.01;

const char kClientArgument[] = "--post-as-client";

ConnectionObjectFn g_newConnection = nullptr;
QString g_schema;  // the upgraded empty schema the fixture starts from

const std::map<QString, QString> kPostingSettings = {
    {QStringLiteral("IntegratedAccounting"), QStringLiteral("1")},
    {QStringLiteral("2.1_upgrade_date"), QStringLiteral("2020-01-01")},
    {QStringLiteral("end_of_month"), QString()}};

// Every node's client port, node 1 first.
QList<int> clusterPorts()
{
    QList<int> ports;
    for (int node = 1; node <= ht::test::ClusterNodes::nodeCount(); ++node)
        ports << ht::test::ClusterNodes::nodePort(node);
    return ports;
}

// The servers the clients may write to: a cluster's nodes, node 1 first, or the single test server.
QList<int> serverPorts()
{
    const QList<int> nodes = clusterPorts();
    return nodes.size() >= 2 ? nodes : QList<int>{ht::test::TestServer::get().port};
}

bool onCluster() { return clusterPorts().size() >= 2; }

// ---- the client: a process of its own ----

struct ClientOrder {
    int port = 0;
    QString database;
    int firstTenant = 0;
    int tenants = 0;
    int postings = 0;
    int offset = 0;  // where in its tenants the client starts, so shared ones are not taken in step
};

QStringList clientArguments(const ClientOrder& order)
{
    return {QLatin1String(kClientArgument), QString::number(order.port), order.database,
            QString::number(order.firstTenant), QString::number(order.tenants), QString::number(order.postings),
            QString::number(order.offset)};
}

// The program's warnings in a client: each said once with its count at the
// end, so that they neither flood the report nor slow the run. A fatal
// message is said at once: the client stops right after it.
std::map<QString, int> g_warnings;
QMutex g_warningsMutex;

void countWarning(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "cluster_posting_bench client, fatal: %s\n", qPrintable(message));
        std::fflush(stderr);
        return;
    }
    QMutexLocker lock(&g_warningsMutex);
    ++g_warnings[message];
}

void tellWarnings()
{
    QMutexLocker lock(&g_warningsMutex);
    for (const auto& [message, count] : g_warnings)
        std::fprintf(stderr, "cluster_posting_bench client, %d times: %s\n", count, qPrintable(message));
}

// A client that dies says where, on the bench's error channel, before the
// signal takes it: otherwise its end is only a missing report.
void tellCrash(int signal)
{
    static const char said[] = "cluster_posting_bench client: stopped by a signal, where:\n";
    if (::write(STDERR_FILENO, said, sizeof said - 1) < 0)
        return;
    void* frames[64];
    backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void tellCrashes()
{
    for (const int signal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
        std::signal(signal, tellCrash);
}

// Every question the program asks, said as it is asked and answered as the
// bench answers all of them.
void tellPrompts()
{
    ht::PromptService::setHandler([](const ht::PromptRequest& request) {
        std::fprintf(stderr, "cluster_posting_bench client, asked: %s\n", qPrintable(request.text));
        std::fflush(stderr);
        return request.buttons == ht::PromptButtons::YesNo ? int(ht::IDYES) : int(ht::IDOK);
    });
}

// The problem reports the program raised since the last call (a failed
// statement and the server's error), the first few of the client said at
// once; how many. `before`: how many the client had before.
int tellProblemReports(ht::test::RecordingStandIn& reports, int port, int before)
{
    constexpr int kSaid = 5;
    std::vector<RecordedCall>& calls = reports.calls();
    for (size_t i = 0; i < calls.size() && before + int(i) < kSaid; ++i)
        std::fprintf(stderr, "cluster_posting_bench client on port %d, problem report: %s\n", port,
                     qPrintable(calls[i].texts.value(2)));
    std::fflush(stderr);
    const int count = int(calls.size());
    calls.clear();
    return count;
}

// Connects, says "ready", waits for "go", posts, and says what it did:
// "posted <n> retries <n> gave_up <n> reported <n>" (problem reports). The
// process's exit status.
int postAsClient(const QStringList& arguments)
{
    if (arguments.size() != 7)
        return 2;
    ClientOrder order;
    order.port = arguments[1].toInt();
    order.database = arguments[2];
    order.firstTenant = arguments[3].toInt();
    order.tenants = arguments[4].toInt();
    order.postings = arguments[5].toInt();
    order.offset = arguments[6].toInt();
    tellCrashes();
    QTemporaryDir folder;
    ht::bench::isolateRun(folder.path());
    tellPrompts();
    // The problem report's form would need a window: its stand-in records the report instead.
    ht::test::useTestModuleFolder();
    ht::test::RecordingStandIn reports(QStringLiteral("Castova"), QStringLiteral("ht_test_castova"));
    HMODULE connector = nullptr, transactions = nullptr;
    LoadDll(connector, QStringLiteral("connector_mariadb"));
    LoadDll(transactions, QString::fromLatin1(ht::transactions::kModule));
    g_newConnection = ht::resolveExport(connector, ht::kConnectionObject);
    const ExecuteTransactionFn execute = ht::resolveExport(transactions, ht::transactions::kExecuteTransaction);
    if (!g_newConnection || !execute || !reports) {
        std::cerr << "cluster_posting_bench client: the connector, the posting module or the problem report's "
                     "stand-in cannot be loaded\n";
        return 1;
    }
    ht::SettingsStore::writeDword(ht::SettingsStore::optionsKey(), QStringLiteral("FakeUse"), 1);
    ht::SettingsStore::writeDword(ht::SettingsStore::optionsKey(), QStringLiteral("FakePort"), quint32(order.port));
    try {
        ht::bench::BenchSession session(g_newConnection, order.database);
        for (const auto& [key, value] : kPostingSettings)
            session.db.options[key] = value;
        session.db.rights.assign(DBPERM::kRightsCount, 1);
        qInstallMessageHandler(countWarning);
        ht::test::sayReadyAndWaitForGo();
        int posted = 0, retries = 0, gaveUp = 0, reported = 0;
        for (int i = 0; i < order.postings; ++i) {
            TRANSACTION posting;
            posting.TenantID = order.firstTenant + (order.offset + i) % order.tenants;
            posting.Code = posting.system_id = i % 2 ? kPayment : kRent;
            posting.Amount = i % 2 ? 60.0 : 100.0;
            posting.action = ht::transactions::ACTION_ADD;
            posting.Type = QStringLiteral("Cash");
            posting.date = COleDateTime(2026, 6, 1 + i % 28, 0, 0, 0);
            posting.Notes = QStringLiteral("bench");
            int runs = 0;
            const bool saved = ht::retryingConflicts(session.db, [&](ht::TransactionScope&) {
                ++runs;
                TRANSACTION attempt = posting;
                return execute(&session.db, nullptr, &attempt) == 1;
            });
            retries += runs - 1;
            saved ? ++posted : ++gaveUp;
            reported += tellProblemReports(reports, order.port, reported);
        }
        std::printf("posted %d retries %d gave_up %d reported %d\n", posted, retries, gaveUp, reported);
        std::fflush(stdout);
        tellWarnings();
    } catch (const std::exception& e) {
        std::cerr << "cluster_posting_bench client: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

// ---- the benchmark ----

struct RunFigures {
    double seconds = 0;
    int posted = 0;
    int retries = 0;
    int gaveUp = 0;
    double perSecond() const { return seconds > 0 ? posted / seconds : 0; }
};

void makeSchema() { ht::bench::makeUpgradedSchema(g_schema, g_newConnection, kPostingSettings); }

// One property on the accrual basis with its default accounts, and a unit,
// a tenancy and its primary occupant for each tenant any client posts to.
void makeFixture(const QString& database)
{
    DatabaseTest::cloneDatabase(g_schema, database);
    AdminConnection db(database);
    for (const char* table : {"tenanthistory", "tenantinfo", "apts", "buildings", "people", "codes", "companies",
                              "expenseentry", "extraexpenseentry", "deposits", "chartofaccounts"})
        db.exec(ht::sql("DELETE FROM ?", ht::sqlIdentifier(QLatin1String(table))));
    db.exec(ht::bench::sharedChartAccounts(101, 109));
    const int tenants = kClients * kTenantsPerClient;
    db.execAll({
        ht::sql("INSERT INTO companies (ID, Name, cash_accounting) VALUES (1, 'Birch Holdings', 0)"),
        ht::sql("INSERT INTO buildings (ID, Name, CompanyID, rentrecid, otherrecid, lmracctid, rentincomeid, "
                "otherincomeid, bankid, rentcreditid, lmrcreditid, ap_id) VALUES (3, 'Birch Hall', 1, 101, 102, 103, "
                "104, 105, 106, 107, 108, 109)"),
        ht::sql("INSERT INTO codes (ID, Name, PlusMinus, include_late, credit_type, debit_type, ledger_id, system_id) "
                "VALUES (1, 'Payment', -1, -1, 1, 7, 0, 1), (4, 'Rent', 1, 1, 0, 1, 0, 4)"),
        ht::sql("CREATE TEMPORARY TABLE bench_n (n int PRIMARY KEY) ENGINE=MEMORY"),
        ht::sql("INSERT INTO bench_n SELECT a.d + 10 * b.d FROM (SELECT 0 d UNION SELECT 1 UNION SELECT 2 UNION SELECT "
                "3 UNION SELECT 4 UNION SELECT 5 UNION SELECT 6 UNION SELECT 7 UNION SELECT 8 UNION SELECT 9) a, "
                "(SELECT 0 d UNION SELECT 1 UNION SELECT 2 UNION SELECT 3 UNION SELECT 4 UNION SELECT 5 UNION SELECT 6 "
                "UNION SELECT 7 UNION SELECT 8 UNION SELECT 9) b WHERE a.d + 10 * b.d < ?",
                tenants),
        ht::sql("INSERT INTO apts (ID, Name, BuildingID, TenantID, province) SELECT ? + n, CONCAT('U', n), 3, ? + n, 1 "
                "FROM bench_n",
                kFirstTenant, kFirstTenant),
        ht::sql("INSERT INTO tenantinfo (ID, AptID, Balance) SELECT ? + n, ? + n, 0 FROM bench_n", kFirstTenant,
                kFirstTenant),
        ht::sql("INSERT INTO people (ID, TenantID, LastName, FirstName, Type, onlease) SELECT ? + n, ? + n, "
                "CONCAT('Last', n), 'First', 'Primary', 1 FROM bench_n",
                kFirstTenant, kFirstTenant),
    });
}

// Returns once the node on `port` has applied everything the cluster committed before the call.
void syncNode(AdminConnection& on)
{
    if (!onCluster())
        return;
    on.exec(ht::sql("SET SESSION wsrep_sync_wait = 1"));
    on.value(ht::sql("SELECT 1 FROM DUAL"));
}

// What every node must hold alike: each tenancy's balance with its ledger's row count.
QStringList ledgerSummary(AdminConnection& on)
{
    QStringList summary;
    for (const QStringList& row : on.rows(ht::sql(
             "SELECT t.ID, t.Balance, COUNT(h.ID) FROM tenantinfo t LEFT JOIN tenanthistory h ON h.TenantID = t.ID "
             "GROUP BY t.ID, t.Balance ORDER BY t.ID")))
        summary << row.join(QLatin1Char('|'));
    return summary;
}

// On every node: the books agree, the ledger holds one row per posting that
// stood, and the balances are those of node 1. Thrown otherwise.
void requireEveryNodeAgrees(const QString& database, const RunFigures& figures, const char* what)
{
    QStringList first;
    const QList<int> ports = serverPorts();
    for (int node = 1; node <= ports.size(); ++node) {
        const std::string where = std::string(what) + ", node " + std::to_string(node);
        AdminConnection on(database, ports[node - 1]);
        syncNode(on);
        ht::bench::requireBooksAgree(database, where.c_str(), ports[node - 1]);
        const int rows = on.value(ht::sql("SELECT COUNT(*) FROM tenanthistory")).toInt();
        if (rows != figures.posted)
            throw std::runtime_error(where + ": " + std::to_string(rows) + " ledger rows for "
                                     + std::to_string(figures.posted) + " postings the clients were told stood");
        const QStringList summary = ledgerSummary(on);
        if (node == 1)
            first = summary;
        else if (summary != first)
            throw std::runtime_error(where + " holds other balances than node 1:"
                                     + ht::bench::differences(summary, first));
    }
}

// The clients of one run: client c on `ports[c]`, to its own tenants or to the shared ones.
std::vector<ClientOrder> clientOrders(const QString& database, const QList<int>& ports, bool shared)
{
    std::vector<ClientOrder> orders;
    for (int c = 0; c < kClients; ++c) {
        ClientOrder order;
        order.port = ports[c % ports.size()];
        order.database = database;
        order.firstTenant = shared ? kFirstTenant : kFirstTenant + c * kTenantsPerClient;
        order.tenants = shared ? kSharedTenants : kTenantsPerClient;
        order.postings = kPostingsPerClient;
        order.offset = shared ? c : 0;
        orders.push_back(order);
    }
    return orders;
}

// How client `c` ended without its report: still running, stopped by a
// signal, or gone with its exit code; what it said on its error channel is
// in the bench's log above.
std::string whyNoReport(size_t c, const ClientOrder& order, QProcess& client, const QByteArray& output)
{
    std::string why = "client " + std::to_string(c + 1) + " (on port " + std::to_string(order.port) + ") ";
    if (client.state() != QProcess::NotRunning)
        why += "gave no report in 10 minutes";
    else if (client.exitStatus() == QProcess::CrashExit)
        why += "was stopped by a signal";
    else
        why += "ended with exit code " + std::to_string(client.exitCode());
    why += " without a report; it said: \"" + output.trimmed().toStdString() + "\"";
    return why;
}

RunFigures runClients(const std::vector<ClientOrder>& orders)
{
    std::vector<std::unique_ptr<QProcess>> clients;
    for (const ClientOrder& order : orders) {
        auto client = std::make_unique<QProcess>();
        client->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        client->start(QCoreApplication::applicationFilePath(), clientArguments(order));
        clients.push_back(std::move(client));
    }
    for (auto& client : clients)
        if (!ht::test::waitUntilReady(*client).contains("ready\n"))
            throw std::runtime_error("a client did not connect");
    QElapsedTimer clock;
    clock.start();
    // A process's input is sent only while it is waited on: each is sent now,
    // or the clients would start one after another.
    for (auto& client : clients) {
        client->write("go\n");
        if (!client->waitForBytesWritten(60000))
            throw std::runtime_error("a client was not told to start");
    }
    RunFigures figures;
    static const QRegularExpression said(
        QStringLiteral("posted (\\d+) retries (\\d+) gave_up (\\d+) reported (\\d+)\n"));
    std::vector<QRegularExpressionMatch> reports;
    for (size_t c = 0; c < clients.size(); ++c) {
        QProcess& client = *clients[c];
        QByteArray output;
        QRegularExpressionMatch report;
        while (!(report = said.match(QString::fromLatin1(output))).hasMatch() && client.waitForReadyRead(600000))
            output += client.readAllStandardOutput();
        if (!report.hasMatch()) {
            client.waitForFinished(1000);
            throw std::runtime_error(whyNoReport(c, orders[c], client, output));
        }
        reports.push_back(report);
    }
    figures.seconds = double(clock.nsecsElapsed()) / 1e9;
    int reported = 0;
    for (size_t c = 0; c < clients.size(); ++c) {
        clients[c]->waitForFinished(60000);
        if (clients[c]->exitStatus() != QProcess::NormalExit || clients[c]->exitCode() != 0)
            throw std::runtime_error("client " + std::to_string(c + 1) + " failed after its report");
        figures.posted += reports[c].captured(1).toInt();
        figures.retries += reports[c].captured(2).toInt();
        figures.gaveUp += reports[c].captured(3).toInt();
        reported += reports[c].captured(4).toInt();
    }
    // A posting that lost to other clients is told as such; a problem report
    // is a failure of another kind, said above by the client that met it.
    if (reported > 0)
        throw std::runtime_error(std::to_string(reported) + " problem reports");
    return figures;
}

// Each arrangement posts into a fresh copy of the fixture, whose ledger table
// no node has opened yet, where an office's server has had it open since it
// started. Opened now on every node, by as many statements at once as the
// clients can run (each reads it twice), the table's first opens stay out of
// the race: MariaDB under Galera keeps a ledger table whose triggers were being
// read when the cluster aborted the statement, and every later write to it on
// that node then fails with error 1710 or 1711 until the table is flushed.
void openLedgerOnEveryNode(const QString& database)
{
    std::vector<std::thread> sessions;
    std::vector<std::string> failures(size_t(serverPorts().size()) * 2 * kClients);
    size_t slot = 0;
    for (const int port : serverPorts())
        for (int s = 0; s < 2 * kClients; ++s, ++slot)
            sessions.emplace_back([&database, port, &failure = failures[slot]] {
                try {
                    AdminConnection on(database, port);
                    on.value(ht::sql("SELECT SLEEP(1) + (SELECT COUNT(*) FROM tenanthistory) "
                                     "+ (SELECT COUNT(*) FROM tenanthistory)"));
                } catch (const std::exception& e) {
                    failure = e.what();
                }
            });
    for (std::thread& session : sessions)
        session.join();
    for (const std::string& failure : failures)
        if (!failure.empty())
            throw std::runtime_error("the ledger table could not be opened: " + failure);
}

// One arrangement on a fresh copy of the fixture, checked on every node.
RunFigures runArrangement(const QString& base, const QString& database, const QList<int>& ports, bool shared,
                          const char* what)
{
    DatabaseTest::cloneDatabase(base, database);
    for (const int port : serverPorts()) {
        AdminConnection on(database, port);
        syncNode(on);
    }
    openLedgerOnEveryNode(database);
    const RunFigures figures = runClients(clientOrders(database, ports, shared));
    requireEveryNodeAgrees(database, figures, what);
    return figures;
}

std::string describe(const RunFigures& figures)
{
    char text[160];
    std::snprintf(text, sizeof text, "%.0f postings/s (%d posted, %d retries, %d gave up)", figures.perSecond(),
                  figures.posted, figures.retries, figures.gaveUp);
    return text;
}

void BM_PostingsOnOneNodeAgainstAllNodes(benchmark::State& state)
{
    const bool shared = state.range(0) != 0;
    const qint64 pid = QCoreApplication::applicationPid();
    const QString base = QStringLiteral("bench_posting_base_%1").arg(pid);
    const QString forOne = QStringLiteral("bench_posting_one_%1").arg(pid);
    const QString forAll = QStringLiteral("bench_posting_all_%1").arg(pid);
    const QList<int> all = clusterPorts();
    const QList<int> one{all.front()};
    std::vector<double> onePerSecond, allPerSecond;
    int oneRetries = 0, allRetries = 0, oneGaveUp = 0, allGaveUp = 0;
    try {
        makeFixture(base);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    for (auto _ : state) {
        try {
            // Which goes first changes each round.
            RunFigures onOne, onAll;
            if (onePerSecond.size() % 2) {
                onAll = runArrangement(base, forAll, all, shared, "all nodes");
                onOne = runArrangement(base, forOne, one, shared, "one node");
            } else {
                onOne = runArrangement(base, forOne, one, shared, "one node");
                onAll = runArrangement(base, forAll, all, shared, "all nodes");
            }
            onePerSecond.push_back(onOne.perSecond());
            allPerSecond.push_back(onAll.perSecond());
            oneRetries += onOne.retries;
            allRetries += onAll.retries;
            oneGaveUp += onOne.gaveUp;
            allGaveUp += onAll.gaveUp;
            std::fprintf(stderr, "round %zu: one node %s, %d nodes %s, ratio %.2f\n", onePerSecond.size(),
                         describe(onOne).c_str(), int(all.size()), describe(onAll).c_str(),
                         onAll.perSecond() / onOne.perSecond());
            state.SetIterationTime(onAll.seconds);
            state.counters["one_node_per_s"] = onOne.perSecond();
            state.counters["all_nodes_per_s"] = onAll.perSecond();
            state.counters["ratio"] = onAll.perSecond() / onOne.perSecond();
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
    }
    if (!onePerSecond.empty()) {
        const double onOne = ht::bench::median(onePerSecond), onAll = ht::bench::median(allPerSecond);
        std::printf("%d clients of %d postings, %s, median of %zu rounds: one node %.0f postings/s (%d retries, %d "
                    "gave up), %d nodes %.0f postings/s (%d retries, %d gave up), ratio %d nodes / one node %.2f\n",
                    kClients, kPostingsPerClient, shared ? "all to the same 2 tenants" : "each to tenants of its own",
                    onePerSecond.size(), onOne, oneRetries, oneGaveUp, int(all.size()), onAll, allRetries,
                    allGaveUp, int(all.size()), onAll / onOne);
        std::fflush(stdout);
    }
    for (const QString& database : {base, forOne, forAll})
        DatabaseTest::dropDatabase(database);
}

// Clients with tenants of their own on the single test server: none may give
// up, and runs again on a deadlock or lock wait stay under kAllowedRetries.
void BM_PostingsOnOneServer(benchmark::State& state)
{
    const qint64 pid = QCoreApplication::applicationPid();
    const QString base = QStringLiteral("bench_posting_base_%1").arg(pid);
    const QString database = QStringLiteral("bench_posting_one_%1").arg(pid);
    const QList<int> one{serverPorts().front()};
    std::vector<double> perSecond;
    int posted = 0, retries = 0, gaveUp = 0;
    try {
        makeFixture(base);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    for (auto _ : state) {
        try {
            const RunFigures run = runArrangement(base, database, one, false, "one server");
            perSecond.push_back(run.perSecond());
            posted += run.posted;
            retries += run.retries;
            gaveUp += run.gaveUp;
            std::fprintf(stderr, "round %zu: one server %s\n", perSecond.size(), describe(run).c_str());
            state.SetIterationTime(run.seconds);
            state.counters["per_s"] = run.perSecond();
            state.counters["retries"] = run.retries;
            state.counters["gave_up"] = run.gaveUp;
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
    }
    for (const QString& name : {base, database})
        DatabaseTest::dropDatabase(name);
    if (perSecond.empty())
        return;
    const int postings = posted + gaveUp;
    const double retried = postings > 0 ? double(retries) / postings : 0;
    std::printf("%d clients of %d postings, each to tenants of its own, on one server, %zu rounds: median %.0f "
                "postings/s, %d retries of %d postings (%.2f %%, at most %.0f %%), %d gave up (none allowed)\n",
                kClients, kPostingsPerClient, perSecond.size(), ht::bench::median(perSecond), retries, postings,
                retried * 100, kAllowedRetries * 100, gaveUp);
    std::fflush(stdout);
    if (gaveUp > 0 || retried > kAllowedRetries)
        state.SkipWithError("clients that share no tenant met on one server");
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.value(0) == QLatin1String(kClientArgument))
        return postAsClient(arguments);
    // Without a cluster the clients meet on the single test server only.
    if (onCluster())
        benchmark::RegisterBenchmark("BM_PostingsOnOneNodeAgainstAllNodes", BM_PostingsOnOneNodeAgainstAllNodes)
            ->ArgName("shared")
            ->Arg(0)
            ->Arg(1)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(kRounds)
            ->UseManualTime();
    else
        benchmark::RegisterBenchmark("BM_PostingsOnOneServer", BM_PostingsOnOneServer)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(kRounds)
            ->UseManualTime();
    return ht::bench::runOnTestServer(&argc, argv, "cluster_posting_bench", "bench_posting_schema", g_newConnection,
                                      g_schema, makeSchema);
}
