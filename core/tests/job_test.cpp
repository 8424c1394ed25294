/*
 * Checks the job record against a database: saving and reading back its texts, listing jobs as an
 * indented tree, moving expense lines on delete, and handling an empty date. SetUp empties Jobs
 * and expenseentry before each test, so the tests can count rows or read the single row without a
 * filter. Jobs mostly enter through job(), which saves with ID -1 and returns the record with the
 * ID of its new row. The results are then read through the record or straight from the tables by
 * SQL.
 */
#include "core/accounting/job.h"
#include "core/db/dbperm.h"
#include "core/records/db_item_list.h"
#include "tests/support/record_round_trip.h"
#include "tests/support/session_test.h"

using ht::test::SessionTest;

namespace {

class JobTest : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        db().execAll({QStringLiteral("DELETE FROM Jobs"), QStringLiteral("DELETE FROM expenseentry")});
    }

    // A failed save is reported here but does not stop the test, so the record comes back either
    // way. The parent goes into extra_text and the name stays the last part alone.
    JOBS job(const QString& jobName, int company = 0, const QString& parent = QString())
    {
        JOBS j;
        j.SetDB(&session);
        j.PutID(-1);
        j.PutName(jobName);
        j.extra_text = parent;
        j.companyid = company;
        EXPECT_TRUE(j.WriteData()) << jobName.toStdString();
        return j;
    }
};

TEST_F(JobTest, WritesItsColumns)
{
    JOBS prototype;
    prototype.SetDB(&session);
    EXPECT_TRUE(ht::test::recordRoundTrip(prototype));
}

// Stored once with its quotes and backslashes, the text comes back the same
// however often it is saved again.
TEST_F(JobTest, TextsStayAsTypedOverSaves)
{
    JOBS j;
    j.SetDB(&session);
    j.PutID(-1);
    j.PutName(QStringLiteral("O'Brien \\ \"Kitchen\""));
    j.extra_text = QStringLiteral("Reno's");
    j.description = QStringLiteral("Tom's \\n job");
    j.supervisor = QStringLiteral("O'Brien");
    ASSERT_TRUE(j.WriteData());
    // The first round reads what the first save stored, and the second reads what the first round
    // saved again. Escaping applied twice would therefore show up in the second round.
    for (int save = 0; save < 2; ++save) {
        JOBS back;
        back.SetDB(&session);
        CDBItem::GetItem(&back);
        EXPECT_EQ(QStringLiteral("Reno's::O'Brien \\ \"Kitchen\""), back.GetName());
        EXPECT_EQ(j.description, back.description);
        EXPECT_EQ(j.supervisor, back.supervisor);
        // The name read back already holds the parent in front of the "::", so extra_text is
        // emptied to keep the next save from having a parent to add again.
        back.extra_text.clear();
        ASSERT_TRUE(back.WriteData());
    }
}

TEST_F(JobTest, ListsAJobHierarchyIndented)
{
    job(QStringLiteral("Renovation"), 3);
    job(QStringLiteral("Kitchen"), 3, QStringLiteral("Renovation"));
    job(QStringLiteral("Works::Renovation::Kitchen"), 0);
    job(QStringLiteral(":odd"), 0);
    job(QStringLiteral("Other company"), 4);
    // Depth comes from the name alone, two spaces for each "::". "Works::Renovation::Kitchen"
    // shows as "    Kitchen" although no job "Works" exists, while the single colon in ":odd" adds
    // no level. Company 3 also gets the jobs of company 0 but not those of company 4; company 0
    // gets them all.
    const struct {
        int company;
        QStringList shown;
    } cases[] = {
        {3, {":odd", "Renovation", "  Kitchen", "    Kitchen"}},
        {0, {":odd", "Other company", "Renovation", "  Kitchen", "    Kitchen"}},
    };
    for (const auto& c : cases) {
        CDBItemList<JOBS> list(&session);
        std::map<QString, QString> restriction{{QStringLiteral("companyid"), QString::number(c.company)}};
        list.m_Item.SetRestrictions(restriction);
        QStringList shown;
        for (JOBS& j : list.GetAll())
            shown << j.GetColumnText(0);
        EXPECT_EQ(c.shown, shown) << c.company;
    }
    JOBS fresh;
    EXPECT_EQ(QString(), fresh.GetColumnText(2));
    EXPECT_EQ(INVALID_COLUMN_TEXT, fresh.GetColumnText(3));
    EXPECT_TRUE(fresh.active);
}

TEST_F(JobTest, DeletingMovesASubJobsLinesToItsParent)
{
    const JOBS parent = job(QStringLiteral("Reno's"));
    JOBS child = job(QStringLiteral("Kitchen"), 0, QStringLiteral("Reno's"));
    // The full name is taken from the row, because the record made by job() has its parent apart
    // in extra_text and the delete needs a name that tells the parent.
    child.PutName(db().value(QStringLiteral("SELECT Name FROM Jobs WHERE ID = %1").arg(child.ID)));
    ASSERT_EQ(QStringLiteral("Reno's::Kitchen"), child.GetName());
    db().exec(QStringLiteral("INSERT INTO expenseentry (RecordID, RecordType, Amount, JobID) VALUES (1, 4, 10.5, %1), "
                             "(2, 4, -3, %1)")
                  .arg(child.ID));
    // 10.5 and -3 add up to 7.5.
    EXPECT_DOUBLE_EQ(7.5, child.GetBalance());

    JOBS top = parent;
    // A parent's balance leaves out the lines of its sub-jobs, so it is 0 until the delete moves
    // them here.
    EXPECT_DOUBLE_EQ(0.0, top.GetBalance());
    ASSERT_TRUE(child.Delete());
    EXPECT_EQ(QStringLiteral("2"),
              db().value(QStringLiteral("SELECT COUNT(*) FROM expenseentry WHERE JobID = %1").arg(parent.ID)));
    EXPECT_DOUBLE_EQ(7.5, top.GetBalance());
    // A top-level job with lines stays; without lines it goes.
    EXPECT_FALSE(top.Delete());
    db().exec(QStringLiteral("DELETE FROM expenseentry"));
    EXPECT_TRUE(top.Delete());
    EXPECT_EQ(QStringLiteral("0"), db().value(QStringLiteral("SELECT COUNT(*) FROM Jobs")));
}

// A sub-job never saved has no lines of its own: the lines that have no job stay without one.
TEST_F(JobTest, DeletingASubJobNeverSavedMovesNoLines)
{
    job(QStringLiteral("Reno's"));
    db().exec(QStringLiteral("INSERT INTO expenseentry (RecordID, RecordType, Amount, JobID) VALUES (1, 4, 10.5, 0)"));
    JOBS unsaved;
    unsaved.SetDB(&session);
    // 0 is also the JobID of lines without a job, so a move that went by the ID alone would carry
    // the line above to "Reno's".
    unsaved.PutID(0);
    unsaved.PutName(QStringLiteral("Reno's::Kitchen"));
    EXPECT_TRUE(unsaved.Delete());
    // GROUP_CONCAT puts the JobIDs of all lines into one text, so a plain "0" proves both that one
    // line is left and that it did not move.
    EXPECT_EQ(QStringLiteral("0"), db().value(QStringLiteral("SELECT GROUP_CONCAT(JobID) FROM expenseentry")));
    EXPECT_EQ(QStringLiteral("1"), db().value(QStringLiteral("SELECT COUNT(*) FROM Jobs")));
    // The lone line was only there to be moved or not: the books hold no half entry.
    db().exec(QStringLiteral("DELETE FROM expenseentry"));
}

TEST_F(JobTest, AnEmptyStartDateReadsNullAndIsWrittenEmpty)
{
    // Plain SQL is used so that the row itself starts with an empty start date, which the record
    // then has to read and write back.
    db().exec(QStringLiteral("INSERT INTO Jobs (Name, Description, StartDate, EndDate) VALUES ('A', '', '', "
                             "'2015-03-05')"));
    JOBS j;
    j.SetDB(&session);
    CDBItem::GetItem(&j);
    EXPECT_EQ(COleDateTime::null, j.startdate.GetStatus());
    EXPECT_EQ(COleDateTime(2015, 3, 5, 0, 0, 0), j.enddate);
    ASSERT_TRUE(j.WriteData());
    EXPECT_EQ(QStringLiteral("0000-00-00"), db().value(QStringLiteral("SELECT StartDate FROM Jobs")));
}

}  // namespace
