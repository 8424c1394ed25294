/*
 * Drives a database cluster for tests: connects clients to chosen nodes, kills and restarts nodes,
 * and waits for them to catch up. Ports, node folders and the restart script come from environment
 * variables, and nodes count from 1 in the order of the port list. A client reaches one node
 * through the stored port setting, shared state that clientOn puts back to node 1, or several
 * through a host list with its own ports. A killed node stays down until restartNode brings it
 * back.
 */
#include "tests/support/cluster_test.h"

#include "core/db/connection_db.h"
#include "core/db/dbperm.h"
#include "platform/settings_store.h"
#include "tests/support/admin_connection.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QThread>
#include <csignal>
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

// A client with every right, connected to `host`; null (and a test failure) when it cannot connect.
std::unique_ptr<ClusterNodes::NodeClient> connectClient(const QString& host, const QString& database,
                                                        const QString& what)
{
    auto client = std::make_unique<ClusterNodes::NodeClient>();
    client->connection = SessionTest::newConnection();
    client->session = std::make_unique<DBPERM>();
    client->session->connection = client->connection.get();
    const TestServer& server = TestServer::get();
    const int result = client->session->Connect(host, server.user, server.password,
                                                database.isEmpty() ? DatabaseTest::databaseName() : database);
    EXPECT_EQ(0, result) << what.toStdString() << ": " << client->session->LastErrorMessage().toStdString();
    if (result != 0)
        return nullptr;
    client->session->rights.assign(DBPERM::kRightsCount, 1);
    for (LISTACCESS& list : client->session->listPerms)
        list.all = 1;
    return client;
}

QString nodeFolder(int node)
{
    return qEnvironmentVariable("HT_TEST_CLUSTER_DIR") + QStringLiteral("/node") + QString::number(node);
}

// Gone, or a zombie that only waits for its parent to reap it.
bool processGone(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    // The command name stands in parentheses and may itself hold spaces or ')', so the state is
    // looked up after the last one: in `123 (a) b) Z 1` it is Z.
    const qsizetype name = line.lastIndexOf(')');
    return name < 0 || line.mid(name + 2, 1) == "Z";
}

// wsrep_local_state_comment of node `node`; empty while it does not answer.
QString nodeState(int node)
{
    // A node that is down or still starting refuses the connection; the empty state lets
    // restartNode keep polling instead of failing.
    try {
        AdminConnection on(QString(), ClusterNodes::nodePort(node));
        return on.value(QStringLiteral("SELECT VARIABLE_VALUE FROM information_schema.global_status "
                                       "WHERE VARIABLE_NAME = 'wsrep_local_state_comment'"));
    } catch (const std::runtime_error&) {
        return QString();
    }
}

}  // namespace

void ClusterNodes::requireCluster()
{
    if (clusterPorts().size() < 2)
        throw std::runtime_error(
            "HT_TEST_CLUSTER_PORTS is not set: run the cluster suites with scripts/test --cluster");
}

int ClusterNodes::nodeCount() { return int(clusterPorts().size()); }

// A number outside the list gives port 0, the default of value().
int ClusterNodes::nodePort(int node) { return clusterPorts().value(node - 1); }

// This body runs before the members are destroyed, so the session ends while its connection still
// exists. The pointer is then cleared because the session only borrows the connection, which
// NodeClient owns.
ClusterNodes::NodeClient::~NodeClient()
{
    if (session) {
        session->EndSession();
        session->connection = nullptr;
    }
}

std::unique_ptr<ClusterNodes::NodeClient> ClusterNodes::clientOn(int node, const QString& database)
{
    pointAt(nodePort(node));
    auto client = connectClient(TestServer::get().host, database, QStringLiteral("node %1").arg(node));
    // Reached after a failed connect too, since connectClient returns null then; otherwise the
    // stored setting would keep naming this node.
    pointAt(nodePort(1));
    return client;
}

// Nodes 1 and 2 on ports 4001 and 4002 of host h give `h:4001,h:4002`.
QString ClusterNodes::nodeList(const QList<int>& nodes)
{
    QStringList items;
    for (const int node : nodes)
        items << TestServer::get().host + QLatin1Char(':') + QString::number(nodePort(node));
    return items.join(QLatin1Char(','));
}

std::unique_ptr<ClusterNodes::NodeClient> ClusterNodes::clientOnNodes(const QList<int>& nodes)
{
    const QString host = nodeList(nodes);
    return connectClient(host, QString(), host);
}

void ClusterNodes::syncNode(int node)
{
    AdminConnection on(DatabaseTest::databaseName(), nodePort(node));
    // The wait holds for this session only, so the SELECT has to run on the same connection; it
    // returns once the node has applied what the cluster committed before it.
    on.exec(QStringLiteral("SET SESSION wsrep_sync_wait = 1"));
    on.value(QStringLiteral("SELECT 1 FROM DUAL"));
}

void ClusterNodes::killNode(int node)
{
    QFile file(nodeFolder(node) + QStringLiteral("/started.pid"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "no pid of node " << node << " in " << file.fileName().toStdString();
    const pid_t pid = pid_t(file.readAll().trimmed().toLong());
    // toLong gives 0 for text that is no number, and kill() with 0 or a negative number would
    // signal whole process groups instead of one node.
    ASSERT_GT(pid, 0);
    ASSERT_EQ(0, ::kill(pid, SIGKILL)) << "node " << node << " (pid " << pid << ") cannot be killed";
    QElapsedTimer clock;
    clock.start();
    // kill() returns before the process has ended, so its end is polled for up to 30 seconds.
    while (!processGone(pid) && clock.elapsed() < 30000)
        QThread::msleep(20);
    ASSERT_TRUE(processGone(pid)) << "node " << node << " still runs";
}

bool ClusterNodes::restartNode(int node)
{
    const QString library = qEnvironmentVariable("HT_TEST_CLUSTER_LIB");
    QProcess start;
    start.setProcessChannelMode(QProcess::ForwardedChannels);
    // After -c, the first extra argument becomes $0, so the library is $1 and the node folder $2;
    // passed this way, paths with spaces stay whole.
    start.start(QStringLiteral("bash"), {QStringLiteral("-c"),
                                         QStringLiteral("source \"$1\" && restart_cluster_node \"$2\""),
                                         QStringLiteral("restart"), library, nodeFolder(node)});
    if (!start.waitForFinished(300000) || start.exitStatus() != QProcess::NormalExit || start.exitCode() != 0) {
        start.kill();
        start.waitForFinished();
        ADD_FAILURE() << "node " << node << " did not start again (" << library.toStdString() << ")";
        return false;
    }
    // Ready to take statements may come before it caught up with what it missed.
    QElapsedTimer clock;
    clock.start();
    QString state;
    while ((state = nodeState(node)) != QLatin1String("Synced") && clock.elapsed() < 120000)
        QThread::msleep(100);
    EXPECT_EQ(QStringLiteral("Synced"), state) << "node " << node << " has not caught up";
    return state == QLatin1String("Synced");
}

}  // namespace ht::test
