#pragma once
// The one query a form filling reads its tenancy from: the unit, the property
// and its owner, the tenancy's rents and increase rules, its ledger balance
// up to the filling's today, and which form it gets (legal_id, legal_type,
// legal_name). Columns are read by name; "ID" is the first, the tenancy.

#include "core/db/result_set.h"
#include "platform/ole_date_time.h"

class DBPERM;
class QWidget;

namespace pelmira {

// `form` 0 or more: that LegalForms row; below 0: the form of that type for
// the property's province. `record` is a tenancy when `recordIsTenancy`, else
// a unit (its current tenancy). No row when there is no such tenancy, it has
// no primary occupant, or the province holds several forms of the type.
CResultSet queryTenancy(DBPERM* session, QWidget* parent, int form, int record, bool recordIsTenancy,
                        const COleDateTime& today);

}  // namespace pelmira
