#pragma once
// The tenants named as parties on the L forms: the first two occupants on the
// lease, the primary one first.

#include "modules/Pelmira/forms/fields_sink.h"

class DBPERM;
class QWidget;

namespace pelmira {

// Adds each of the first two parties' name, phones, fax and e-mail; returns
// how many occupants are on the lease (more than two need the separate
// schedule of parties).
int addPartyFields(DBPERM* session, QWidget* parent, int tenancyId, FieldMap& fields);

}  // namespace pelmira
