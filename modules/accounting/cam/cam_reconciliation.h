#pragma once
// What each commercial unit of a property owes for common-area maintenance
// (CAM) over a date range: what its tenant was charged on the property's CAM
// account ("collected"), the property's expenses tagged with the tenant's CAM
// charges ("remitted"), and the tenant's share of them as its lease's CAM
// rows compute it. Reads the ledger; writes nothing.

#include <QDate>
#include <QString>

#include <vector>

class DBPERM;

// One unit's figures.
struct CAM_DATA {
    double remitted = 0.0;
    double collected = 0.0;
    double percent = 0.0;  // the tenant's share
};

struct CamUnit {
    int unitId = 0;
    QString name;
    CAM_DATA data;
    // The share less what was collected; below zero a credit to the tenant.
    double owed() const { return data.percent - data.collected; }
};

namespace accounting {

// The occupied commercial units (style 100 or more) of property `propertyId`,
// in the order of its unit list, each with its figures from `from` to
// `until`, both days included. The share of a CAM row computed per area
// (calculation type 0) has no date limit.
std::vector<CamUnit> camReconciliation(DBPERM& session, int propertyId, const QDate& from, const QDate& until);

}  // namespace accounting
