/*
 * Checks how restriction texts turn into numbers, first through the conversion functions and then
 * through records that fill their fields from a map of restrictions. One table serves both the
 * plain text form and the map form, so the two cannot drift apart. The map form takes a default
 * that applies only when the key is missing, not when its text holds no number.
 */
#include "core/accounting/chart_of_accounts.h"
#include "core/accounting/document_restrictions.h"
#include "core/records/restriction_value.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>

namespace {

// The two readings can differ for one text: the int stops at the first character that is no digit,
// while the double also takes a fraction and an exponent. "1e3" is thus 1 as an int and 1000.0 as
// a double.
struct RestrictionReadCase {
    QString text;
    int asInt;
    double asDouble;
};

// A text is read as the program reads every number: the digits it starts
// with count, the rest is ignored, no number at the start reads 0.
const RestrictionReadCase kRestrictionReadCases[] = {
    {QStringLiteral("7"), 7, 7.0},
    {QStringLiteral(" 7"), 7, 7.0},
    {QStringLiteral("\t7 \n"), 7, 7.0},
    {QStringLiteral("-2"), -2, -2.0},
    {QStringLiteral("+3"), 3, 3.0},
    {QStringLiteral("007"), 7, 7.0},
    {QStringLiteral("3.5"), 3, 3.5},
    {QStringLiteral(" 45000.25 "), 45000, 45000.25},
    {QStringLiteral(".5"), 0, 0.5},
    {QStringLiteral("7x"), 7, 7.0},
    {QStringLiteral("x7"), 0, 0.0},
    {QStringLiteral("7 8"), 7, 7.0},
    {QStringLiteral("- 5"), 0, 0.0},
    {QStringLiteral("1,500"), 1, 1.0},
    {QStringLiteral("1e3"), 1, 1000.0},
    {QStringLiteral(""), 0, 0.0},
    {QStringLiteral("   "), 0, 0.0},
    {QStringLiteral("2147483648"), INT_MAX, 2147483648.0},  // beyond int: the nearest int
};

TEST(RestrictionValueTest, OneRuleForTextsAndMapEntries)
{
    for (const RestrictionReadCase& c : kRestrictionReadCases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(ht::restrictionInt(c.text), c.asInt);
        EXPECT_DOUBLE_EQ(ht::restrictionDouble(c.text), c.asDouble);
        const std::map<QString, QString> map{{QStringLiteral("key"), c.text}};
        // The key is present, so the default of -1 must not show, even for "" or "x7", which read
        // 0.
        EXPECT_EQ(ht::restrictionInt(map, QStringLiteral("key"), -1), c.asInt);
        EXPECT_DOUBLE_EQ(ht::restrictionDouble(map, QStringLiteral("key"), -1.0), c.asDouble);
    }
    const std::map<QString, QString> none;
    // Without a default of its own, a missing key reads 0.
    EXPECT_EQ(ht::restrictionInt(none, QStringLiteral("key")), 0);
    EXPECT_EQ(ht::restrictionInt(none, QStringLiteral("key"), 9), 9);
    EXPECT_DOUBLE_EQ(ht::restrictionDouble(none, QStringLiteral("key"), 2.5), 2.5);
}

// Records that took their numbers each their own way now read them alike.
TEST(RestrictionValueTest, RecordsReadTheirRestrictionsByTheRule)
{
    struct Case {
        QString text;
        int number;
    };
    for (const Case& c : {Case{QStringLiteral(" 7"), 7}, Case{QStringLiteral("7x"), 7}, Case{QStringLiteral("3.5"), 3},
                          Case{QStringLiteral("x"), 0}}) {
        SCOPED_TRACE(c.text.toStdString());
        std::map<QString, QString> map{{QStringLiteral("companyid"), c.text}, {QStringLiteral("id"), c.text}};
        CHARTOFACCOUNTS account;
        account.SetRestrictions(map);
        EXPECT_EQ(account.CompanyID, c.number);

        // Starting from -1 shows that the 0 read from "x" was really stored.
        int company = -1;
        int id = -1;
        COleDateTime date;
        // The temporary object writes through to the local variables it was given, so they hold
        // the results after it is gone. The map has no date entry; only the two numbers are
        // checked.
        ht::DocumentRestrictions{company, date, id}.takePresent(map);
        EXPECT_EQ(company, c.number);
        EXPECT_EQ(id, c.number);
    }
}

}  // namespace
