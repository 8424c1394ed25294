#include "core/util/rounding.h"

#include <cmath>

double GetAmount(double oldAmount, short increaseKind, double increase, double step, int direction,
                 short decreaseKind, double decrease)
{
    const double base = increaseKind == 0 ? oldAmount * (1.0 + increase / 100.0) : oldAmount + increase;
    double value = base;
    if (decreaseKind == 0)
        value = base * (1.0 - decrease / 100.0);
    else if (decreaseKind == 1)
        value = base - decrease;
    return cround(value, step, short(direction));
}

double cround(double value, double step, short direction)
{
    step = std::fabs(step);
    if (step == 0.0)
        return value;
    // Down and up keep their meaning below zero: a negative value is rounded as
    // its magnitude in the opposite direction (and halfway away from zero).
    if (value < 0.0) {
        const short mirrored = direction == 1 ? 2 : direction == 2 ? 1 : direction;
        return -cround(-value, step, mirrored);
    }
    const double q = value / step;
    const double n = std::trunc(q);
    const double f = q - n;
    if (std::fabs(f) <= 0.005)
        return value;
    const double lower = n * step;
    const double upper = (n + 1.0) * step;
    if (direction == 1)
        return lower;
    if (direction == 2)
        return upper;
    if ((upper - value > value - lower && step > 1.0) || (n + 1.0 - q > f && step <= 1.0))
        return lower;
    return upper;
}
