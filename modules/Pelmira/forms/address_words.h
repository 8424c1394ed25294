#pragma once
// The words the address parser knows, each list in one place: directions and
// Canadian street types (English and French) as pairs of a short form and a
// full name, and the words that introduce a unit.

#include <span>

namespace pelmira {

struct AddressWord {
    const char* shortForm;  // as written in addresses, upper case
    const char* fullName;   // UTF-8
};

// In the order they are tried.
std::span<const AddressWord> directionWords();
std::span<const AddressWord> streetTypeWords();
std::span<const char* const> unitKeywords();

}  // namespace pelmira
