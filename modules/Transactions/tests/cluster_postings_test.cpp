// Two clients post to one tenant on two nodes of a cluster at once: charges
// and payments split over them. The tenant's row and the payment groups'
// series are written by both, so of two commits that met the second fails
// and runs again whole. Under load a posting may still lose every attempt:
// the user is told plainly (no problem report), and it leaves nothing.
// Afterwards every node holds each posting that stood once and whole, none
// that was given up, and a balance that is the sum of the ledger. The
// clients are programs of their own, as on two machines.

#include "modules/Transactions/posting/retrying_save.h"
#include "modules/Transactions/tests/transactions_test_support.h"

#include "tests/support/admin_connection.h"
#include "tests/support/books_check.h"
#include "tests/support/cluster_test.h"

#include <QProcess>
#include <cstdio>
#include <gtest/gtest.h>

namespace transactions::test {
namespace {

class ClusterPostings : public TransactionsTest, public ht::test::ClusterNodes {
public:
    static void SetUpTestSuite()
    {
        requireCluster();
        TransactionsTest::SetUpTestSuite();
    }
};

const char kPostingsDatabase[] = "HT_TEST_CLUSTER_POSTINGS_DB";
constexpr int kTurns = 10;
constexpr double kRentPosted = 100.0;
constexpr double kParkingPosted = 10.0;

// Posts kTurns times a rent and a parking charge and a payment of both, each
// marked "<client>.<turn>.<what>"; the number of saves that did not stand.
int post(DBPERM& session, int client)
{
    session.options[QStringLiteral("IntegratedAccounting")] = QStringLiteral("0");
    session.options[QStringLiteral("end_of_month")] = QString();
    int failed = 0;
    const auto posting = [&](int code, double amount, int turn, const char* what) {
        TRANSACTION t;
        t.TenantID = kTenant;
        t.Code = code;
        t.system_id = code;
        t.Amount = amount;
        t.action = ht::transactions::ACTION_ADD;
        t.Type = QStringLiteral("Cash");
        t.date = COleDateTime(2026, 3, 2, 0, 0, 0);
        t.Notes = QStringLiteral("%1.%2.%3").arg(client).arg(turn).arg(QLatin1String(what));
        return t;
    };
    for (int turn = 0; turn < kTurns; ++turn) {
        TRANSACTION rent = posting(kRent, kRentPosted, turn, "rent");
        TRANSACTION parking = posting(30, kParkingPosted, turn, "parking");
        TRANSACTION payment = posting(0, kRentPosted + kParkingPosted, turn, "paid");
        failed += ExecuteTransaction(&session, nullptr, &rent) == 1 ? 0 : 1;
        failed += ExecuteTransaction(&session, nullptr, &parking) == 1 ? 0 : 1;
        failed += PayTenantTransaction(&payment, COleDateTime(), COleDateTime(), &session, nullptr, COleDateTime(),
                                       nullptr)
            ? 0
            : 1;
    }
    return failed;
}

// The other client: a program of its own (its own connection turn), on node 2.
TEST_F(ClusterPostings, DISABLED_PostsOnNodeTwo)
{
    prompts.clear();
    auto client = clientOn(2, qEnvironmentVariable(kPostingsDatabase));
    ASSERT_TRUE(client);
    std::printf("posting\n");
    std::fflush(stdout);
    const int failed = post(*client->session, 2);
    // Each posting given up is told, and nothing else is: none is a problem to report.
    EXPECT_EQ(QStringList(failed, concurrentSaveMessage()), prompts.texts());
    EXPECT_EQ(QStringList(), problemReports(client->session.get()));
    std::printf("gave up %d\n", failed);
    std::fflush(stdout);
}

TEST_F(ClusterPostings, TwoClientsPostingToOneTenantOnTwoNodesLeaveEveryPostingOnceAndTheBalanceItsSum)
{
    addParking();
    prompts.clear();
    auto mine = clientOn(1);
    ASSERT_TRUE(mine);
    QProcess other;
    startOtherClient(other, QStringLiteral("ClusterPostings.DISABLED_PostsOnNodeTwo"),
                     QString::fromLatin1(kPostingsDatabase));
    ASSERT_TRUE(other.waitForStarted());
    QByteArray said;
    while (!said.contains("posting") && other.waitForReadyRead(120000))
        said += other.readAllStandardOutput();
    ASSERT_TRUE(said.contains("posting")) << said.toStdString();
    const int mineFailed = post(*mine->session, 1);
    ASSERT_TRUE(other.waitForFinished(300000));
    said += other.readAllStandardOutput();
    EXPECT_EQ(0, other.exitCode()) << said.toStdString();
    EXPECT_EQ(QStringList(mineFailed, concurrentSaveMessage()), prompts.texts());
    EXPECT_EQ(QStringList(), problemReports(mine->session.get()));
    int theirFailed = -1;
    const qsizetype line = said.indexOf("gave up ");
    ASSERT_GE(line, 0) << said.toStdString();
    ASSERT_EQ(1, std::sscanf(said.constData() + line, "gave up %d", &theirFailed));
    const int stood = 2 * kTurns * 3 - mineFailed - theirFailed;
    // Most stand.
    EXPECT_GT(stood, kTurns * 3);

    for (int node = 1; node <= nodeCount(); ++node) {
        SCOPED_TRACE("node " + std::to_string(node));
        syncNode(node);
        ht::test::AdminConnection on(databaseName(), nodePort(node));
        // Each charge that stood once; each payment once, in pieces that pay it in full; none given up.
        const auto postings = on.rows(QStringLiteral(
            "SELECT Notes, COUNT(*), SUM(Amount) FROM tenanthistory WHERE TenantID = 5 GROUP BY Notes ORDER BY Notes"));
        ASSERT_EQ(size_t(stood), postings.size());
        double posted = 0;
        for (const QStringList& row : postings) {
            SCOPED_TRACE(row.join(QLatin1Char('|')).toStdString());
            const bool paid = row.at(0).endsWith(QLatin1String(".paid"));
            if (!paid) {
                EXPECT_EQ(QStringLiteral("1"), row.at(1));
            }
            const double sum = row.at(2).toDouble();
            posted += sum;
            EXPECT_DOUBLE_EQ(paid                                             ? -(kRentPosted + kParkingPosted)
                                 : row.at(0).endsWith(QLatin1String(".rent")) ? kRentPosted
                                                                              : kParkingPosted,
                             sum);
        }
        // A payment in more than one piece is one group, its own.
        EXPECT_EQ(QStringLiteral("0"),
                  on.value(QStringLiteral("SELECT COUNT(*) FROM (SELECT g.id FROM tenanthistory_group g JOIN "
                                          "tenanthistory t ON t.ID = g.tenanthistory_id GROUP BY g.id HAVING "
                                          "COUNT(DISTINCT t.Notes) != 1 OR COUNT(*) < 2) AS mixed")));
        EXPECT_EQ(QStringLiteral("0"),
                  on.value(QStringLiteral("SELECT COUNT(*) FROM (SELECT t.Notes FROM tenanthistory t JOIN "
                                          "tenanthistory_group g ON g.tenanthistory_id = t.ID GROUP BY t.Notes "
                                          "HAVING COUNT(DISTINCT g.id) > 1) AS split")));
        EXPECT_EQ(QString::number(posted, 'f', 2),
                  on.value(QStringLiteral("SELECT Balance FROM tenantinfo WHERE ID = 5")));
        EXPECT_EQ(QStringList(), ht::test::suiteBooksFaults(on));
    }
}

}  // namespace
}  // namespace transactions::test
