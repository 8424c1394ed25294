/*
 * Checks the SQL that UNIT_STYLE builds and what it reads from and writes to the unit_style table.
 * The fixture empties the table and inserts three rows before each test, so the expected names and
 * counts follow from those rows. SQL text is examined through a probe subclass, while lists,
 * single reads and saves run through the session against the database.
 */
#include "core/db/dbperm.h"
#include "core/property/unit_style.h"
#include "core/tests/people_lists.h"
#include "tests/support/record_round_trip.h"
#include "tests/support/session_test.h"

using ht::test::SessionTest;

namespace {

class UNIT_STYLE_PROBE : public UNIT_STYLE {
public:
    using UNIT_STYLE::GetSelectString;
    using UNIT_STYLE::GetWriteData;
};

class UnitStyleTest : public SessionTest {
protected:
    // IDs 4, 7 and 9 are in the reverse of name order, so a list sorted by ID instead of by name
    // fails the tests.
    void SetUp() override
    {
        SessionTest::SetUp();
        session.options[QStringLiteral("use_last_query")] = QStringLiteral("0");
        db().execAll({QStringLiteral("DELETE FROM unit_style"),
                      QStringLiteral("INSERT INTO unit_style (ID, name, short_name, type) VALUES (4, 'Two bedroom', "
                                     "'2B', 2), (7, 'Bachelor', 'B', 0), (9, 'Another two', '2X', 2)")});
    }
};

TEST_F(UnitStyleTest, SelectsEveryStyleByNameOrTheOneOfAPositiveId)
{
    const QString all = QStringLiteral("SELECT `ID`, `Name`, `short_name`, `type` FROM unit_style ORDER BY Name");
    // Only a positive number narrows the list; zero, a word or a negative number must leave out
    // the WHERE clause instead of matching no row.
    const struct {
        const char* id;  // the "id" restriction; null: none
        QString select;
        QStringList names;
    } cases[] = {
        {nullptr, all, {"Another two", "Bachelor", "Two bedroom"}},
        {"0", all, {"Another two", "Bachelor", "Two bedroom"}},
        {"two", all, {"Another two", "Bachelor", "Two bedroom"}},
        {"-4", all, {"Another two", "Bachelor", "Two bedroom"}},
        {"4",
         QStringLiteral("SELECT `ID`, `Name`, `short_name`, `type` FROM unit_style WHERE ID = 4 ORDER BY Name"),
         {"Two bedroom"}},
    };
    for (const auto& c : cases) {
        UNIT_STYLE_PROBE probe;
        probe.SetDB(&session);
        probe.PutID(7);  // the record's own ID narrows nothing
        if (c.id)
            probe.restrictions[QStringLiteral("id")] = QString::fromLatin1(c.id);
        EXPECT_EQ(c.select, probe.GetSelectString()) << (c.id ? c.id : "none");
        UNIT_STYLE prototype;
        if (c.id)
            prototype.restrictions[QStringLiteral("id")] = QString::fromLatin1(c.id);
        EXPECT_EQ(c.names, ht::test::listedNames(session, prototype)) << (c.id ? c.id : "none");
    }

    // A row read back whole.
    UNIT_STYLE style;
    style.SetDB(&session);
    style.restrictions[QStringLiteral("id")] = QStringLiteral("9");
    ASSERT_TRUE(CDBItem::GetItem(&style));
    EXPECT_EQ(9, style.ID);
    EXPECT_EQ(QStringLiteral("Another two"), style.name);
    EXPECT_EQ(QStringLiteral("2X"), style.short_name);
    EXPECT_EQ(2, style.type);
}

TEST_F(UnitStyleTest, WritesItsColumnsAndANewStyleRefusesAnEmptyName)
{
    UNIT_STYLE_PROBE style;
    style.PutName(QStringLiteral("L'été"));
    style.short_name = QStringLiteral("E\\");
    style.type = 3;
    // The name goes out as the hex of its UTF-8 bytes: L is 4c, the apostrophe 27, é c3a9 and t
    // 74. The short name is a quoted literal whose single backslash is doubled.
    EXPECT_EQ(QStringLiteral("SET `Name` = X'4c27c3a974c3a9', `short_name` = 'E\\\\', `type` = 3"),
              style.GetWriteData());

    UNIT_STYLE empty;
    empty.SetDB(&session);
    empty.PutID(-1);
    EXPECT_FALSE(empty.WriteData());
    // The refused write must leave the three fixture rows as they were.
    EXPECT_EQ(QStringLiteral("3"), db().value(QStringLiteral("SELECT COUNT(*) FROM unit_style")));
    // A copy starts from the base's defaults, which allow an empty name.
    UNIT_STYLE copied(empty);
    EXPECT_TRUE(copied.WriteData());
    EXPECT_EQ(QStringLiteral("4"), db().value(QStringLiteral("SELECT COUNT(*) FROM unit_style")));
}

TEST_F(UnitStyleTest, RoundTrip)
{
    // The select ignores the record's own ID, so leftover fixture rows would be listed along with
    // the one written here.
    db().exec(QStringLiteral("DELETE FROM unit_style"));
    UNIT_STYLE prototype;
    prototype.SetDB(&session);
    prototype.PutID(-1);
    EXPECT_TRUE(ht::test::recordRoundTrip(prototype));
}

}  // namespace
