/*
 * Runs batch::CreateBatches against a real `batches` table and compares the whole table afterwards
 * with the rows expected. The fixture empties the table before each test, so numbering starts at 1
 * unless a test inserts rows of its own. The cases go from plain numbering through a filing the
 * database rejects and commits that are refused to a second client holding the next number. Rows
 * are set up and read back over db(), apart from the session that does the filing.
 */
#include "core/db/conflict_retry.h"
#include "core/db/dbperm.h"
#include "core/db/next_number.h"
#include "core/property/batch.h"
#include "core/records/sql_values.h"
#include "tests/support/conflict_injection.h"
#include "tests/support/session_test.h"

#include <thread>
#include <utility>

using ht::test::AdminConnection;
using ht::test::SessionTest;

namespace {

class BatchTest : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        db().exec(QStringLiteral("DELETE FROM batches"));
    }

    // "batch_id:recordtype:recordid" of every row, in that order.
    QStringList rows()
    {
        QStringList list;
        // Sorted by the columns rather than the joined text, so expected lists go by batch, then
        // type, then id.
        for (const QStringList& r : db().rows(QStringLiteral(
                 "SELECT CONCAT(batch_id, ':', recordtype, ':', recordid) FROM batches ORDER BY batch_id, recordtype, "
                 "recordid")))
            list << r.front();
        return list;
    }
};

TEST_F(BatchTest, FilesTheRecordsUnderTheNextNumber)
{
    // The steps build on one another, so their order matters. In the third, id 12 leaves batch 1
    // for batch 3 because both are type 4, while 2:3:11 and 1:4:11 stand side by side because
    // their types differ.
    const struct {
        const char* name;
        std::vector<int> ids;
        int type;
        bool result;
        QStringList expected;  // every row afterwards
    } steps[] = {
        {"the first batch is 1", {10, 11, 12}, 4, true, {"1:4:10", "1:4:11", "1:4:12"}},
        {"one id", {11}, 3, true, {"1:4:10", "1:4:11", "1:4:12", "2:3:11"}},
        {"an id filed under the type moves; the same id twice is one row; signs kept",
         {12, 12, -5},
         4,
         true,
         {"1:4:10", "1:4:11", "2:3:11", "3:4:-5", "3:4:12"}},
        {"a negative type", {7}, -2, true, {"1:4:10", "1:4:11", "2:3:11", "3:4:-5", "3:4:12", "4:-2:7"}},
        {"no records: no number used", {}, 4, false, {"1:4:10", "1:4:11", "2:3:11", "3:4:-5", "3:4:12", "4:-2:7"}},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(s.result, batch::CreateBatches(&session, s.ids, s.type)) << s.name;
        EXPECT_EQ(s.expected, rows()) << s.name;
    }
    // The highest number so far is 4; a row under 7 leaves a gap, and the next filing gets 7 + 1 =
    // 8 rather than 5.
    db().exec(QStringLiteral("INSERT INTO batches (batch_id, recordtype, recordid) VALUES (7, 1, 1)"));
    ASSERT_TRUE(batch::CreateBatches(&session, {20}, 4));
    EXPECT_EQ(QStringLiteral("8"), db().value(QStringLiteral("SELECT batch_id FROM batches WHERE recordid = 20")));
    EXPECT_FALSE(batch::CreateBatches(nullptr, {1}, 4));
}

TEST_F(BatchTest, FailedFilingWritesNothing)
{
    recordProblemReports();
    // A check the rows cannot meet makes the filing fail: the number goes unused.
    db().exec(QStringLiteral("ALTER TABLE batches ADD CONSTRAINT batch_type_check CHECK (recordtype <> 99)"));
    EXPECT_FALSE(batch::CreateBatches(&session, {1, 2}, 99));
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(1, problemReports().size());
    // The rejected filing left no row behind, so this one still gets number 1.
    ASSERT_TRUE(batch::CreateBatches(&session, {1}, 4));
    EXPECT_EQ(QStringList{"1:4:1"}, rows());
}

// Another client takes the next number and has not committed yet: this
// session's filing waits for it and then takes the number after it.
// On a cluster the filing whose commit lost to another node's batch of the
// same number runs again whole and takes the next number.
TEST_F(BatchTest, AFilingWhoseCommitLostRunsAgainUnderTheNextNumber)
{
    for (const bool everyTime : {false, true}) {
        SCOPED_TRACE(everyTime ? "lost every time" : "lost once");
        db().exec(QStringLiteral("DELETE FROM batches"));
        bool theirsFiled = false;
        ht::test::ConflictInjection conflicts(session);
        conflicts.failCommits(everyTime ? ht::test::ConflictInjection::kEvery : 1);
        // std::exchange gives back the old flag, so the competing row goes in at the first refusal
        // only; inserting it again at each later one would repeat the same row.
        conflicts.whenRefused([&] {
            if (!std::exchange(theirsFiled, true))
                db().exec(QStringLiteral("INSERT INTO batches (batch_id, recordtype, recordid) VALUES (1, 4, 99)"));
        });
        EXPECT_EQ(!everyTime, batch::CreateBatches(&session, {10, 11}, 4));
        // Lost once means two commits, the refused one and the one that succeeds; lost every time,
        // the tries end at kConflictAttempts.
        EXPECT_EQ(everyTime ? ht::kConflictAttempts : 2, conflicts.commits());
        EXPECT_EQ(everyTime ? QStringList{"1:4:99"} : QStringList({"1:4:99", "2:4:10", "2:4:11"}), rows());
    }
}

TEST_F(BatchTest, TwoClientsFilingAtOnceGetDistinctNumbers)
{
    db().exec(QStringLiteral("INSERT INTO batches (batch_id, recordtype, recordid) VALUES (5, 1, 1)"));
    AdminConnection other(databaseName());
    other.exec(QStringLiteral("START TRANSACTION"));
    const QString lock = ht::numberLockName(databaseName(), ht::NumberSeries::Batches);
    // GET_LOCK gives 1 once the lock is held and 0 if five seconds pass without it.
    ASSERT_EQ(QStringLiteral("1"), other.value(QStringLiteral("SELECT GET_LOCK(%1, 5)").arg(ht::sqlText(lock))));
    const QString taken = other.value(QStringLiteral("SELECT MAX(batch_id) + 1 FROM batches FOR UPDATE"));
    ASSERT_EQ(QStringLiteral("6"), taken);
    other.exec(QStringLiteral("INSERT INTO batches (batch_id, recordtype, recordid) VALUES (6, 4, 100)"));

    bool filed = false;
    std::thread mine([&] { filed = batch::CreateBatches(&session, {200}, 4); });
    // Until the other client is done, this session waits for the number.
    const bool waiting = waitForALockWaiter();
    // Commit comes before the release, so batch 6 is already visible when the named lock comes
    // free. COMMIT alone does not free a GET_LOCK lock.
    other.exec(QStringLiteral("COMMIT"));
    other.value(QStringLiteral("SELECT RELEASE_LOCK(%1)").arg(ht::sqlText(lock)));
    mine.join();

    // Checked only after the join: leaving the test early with the thread still joinable would end
    // the process. The join also makes `filed` safe to read here.
    EXPECT_TRUE(waiting) << "the filing did not wait for the other client";
    EXPECT_TRUE(filed);
    EXPECT_EQ((QStringList{"5:1:1", "6:4:100", "7:4:200"}), rows());
}

}  // namespace
