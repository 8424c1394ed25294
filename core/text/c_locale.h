#pragma once
// Conversions between numbers and texts that never depend on the user's
// locale: '.' is always the decimal point, whatever setlocale() was told.

#include <cstddef>

namespace ht {

// snprintf as in the "C" locale.
int cLocaleSnprintf(char* buffer, std::size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));

// strtod as in the "C" locale.
double cLocaleStrtod(const char* text, char** end);

}  // namespace ht
