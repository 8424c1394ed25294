// Reading a large SELECT through the session against the bare client library,
// over a 100,000-row, 8-column table, side by side in one run:
//   BM_RawConnectorC         the Connector/C store-and-fetch loop touching each value's bytes
//   BM_RawConnectorCText     the same loop decoding each value into a QString, the floor for text
//   BM_SessionMakeResultSet  DBPERM::MakeResultSet, compared with the bytes-only loop
//   BM_SessionReadEveryValue MakeResultSet plus every value read as text through CRow/CValue,
//                            compared with the decoding loop
// Prints each ratio (medians of the repetitions).
//
// Run by scripts/bench, or against a test server (see scripts/test):
//   HT_TEST_DB_PORT=... HT_TEST_DB_CNF=.../admin.cnf bin/result_set_bench

#include "core/db/dbperm.h"
#include "core/modules/module_loader.h"
#include "core/records/sql_statement.h"
#include "platform/prompt_service.h"
#include "platform/settings_store.h"
#include "tests/support/admin_connection.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <iostream>
#include <map>
#include <memory>
#include <mysql.h>

namespace {

using ht::test::AdminConnection;
using ht::test::TestServer;

constexpr int kRows = 100000;
const ht::SqlFragment kSelect = ht::sql("SELECT ID, Name, City, Amount, Rate, Since, Note, Flag FROM bench_rows");

QString g_database;
std::unique_ptr<ConnectionDB> g_connection;
std::unique_ptr<DBPERM> g_session;
MYSQL* g_raw = nullptr;
int g_prompts = 0;

void createTable()
{
    AdminConnection admin;
    admin.exec(ht::sql("DROP DATABASE IF EXISTS ?", ht::sqlIdentifier(g_database)));
    admin.exec(ht::sql("CREATE DATABASE ? CHARACTER SET utf8mb4", ht::sqlIdentifier(g_database)));
    AdminConnection db(g_database);
    // The session reads the user's permissions when it connects.
    db.exec(ht::sql("CREATE TABLE listperms (ID int NOT NULL AUTO_INCREMENT PRIMARY KEY, UserName varchar(80) NOT NULL "
                    "DEFAULT '', TableID int NOT NULL DEFAULT 0, RecordID int NOT NULL DEFAULT 0)"));
    db.exec(ht::sql("CREATE TABLE permissions (UserName varchar(80) NOT NULL DEFAULT '', FunctionID int NOT NULL "
                    "DEFAULT 0)"));
    db.exec(ht::sql("CREATE TABLE bench_rows (ID int NOT NULL PRIMARY KEY, Name varchar(40), City varchar(40), Amount "
                    "decimal(10,2), Rate double, Since date, Note text NULL, Flag tinyint)"));
    db.exec(ht::sql("INSERT INTO bench_rows SELECT seq, CONCAT('Tenant number ', seq), ELT(1 + seq % 3, 'Montréal', "
                    "'Trois-Rivières', 'Toronto'), seq * 1.25, seq / 7, '2024-01-01' + INTERVAL seq % 365 DAY, IF(seq "
                    "% 4 = 0, NULL, CONCAT('Note ', seq)), seq % 2 FROM seq_1_to_?",
                    kRows));
}

std::unique_ptr<ConnectionDB> loadConnector()
{
    HMODULE library = nullptr;
    LoadDll(library, QStringLiteral("connector_mariadb"));
    const ConnectionObjectFn make = ht::resolveExport(library, ht::kConnectionObject);
    if (!make)
        throw std::runtime_error("cannot load connector_mariadb.so");
    return std::unique_ptr<ConnectionDB>(make());
}

void connectSession()
{
    const TestServer& s = TestServer::get();
    // The session connects to port 3306 unless the settings say otherwise.
    ht::SettingsStore::writeDword(ht::SettingsStore::optionsKey(), QStringLiteral("FakeUse"), 1);
    ht::SettingsStore::writeDword(ht::SettingsStore::optionsKey(), QStringLiteral("FakePort"), quint32(s.port));
    g_connection = loadConnector();
    g_session = std::make_unique<DBPERM>();
    g_session->connection = g_connection.get();
    if (const int code = g_session->Connect(s.host, s.user, s.password, g_database))
        throw std::runtime_error("the session did not connect: " + std::to_string(code) + " "
                                 + g_session->LastErrorMessage().toStdString());
    // Every iteration runs the statement again instead of reusing the last result.
    g_session->options.insert(QStringLiteral("use_last_query"), QStringLiteral("0"));
}

void connectRaw()
{
    const TestServer& s = TestServer::get();
    g_raw = mysql_init(nullptr);
    mysql_optionsv(g_raw, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    if (!mysql_real_connect(g_raw, s.host.toUtf8().constData(), s.user.toUtf8().constData(),
                            s.password.toUtf8().constData(), g_database.toUtf8().constData(), unsigned(s.port), nullptr,
                            0))
        throw std::runtime_error(std::string("raw connection: ") + mysql_error(g_raw));
}

// The raw Connector/C loop: every value of every row goes to `visit`, which
// gives what it counts of the value. A template, so the visit is inlined and
// the loop stays the floor it is meant to be.
template <class Visit>
void rawConnectorLoop(benchmark::State& state, Visit visit)
{
    const QByteArray sql = kSelect.toString().toUtf8();
    for (auto _ : state) {
        if (mysql_real_query(g_raw, sql.constData(), (unsigned long)sql.size()) != 0) {
            state.SkipWithError(mysql_error(g_raw));
            break;
        }
        MYSQL_RES* result = mysql_store_result(g_raw);
        const unsigned columns = mysql_num_fields(result);
        qsizetype counted = 0;
        while (MYSQL_ROW row = mysql_fetch_row(result)) {
            const unsigned long* lengths = mysql_fetch_lengths(result);
            for (unsigned i = 0; i < columns; ++i)
                counted += visit(row[i], lengths[i]);
        }
        benchmark::DoNotOptimize(counted);
        mysql_free_result(result);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_RawConnectorC(benchmark::State& state)
{
    rawConnectorLoop(state, [](const char* value, unsigned long length) { return qsizetype(value ? length : 0); });
}

// The same loop decoding every value into text, as a reader of text values must.
void BM_RawConnectorCText(benchmark::State& state)
{
    rawConnectorLoop(state, [](const char* value, unsigned long length) {
        return QString::fromUtf8(value, qsizetype(length)).size();
    });
}

void BM_SessionMakeResultSet(benchmark::State& state)
{
    for (auto _ : state) {
        CResultSet result = g_session->MakeResultSet(kSelect);
        if (result.GetRowCount() != kRows) {
            state.SkipWithError("the session did not return every row");
            break;
        }
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// What a caller pays on top to read every value as text.
void BM_SessionReadEveryValue(benchmark::State& state)
{
    for (auto _ : state) {
        CResultSet result = g_session->MakeResultSet(kSelect);
        qsizetype characters = 0;
        while (CRow row = result.GetNextRow())
            for (int i = 0; i < 8; ++i)
                characters += row(i).str().size();
        benchmark::DoNotOptimize(characters);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// Each repeated, so that a burst of load on the machine moves one repetition and not the median.
#define HT_RESULT_BENCHMARK(name)                                                                                      \
    BENCHMARK(name)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true)
HT_RESULT_BENCHMARK(BM_RawConnectorC);
HT_RESULT_BENCHMARK(BM_RawConnectorCText);
HT_RESULT_BENCHMARK(BM_SessionMakeResultSet);
HT_RESULT_BENCHMARK(BM_SessionReadEveryValue);

// The console report, plus the ratio of each benchmark to its reference, in
// wall-clock and in CPU time (medians when repeated).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            Times& times = m_times[run.run_name.function_name];
            if (median || (run.run_type == Run::RT_Iteration && !times.median))
                times = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime(), median};
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        static const std::pair<const char*, const char*> kRatios[] = {
            {"BM_RawConnectorCText", "BM_RawConnectorC"},
            {"BM_SessionMakeResultSet", "BM_RawConnectorC"},
            {"BM_SessionReadEveryValue", "BM_RawConnectorCText"},
        };
        for (const auto& [name, reference] : kRatios) {
            const Times& base = m_times[reference];
            if (base.real > 0 && m_times.count(name))
                std::cout << name << " / " << reference << ": " << m_times[name].real / base.real << " (wall clock), "
                          << m_times[name].cpu / base.cpu << " (CPU)\n";
        }
    }

private:
    struct Times {
        double real = 0, cpu = 0;
        bool median = false;
    };
    std::map<std::string, Times> m_times;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Repetitions of the four benchmarks run shuffled among each other, so that
    // the machine's load at one moment weighs on all of them alike.
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int argCount = int(args.size());
    benchmark::Initialize(&argCount, args.data());
    if (benchmark::ReportUnrecognizedArguments(argCount, args.data()))
        return 1;

    QTemporaryDir settings;
    ht::SettingsStore::setLocation(settings.path());
    ht::PromptService::setHandler([](const ht::PromptRequest& request) {
        ++g_prompts;
        std::cerr << "prompt: " << request.text.toStdString() << "\n";
        return int(ht::IDOK);
    });

    g_database = QStringLiteral("bench_results_%1").arg(QCoreApplication::applicationPid());
    try {
        createTable();
        connectSession();
        connectRaw();
    } catch (const std::exception& e) {
        std::cerr << "result_set_bench: " << e.what() << "\n";
        return 1;
    }

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    mysql_close(g_raw);
    g_session.reset();
    g_connection.reset();
    AdminConnection().exec(ht::sql("DROP DATABASE IF EXISTS ?", ht::sqlIdentifier(g_database)));
    ht::SettingsStore::setLocation(QString());
    return g_prompts == 0 ? 0 : 2;
}
