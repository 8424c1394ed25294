#pragma once
// One-line arithmetic as users type it into amount fields and document
// templates: + - * / \ (remainder) ^ (power), parentheses, SIN( COS( ABS( LN(
// EXP( ATAN( SQRT( and PI; letter case and white space do not matter.
// Subtraction ranks above addition and division and remainder above
// multiplication; equal ranks group from the left.
//
// Returns 0 and stores the value in *result, 1 for a malformed expression, or
// -2 for an undefined operation (division or remainder by zero, LN of zero or
// less, SQRT of a negative number). *result is left alone on failure.
// Re-entrant: every evaluation keeps its own stacks.

#include <QString>

int evaluate(const QString& expression, double* result);
