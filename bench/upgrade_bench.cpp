// The start-up upgrade of a new installation's database against the same
// scripts through the `mariadb` client, side by side on the same server:
//   client:  the step scripts of the upgrade's step table, in its order,
//            piped through one `mariadb --force` (a failing statement
//            is skipped, as the upgrade skips it);
//   upgrade: OnStartupBlock of the Onvarda module, from the tables that a new
//            installation holds to the client's schema, with its lock,
//            probes, progress log and form-cache migration.
// Each round loads a fresh new-installation database (base tables, routines,
// scripts 100 and 102, the new installation's settings) before each of the two runs; only the runs are timed.
// The two alternate within a round, so that a busy machine slows both alike.
// The client connects over TCP to the host and port the session uses.
//
// Run against a test server (see scripts/test):
//   HT_TEST_DB_PORT=... HT_TEST_DB_CNF=.../admin.cnf bin/upgrade_bench

#include "core/db/dbperm.h"
#include "core/db/sql_script.h"
#include "core/modules/module_loader.h"
#include "core/records/sql_statement.h"
#include "modules/Onvarda/onvarda_exports.h"
#include "modules/Onvarda/schema_steps.h"
#include "platform/app_folders.h"
#include "platform/prompt_service.h"
#include "platform/settings_store.h"
#include "tests/support/admin_connection.h"

#include "bench/bench_support.h"
#include "ht_client_version.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <iostream>
#include <memory>

namespace {

using ht::test::AdminConnection;
using ht::test::TestServer;

constexpr int kRounds = 7;

QString g_database;
QString g_client;        // the mariadb client program
QString g_clientScript;  // the step scripts as one client input file
ConnectionObjectFn g_newConnection = nullptr;
ht::onvarda::StartupBlockFn g_startupBlock = nullptr;
std::vector<double> g_clientSeconds, g_upgradeSeconds;

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

void loadNewInstallation()
{
    AdminConnection admin;
    admin.exec(ht::sql("DROP DATABASE IF EXISTS ?", ht::sqlIdentifier(g_database)));
    admin.exec(ht::sql("CREATE DATABASE ? CHARACTER SET utf8mb4", ht::sqlIdentifier(g_database)));
    AdminConnection db(g_database);
    const QDir sql(ht::programFolder() + QStringLiteral("/sql"));
    for (const char* name :
         {"base.sql", "base_routines.sql", "scripts/100.sql", "scripts/102.sql", "new_installation.sql"})
        for (const QString& statement :
             ht::splitSqlScript(QString::fromUtf8(readFile(sql.filePath(QString::fromLatin1(name))))))
            db.exec(statement);
}

// The scripts of the upgrade's own step table, in its order ("#158" once:
// the table names it twice, the upgrade runs it once), each starting with the
// standard delimiter whatever the one before left.
QByteArray stepScripts()
{
    QByteArray all;
    const QDir scripts(ht::programFolder() + QStringLiteral("/sql/scripts"));
    QString previous;
    for (const ht::onvarda::SchemaStep& step : ht::onvarda::startupSteps()) {
        if (step.script.isEmpty() || step.script == previous)
            continue;
        previous = step.script;
        all += "DELIMITER ;\n";
        all += readFile(scripts.filePath(step.script.mid(1) + QStringLiteral(".sql")));
        all += "\n";
    }
    return all;
}

double runClient()
{
    const TestServer& s = TestServer::get();
    QProcess client;
    client.setStandardInputFile(g_clientScript);
    client.setStandardOutputFile(QProcess::nullDevice());
    client.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    client.start(g_client,
                 {QStringLiteral("--defaults-extra-file=") + s.optionsFile, QStringLiteral("--protocol=TCP"),
                  QStringLiteral("--host=") + s.host, QStringLiteral("--port=%1").arg(s.port),
                  QStringLiteral("--force"), g_database});
    if (!client.waitForFinished(-1) || client.exitStatus() != QProcess::NormalExit)
        throw std::runtime_error("the mariadb client did not run");
    return double(clock.nsecsElapsed()) / 1e9;
}

double runUpgrade()
{
    std::unique_ptr<ConnectionDB> connection(g_newConnection());
    DBPERM session;
    session.connection = connection.get();
    const TestServer& s = TestServer::get();
    if (session.Connect(s.host, s.user, s.password, g_database) != 0)
        throw std::runtime_error("the session did not connect");
    session.options.insert(QStringLiteral("client_version_major"), QStringLiteral(HT_CLIENT_VERSION_MAJOR));
    session.options.insert(QStringLiteral("client_version_minor"), QStringLiteral(HT_CLIENT_VERSION_MINOR));
    session.options.insert(QStringLiteral("client_version_revision"), QStringLiteral(HT_CLIENT_VERSION_REVISION));

    QElapsedTimer clock;
    clock.start();
    g_startupBlock(&session, nullptr);
    const double seconds = double(clock.nsecsElapsed()) / 1e9;

    const bool reached = session.options.value(QStringLiteral("db_version")) == QLatin1String(HT_CLIENT_VERSION);
    session.EndSession();
    session.connection = nullptr;
    if (!reached)
        throw std::runtime_error("the upgrade did not reach " HT_CLIENT_VERSION);
    return seconds;
}

void BM_StartupUpgradeAgainstClient(benchmark::State& state)
{
    for (auto _ : state) {
        try {
            loadNewInstallation();
            const double client = runClient();
            loadNewInstallation();
            const double upgrade = runUpgrade();
            g_clientSeconds.push_back(client);
            g_upgradeSeconds.push_back(upgrade);
            std::fprintf(stderr, "round %zu: mariadb client %.0f ms, start-up upgrade %.0f ms, ratio %.2f\n",
                         g_upgradeSeconds.size(), client * 1000, upgrade * 1000, upgrade / client);
            state.SetIterationTime(upgrade);
            state.counters["client_ms"] = client * 1000;
            state.counters["ratio"] = upgrade / client;
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
    }
}

BENCHMARK(BM_StartupUpgradeAgainstClient)->Unit(benchmark::kMillisecond)->Iterations(kRounds)->UseManualTime();

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    QTemporaryDir settings;
    ht::bench::isolateRun(settings.path());

    HMODULE connector = nullptr, onvarda = nullptr;
    LoadDll(connector, QStringLiteral("connector_mariadb"));
    LoadDll(onvarda, QStringLiteral("Onvarda"));
    g_newConnection = ht::resolveExport(connector, ht::kConnectionObject);
    g_startupBlock = ht::resolveExport(onvarda, ht::onvarda::kOnStartupBlock);
    if (!g_newConnection || !g_startupBlock) {
        std::cerr << "upgrade_bench: connector_mariadb.so or Onvarda.so cannot be loaded\n";
        return 1;
    }
    g_client = QStandardPaths::findExecutable(QStringLiteral("mariadb"));
    if (g_client.isEmpty()) {
        std::cerr << "upgrade_bench: the mariadb client is not on the PATH\n";
        return 1;
    }
    g_database = QStringLiteral("bench_upgrade_%1").arg(QCoreApplication::applicationPid());
    try {
        QFile script(settings.filePath(QStringLiteral("steps.sql")));
        if (!script.open(QIODevice::WriteOnly) || script.write(stepScripts()) < 0)
            throw std::runtime_error("cannot write the client's script");
        script.close();
        g_clientScript = script.fileName();

        const TestServer& s = TestServer::get();
        ht::SettingsStore::writeDword(ht::SettingsStore::optionsKey(), QStringLiteral("FakeUse"), 1);
        ht::SettingsStore::writeDword(ht::SettingsStore::optionsKey(), QStringLiteral("FakePort"), quint32(s.port));
        benchmark::RunSpecifiedBenchmarks();
        AdminConnection().exec(ht::sql("DROP DATABASE IF EXISTS ?", ht::sqlIdentifier(g_database)));
    } catch (const std::exception& e) {
        std::cerr << "upgrade_bench: " << e.what() << "\n";
        return 1;
    }
    if (!g_upgradeSeconds.empty()) {
        const double client = ht::bench::median(g_clientSeconds), upgrade = ht::bench::median(g_upgradeSeconds);
        std::printf("median of %zu rounds: mariadb client %.0f ms, start-up upgrade %.0f ms, ratio %.2f\n",
                    g_upgradeSeconds.size(), client * 1000, upgrade * 1000, upgrade / client);
    }
    benchmark::Shutdown();
    return 0;
}
