#pragma once
// One inventory item (table inventories): a stocked article of one company
// or, with company 0, of all. Its stock is no stored number: CheckInventory
// derives it from expense entries, work orders and purchase orders. Saving
// with the restrictions "add_num" (units, negative removes), "add_date"
// ("yyyy-MM-dd") and "add_company" books a stock adjustment: a paid invoice
// and its expense entry, together with the item.
//
// Restrictions: "companyid" lists that company's items and the shared ones;
// with a second entry, "id" names the item.

#include "core/records/db_item.h"
#include "core/records/record_factory.h"

class INVENTORIES : public CDBItem {
    HT_RECORD_OWN_MAP_CONSTRUCTOR(INVENTORIES, "inventories")
    // Reads the map into the given one (SetRestrictions adds its missing
    // keys), then takes a default record's values: the result is a default
    // record, its restrictions empty.
    explicit INVENTORIES(std::map<QString, QString>& restrictionMap);

    struct items {
        double bought = 0.0;   // received, less what other entries took out
        double used = 0.0;     // taken by work orders
        double onorder = 0.0;  // on open purchase orders
    };

    const ht::RecordColumns& Columns() const override;

    void reset() override;
    void SetRestrictions(std::map<QString, QString>& restrictionMap) override;
    // The editor of the appliances module, loaded for this call alone.
    void EditItem(DBPERM* session, QWidget* parent) override;

    // Zeros without a session or a stored item, or when the statement failed.
    items CheckInventory();

    int company_id = 0;
    int chartid = 0;
    double quantity = 1.0;
    double unit_price = 0.0;
    int taxable = 0;

protected:
    ht::SqlFragment GetSelectString() override;
    ht::SqlFragment GetRestrictionsString() override;
    // Books the adjustment the restrictions ask for; false when a statement failed.
    bool AfterSave(bool isNew) override;
    // Refused while an expense entry uses the item, or when that could not be counted.
    bool DeleteItem() override;
};
