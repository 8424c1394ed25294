// Two clients on different nodes of a cluster take numbers of every series
// at the same time: the named lock is each node's own, so the same number
// may be read on both; the series' row makes the second commit fail, and
// the whole transaction runs again. Every number is given once.

#include "core/db/conflict_retry.h"
#include "core/db/dbperm.h"
#include "core/db/next_number.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_values.h"
#include "tests/support/cluster_test.h"

#include <QProcess>
#include <cstdio>
#include <gtest/gtest.h>
#include <set>

using ht::test::ClusterTest;

namespace {

struct Series {
    ht::NumberSeries series;
    const char* insert;  // the row holding number %1 (%2: the client and turn, where a key wants rows apart)
    const char* numbers;
};

const Series kSeries[] = {
    {ht::NumberSeries::Journal, "INSERT INTO generalledger (ItemNumber, `Date`) VALUES (%1, '2026-01-05')",
     "SELECT ItemNumber FROM generalledger"},
    {ht::NumberSeries::Sales, "INSERT INTO sales (ItemNumber) VALUES (%1)", "SELECT ItemNumber FROM sales"},
    {ht::NumberSeries::Deposits, "INSERT INTO deposits (ItemNumber) VALUES (%1)", "SELECT ItemNumber FROM deposits"},
    {ht::NumberSeries::Batches, "INSERT INTO batches (batch_id, recordtype, recordid) VALUES (%1, 9, %2)",
     "SELECT batch_id FROM batches"},
    {ht::NumberSeries::PaymentGroups, "INSERT INTO tenanthistory_group (ID, tenanthistory_id) VALUES (%1, %2)",
     "SELECT ID FROM tenanthistory_group"},
    {ht::NumberSeries::TenantInvoices, "INSERT INTO tenant_invoices (itemnumber) VALUES (%1)",
     "SELECT itemnumber FROM tenant_invoices"},
    {ht::NumberSeries::PurchaseOrders, "INSERT INTO purchaseorders (ItemNumber) VALUES (%1)",
     "SELECT ItemNumber FROM purchaseorders"},
};

const char kOtherDatabase[] = "HT_TEST_CLUSTER_NUMBERS_DB";
constexpr int kEach = 12;

// Takes a number of every series, kEach times over, each in a transaction of
// its own run again after a clash; false when one was not saved.
bool takeNumbers(DBPERM& session, int client)
{
    bool all = true;
    for (int i = 0; i < kEach; ++i)
        for (const Series& s : kSeries) {
            const bool saved = ht::retryingConflicts(session, [&](ht::TransactionScope& scope) {
                const int n = ht::nextNumber(scope, s.series);
                QString insert = QString::fromLatin1(s.insert).arg(ht::sqlInteger(n));
                if (insert.contains(QLatin1String("%2")))
                    insert = insert.arg(ht::sqlInteger(client * 1000 + i));
                return n > 0 && scope.run(insert);
            });
            all = all && saved;
        }
    return all;
}

class ClusterNumberSeries : public ClusterTest {};

// The other client: a program of its own (its own connection turn), on node 2.
TEST_F(ClusterNumberSeries, DISABLED_TakesNumbersOnNodeTwo)
{
    auto client = clientOn(2, qEnvironmentVariable(kOtherDatabase));
    ASSERT_TRUE(client);
    std::printf("taking\n");
    std::fflush(stdout);
    EXPECT_TRUE(takeNumbers(*client->session, 2));
}

TEST_F(ClusterNumberSeries, NumbersTakenOnTwoNodesAtOnceAreAllDistinct)
{
    for (const Series& s : kSeries)
        db().exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(s.numbers).section(QLatin1Char(' '), 3, 3));
    auto mine = clientOn(1);
    ASSERT_TRUE(mine);
    QProcess other;
    startOtherClient(other, QStringLiteral("ClusterNumberSeries.DISABLED_TakesNumbersOnNodeTwo"),
                     QString::fromLatin1(kOtherDatabase));
    ASSERT_TRUE(other.waitForStarted());
    // Both take numbers at once: the other client has started its first.
    QByteArray said;
    while (!said.contains("taking") && other.waitForReadyRead(120000))
        said += other.readAllStandardOutput();
    ASSERT_TRUE(said.contains("taking")) << said.toStdString();
    EXPECT_TRUE(takeNumbers(*mine->session, 1));
    ASSERT_TRUE(other.waitForFinished(300000));
    EXPECT_EQ(0, other.exitCode()) << (said + other.readAllStandardOutput()).toStdString();

    syncNode(1);
    for (const Series& s : kSeries) {
        SCOPED_TRACE(s.numbers);
        std::multiset<int> taken;
        for (const QStringList& row : db().rows(QString::fromLatin1(s.numbers)))
            taken.insert(row.at(0).toInt());
        EXPECT_EQ(size_t(2 * kEach), taken.size());
        EXPECT_EQ(size_t(2 * kEach), std::set<int>(taken.begin(), taken.end()).size());
        EXPECT_EQ(2 * kEach, taken.empty() ? 0 : *taken.rbegin());
    }
}

}  // namespace
