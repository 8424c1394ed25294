// The start-up upgrade of a new installation's database: OnStartupBlock of
// the Onvarda module, from the tables that a new installation holds (base
// tables, routines, scripts 100 and 102) to the client's schema 3.00.35.
// Each iteration upgrades a freshly loaded database; only the upgrade is timed.
//
// Run against a test server (see scripts/test):
//   HT_TEST_DB_PORT=... HT_TEST_DB_CNF=.../admin.cnf bin/upgrade_bench

#include "core/db/dbperm.h"
#include "core/db/sql_script.h"
#include "core/modules/module_loader.h"
#include "modules/Onvarda/onvarda_exports.h"
#include "platform/app_folders.h"
#include "platform/prompt_service.h"
#include "platform/settings_store.h"
#include "tests/support/admin_connection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <iostream>
#include <memory>

namespace {

using ht::test::AdminConnection;
using ht::test::TestServer;

QString g_database;
ConnectionObjectFn g_newConnection = nullptr;
ht::onvarda::StartupBlockFn g_startupBlock = nullptr;

void loadNewInstallation()
{
    AdminConnection admin;
    admin.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(g_database));
    admin.exec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(g_database));
    AdminConnection db(g_database);
    const QDir sql(ht::programFolder() + QStringLiteral("/sql"));
    for (const char* name : {"base.sql", "base_routines.sql", "scripts/100.sql", "scripts/102.sql"}) {
        QFile file(sql.filePath(QString::fromLatin1(name)));
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read " + file.fileName().toStdString());
        for (const QString& statement : ht::splitSqlScript(QString::fromUtf8(file.readAll())))
            db.exec(statement);
    }
}

void BM_StartupUpgradeOfNewDatabase(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        loadNewInstallation();
        std::unique_ptr<ConnectionDB> connection(g_newConnection());
        DBPERM session;
        session.connection = connection.get();
        const TestServer& s = TestServer::get();
        if (session.Connect(s.host, s.user, s.password, g_database) != 0) {
            state.SkipWithError("the session did not connect");
            break;
        }
        session.options.insert(QStringLiteral("client_version_major"), QStringLiteral("3"));
        session.options.insert(QStringLiteral("client_version_minor"), QStringLiteral("00"));
        session.options.insert(QStringLiteral("client_version_revision"), QStringLiteral("35"));
        state.ResumeTiming();

        g_startupBlock(&session, nullptr);

        state.PauseTiming();
        if (session.options.value(QStringLiteral("db_version")) != QLatin1String("3.00.35")) {
            state.SkipWithError("the upgrade did not reach 3.00.35");
            break;
        }
        session.EndSession();
        session.connection = nullptr;
        state.ResumeTiming();
    }
}

BENCHMARK(BM_StartupUpgradeOfNewDatabase)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    QTemporaryDir settings;
    ht::SettingsStore::setLocation(settings.path());
    ht::setAppDataFolderOverride(settings.path());
    // The form-cache question of a new database is answered Yes, as the test template is built.
    ht::PromptService::setHandler([](const ht::PromptRequest& request) {
        return request.buttons == ht::PromptButtons::YesNo ? int(ht::IDYES) : int(ht::IDOK);
    });

    HMODULE connector = nullptr, onvarda = nullptr;
    LoadDll(connector, QStringLiteral("connector_mariadb"));
    LoadDll(onvarda, QStringLiteral("Onvarda"));
    g_newConnection = ht::resolveExport(connector, ht::kConnectionObject);
    g_startupBlock = ht::resolveExport(onvarda, ht::onvarda::kOnStartupBlock);
    if (!g_newConnection || !g_startupBlock) {
        std::cerr << "upgrade_bench: connector_mariadb.so or Onvarda.so cannot be loaded\n";
        return 1;
    }
    g_database = QStringLiteral("bench_upgrade_%1").arg(QCoreApplication::applicationPid());
    try {
        const TestServer& s = TestServer::get();
        ht::SettingsStore::writeDword(ht::SettingsStore::optionsKey(), QStringLiteral("FakeUse"), 1);
        ht::SettingsStore::writeDword(ht::SettingsStore::optionsKey(), QStringLiteral("FakePort"), quint32(s.port));
        benchmark::RunSpecifiedBenchmarks();
        AdminConnection().exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(g_database));
    } catch (const std::exception& e) {
        std::cerr << "upgrade_bench: " << e.what() << "\n";
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
