#pragma once
// What the benchmarks on a database of the program share: a session of the
// program connected to a database of the test server, and an empty database
// at the client's schema (a new installation brought up by the start-up
// upgrade, indexes and all), from which each benchmark copies its own.

#include "core/db/dbperm.h"
#include "core/modules/module_loader.h"
#include "modules/Onvarda/onvarda_exports.h"
#include "tests/support/database_test.h"

#include "ht_client_version.h"

#include <map>
#include <memory>
#include <stdexcept>

namespace ht::bench {

// A session of the program connected to `database` as the test server's administrator.
struct BenchSession {
    std::unique_ptr<ConnectionDB> connection;
    DBPERM db;
    BenchSession(ConnectionObjectFn newConnection, const QString& database) : connection(newConnection())
    {
        db.connection = connection.get();
        const ht::test::TestServer& s = ht::test::TestServer::get();
        if (db.Connect(s.host, s.user, s.password, database) != 0)
            throw std::runtime_error("the session did not connect");
    }
    ~BenchSession()
    {
        db.EndSession();
        db.connection = nullptr;
    }
};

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

}  // namespace ht::bench
