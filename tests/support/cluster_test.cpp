#include "tests/support/cluster_test.h"

#include "core/db/connection_db.h"
#include "core/db/dbperm.h"
#include "platform/settings_store.h"
#include "tests/support/admin_connection.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace ht::test {
namespace {

QList<int> clusterPorts()
{
    QList<int> ports;
    for (const QString& port :
         qEnvironmentVariable("HT_TEST_CLUSTER_PORTS").split(QLatin1Char(','), Qt::SkipEmptyParts))
        ports << port.toInt();
    return ports;
}

void pointAt(int port)
{
    SettingsStore::writeDwords(SettingsStore::optionsKey(),
                               {{QStringLiteral("FakeUse"), 1}, {QStringLiteral("FakePort"), quint32(port)}});
}

}  // namespace

void ClusterNodes::requireCluster()
{
    if (clusterPorts().size() < 2)
        throw std::runtime_error(
            "HT_TEST_CLUSTER_PORTS is not set: run the cluster suites with scripts/test --cluster");
}

int ClusterNodes::nodeCount() { return int(clusterPorts().size()); }

int ClusterNodes::nodePort(int node) { return clusterPorts().value(node - 1); }

ClusterNodes::NodeClient::~NodeClient()
{
    if (session) {
        session->EndSession();
        session->connection = nullptr;
    }
}

std::unique_ptr<ClusterNodes::NodeClient> ClusterNodes::clientOn(int node, const QString& database)
{
    auto client = std::make_unique<NodeClient>();
    client->connection = SessionTest::newConnection();
    client->session = std::make_unique<DBPERM>();
    client->session->connection = client->connection.get();
    const TestServer& server = TestServer::get();
    pointAt(nodePort(node));
    const int result = client->session->Connect(server.host, server.user, server.password,
                                                database.isEmpty() ? DatabaseTest::databaseName() : database);
    pointAt(nodePort(1));
    EXPECT_EQ(0, result) << "node " << node << ": " << client->session->LastErrorMessage().toStdString();
    if (result != 0)
        return nullptr;
    client->session->rights.assign(DBPERM::kRightsCount, 1);
    for (LISTACCESS& list : client->session->listPerms)
        list.all = 1;
    return client;
}

void ClusterNodes::syncNode(int node)
{
    AdminConnection on(DatabaseTest::databaseName(), nodePort(node));
    on.exec(QStringLiteral("SET SESSION wsrep_sync_wait = 1"));
    on.value(QStringLiteral("SELECT 1 FROM DUAL"));
}

}  // namespace ht::test
