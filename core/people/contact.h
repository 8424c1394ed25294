#pragma once
// One address-book contact (table contacts): a person or firm that is
// neither tenant nor vendor. The inherited name is the last name. The list
// always holds every contact, by last name.

#include "core/records/db_item.h"

class CContactItem : public CDBItem {
public:
    QString firstName;
    QString company;
    QString type;
    QString phonenumber;
    QString city;
    QString workphone;
    QString workphone2;
    QString mobilephone;
    QString Email;
    QString faxphone;
    QString Address;
    int Province = 0;
    int Country = 0;
    QString Postal;
};

class CONTACT : public CContactItem {
    HT_RECORD(CONTACT, "CONTACTs")
public:
    const ht::RecordColumns& Columns() const override;
    // Kept; the list does not depend on it.
    void SetRestrictions(std::map<QString, QString>& restrictionMap) override;
    // 0 "last, first".
    QString GetColumnText(int column) override;

protected:
    ht::SqlFragment GetSelectString() override;
};
