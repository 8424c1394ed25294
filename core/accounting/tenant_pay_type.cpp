/*
 * Maps a stored number to a payment kind by its place in one fixed list, so moving or removing an
 * entry would change what stored numbers mean.
 */
#include "core/accounting/tenant_pay_type.h"

namespace ht {

const QStringList& tenantPayTypes()
{
    static const QStringList types{"None",
                                   "Cheque",
                                   "Cash",
                                   "Visa",
                                   "AMEX",
                                   "Mastercard",
                                   "Discover",
                                   "Interac",
                                   "Direct",
                                   "Money Order",
                                   "Certified Cheque",
                                   "Gov Cheque",
                                   "TenantPay",
                                   "Direct",
                                   "None",
                                   "Charge"};
    return types;
}

QString tenantPayKind(int position)
{
    // A position outside the list yields an empty text, so -1 and 16 become "Cheque" as 15 does,
    // while 0 stays "None".
    const QString type = tenantPayTypes().value(position);
    return type.isEmpty() || type == QLatin1String("Charge") ? QStringLiteral("Cheque") : type;
}

}  // namespace ht
