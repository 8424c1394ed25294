#pragma once
// One e-mail address of a party (an owner, a vendor, a contact): the address
// in email_addresses and its link to the party in email_addr_bean_rel. The
// party is named by its kind (bean_module, e.g. "Owners") and its id
// (bean_id). A prototype with both set lists that party's addresses.

#include "core/records/db_item.h"

class email_address : public CDBItem {
    HT_RECORD_OWN_MAP_CONSTRUCTOR(email_address, "email_addresses")
public:
    // A default record: the map is not kept (a party is chosen through
    // bean_module and bean_id).
    explicit email_address(std::map<QString, QString>& restrictionMap);
    const ht::RecordColumns& Columns() const override;
    // ID -1 (a new address), flag2 cleared, the texts emptied, primary.
    void reset() override;
    // Kept, not read: the party is chosen through bean_module and bean_id.
    void SetRestrictions(std::map<QString, QString>& restrictionMap) override;
    // The address and its link stand or fall together: a save whose link
    // cannot be written leaves neither (and a new address stays new).
    bool WriteData() override;

    QString rel_id;  // the link's id, a UUID made when the address is first stored
    QString bean_id;
    QString bean_module;
    // The address (column email_address; a member may not share its class's name).
    QString address;
    bool primary_address = true;

protected:
    // The addresses with their links; by party when both bean_module and
    // bean_id are set, by link when rel_id is.
    ht::SqlFragment GetSelectString() override;
    ht::SqlFragment GetRestrictionsString() override;
    // Writes the link row.
    bool AfterSave(bool isNew) override;
};
