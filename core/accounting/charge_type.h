#pragma once
// One charge type (table chargelist): a recurring monthly charge such as
// parking, storage or cable, or a tax on the rent. Each tenant who pays it has
// a chargetenant row with the amount and a copy of the type's settings; the
// type may be limited to some buildings (chargelist_building). A type posted
// separately owns three transaction codes (codes.ledger_id = its ID).

#include "core/property/building.h"
#include "core/records/db_item.h"

#include <vector>

class charge_list : public CDBItem {
    HT_RECORD(charge_list, "chargelist")
public:
    const ht::RecordColumns& Columns() const override;
    // The bound columns' defaults, no buildings (not loaded).
    void reset() override;
    // Keeps a copy of the map; no key is read.
    void SetRestrictions(std::map<QString, QString>& restrictionMap) override;
    void Copy(const CDBItem* other) override;

    // The type's buildings, loaded once; from then on a save writes the list
    // back as it then stands.
    virtual std::vector<BUILDING> GetBuildings();

    bool buildings_loaded = false;
    bool inlmr = true;           // counts toward the last-month's-rent deposit
    bool increase = true;        // takes part in rent increases
    bool onincrease = true;      // printed on increase notices
    bool separate = false;       // posted apart from the rent, under its own codes
    int debit_id = 1;            // account slot debited (1 rent receivable)
    int credit_id = 0;           // account slot credited (0 rent income)
    double tax_amount = 0.0;     // percent of the rent, for a tax charge
    bool include_other = false;  // the tax applies to the tenant's other charges too
    bool active = true;
    bool priority = false;           // paid first when a payment is distributed
    bool prov_tax = false;           // the rate is the province's default tax
    bool exclude_from_prov = false;  // left out of the base of a provincial tax
    bool show_all_buildings = true;
    bool include_discount = false;
    int special_type = 0;  // 1 the provincial tax charge; 0 an ordinary charge (stored NULL)
    std::vector<BUILDING> buildings;

protected:
    void initDefaults()
    {
        flag1 = true;
        column_widths[0] = 150;
    }

    ht::SqlFragment GetRestrictionsString() override;
    ht::SqlFragment GetNewLocation() override;
    bool MakeFromRow(CRow& row) override;
    // Copies the settings to the tenants' rows, recomputes the tax charges
    // from their rents (and other charges), rewrites a loaded building list
    // and keeps the codes of a separate type. False when a statement failed.
    bool AfterSave(bool isNew) override;
    // The tenants keep paying the amounts as part of their extra charge; the
    // codes stay without a charge type. False when a statement failed.
    bool DeleteItem() override;
};
