#include "core/util/rounding.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The expected results come from integer arithmetic on amounts counted in
// units of 10^-places, read from their decimal text, never from doubles.
std::string unitsText(long long units, int places)
{
    const long long magnitude = units < 0 ? -units : units;
    long long scale = 1;
    for (int i = 0; i < places; ++i)
        scale *= 10;
    char text[64];
    std::snprintf(text, sizeof text, "%s%lld.%0*lld", units < 0 ? "-" : "", magnitude / scale, places,
                  magnitude % scale);
    return text;
}

double unitsValue(long long units, int places) { return std::strtod(unitsText(units, places).c_str(), nullptr); }

// Rounds a count of units to a multiple of `step` units: within 0.005 of a
// step above a multiple stays, 1 down, 2 up, else to the nearest with
// halfway up; a negative amount as its magnitude down (toward zero) for 1
// and 2, and to its magnitude's nearest otherwise.
long long roundUnits(long long units, long long step, int direction)
{
    if (units < 0)
        return -roundUnits(-units, step, direction == 2 ? 1 : direction);
    const long long above = units % step;
    if (above * 200 <= step)
        return units;
    const long long down = units - above;
    if (direction == 1)
        return down;
    if (direction == 2)
        return down + step;
    return above * 2 < step ? down : down + step;
}

// The doubles of every amount from -limit to limit units, read from text once.
class Amounts {
public:
    Amounts(long long limit, int places) : m_limit(limit)
    {
        for (long long units = -limit; units <= limit; ++units)
            m_values.push_back(unitsValue(units, places));
    }
    double operator()(long long units) const { return m_values[std::size_t(units + m_limit)]; }

private:
    long long m_limit;
    std::vector<double> m_values;
};

// A double as the shortest text that reads back as it, to show binary noise.
std::string shortest(double value)
{
    char text[40];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

const char* directionName(int direction) { return direction == 1 ? "down" : direction == 2 ? "up" : "nearest"; }

struct RoundCase {
    double value, step;
    short direction;
    double expected;
};

TEST(Cround, PositiveValues)
{
    const RoundCase cases[] = {
        {1234.567, 0.01, 0, 1234.57},
        {1234.564, 0.01, 0, 1234.56},
        {1234.5, 1, 0, 1235},
        {1234.49, 1, 0, 1234},
        {1234.2, 5, 1, 1230},
        {1234.2, 5, 2, 1235},
        {1234.2, 5, 0, 1235},
        {1232.4, 5, 0, 1230},
        {1232.5, 5, 0, 1235},
        {1232.6, 5, 0, 1235},
        {1234.9, 1, 1, 1234},
        {1234.1, 1, 2, 1235},
        // Within 0.005 of a step above a multiple: unchanged.
        {100.003, 1, 2, 100.003},
        {100.004, 1, 1, 100.004},
        {1025, 1, 0, 1025},
        {1234.567, 0, 2, 1234.567},
        {0.0, 5, 0, 0.0},
        // The decimal value counts, not its binary neighbour.
        {0.29, 0.01, 1, 0.29},
        {0.29, 0.01, 0, 0.29},
        {1.005, 0.01, 0, 1.01},
        {1.015, 0.01, 1, 1.01},
        {0.1 + 0.2, 0.1, 2, 0.3},
        {1.0 / 3.0, 0.01, 2, 0.34},
        {1e300, 0.01, 1, 1e300},
        {1e-300, 0.01, 2, 1e-300},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(cround(c.value, c.step, c.direction), c.expected, 1e-9)
            << c.value << " step " << c.step << " direction " << c.direction;
}

TEST(Cround, NegativeValuesRoundTowardZeroUpOrDown)
{
    const RoundCase cases[] = {
        // Up and down both keep the multiple toward zero below zero, so a
        // reversal rounds down to the mirror of its charge.
        {-2.5, 1, 2, -2},
        {-2.5, 1, 1, -2},
        {-1234.2, 5, 2, -1230},
        {-1234.2, 5, 1, -1230},
        {-1234.9, 1, 1, -1234},
        {-1.019, 0.01, 1, -1.01},
        // The nearest mirrors the magnitude: halfway away from zero.
        {-1234.567, 0.01, 0, -1234.57},
        {-2.7, 1, 0, -3},
        {-2.3, 1, 0, -2},
        {-2.7, 5, 0, -5},
        {-2.5, 1, 0, -3},
        {-100.003, 1, 1, -100.003},
        {-0.29, 0.01, 2, -0.29},
        {-1.005, 0.01, 0, -1.01},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(cround(c.value, c.step, c.direction), c.expected, 1e-9)
            << c.value << " step " << c.step << " direction " << c.direction;
}

TEST(GetAmount, IncreasesDecreasesAndRounds)
{
    struct Case {
        double oldAmount;
        short increaseKind;
        double increase, step;
        int direction;
        short decreaseKind;
        double decrease, expected;
    };
    const Case cases[] = {
        {1000, 0, 2.5, 1, 0, 2, 0, 1025},      {1000, 1, 30, 5, 2, 1, 10, 1020},
        {1000, 0, 2.5, 1, 0, 0, 10, 923},  // 1025 less 10 %: 922.5, to the nearest dollar
        {1000, 0, 2.5, 0.01, 0, 0, 10, 922.5}, {1000, 2, 15, 5, 1, 1, 0, 1015},  // any kind but 0 is an amount
        {1000, 0, 1.7, 5, 1, 7, 0, 1015},  // 1017 down to 1015; decrease kind 7 ignored
        {1000, 0, 1.7, 5, 2, 7, 50, 1020},     {850, 0, 0, 0, 0, 1, 25.5, 824.5},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(GetAmount(c.oldAmount, c.increaseKind, c.increase, c.step, c.direction, c.decreaseKind, c.decrease),
                    c.expected, 1e-9)
            << c.oldAmount << ' ' << c.increaseKind << ' ' << c.increase << ' ' << c.decreaseKind << ' ' << c.decrease;
}

// Every amount of `decimals` places from -limit to +limit units, rounded to
// each step in every direction, against integer arithmetic on the units.
void expectEveryAmountAgrees(std::initializer_list<long long> steps, long long limit, int decimals)
{
    const Amounts amounts(limit + limit / 20, decimals);
    for (const long long step : steps) {
        const double stepValue = amounts(step);
        for (const int direction : {0, 1, 2}) {
            int wrong = 0;
            std::string first;
            for (long long units = -limit; units <= limit; ++units) {
                const double expected = amounts(roundUnits(units, step, direction));
                const double actual = cround(amounts(units), stepValue, short(direction));
                if (actual != expected && wrong++ == 0)
                    first = unitsText(units, decimals) + " gave " + shortest(actual) + ", not "
                        + unitsText(roundUnits(units, step, direction), decimals);
            }
            EXPECT_EQ(wrong, 0) << "step " << unitsText(step, decimals) << ' ' << directionName(direction)
                                << ", first: " << first;
        }
    }
}

// Every cent from 0.00 to 2000.00, both signs, every direction, the usual steps.
TEST(Cround, EveryCentAmountAgreesWithDecimalArithmetic)
{
    expectEveryAmountAgrees({1, 5, 25, 100, 500, 1000}, 200000, 2);
}

// Amounts in tenths of a cent reach the halfway points and the 0.005-step
// margin of cent and dime steps.
TEST(Cround, EveryMillAmountAgreesWithDecimalArithmetic) { expectEveryAmountAgrees({10, 50, 100, 1000}, 20000, 3); }

// Old amounts across 0.00..2000.00 with typical percentages and amounts; the
// exact result is counted in 10^-10 (cents times two four-place factors).
TEST(GetAmount, AgreesWithDecimalArithmetic)
{
    struct Change {
        short kind;
        long long hundredths;  // a percentage or an amount, in hundredths
    };
    const Change increases[] = {{0, 0}, {0, 50}, {0, 250}, {0, 290}, {0, 375}, {0, 1250}, {1, 3000}, {1, 1}};
    const Change decreases[] = {{0, 0}, {0, 100}, {0, 333}, {0, 1000}, {1, 1050}, {1, 99}, {2, 777}};
    const long long stepsInCents[] = {1, 5, 100, 500};
    constexpr int places = 10;
    constexpr long long centUnits = 100000000;  // units of 10^-10 in a cent
    const Amounts amounts(200000, 2);
    for (const Change& increase : increases) {
        for (const Change& decrease : decreases) {
            for (const long long step : stepsInCents) {
                for (const int direction : {0, 1, 2}) {
                    int wrong = 0;
                    std::string first;
                    for (long long cents = 0; cents <= 200000; cents += 293) {
                        // base: old × (10000 + p) / 10000 or old + amount, in units
                        long long units = increase.kind == 0 ? cents * (10000 + increase.hundredths) * 10000
                                                             : (cents + increase.hundredths) * centUnits;
                        if (decrease.kind == 0)
                            units = units / 10000 * (10000 - decrease.hundredths);
                        else if (decrease.kind == 1)
                            units -= decrease.hundredths * centUnits;
                        const double expected = unitsValue(roundUnits(units, step * centUnits, direction), places);
                        const double actual = GetAmount(amounts(cents), increase.kind, amounts(increase.hundredths),
                                                        amounts(step), direction, decrease.kind,
                                                        amounts(decrease.hundredths));
                        if (actual != expected && wrong++ == 0)
                            first = unitsText(cents, 2) + " gave " + shortest(actual) + ", not "
                                + unitsText(roundUnits(units, step * centUnits, direction), places);
                    }
                    EXPECT_EQ(wrong, 0) << "increase " << increase.kind << '/' << increase.hundredths << " decrease "
                                        << decrease.kind << '/' << decrease.hundredths << " step " << unitsText(step, 2)
                                        << ' ' << directionName(direction) << ", first: " << first;
                }
            }
        }
    }
}

}  // namespace
