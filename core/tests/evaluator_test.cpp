/*
 * Checks the evaluator that turns the text of an arithmetic expression into a double. On success
 * evaluate returns 0 and stores the value through its pointer; on failure it returns a code, -2
 * for a mathematical error or 1 for text it cannot read, and leaves the target as it was. Tables
 * of expressions pin down its own ranking of operators, its number formats and its treatment of
 * stray brackets, and the last tests cover infinities, NaN and very long input.
 */
#include "core/util/evaluator.h"

#include <QString>
#include <cmath>
#include <gtest/gtest.h>

namespace {

struct ValueCase {
    const char* expression;
    double value;
};

TEST(Evaluate, Values)
{
    // Several results differ from common rules. Powers group from the left, so 2^3^2 is 8^2 = 64,
    // and a leading minus binds before the power, so -2^2 is 4. 1E-3 is read as an exponent, but
    // 2E+3 is 2 + 3 = 5. In 1)+(2+3)*4 the brackets end up without effect: 1 + 2 + 3*4 = 15.
    const ValueCase cases[] = {
        {"1+2*3", 7},
        {"(1+2)*3", 9},
        {"10-2-3", 5},
        {"8/4/2", 1},
        {"2^3^2", 64},
        {"7\\2", 1},
        {"7.5\\2", 1.5},
        {"-3+5", 2},
        {"-(2+3)", -5},
        {"5--3", 8},
        {"-2^2", 4},
        {"2*-3", -6},
        {"2*-(1+2)", -6},
        {"-.5*4", -2},
        {"sqrt(16) + abs(-2)", 6},
        {"SQRT(ABS(-16))/PI", 4 / 3.141592653589793},
        {"pi", 3.141592653589793},
        {"-PI", -3.141592653589793},
        {"1E-3*1000", 1},
        {"2E+3", 5},
        {"1.5e2", 150},
        {"(1200+35.50)*12", 14826},
        {"  1 +\t2  ", 3},
        {"ln(exp(2))", 2},
        {"cos(0)+sin(0)", 1},
        {"atan(1)*4", 3.141592653589793},
        {"2X", 2},
        {"X0", 0},
        {"0X10", 16},
        {"0x1A*2", 52},
        {"1/INF", 0},
        {"0", 0},
        // An unmatched ")" is ignored, and so is the ")" of each later outermost group.
        {"1+2)", 3},
        {"1)+(2+3)*4", 15},
        // Subtraction ranks above addition: 1-(2+3) would be -4.
        {"1-2+3", 2},
        // Remainder ranks above multiplication.
        {"7*5\\3", 14},
    };
    for (const auto& c : cases) {
        // No case expects this value, so a success that stored nothing would show.
        double result = -12345;
        EXPECT_EQ(evaluate(QString::fromUtf8(c.expression), &result), 0) << c.expression;
        EXPECT_NEAR(result, c.value, 1e-12) << c.expression;
    }
}

struct ErrorCase {
    const char* expression;
    int code;
};

TEST(Evaluate, Errors)
{
    // Code -2 is for a zero divisor, the logarithm of zero or less, and the root of a negative
    // number, and it also wins when more text follows, as in 1/0+2. Code 1 covers empty text,
    // unknown names, missing operands or brackets, and a number directly before a bracket: 2(3) is
    // no product.
    const ErrorCase cases[] = {
        {"1/0", -2}, {"LN(0)", -2}, {"ln(-1)", -2}, {"SQRT(-4)", -2}, {"1/0+2", -2}, {"5\\0", -2}, {"(1+2", 1},
        {"1+", 1},   {"abc", 1},    {"", 1},        {"   ", 1},       {"2(3)", 1},   {"X", 1},     {"*3", 1},
        {"1+*2", 1}, {"()", 1},     {"SIN(", 1},    {"2 3 (", 1},     {"4 5 )(", 1}, {"PIE", 1},   {"((2SIN(3)))", 1},
    };
    for (const auto& c : cases) {
        double result = 99;
        EXPECT_EQ(evaluate(QString::fromUtf8(c.expression), &result), c.code) << c.expression;
        // A failed call must not touch the caller's value.
        EXPECT_EQ(result, 99) << c.expression;
    }
}

// Values that are no finite number come out as the runtime makes them, with success.
TEST(Evaluate, InfinitiesAndNotANumbers)
{
    // A negative base with a fractional exponent gives NaN, and 1E400 is beyond the range of a
    // double and becomes infinity. Neither counts as an error.
    const struct {
        const char* expression;
        bool nan;
        double infinity;  // the infinity expected when not NaN
    } cases[] = {
        {"(-8)^(1/3)", true, 0},      {"NAN", true, 0},
        {"nan+1", true, 0},           {"INF", false, INFINITY},
        {"-inf*2", false, -INFINITY}, {"Infinity", false, INFINITY},
        {"1E400", false, INFINITY},
    };
    for (const auto& c : cases) {
        double result = 0;
        ASSERT_EQ(evaluate(QString::fromUtf8(c.expression), &result), 0) << c.expression;
        // NaN is unequal even to itself, so it needs isnan instead of a comparison.
        if (c.nan)
            EXPECT_TRUE(std::isnan(result)) << c.expression;
        else
            EXPECT_EQ(result, c.infinity) << c.expression;
    }
}

TEST(Evaluate, LeavesTheCallersTextAlone)
{
    // The blanks and the lower-case name must both survive the call.
    const QString expression = QStringLiteral("sqrt( 9 )");
    double result = 0;
    ASSERT_EQ(evaluate(expression, &result), 0);
    EXPECT_EQ(result, 3);
    EXPECT_EQ(expression, QStringLiteral("sqrt( 9 )"));
}

TEST(Evaluate, DeepAndLongExpressionsHaveNoFixedLimits)
{
    // Far more pending groups, values and operators than any fixed stack held.
    const int depth = 5000;
    QString nested = QString(depth, u'(') + QStringLiteral("1") + QString(depth, u')');
    double result = 0;
    ASSERT_EQ(evaluate(nested, &result), 0);
    EXPECT_EQ(result, 1);

    QString chain = QStringLiteral("1");
    // Each round opens a group that is closed only after the loop and adds 1 to the total. With
    // two rounds 1+1*(2-1+1*(2-1)) is 3, so 5000 rounds give 5001.
    for (int i = 0; i < depth; ++i)
        chain += QStringLiteral("+1*(2-1");
    chain += QString(depth, u')');
    ASSERT_EQ(evaluate(chain, &result), 0);
    EXPECT_EQ(result, depth + 1);

    // A token longer than any fixed buffer.
    const QString longNumber = QStringLiteral("0.") + QString(2000, u'0') + QStringLiteral("5");
    // The number is about 5e-2001, too small for a double, so it becomes 0 and the sum is exactly
    // 1.
    ASSERT_EQ(evaluate(longNumber + QStringLiteral("+1"), &result), 0);
    EXPECT_EQ(result, 1);
}

}  // namespace
