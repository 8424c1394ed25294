#pragma once
// Fixture of the suites that need a connected session: the real connector
// plug-in, a DBPERM over it, connected to the suite's database as the test
// server's administrator. The test server's port reaches the session the way
// a user's would: through the "FakeUse"/"FakePort" settings.

#include "core/db/dbperm.h"
#include "core/modules/module_loader.h"
#include "tests/support/database_test.h"
#include "tests/support/recording_stand_in.h"

#include <QStringList>

#include <memory>
#include <optional>

namespace ht::test {

class SessionTest : public DatabaseTest {
public:
    // A new connection object of the MariaDB connector plug-in, owned by the caller.
    static std::unique_ptr<ConnectionDB> newConnection();

protected:
    void SetUp() override;
    void TearDown() override;

    // The tables that every connect reads (options, permissions, listperms),
    // as the schema has them, when the suite's database lacks them.
    static void createSessionTables();
    // Writes "FakeUse" 1 and "FakePort" the test server's port to the settings store.
    static void pointSettingsAtTestServer();
    // Connects `s` as the test server's administrator (to the suite's database
    // unless another is named); the Connect result.
    static int connectAsAdmin(DBPERM& s, const QString& database = QString());
    // Gives `s` every function right and every list, as an administrator's session has them.
    static void grantEverything(DBPERM& s);

    // From now on problem reports go to the test stand-in of the buildings
    // module (ht_test_castova), which records them instead of showing its form.
    void recordProblemReports();
    bool recordingProblemReports() const { return m_castova.has_value(); }
    // The details text of each problem report of `reporter` (the fixture's
    // session when null) since the last call.
    QStringList problemReports(const DBPERM* reporter = nullptr);

    std::unique_ptr<ConnectionDB> connection;
    DBPERM session;

private:
    friend class AnotherClient;

    std::optional<RecordingStandIn> m_castova;
};

}  // namespace ht::test
