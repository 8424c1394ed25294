// The server's rounding of amounts it computes, against cround over a table
// of half-cent cases: the same cent for the same figures.

#include "core/records/sql_money.h"
#include "core/util/rounding.h"
#include "tests/support/database_test.h"

#include <gtest/gtest.h>

namespace {

using ht::trustedSql;

using SqlMoneyTest = ht::test::DatabaseTest;

QString cents(double value) { return QString::number(cround(value, 0.01, 0), 'f', 2); }

// A double as the program holds it, to the last bit.
QString exact(double value) { return QString::number(value, 'g', 17); }

TEST_F(SqlMoneyTest, TheServersCentsAreCroundsOverHalfCentCases)
{
    const struct {
        double amount;
        double rate;       // a discount rate, or a tax's percentage
        double taxAmount;  // the percentage a tax charge stands for
    } cases[] = {
        {0.125, 0.75, 13},  // a binary fraction exactly halfway: away from zero, not to even
        {-0.125, 0.5, 13},  {0.005, 0.98, 13},    {-0.005, 0.98, 13},   {1.005, 0.95, 13},
        {2.675, 0.9, 13},   {1.115, 0.1, 13},     {1048.845, 0.98, 13}, {21.405, 0.02, 13},
        {0.015, 0.5, 13},   {10.235, 0.97, 13},   {99999.995, 0.99, 13}, {1.0049999, 0.9, 13},
        {1070.25, 0.98, 13}, {100.50, 0.75, 13},  {0.50, 0.75, 13},     {33.33, 0.85, 13},
        {1000.30, 0.95, 13}, {-1070.25, 0.98, 13}, {1.15, 0.9, 13},     {19.99, 0.925, 13},
        {4.50, 0.9675, 13}, {12.34, 0.875, 13},   {13.00, 5, 13},       {13.00, 8, 13},
        {10.00, 5, 13},     {0.25, 6.5, 13},      {1.10, 2.5, 5.5},     {0, 0.95, 13},
    };
    db().exec(QStringLiteral("CREATE TABLE money_cases (id INT PRIMARY KEY, amount DOUBLE, rate DOUBLE, tax_amount "
                             "DOUBLE)"));
    QStringList values;
    for (size_t i = 0; i < std::size(cases); ++i)
        values << QStringLiteral("(%1, %2, %3, %4)")
                      .arg(i)
                      .arg(exact(cases[i].amount), exact(cases[i].rate), exact(cases[i].taxAmount));
    db().exec(QStringLiteral("INSERT INTO money_cases VALUES ") + values.join(QStringLiteral(", ")));

    // As the charge passes write them: the amount, the discount off it, a tax's share of it.
    const ht::SqlFragment amount = trustedSql("amount");
    const ht::SqlFragment discount = ht::sqlCents(trustedSql("-(1 - ") + ht::sqlRate(trustedSql("rate"))
                                                  + trustedSql(") * ") + ht::sqlCents(amount));
    const ht::SqlFragment tax = ht::sqlCents(ht::sqlCents(amount) + trustedSql(" * ")
                                             + ht::sqlRate(trustedSql("rate")) + trustedSql(" / ")
                                             + ht::sqlRate(trustedSql("tax_amount")));
    const auto rows = db().rows(trustedSql("SELECT ") + ht::sqlCents(amount) + trustedSql(", ") + discount
                                + trustedSql(", ") + tax + trustedSql(" FROM money_cases ORDER BY id"));
    ASSERT_EQ(std::size(cases), rows.size());
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(exact(c.amount).toStdString() + " at " + exact(c.rate).toStdString());
        // The program's figures start from amounts already in cents.
        const double stored = cround(c.amount, 0.01, 0);
        EXPECT_EQ(cents(c.amount), rows[i].value(0));
        EXPECT_EQ(cents(-(1 - c.rate) * stored), rows[i].value(1));
        EXPECT_EQ(cents(stored / c.taxAmount * c.rate), rows[i].value(2));
    }
    // The server's own rounding of a double would say otherwise for the binary half.
    EXPECT_EQ(QStringLiteral("0.12"), db().value(QStringLiteral("SELECT ROUND(0.125e0, 2)")));
    EXPECT_EQ(QStringLiteral("0.13"), cents(0.125));
}

}  // namespace
