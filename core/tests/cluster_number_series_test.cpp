// Two clients on different nodes of a cluster take numbers of every series
// at the same time: the named lock is each node's own, so the same number
// may be read on both; the series' row makes the second commit fail, and
// the whole transaction runs again. Under load a save may still lose every
// attempt: it is given up whole, with the deadlock as its error, and leaves
// no row and no number behind. Every number that stood is given once, and
// the numbers of each series run without a gap.

#include "core/db/conflict_retry.h"
#include "core/db/dbperm.h"
#include "core/db/next_number.h"
#include "core/db/server_errors.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_values.h"
#include "tests/support/cluster_test.h"

#include <QProcess>
#include <cstdio>
#include <gtest/gtest.h>
#include <set>
#include <vector>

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
// its own run again after a clash; how many stood of each series, in
// kSeries' order. A save given up must have lost to conflicts alone.
std::vector<int> takeNumbers(DBPERM& session, int client)
{
    std::vector<int> stood(std::size(kSeries), 0);
    for (int i = 0; i < kEach; ++i)
        for (size_t k = 0; k < std::size(kSeries); ++k) {
            const Series& s = kSeries[k];
            const bool saved = ht::retryingConflicts(session, [&](ht::TransactionScope& scope) {
                const int n = ht::nextNumber(scope, s.series);
                QString insert = QString::fromLatin1(s.insert).arg(ht::sqlInteger(n));
                if (insert.contains(QLatin1String("%2")))
                    insert = insert.arg(ht::sqlInteger(client * 1000 + i));
                return n > 0 && scope.run(insert);
            });
            if (saved)
                ++stood[k];
            else
                EXPECT_EQ(ht::kDeadlockError, session.LastError()) << s.numbers;
        }
    return stood;
}

QByteArray stoodLine(const std::vector<int>& stood)
{
    QByteArray line = "stood";
    for (const int n : stood)
        line += ' ' + QByteArray::number(n);
    return line + '\n';
}

class ClusterNumberSeries : public ClusterTest {};

// The other client: a program of its own (its own connection turn), on node 2.
TEST_F(ClusterNumberSeries, DISABLED_TakesNumbersOnNodeTwo)
{
    auto client = clientOn(2, qEnvironmentVariable(kOtherDatabase));
    ASSERT_TRUE(client);
    std::printf("taking\n");
    std::fflush(stdout);
    std::printf("%s", stoodLine(takeNumbers(*client->session, 2)).constData());
    std::fflush(stdout);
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
    const std::vector<int> mineStood = takeNumbers(*mine->session, 1);
    ASSERT_TRUE(other.waitForFinished(300000));
    said += other.readAllStandardOutput();
    EXPECT_EQ(0, other.exitCode()) << said.toStdString();
    const qsizetype line = said.indexOf("stood");
    ASSERT_GE(line, 0) << said.toStdString();
    const QList<QByteArray> theirs = said.mid(line, said.indexOf('\n', line) - line).split(' ').mid(1);
    ASSERT_EQ(qsizetype(std::size(kSeries)), theirs.size()) << said.toStdString();

    syncNode(1);
    for (size_t k = 0; k < std::size(kSeries); ++k) {
        const Series& s = kSeries[k];
        SCOPED_TRACE(s.numbers);
        const int stood = mineStood[k] + theirs[qsizetype(k)].toInt();
        // Most stand; the two clients take 2 * kEach in all.
        EXPECT_GT(stood, kEach);
        std::multiset<int> taken;
        for (const QStringList& row : db().rows(QString::fromLatin1(s.numbers)))
            taken.insert(row.at(0).toInt());
        EXPECT_EQ(size_t(stood), taken.size());
        EXPECT_EQ(size_t(stood), std::set<int>(taken.begin(), taken.end()).size());
        EXPECT_EQ(stood, taken.empty() ? 0 : *taken.rbegin());
    }
}

}  // namespace
