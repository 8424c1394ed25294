#pragma once
// The rent a notice of termination for non-payment (N4) or a landlord's
// application (L1 to L9) claims: up to three periods (older arrears, last
// month, this month) with the rent charged and paid in each, the total owing,
// the termination date and the daily compensation; on the L1, L2 and L9 the
// totals with the deposit, NSF charges and filing fee. Worked out from a copy
// of the tenant's ledger up to the filling's today (his_temp and his_temp2 on
// the session's connection, kept for the NSF figures). Names already in the
// map keep their value.

#include "core/db/row.h"
#include "modules/Pelmira/forms/fields_sink.h"
#include "platform/ole_date_time.h"

#include <QString>

class DBPERM;

namespace pelmira {

// False when a statement failed: the figures are incomplete and the form must
// not be made. `tenancy` gives "TenantID" and "ID"; `oldRent` is the monthly
// rent before any increase, charges raised with it included.
[[nodiscard]] bool FillArrearsFields(DBPERM* session, const QString& formName, FieldMap& fields, const CRow& tenancy,
                                     const COleDateTime& today, const COleDateTime& firstOfMonth, double oldRent);

// The arrears of a form filling, for the form types that claim them (the
// tenancy row's "legal_type" -1 or -3); true for the others. False as above.
[[nodiscard]] bool addFormArrears(DBPERM* session, const CRow& tenancy, const QString& formName,
                                  const COleDateTime& today, double oldRent, FieldMap& fields);

// Copies the tenant's ledger up to `today` into his_temp and his_temp2 (the
// entries that move the balance, in date order, larger amounts first); false
// when a statement failed, the copy then holding what it held before.
[[nodiscard]] bool copyTenantLedger(DBPERM* session, int tenant, const COleDateTime& today);

// The field-name prefix of a form's arrears boxes: "b12c96nfn4", "b12c96nfl1" ...
QString arrearsPrefix(const QString& formName);

// What the user is told when the figures could not be worked out.
QString arrearsFailureText();

}  // namespace pelmira
