// The default payment kind of tenant payments by its stored position.

#include "core/accounting/tenant_pay_type.h"

#include <gtest/gtest.h>

TEST(TenantPayTypeTest, EachStoredPositionStandsForAPaymentKind)
{
    EXPECT_EQ(16, ht::tenantPayTypes().size());
    const struct {
        int position;
        const char* kind;
    } cases[] = {
        {0, "None"},
        {1, "Cheque"},
        {2, "Cash"},
        {3, "Visa"},
        {4, "AMEX"},
        {5, "Mastercard"},
        {6, "Discover"},
        {7, "Interac"},
        {8, "Direct"},
        {9, "Money Order"},
        {10, "Certified Cheque"},
        {11, "Gov Cheque"},
        {12, "TenantPay"},
        {13, "Direct"},
        {14, "None"},
        // "Charge" is no way of paying.
        {15, "Cheque"},
        // Positions the list does not have.
        {-1, "Cheque"},
        {16, "Cheque"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QString::fromLatin1(c.kind), ht::tenantPayKind(c.position)) << c.position;
}
