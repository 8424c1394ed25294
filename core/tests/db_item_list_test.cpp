/*
 * Tests CDBItemList with a small record type over a table made anew for each test. The list holds
 * a prototype, m_Item, whose restrictions form the select, and puts the records it reads into
 * m_Items. The tests check which rows arrive and in what order, that loading again does not add to
 * the earlier result, and how GetUnique sorts and drops repeats.
 */
#include "core/records/db_item_list.h"
#include "tests/support/session_test.h"

#include <QStringList>

using ht::test::SessionTest;

namespace {

// A record whose select honours its ID, as most do, and that cannot read
// rows named "bad...".
class LIST_ITEM : public CDBItem {
    HT_RECORD(LIST_ITEM, "list_items")
public:
    int units = 0;

    void SetRestrictions(std::map<QString, QString>& restrictionMap) override { restrictions = restrictionMap; }

    const ht::RecordColumns& Columns() const override
    {
        static const ht::RecordColumns columns =
            ht::ColumnsOf<LIST_ITEM>().text("Name", &LIST_ITEM::name).number("Units", &LIST_ITEM::units);
        return columns;
    }

protected:
    ht::SqlFragment GetRestrictionsString() override
    {
        ht::SqlFragment where;
        // With ID 0 this condition is left out and the rows are not narrowed by ID. If a load left
        // the ID of a row in the prototype, the next load would find that row alone.
        AppendCondition(where, ID > 0, whereId());
        AppendCondition(where, hasRestriction("units"), ht::trustedSql("Units = ") + restrictionNumber("units"));
        return where;
    }
    // The base class has to read the row first, as the test on the name needs it filled in.
    bool MakeFromRow(CRow& row) override { return CDBItem::MakeFromRow(row) && !name.startsWith(QLatin1String("bad")); }
};

HT_IMPLEMENT_RECORD(LIST_ITEM, CDBItem)

QString describe(const std::vector<LIST_ITEM>& items)
{
    QStringList list;
    for (const LIST_ITEM& item : items)
        list << QString::number(item.ID) + QLatin1Char(' ') + item.name;
    return list.join(QLatin1String(", "));
}

class DbItemListTest : public SessionTest {
protected:
    void SetUp() override
    {
        // No key: a load may hold one row twice.
        db().exec(QStringLiteral("DROP TABLE IF EXISTS list_items"));
        db().exec(QStringLiteral("CREATE TABLE list_items (ID INT, Name VARCHAR(40), Units INT)"));
        SessionTest::SetUp();
    }
};

TEST_F(DbItemListTest, LoadsTheRowsTheRecordReadsInTheirOrder)
{
    db().exec(QStringLiteral("INSERT INTO list_items VALUES (1, 'one', 1), (2, 'bad two', 2), (3, 'three', 3), "
                             "(4, 'four', 4), (5, 'five', 4)"));
    struct Case {
        const char* what;
        std::map<QString, QString> restrictions;
        QStringList expected;
    };
    const Case cases[] = {
        {"all, the rejected row left out", {}, {"1 one", "3 three", "4 four", "5 five"}},
        {"narrowed by the prototype", {{"units", "4"}}, {"4 four", "5 five"}},
        {"nothing matches", {{"units", "9"}}, {}},
        {"only a rejected row", {{"units", "2"}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDBItemList<LIST_ITEM> list(&session);
        // SetRestrictions takes a reference that is not const, and the case is const.
        auto restrictions = c.restrictions;
        list.m_Item.SetRestrictions(restrictions);
        // A second load of the same list gives the same records, once.
        for (int load = 1; load <= 2; ++load) {
            SCOPED_TRACE(load);
            EXPECT_EQ(c.expected.join(QLatin1String(", ")), describe(list.GetAll()));
            EXPECT_EQ(c.expected.join(QLatin1String(", ")), describe(list.m_Items));
        }
        EXPECT_EQ(0, list.m_Item.ID);  // the prototype stays as the caller left it
        EXPECT_TRUE(list.Reset());
        EXPECT_TRUE(list.m_Items.empty());
    }
}

TEST_F(DbItemListTest, GetUniqueSortsByNameAndDropsRepeatedRecords)
{
    db().exec(QStringLiteral("INSERT INTO list_items VALUES (3, 'b', 1), (1, 'a', 2), (2, 'a', 3), (1, 'a', 4), "
                             "(4, 'C', 5)"));
    // C comes before a, so the sorting heeds case. The two rows with ID 1 and name a differ in
    // units but count as one record, while ID 2 with the same name stays.
    CDBItemList<LIST_ITEM> list(&session);
    // Loads when nothing is held yet.
    EXPECT_EQ(QStringLiteral("4 C, 1 a, 2 a, 3 b"), describe(list.GetUnique()));
    // The held list keeps its loaded order and the repeat, so GetUnique gives its result without
    // changing m_Items.
    EXPECT_EQ(QStringLiteral("3 b, 1 a, 2 a, 1 a, 4 C"), describe(list.m_Items));

    // Asked again, the session would answer the same select from its last result.
    db().exec(QStringLiteral("DELETE FROM list_items"));
    session.options.insert(QStringLiteral("use_last_query"), QStringLiteral("0"));
    // Without the reset GetUnique would work from the records still held and never reach the
    // emptied table.
    list.Reset();
    EXPECT_TRUE(list.GetUnique().empty());
}

}  // namespace
