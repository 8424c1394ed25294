#pragma once
// Money helpers: a rent after an increase and a decrease, and rounding to a
// step (cents, dollars, fives).

// increaseKind / decreaseKind 0: a percentage; increaseKind otherwise and
// decreaseKind 1: an amount; any other decreaseKind: no decrease. The amounts
// are taken as decimals (see cround) and computed exactly; the result is
// rounded with cround(value, step, direction).
double GetAmount(double oldAmount, short increaseKind, double increase, double step, int direction, short decreaseKind,
                 double decrease);

// Rounds to a multiple of `step`: direction 1 down, 2 up, anything else to the
// nearest (halfway goes up). A step of 0 changes nothing, and a value within
// 0.005 step above a multiple counts as that multiple already and is returned
// unchanged. Below zero, down and up both keep the multiple toward zero
// (-2.5 gives -2 either way) and the nearest is the magnitude's nearest, so
// halfway goes away from zero (-2.5 gives -3).
// Value and step count as the decimals they stand for (read at 15 significant
// digits), not as their binary approximations: 0.29 is a multiple of 0.01 and
// 1.005 lies halfway between 1.00 and 1.01. The result is the double nearest
// to the exact decimal result.
double cround(double value, double step, short direction);
