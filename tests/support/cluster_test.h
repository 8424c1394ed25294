#pragma once
// Fixtures of the suites that run clients on different nodes of a cluster
// (suites named "Cluster...", ctest label `cluster`, run by scripts/test
// --cluster): the test server is node 1 of a three-node Galera cluster on
// loopback ports (scripts/lib/test-cluster.sh), and HT_TEST_CLUSTER_PORTS
// names every node's port. The suite's database is made on node 1; every
// node replicates it. ClusterNodes mixes into any session fixture.

#include "tests/support/session_test.h"

#include <QList>
#include <memory>

class ConnectionDB;
class DBPERM;

namespace ht::test {

class ClusterNodes {
public:
    // Throws unless a test cluster runs: for a suite's SetUpTestSuite.
    static void requireCluster();

    static int nodeCount();
    // The client port of node `node` (from 1).
    static int nodePort(int node);

    // A session of its own, as on another machine, with every right.
    struct NodeClient {
        std::unique_ptr<ConnectionDB> connection;
        std::unique_ptr<DBPERM> session;
        ~NodeClient();
    };
    // Connects a new client to the suite's database (or `database`) on `node`; null (and a
    // test failure) when it cannot connect. The FakePort setting names the
    // node while it connects and is set back to node 1's after.
    static std::unique_ptr<NodeClient> clientOn(int node, const QString& database = QString());
    // Connects a new client whose host names the nodes `nodes`, in that order
    // ("127.0.0.1:<port>,..."), to the suite's database.
    static std::unique_ptr<NodeClient> clientOnNodes(const QList<int>& nodes);
    static QString nodeList(const QList<int>& nodes);

    // Returns once node `node` has applied every write the cluster committed before the call.
    static void syncNode(int node);

    // Kills node `node` at once (SIGKILL, as a machine that fails), by the pid
    // that scripts/lib/test-cluster.sh wrote in its folder; returns once the
    // process is gone.
    static void killNode(int node);
    // Starts node `node` again (scripts/lib/test-cluster.sh) and returns once
    // it has rejoined the cluster and caught up: true, or false and a test
    // failure when it did not within a few minutes.
    static bool restartNode(int node);
};

class ClusterTest : public SessionTest, public ClusterNodes {
public:
    static void SetUpTestSuite()
    {
        requireCluster();
        SessionTest::SetUpTestSuite();
    }
};

}  // namespace ht::test
