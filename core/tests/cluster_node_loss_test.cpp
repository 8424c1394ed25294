// A client whose host names two nodes of a cluster works on the first when
// that node fails: the transaction it was in leaves nothing, the session
// moves to the next node, and the rest of the run is saved there.

#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_statement.h"
#include "tests/support/cluster_test.h"
#include "tests/support/message_texts.h"

#include <gtest/gtest.h>

using ht::test::ClusterTest;

namespace {

class ClusterNodeLoss : public ClusterTest {
protected:
    // The node is started again whatever the test did: the suites after it want three nodes.
    struct StartedAgain {
        int node = 0;
        ~StartedAgain()
        {
            if (node != 0)
                restartNode(node);
        }
    };

    static int portOf(DBPERM& session)
    {
        session.ForgetLastQuery();
        return session.MakeResultSet(QStringLiteral("SELECT @@port")).GetNextRow()(0).intVal();
    }
};

TEST_F(ClusterNodeLoss, ANodeKilledMidRunLeavesItsTransactionWholeOrNothingAndTheRunGoesOnOnTheNext)
{
    db().exec(QStringLiteral("CREATE TABLE run_parts (step INT NOT NULL, part INT NOT NULL, PRIMARY KEY (step, part))"));
    syncNode(2);
    auto client = clientOnNodes({1, 2});
    ASSERT_TRUE(client);
    DBPERM& run = *client->session;
    ASSERT_EQ(nodePort(1), portOf(run));

    constexpr int kSteps = 6, kParts = 3, kKilledIn = 3;
    StartedAgain startedAgain;
    std::vector<bool> saved;
    for (int step = 1; step <= kSteps; ++step) {
        ht::TransactionScope scope(run);
        bool ok = true;
        for (int part = 1; part <= kParts && ok; ++part) {
            ok = scope.run(ht::sql("INSERT INTO run_parts (step, part) VALUES (?, ?)", step, part));
            if (step == kKilledIn && part == 1) {
                startedAgain.node = 1;
                killNode(1);
            }
        }
        saved.push_back(ok && scope.commit());
    }

    // Before the kill on node 1; the step the kill fell in lost its
    // transaction; the next one began on the new connection, which fails it
    // before anything of it ran; the rest was saved on node 2.
    EXPECT_EQ((std::vector<bool>{true, true, false, false, true, true}), saved);
    EXPECT_EQ(nodePort(2), portOf(run));
    EXPECT_EQ((QStringList{ht::test::kLostConnectionText, ht::test::kReconnectedText}), prompts.texts());

    ht::test::AdminConnection onTwo(databaseName(), nodePort(2));
    for (int step = 1; step <= kSteps; ++step) {
        SCOPED_TRACE(step);
        const int parts =
            onTwo.value(QStringLiteral("SELECT COUNT(*) FROM run_parts WHERE step = %1").arg(step)).toInt();
        EXPECT_EQ(saved[size_t(step - 1)] ? kParts : 0, parts);
    }

    // Back in the cluster, node 1 has caught up with what was saved without it.
    ASSERT_TRUE(restartNode(1));
    startedAgain.node = 0;
    ht::test::AdminConnection onOne(databaseName(), nodePort(1));
    EXPECT_EQ(QString::number(4 * kParts), onOne.value(QStringLiteral("SELECT COUNT(*) FROM run_parts")));
}

}  // namespace
