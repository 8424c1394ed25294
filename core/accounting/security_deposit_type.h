#pragma once
// A kind of security deposit taken from tenants (table security_deposit):
// its name and the building account slot that holds the money. Each type owns
// three transaction codes (codes.deposit = its ID): "To <name>" charges the
// tenant, "From <name>" credits the deposit back, "<name> Paid" takes it in.

#include "core/records/db_item.h"

class SECURITYDEPOSIT : public CDBItem {
    HT_RECORD_OWN_MAP_CONSTRUCTOR(SECURITYDEPOSIT, "security_deposit")
public:
    const ht::RecordColumns& Columns() const override;

    int deposit_into = 0;  // account slot (4 the last-month's-rent account, 7 the bank...)

protected:
    // Every type by name, or the type of the restriction "id".
    ht::SqlFragment GetSelectString() override;
    // A new type gets its three codes, each with its own ID as system
    // number; a saved one moves its codes to its account slot, names kept.
    // False when a statement failed: the type is then not saved either.
    bool AfterSave(bool isNew) override;
    // Deletes the type's codes that no tenant transaction uses and detaches
    // the others; false when a statement failed.
    bool DeleteItem() override;
};
