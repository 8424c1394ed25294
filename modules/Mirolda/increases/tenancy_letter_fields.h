#pragma once
// The merge fields that the increase notices and the LMR letters share: the
// property and its manager, the unit, the primary tenant and the other
// occupants, parking, lease dates, the last payment, the property's signature,
// the custom fields and the security deposits of one tenancy. Each letter
// adds its own amounts to them.

#include "controls/documents/tenancy_merge_fields.h"
#include "core/db/row.h"

class DBPERM;

namespace mirolda {

using ht::LetterTenancy;

// The tenancy's letter row (columns by name: the shared fields' sources and
// "buildingid", "lmrincreaseamount", "discountrent" = the share of the rent the
// tenant pays, 1 without a discount in use). Empty when the unit has no
// tenancy, the tenancy no primary occupant or no property.
CRow tenancyLetterRow(DBPERM* session, LetterTenancy by, int id);

// Sets the shared fields of `row` (a tenancyLetterRow); `lastName` is the list
// row's "Last Name".
void setTenancyLetterFields(DBPERM* session, const CRow& row, const QString& lastName, ht::FieldMap& fields);

}  // namespace mirolda
