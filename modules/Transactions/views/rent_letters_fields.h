#pragma once
// The merge fields of a rent decrease letter: the property, its manager, the
// unit, the tenant and occupants, the total after the decrease, and what the
// charges come to after the tenant's coming increase, with and without the
// property's decrease. Only reads the database.

#include "controls/documents/merge_data_source.h"

class DBPERM;
class QWidget;

namespace transactions {

// The decrease as the screen holds it when a letter is made.
struct DecreaseLetterInput {
    int tenant = 0;
    int property = 0;  // the selected property; 0 or less for none
    double percent = 0.0;
    double roundTo = 0.0;
    QWidget* owner = nullptr;  // the screen, over which the statements' wait dialog shows
};

// Fills `fields` for the tenant; 0, with nothing set, when the tenant has no
// primary occupant, unit or property.
int decreaseLetterFields(DBPERM& session, const DecreaseLetterInput& input, ht::FieldMap& fields);

}  // namespace transactions
