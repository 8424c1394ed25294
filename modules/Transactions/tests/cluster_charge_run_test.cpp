// Two charge runs of one property on two nodes of a cluster at once: the
// property rows' locks are each node's own, so the second run learns at
// commit; it then runs again, finds the first one's date and says another
// user charged, as on one server. The property is charged once. The two
// clients are programs of their own, as on two machines.

#include "modules/Transactions/tests/monthly_charge_fixture.h"

#include "tests/support/cluster_test.h"

#include <QProcess>
#include <cstdio>

namespace transactions::test {
namespace {

class ClusterChargeRun : public MonthlyChargeTest, public ht::test::ClusterNodes {
public:
    static void SetUpTestSuite()
    {
        requireCluster();
        MonthlyChargeTest::SetUpTestSuite();
    }
};

const char kOtherDatabase[] = "HT_TEST_CLUSTER_CHARGE_DB";

// The other client: a program of its own (its own connection turn), on node 2.
TEST_F(ClusterChargeRun, DISABLED_ChargesOnNodeTwo)
{
    auto client = clientOn(2, qEnvironmentVariable(kOtherDatabase));
    ASSERT_TRUE(client);
    CHARGERUNPARAM theirs = run({4});
    theirs.db = client->session.get();
    std::printf("charging\n");
    std::fflush(stdout);
    const ChargeRunOutcome outcome = MonthlyChargeThread(&theirs, {{4, "2026-05-01"}});
    std::printf("committed %d, told %s\n", outcome.committed ? 1 : 0, qPrintable(outcome.changed.join(',')));
    std::fflush(stdout);
}

TEST_F(ClusterChargeRun, TwoRunsOfOnePropertyOnTwoNodesChargeItOnceAndTellTheOther)
{
    auto mine = clientOn(1);
    ASSERT_TRUE(mine);
    CHARGERUNPARAM r = run({4});
    r.db = mine->session.get();
    QProcess other;
    startOtherClient(other, QStringLiteral("ClusterChargeRun.DISABLED_ChargesOnNodeTwo"),
                     QString::fromLatin1(kOtherDatabase));
    ASSERT_TRUE(other.waitForStarted());
    QByteArray said;
    while (!said.contains("charging") && other.waitForReadyRead(120000))
        said += other.readAllStandardOutput();
    ASSERT_TRUE(said.contains("charging")) << said.toStdString();
    const ChargeRunOutcome outcome = MonthlyChargeThread(&r, {{4, "2026-05-01"}});
    ASSERT_TRUE(other.waitForFinished(300000));
    said += other.readAllStandardOutput();
    EXPECT_EQ(0, other.exitCode()) << said.toStdString();
    syncNode(1);

    // One of the two charged; the other was told another user charged.
    const bool theyCharged = said.contains("committed 1, told \n");
    const bool theyWereTold = said.contains("committed 0, told Cedar Court\n");
    EXPECT_TRUE(outcome.committed ? theyWereTold : theyCharged) << said.toStdString();
    if (!outcome.committed) {
        EXPECT_EQ(QStringList{QStringLiteral("Cedar Court")}, outcome.changed);
    }
    EXPECT_TRUE(lastCharges().contains(QStringLiteral("4:2026-06-01")));
    // Charged once, on every node.
    const QStringList charged = ledger();
    EXPECT_FALSE(charged.isEmpty());
    for (int node = 2; node <= nodeCount(); ++node) {
        syncNode(node);
        ht::test::AdminConnection on(databaseName(), nodePort(node));
        EXPECT_EQ(QString::number(charged.size()),
                  on.value(QStringLiteral("SELECT COUNT(*) FROM tenanthistory WHERE `Date` >= '2026-06-01'")))
            << "node " << node;
    }
}

}  // namespace
}  // namespace transactions::test
