#pragma once
// Amounts the server computes, rounded as cround rounds. Stored amounts and
// rates are doubles that stand for decimals (0.98, 1070.25); the server reads
// each as that decimal, computes exactly and rounds once to cents, halfway
// away from zero: the cent cround(value, 0.01, 0) gives for the same figures.
//
//   sqlCents(sqlCents(amount) * sqlRate(rate))

#include "core/records/sql_fragment.h"

namespace ht {

// The expression rounded to cents, halfway away from zero, as an exact
// decimal. A double (a stored amount, a sum of them) counts as the shortest
// decimal that reads back as it.
SqlFragment sqlCents(const SqlFragment& expression);

// A rate or percentage as the exact decimal it stands for, to 15 places.
SqlFragment sqlRate(const SqlFragment& expression);

}  // namespace ht
