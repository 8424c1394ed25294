#pragma once
// One named kind of common-area-maintenance charge (table cam_charges), the
// pick list of CAM charges. A restriction "id" narrows the list to that charge.

#include "core/records/db_item.h"

class CCamChargeItem : public CDBItem {};

class CAMCHARGE : public CCamChargeItem {
    HT_RECORD(CAMCHARGE, "cam_charges")
public:
    const ht::RecordColumns& Columns() const override;

protected:
    // By name.
    ht::SqlFragment GetSelectString() override;
    ht::SqlFragment GetRestrictionsString() override;
    // Refuses while an account, a ledger line (recurring templates' too) or a
    // tenant's CAM row names the charge: they would name nothing afterwards
    // and the CAM reconciliation would lose them.
    bool DeleteItem() override;
};
