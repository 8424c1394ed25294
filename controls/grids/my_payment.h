#pragma once
// One payment as the payment grid lists it: the payment with the names of the
// property and unit of its ledger lines and the sum of those lines as text.

#include "core/people/payment.h"

class CRow;

class MYPAYMENT : public PAYMENT {
public:
    MYPAYMENT() = default;
    // From a row of the payment grid's statement; the date read as the database writes it.
    explicit MYPAYMENT(CRow& row);

    QString BuildingName;
    QString UnitName;
    QString AmountText;
};
