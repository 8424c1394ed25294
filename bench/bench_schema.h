#pragma once
// What the benchmarks on a database of the program share: a session of the
// program connected to a database of the test server, and an empty database
// at the client's schema (a new installation brought up by the start-up
// upgrade, indexes and all), from which each benchmark copies its own.

#include "core/db/dbperm.h"
#include "core/modules/module_loader.h"
#include "modules/Onvarda/onvarda_exports.h"
#include "platform/heap_tuning.h"
#include "tests/support/admin_connection.h"
#include "tests/support/books_check.h"
#include "tests/support/database_test.h"

#include "bench/bench_support.h"
#include "ht_client_version.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <stdexcept>

namespace ht::bench {

// A session of the program connected to `database` as the test server's
// administrator; `Session` a DBPERM of the benchmark's own (one that notes
// its statements) or the program's.
template <class Session>
struct BenchSessionOf {
    std::unique_ptr<ConnectionDB> connection;
    Session db;
    BenchSessionOf(ConnectionObjectFn newConnection, const QString& database) : connection(newConnection())
    {
        db.connection = connection.get();
        const ht::test::TestServer& s = ht::test::TestServer::get();
        if (db.Connect(s.host, s.user, s.password, database) != 0)
            throw std::runtime_error("the session did not connect");
    }
    ~BenchSessionOf()
    {
        db.EndSession();
        db.connection = nullptr;
    }
};
using BenchSession = BenchSessionOf<DBPERM>;

// The books of `database` agree after `what`; thrown otherwise. On the test
// server, or on the server on `port` (a cluster's other node).
inline void requireBooksAgree(const QString& database, const char* what, int port = 0)
{
    ht::test::AdminConnection db(database, port);
    const QStringList faults = ht::test::booksFaults(db);
    if (!faults.isEmpty())
        throw std::runtime_error(std::string("the books do not agree after the ") + what + ":\n  "
                                 + faults.mid(0, 5).join(QStringLiteral("\n  ")).toStdString());
}

// The first differences of a run's rows and its reference's, for the report.
inline std::string differences(const QStringList& run, const QStringList& reference)
{
    std::string text;
    int shown = 0;
    const qsizetype rows = std::max(run.size(), reference.size());
    for (qsizetype i = 0; i < rows && shown < 5; ++i) {
        if (run.value(i) == reference.value(i))
            continue;
        text += "\n  run:       " + run.value(i).toStdString() + "\n  reference: " + reference.value(i).toStdString();
        ++shown;
    }
    return text;
}

// `presets` are settings the upgrade's session holds in memory, as a signed-in user's would.
inline void makeUpgradedSchema(const QString& name, ConnectionObjectFn newConnection,
                               const std::map<QString, QString>& presets = {})
{
    ht::test::DatabaseTest::createDatabase(name, false);
    ht::test::DatabaseTest::loadNewInstallation(name);
    HMODULE onvarda = nullptr;
    LoadDll(onvarda, QStringLiteral("Onvarda"));
    const auto startupBlock = ht::resolveExport(onvarda, ht::onvarda::kOnStartupBlock);
    if (!startupBlock)
        throw std::runtime_error("Onvarda.so cannot be loaded");
    BenchSession session(newConnection, name);
    for (const auto& [key, value] : presets)
        session.db.options[key] = value;
    session.db.options.insert(QStringLiteral("client_version_major"), QStringLiteral(HT_CLIENT_VERSION_MAJOR));
    session.db.options.insert(QStringLiteral("client_version_minor"), QStringLiteral(HT_CLIENT_VERSION_MINOR));
    session.db.options.insert(QStringLiteral("client_version_revision"), QStringLiteral(HT_CLIENT_VERSION_REVISION));
    startupBlock(&session.db, nullptr);
    if (session.db.options.value(QStringLiteral("db_version")) != QLatin1String(HT_CLIENT_VERSION))
        throw std::runtime_error("the upgrade did not reach " HT_CLIENT_VERSION);
}

// The main of a benchmark on a database of its own, after the application
// object: the benchmark library's arguments, a private run folder, the
// connector, the program pointed at the test server, `prepare` (which makes
// the database `database`, named `<prefix>_<pid>`), the benchmarks, and the
// database dropped; the heap set as the program sets it. The process's exit
// status.
inline int runOnTestServer(int* argc, char** argv, const char* name, const char* prefix,
                           ConnectionObjectFn& newConnection, QString& database, const std::function<void()>& prepare)
{
    ht::keepFreedMemoryForReuse();
    benchmark::Initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(*argc, argv))
        return 1;
    QTemporaryDir settings;
    isolateRun(settings.path());
    HMODULE connector = nullptr;
    LoadDll(connector, QStringLiteral("connector_mariadb"));
    newConnection = ht::resolveExport(connector, ht::kConnectionObject);
    if (!newConnection) {
        std::cerr << name << ": connector_mariadb.so cannot be loaded\n";
        return 1;
    }
    database = QStringLiteral("%1_%2").arg(QLatin1String(prefix)).arg(QCoreApplication::applicationPid());
    try {
        const ht::test::TestServer& s = ht::test::TestServer::get();
        ht::SettingsStore::writeDword(ht::SettingsStore::optionsKey(), QStringLiteral("FakeUse"), 1);
        ht::SettingsStore::writeDword(ht::SettingsStore::optionsKey(), QStringLiteral("FakePort"), quint32(s.port));
        prepare();
        benchmark::RunSpecifiedBenchmarks();
        ht::test::DatabaseTest::dropDatabase(database);
    } catch (const std::exception& e) {
        std::cerr << name << ": " << e.what() << "\n";
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}

}  // namespace ht::bench
