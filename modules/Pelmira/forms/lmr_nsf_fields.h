#pragma once
// The last-month's-rent deposit and the NSF charges an application about
// unpaid rent shows. Both read the tenant's ledger copy that the arrears
// figures made (his_temp on the session's connection). Names already in the
// map keep their value. False when a query failed: the form must not be made.

#include "core/db/row.h"
#include "modules/Pelmira/forms/fields_sink.h"
#include "platform/ole_date_time.h"

#include <QString>

class DBPERM;

namespace pelmira {

// Each NSF charge from `start` to 45 days after `end`: its date, amount, the
// bank's part and the 5.00 administration part, and the payment it reversed;
// then the total into prefix + "_nsf_total" and its two twins.
[[nodiscard]] bool AddNsfFields(FieldMap& fields, DBPERM* session, const COleDateTime& start, const COleDateTime& end,
                                const QString& prefix);

// The NSF fields, then the deposit: its amount, when it was collected and the
// last interest year. `tenant` gives the tenancy's "ID".
[[nodiscard]] bool AddLmrFields(DBPERM* session, const COleDateTime& start, const COleDateTime& end, const CRow& tenant,
                                FieldMap& fields, const QString& prefix);

}  // namespace pelmira
