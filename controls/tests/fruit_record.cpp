/*
 * Maps a record onto the table fields_fruit, limits its query by ID and shop, and gives the text
 * of its two list columns. SetRestrictions keeps the map it is given, and GetRestrictionsString
 * builds its conditions from the restrictions in force. A test calls createTable first, to start
 * from known rows.
 */
#include "controls/tests/fruit_record.h"

#include "core/records/sql_values.h"
#include "tests/support/database_test.h"

HT_IMPLEMENT_RECORD(FRUIT, CDBItem)

const ht::RecordColumns& FRUIT::Columns() const
{
    // Built on the first call and shared by all records, so the returned reference stays valid.
    static const ht::RecordColumns columns = ht::ColumnsOf<FRUIT>()
                                                 .text("Name", &FRUIT::name)
                                                 .text("Kind", &FRUIT::kind)
                                                 .number("Color", &FRUIT::color)
                                                 .number("Shop", &FRUIT::shop);
    return columns;
}

void FRUIT::SetRestrictions(std::map<QString, QString>& restrictionMap)
{
    restrictions = restrictionMap;
    // Asked first because operator[] would add an empty "shop" to the caller's map; without the
    // restriction, shop keeps its value.
    if (hasRestriction(QStringLiteral("shop")))
        shop = restrictionMap[QStringLiteral("shop")].toInt();
}

QString FRUIT::GetColumnText(int column)
{
    switch (column) {
    case 0: return name;
    case 1: return kind;
    default: return INVALID_COLUMN_TEXT;
    }
}

void FRUIT::EditItem(DBPERM*, QWidget*) { ++edits; }

ht::SqlFragment FRUIT::GetRestrictionsString()
{
    ht::SqlFragment where;
    AppendCondition(where, ID > 0, whereId());
    AppendCondition(where, hasRestriction(QStringLiteral("shop")),
                    ht::trustedSql("Shop = ") + restrictionNumber(QStringLiteral("shop")));
    return where;
}

ht::SqlFragment FRUIT::GetSelectString() { return ht::sql("? ORDER BY ID", CDBItem::GetSelectString()); }

void FRUIT::createTable(const QStringList& rows)
{
    auto& db = ht::test::DatabaseTest::db();
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS fields_fruit (ID INT AUTO_INCREMENT PRIMARY KEY, "
                           "Name VARCHAR(40) NOT NULL UNIQUE, Kind VARCHAR(40) NOT NULL DEFAULT '', "
                           "Color INT NOT NULL DEFAULT 0, Shop INT NOT NULL DEFAULT 0)"));
    db.exec(QStringLiteral("DROP TABLE IF EXISTS fields_basket"));
    // DELETE does not restart AUTO_INCREMENT, so tests cannot count on IDs beginning at 1.
    db.exec(QStringLiteral("DELETE FROM fields_fruit"));
    // An INSERT without a row after VALUES would be a syntax error.
    if (!rows.isEmpty())
        db.exec(QStringLiteral("INSERT INTO fields_fruit (Name, Kind, Color, Shop) VALUES ") + rows.join(u','));
}
