/*
 * Checks saved reports against a live database: listing under permissions and filters, reading the
 * file bytes, saving a name and replacing the restrictions. A REPORT prototype carries the filters
 * and the source into a list, and the source decides which of two tables is used. Both tables hold
 * an ID 1 with different bytes and names, so a read or write that reached the wrong table would
 * show. The database tests start from the rows and the full list permission that SetUp puts in
 * place.
 */
#include "core/db/dbperm.h"
#include "core/reports/saved_report.h"
#include "core/tests/people_lists.h"
#include "tests/support/record_round_trip.h"
#include "tests/support/session_test.h"

#include <gtest/gtest.h>

using ht::test::SessionTest;

namespace {

// Standard reports 1 to 4 of types 0, 1, 2 and 1; one custom report whose ID
// 1 is also a standard report's, with other bytes.
class SavedReportTest : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        session.options[QStringLiteral("use_last_query")] = QStringLiteral("0");
        // Both tables are emptied first, so the fixed IDs cannot collide with rows already there
        // and the expected lists hold exactly these reports.
        db().execAll({
            QStringLiteral("DELETE FROM reports"),
            QStringLiteral("DELETE FROM reports_custom"),
            QStringLiteral("INSERT INTO reports (ID, Name, IndividualRecord, ReportFile, LastUpdate) VALUES "
                           "(1, 'Rent roll', 0, 'standard bytes', '2023-05-06 07:08:09'), (2, 'Income tax', 1, "
                           "NULL, NULL), (3, 'Sales tax 5%', 2, NULL, NULL), (4, 'tax_free', 1, NULL, NULL)"),
            QStringLiteral("INSERT INTO reports_custom (ID, Name, IndividualRecord, ReportFile, lastupdate) VALUES "
                           "(1, 'My tax', 1, 'custom bytes', '2024-01-02 10:00:00')"),
        });
        // Every report is permitted by default. A case that tests grants sets all to 0, and the
        // list then depends on ids.
        session.listPerms[REPORT::kReportsList].all = 1;
    }
};

// The name filter is a LIKE pattern matched anywhere in the name: t_x finds the "tax" in "Income
// tax", and R%ll finds "Rent roll". Filters combine with AND, so grants 1 and 4 with the name tax
// and type 1 leave only "tax_free".
TEST_F(SavedReportTest, ListsPermittedReportsByNameAndType)
{
    const struct {
        const char* what;
        int all;
        QString ids;
        QString name;
        std::vector<int> types;
        int source;
        QStringList listed;
    } cases[] = {
        {"every report", 1, "", "", {}, REPORT::kStandard, {"Income tax", "Rent roll", "Sales tax 5%", "tax_free"}},
        {"the granted ones", 0, "2, 3", "", {}, REPORT::kStandard, {"Income tax", "Sales tax 5%"}},
        {"no permission row", 0, "-1", "", {}, REPORT::kStandard, {}},
        {"names holding tax", 1, "", "tax", {}, REPORT::kStandard, {"Income tax", "Sales tax 5%", "tax_free"}},
        {"an underscore stands for one letter",
         1,
         "",
         "t_x",
         {},
         REPORT::kStandard,
         {"Income tax", "Sales tax 5%", "tax_free"}},
        {"a percent sign stands for any text", 1, "", "R%ll", {}, REPORT::kStandard, {"Rent roll"}},
        {"a quote is only text", 1, "", "'", {}, REPORT::kStandard, {}},
        {"types", 1, "", "", {1, 2}, REPORT::kStandard, {"Income tax", "Sales tax 5%", "tax_free"}},
        {"a type, a name and a grant", 0, "1, 4", "tax", {1}, REPORT::kStandard, {"tax_free"}},
        {"custom reports", 1, "", "", {}, REPORT::kCustom, {"My tax"}},
    };
    for (const auto& c : cases) {
        // Both permission fields are set in each pass, so no grant carries over from the case
        // before.
        session.listPerms[REPORT::kReportsList].all = c.all;
        session.listPerms[REPORT::kReportsList].ids = c.ids;
        REPORT prototype;
        prototype.name = c.name;
        prototype.SetReportTypes(c.types);
        prototype.reportSource = c.source;
        EXPECT_EQ(c.listed, ht::test::listedNames(session, prototype)) << c.what;
    }

    // An empty type list removes the filter again.
    REPORT prototype;
    prototype.SetReportTypes({2});
    prototype.SetReportTypes({});
    // The last case left all at 1, so the four standard reports come back once the type filter is
    // gone.
    EXPECT_EQ(4, ht::test::listedNames(session, prototype).size());
}

TEST_F(SavedReportTest, ReadsTypeAndDateButNotTheFile)
{
    CDBItemList<REPORT> list(&session);
    const std::vector<REPORT> reports = list.GetAll();
    ASSERT_EQ(4u, reports.size());
    // The list is sorted by name, so "Income tax" is at 0 and "Rent roll" at 1.
    const REPORT& rentRoll = reports[1];
    EXPECT_EQ(1, rentRoll.ID);
    EXPECT_EQ(0, rentRoll.individualrecord);
    // Only the date is kept: the stored time 07:08:09 reads as midnight.
    EXPECT_EQ(COleDateTime(2023, 5, 6, 0, 0, 0), rentRoll.lastupdate);
    EXPECT_TRUE(rentRoll.reportfile.isEmpty());
    // A NULL date in the table reads as an invalid one, not as some default day.
    EXPECT_EQ(COleDateTime::invalid, reports[0].lastupdate.GetStatus());
}

// The last two cases name IDs that their table lacks; the bytes already in the record must then
// survive the call.
TEST_F(SavedReportTest, ReadsTheFileFromItsOwnTable)
{
    const struct {
        int source;
        int id;
        QByteArray file;
    } cases[] = {
        {REPORT::kStandard, 1, "standard bytes"},
        {REPORT::kCustom, 1, "custom bytes"},
        {REPORT::kStandard, 99, "kept"},
        {REPORT::kCustom, 2, "kept"},
    };
    for (const auto& c : cases) {
        REPORT report;
        report.SetDB(&session);
        report.reportSource = c.source;
        CDBItemList<REPORT> list(&session);
        // The list's own item is the prototype for its query, so the source must be set on it
        // before GetAll.
        list.m_Item = report;
        const std::vector<REPORT> listed = list.GetAll();
        ASSERT_FALSE(listed.empty());
        REPORT chosen = listed.front();
        chosen.PutID(c.id);
        // A marker that neither table holds, to tell a file that was read from one left alone.
        chosen.reportfile = "kept";
        chosen.GetReport();
        EXPECT_EQ(c.file, chosen.reportfile) << c.source << " " << c.id;
    }
}

TEST_F(SavedReportTest, SavesTheNameToTheSelectedTable)
{
    REPORT custom;
    custom.SetDB(&session);
    custom.reportSource = REPORT::kCustom;
    // No ID is set: the custom table has a single row, and the checks below show that it is the
    // one loaded.
    ASSERT_TRUE(CDBItem::GetItem(&custom));
    EXPECT_EQ(QStringLiteral("reports_custom"), custom.table);
    custom.name = QStringLiteral("Mein Bericht 'neu'");
    ASSERT_TRUE(custom.WriteData());
    EXPECT_EQ(QStringLiteral("Mein Bericht 'neu'"),
              db().value(QStringLiteral("SELECT Name FROM reports_custom WHERE ID = 1")));
    // The standard report with the same ID must keep its name.
    EXPECT_EQ(QStringLiteral("Rent roll"), db().value(QStringLiteral("SELECT Name FROM reports WHERE ID = 1")));

    db().exec(QStringLiteral("DELETE FROM reports"));
    REPORT prototype;
    prototype.SetDB(&session);
    EXPECT_TRUE(ht::test::recordRoundTrip(prototype));
}

TEST(SavedReportRestrictions, AnyMapGivenReplacesTheOldOne)
{
    std::map<QString, QString> first{{QStringLiteral("kind"), QStringLiteral("1")}};
    REPORT report(first);
    std::map<QString, QString> none;
    // An empty map counts as a new set of restrictions and clears the old ones; it does not mean
    // "no change".
    report.SetRestrictions(none);
    EXPECT_TRUE(report.restrictions.empty());
    std::map<QString, QString> second{{QStringLiteral("kind"), QStringLiteral("2")}};
    report.SetRestrictions(second);
    EXPECT_EQ(second, report.restrictions);
}

}  // namespace
