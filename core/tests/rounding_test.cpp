#include "core/util/rounding.h"

#include <gtest/gtest.h>

namespace {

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
    };
    for (const auto& c : cases)
        EXPECT_NEAR(cround(c.value, c.step, c.direction), c.expected, 1e-9)
            << c.value << " step " << c.step << " direction " << c.direction;
}

TEST(Cround, NegativeValuesMirrorTheirMagnitude)
{
    const RoundCase cases[] = {
        // Up is toward zero below zero, down away from it.
        {-2.5, 1, 2, -2},
        {-2.5, 1, 1, -3},
        {-1234.2, 5, 2, -1230},
        {-1234.2, 5, 1, -1235},
        {-1234.567, 0.01, 0, -1234.57},
        {-2.7, 1, 0, -3},
        {-2.3, 1, 0, -2},
        {-2.7, 5, 0, -5},
        {-2.5, 1, 0, -3},
        {-100.003, 1, 1, -100.003},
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
        {1000, 0, 2.5, 1, 0, 2, 0, 1025},
        {1000, 1, 30, 5, 2, 1, 10, 1020},
        {1000, 0, 2.5, 1, 0, 0, 10, 923},   // 1025 less 10 %: 922.5, to the nearest dollar
        {1000, 0, 2.5, 0.01, 0, 0, 10, 922.5},
        {1000, 2, 15, 5, 1, 1, 0, 1015},            // any kind but 0 is an amount
        {1000, 0, 1.7, 5, 1, 7, 0, 1015},           // 1017 down to 1015; decrease kind 7 ignored
        {1000, 0, 1.7, 5, 2, 7, 50, 1020},
        {850, 0, 0, 0, 0, 1, 25.5, 824.5},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(GetAmount(c.oldAmount, c.increaseKind, c.increase, c.step, c.direction, c.decreaseKind,
                              c.decrease),
                    c.expected, 1e-9)
            << c.oldAmount << ' ' << c.increaseKind << ' ' << c.increase << ' ' << c.decreaseKind << ' '
            << c.decrease;
}

}  // namespace
