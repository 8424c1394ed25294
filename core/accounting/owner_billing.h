#pragma once
// The plain figures of owner billing: one building or unit of an owner
// (owner_building row) and one owner's figures for a billing period, as the
// batch list holds them.

#include "platform/ole_date_time.h"

#include <QString>
#include <map>
#include <vector>

// One building (unit_id 0 or less) or one unit of an owner.
struct OWNER_BUILDING {
    int building_id = 0;
    int unit_id = 0;
    int owner_id = 0;
    double income = 0;
    double expense = 0;
    double fee_min = 0;           // the owner's minimum fee
    double fee_fixed = 0;         // this row's fixed fee
    double fee_percent = 0;       // this row's fee percentage, as a fraction
    double building_percent = 0;  // this row's fee percentage, as stored
    // The owner's share: a fraction in the batch list, the stored percentage
    // from OWNER::GetProperties.
    double owned_percent = 0;
    double building_fixed = 0;
    double building_min = 0;  // this row's own minimum fee
    double prepaid = 0;       // prepaid rent held for this row's tenants
    double equity = 0;
    QString name;
    COleDateTime lastinvoice;
    double income_for_fee = 0;  // the period's income the percentage fee is charged on
};

// One owner's figures for a billing period.
struct OWNER_INCOME {
    int owner_id = 0;
    QString name;
    COleDateTime lastinvoice;  // invalid when the owner was never invoiced
    double fee_min = 0;
    double income = 0;   // the owner's share
    double expense = 0;  // the owner's share
    double fee = 0;      // the management fee total of the period
    double prepaid = 0;
    int count = 0;  // rows in buildings
    bool selected = true;
    std::vector<OWNER_BUILDING> buildings;
};

// Keyed by owner id.
using OwnerBatchList = std::map<int, OWNER_INCOME>;
