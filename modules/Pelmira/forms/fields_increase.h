#pragma once
// The rent after the tenancy's next increase, as the N1 notice states it: rent,
// parking and other charges each raised by their own rule (or the property's
// default), plus the tenant's charges marked for increases.

#include <QString>

class CRow;
class DBPERM;
class QWidget;

namespace pelmira {

struct RentIncrease {
    double newRent = 0;
    double newParking = 0;
    double newOther = 0;
    double oldTotal = 0;  // maximum rent, parking and other, and the charges raised
    double newTotal = 0;
};

// `tenancy` is the filling's tenancy row (its increase columns and TenantID).
RentIncrease rentIncrease(DBPERM* session, QWidget* parent, const CRow& tenancy);

}  // namespace pelmira
