#pragma once
// Money helpers: a rent after an increase and a decrease, and rounding to a
// step (cents, dollars, fives).

// increaseKind / decreaseKind 0: a percentage; increaseKind otherwise and
// decreaseKind 1: an amount; any other decreaseKind: no decrease. The result
// is rounded with cround(value, step, direction).
double GetAmount(double oldAmount, short increaseKind, double increase, double step, int direction,
                 short decreaseKind, double decrease);

// Rounds to a multiple of `step`: direction 1 down, 2 up, anything else to the
// nearest (halfway goes up). A step of 0 changes nothing, and a value within
// 0.005 step above a multiple counts as that multiple already and is returned
// unchanged. A negative value rounds as the mirror image of its magnitude.
double cround(double value, double step, short direction);
