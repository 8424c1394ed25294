/*
 * Pins the ORDER BY text that ht::unitOrder returns for the session option unit_order, and checks
 * it by sorting five units with it on the server. Each case sets the option, compares the text,
 * then runs it against the plain name column and two aliases of it.
 */
#include "core/db/dbperm.h"
#include "core/property/unit_order.h"
#include "tests/support/session_test.h"

using ht::test::SessionTest;

namespace {

class UnitOrderTest : public SessionTest {};

// Each order as the server sorts units by it; any other setting gives the
// first order, so no setting's text reaches SQL.
TEST_F(UnitOrderTest, OnlyTheThreeOrdersReachSql)
{
    // A REGEXP gives 0 or 1 and 0 sorts first, so names starting with a digit lead. DESC then puts
    // 1B and 3b, which end in b, before 2 and 10, and adding 0 compares by number.
    const QString lettersBasementNumber =
        QStringLiteral("Apts.Name REGEXP '^[a-zA-Z]', Apts.Name REGEXP '[bB]$' DESC, (Apts.Name+0), Apts.Name ASC");
    const QStringList defaultOrder{"1B", "3b", "2", "10", "A1"};
    // The last four settings match no known order; the final one differs by just a trailing space,
    // so the comparison is exact.
    const struct {
        QString setting;
        QString expected;
        QStringList units;
    } cases[] = {
        {lettersBasementNumber, lettersBasementNumber, defaultOrder},
        {QStringLiteral("Apts.Name REGEXP '^[a-zA-Z]', (Apts.Name+0), Apts.Name ASC"),
         QStringLiteral("Apts.Name REGEXP '^[a-zA-Z]', (Apts.Name+0), Apts.Name ASC"),
         {"1B", "2", "3b", "10", "A1"}},
        {QStringLiteral("Apts.Name NOT REGEXP '^[a-zA-Z]', (Apts.Name+0), Apts.Name ASC"),
         QStringLiteral("Apts.Name NOT REGEXP '^[a-zA-Z]', (Apts.Name+0), Apts.Name ASC"),
         {"A1", "1B", "2", "3b", "10"}},
        {QString(), lettersBasementNumber, defaultOrder},
        {QStringLiteral("Apts.Name DESC"), lettersBasementNumber, defaultOrder},
        {QStringLiteral("Apts.Name; DROP TABLE apts"), lettersBasementNumber, defaultOrder},
        {lettersBasementNumber + QLatin1Char(' '), lettersBasementNumber, defaultOrder},
    };
    db().exec(QStringLiteral("DELETE FROM apts"));
    // The insertion order matches none of the expected lists, so unsorted rows would fail.
    db().exec(QStringLiteral("INSERT INTO apts (Name, BuildingID) VALUES ('10', 1), ('A1', 1), ('2', 1), ('3b', 1), "
                             "('1B', 1)"));
    for (const auto& c : cases) {
        session.options[QStringLiteral("unit_order")] = c.setting;
        const QString order = ht::unitOrder(&session);
        EXPECT_EQ(c.expected, order) << c.setting.toStdString();
        QStringList units;
        for (const QStringList& r : db().rows(QStringLiteral("SELECT Name FROM Apts ORDER BY ") + order))
            units << r.front();
        EXPECT_EQ(c.units, units) << c.setting.toStdString();
        // The same order where the query names the unit column otherwise.
        const struct {
            ht::UnitNameAlias alias;
            QString select;
        } aliases[] = {{ht::UnitNameAlias::AptName, QStringLiteral("SELECT Name AS AptName FROM Apts ORDER BY ")},
                       {ht::UnitNameAlias::Unit, QStringLiteral("SELECT Name AS unit FROM Apts ORDER BY ")}};
        for (const auto& a : aliases) {
            QStringList aliased;
            for (const QStringList& r : db().rows(a.select + ht::unitOrder(&session, a.alias)))
                aliased << r.front();
            EXPECT_EQ(c.units, aliased) << a.select.toStdString() << c.setting.toStdString();
        }
    }
    // Without a session there is no option to read, and the default order is returned.
    EXPECT_EQ(lettersBasementNumber, ht::unitOrder(nullptr).toString());
}

}  // namespace
