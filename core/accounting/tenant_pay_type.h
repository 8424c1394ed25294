#pragma once
// The office's default payment kind of tenant payments (the setting
// "default_tenant_pay_type"): stored as a position in the accounting
// settings' list of sixteen kinds, which names "None" and "Direct" twice and
// ends in "Charge". Whoever proposes a payment kind reads the stored position
// through here.

#include <QString>
#include <QStringList>

namespace ht {

// The settings' list, in its stored positions 0 to 15; scheduled transactions
// number their payment types by it too.
const QStringList& tenantPayTypes();

// The payment kind that the stored position stands for: the list's entry,
// "Cheque" for "Charge" (no payment kind) and for a position the list does
// not have.
QString tenantPayKind(int position);

}  // namespace ht
