/*
 * Checks the helpers that build SQL from smaller fragments, by comparing the finished text.
 * Conditions are gathered in SqlConditions or appended to a plain fragment, then put into a
 * statement through a ? placeholder. The common rule is that an empty set adds nothing, neither a
 * keyword nor a space, so one statement serves with and without conditions.
 */
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"

#include <gtest/gtest.h>

namespace {

TEST(SqlCompose, JoinsPiecesWithTheSeparatorBetweenEachTwo)
{
    EXPECT_EQ(ht::joined({}, ", ").toString(), QString());
    EXPECT_EQ(ht::joined({ht::sqlNumber(7)}, ", ").toString(), QStringLiteral("7"));
    // Text is quoted and its apostrophe escaped with a backslash, while trusted SQL goes in as it
    // stands.
    EXPECT_EQ(ht::joined({ht::sqlNumber(7), ht::sqlText(QStringLiteral("a'b")), ht::trustedSql("NULL")}, ", ")
                  .toString(),
              QStringLiteral("7, 'a\\'b', NULL"));
    EXPECT_EQ(ht::joined({ht::sql("x = ?", 1), ht::sql("y = ?", 2)}, " OR ").toString(),
              QStringLiteral("x = 1 OR y = 2"));
}

TEST(SqlCompose, ConditionsGiveNoSqlWhenNoneApplies)
{
    const ht::SqlConditions none;
    EXPECT_TRUE(none.isEmpty());
    EXPECT_TRUE(none.all().isEmpty());
    EXPECT_TRUE(none.andEach().isEmpty());
    EXPECT_TRUE(none.where().isEmpty());
    // The placeholder follows the 0 without a space because andEach brings its own leading " AND
    // "; with no conditions the statement ends cleanly.
    EXPECT_EQ(ht::sql("SELECT ID FROM Apts WHERE InDatabase > 0?", none.andEach()).toString(),
              QStringLiteral("SELECT ID FROM Apts WHERE InDatabase > 0"));
}

TEST(SqlCompose, ConditionsJoinWithAndInTheOrderAdded)
{
    ht::SqlConditions more;
    more.add(ht::sql("Apts.BuildingID = ?", 4));
    EXPECT_EQ(more.all().toString(), QStringLiteral("Apts.BuildingID = 4"));
    more.add(ht::trustedSql("Apts.TenantID IS NULL"));
    EXPECT_FALSE(more.isEmpty());
    EXPECT_EQ(more.all().toString(), QStringLiteral("Apts.BuildingID = 4 AND Apts.TenantID IS NULL"));
    EXPECT_EQ(more.andEach().toString(), QStringLiteral(" AND Apts.BuildingID = 4 AND Apts.TenantID IS NULL"));
    // Here too the leading space comes with the clause, so the placeholder touches the table name.
    EXPECT_EQ(ht::sql("SELECT ID FROM Apts?", more.where()).toString(),
              QStringLiteral("SELECT ID FROM Apts WHERE Apts.BuildingID = 4 AND Apts.TenantID IS NULL"));
}

TEST(SqlCompose, RestrictionTextTakesAConditionOnlyWhenItsTestHolds)
{
    ht::SqlFragment where;
    ht::appendCondition(where, false, ht::trustedSql("Apts.TenantID IS NULL"));
    EXPECT_TRUE(where.isEmpty());
    ht::appendCondition(where, true, ht::sql("ID = ?", 3));
    EXPECT_EQ(where.toString(), QStringLiteral("ID = 3"));
    // A condition refused after one was taken must not leave a dangling AND.
    ht::appendCondition(where, false, ht::trustedSql("Apts.TenantID IS NULL"));
    ht::appendCondition(where, true, ht::sql("Name = ?", QStringLiteral("x")));
    EXPECT_EQ(where.toString(), QStringLiteral("ID = 3 AND Name = 'x'"));
    // The conditions taken make one WHERE clause.
    ht::appendCondition(where, true, ht::sql("Units > ?", 2));
    // The fragment holds bare conditions, so the statement itself supplies WHERE, unlike with
    // whereClause.
    EXPECT_EQ(ht::sql("SELECT ID FROM Apts WHERE ?", where).toString(),
              QStringLiteral("SELECT ID FROM Apts WHERE ID = 3 AND Name = 'x' AND Units > 2"));
}

TEST(SqlCompose, WhereClauseOnlyWhenThereAreConditions)
{
    EXPECT_TRUE(ht::whereClause(ht::SqlFragment()).isEmpty());
    EXPECT_EQ(ht::sql("SELECT ID FROM Apts? ORDER BY Name", ht::whereClause(ht::SqlFragment())).toString(),
              QStringLiteral("SELECT ID FROM Apts ORDER BY Name"));
    EXPECT_EQ(ht::sql("SELECT ID FROM Apts? ORDER BY Name", ht::whereClause(ht::sql("ID = ?", 3))).toString(),
              QStringLiteral("SELECT ID FROM Apts WHERE ID = 3 ORDER BY Name"));
}

}  // namespace
