#pragma once
// One person of a tenancy (table people): the primary tenant, an occupant, a
// pending applicant (TenantID the negated unit id) or a former person
// ("Inactive", TenantID 0). Saved around the row: the rental application
// (applicants) and the bank account for direct payments (bank_information,
// person type 5). A person's row is never removed: Delete makes it inactive.
//
// Lists are chosen by `filter` and the key `TenantID`:
//   0x1         the tenancy's people (key: the tenancy)
//   0x2         every pending person
//   0x4         people of earlier, moved-in tenancies of a unit (key: the unit)
//   0x8         pending people of a unit (key: the unit; 0: every pending person)
//   0x10        primary people of a unit's tenancies not moved in or moved out
//   0x20        pending people of a property (key: the property; -1: all)
//   0x400       people of current tenancies (unit joined by its tenancy)
//   0x10000000  on write, TenantID is the unit's ID
//   0x20000000  on write, TenantID is the member; on select, TenantID is the unit's ID
//   0x40000000  on select, primary people only (and the unit join of 0x4)
//   none, key 1 or more: the primary people of the tenancies of unit key

#include "core/people/bank_info.h"
#include "core/people/notes_info.h"
#include "core/property/apt.h"
#include "platform/ole_date_time.h"

#include <vector>

// An address of the application: street number, street, city, province or
// state, postal or zip code, telephone, unit.
struct SevenStringRecord {
    QString number;
    QString street;
    QString city;
    QString state;
    QString zip;
    QString telephone;
    QString unit;
};

// The rental application. Dates never set are day zero (1899-12-30).
struct PeopleInfoData {
    SevenStringRecord current;
    SevenStringRecord prior;
    QString lastName;  // copies for the credit check, not stored
    QString firstName;
    COleDateTime birthDate = COleDateTime(0.0);
    QString driversLicence;
    QString sin;
    QString spouseLastName;
    QString spouseFirstName;
    COleDateTime spouseBirthDate = COleDateTime(0.0);
    QString spouseOther;
    QString spouseSin;
    double monthlyIncome = 0.0;
    double rent = 0.0;
    COleDateTime applyDate = COleDateTime(0.0);
    COleDateTime showDate = COleDateTime(0.0);
    COleDateTime closeDate = COleDateTime(0.0);
    COleDateTime moveIn = COleDateTime(0.0);
    QString maritalStatus;
    QString occupation;
    QString source;
    short saveMode = 0;  // 0 no application row, 1 insert it, 2 update it
};

class PEOPLEINFO : public CDBItem {
    HT_RECORD(PEOPLEINFO, "people")
public:
    static constexpr unsigned kTenancyPeople = 0x1;
    static constexpr unsigned kAllPending = 0x2;
    static constexpr unsigned kEarlierTenancies = 0x4;
    static constexpr unsigned kPendingOfUnit = 0x8;
    static constexpr unsigned kNotMovedIn = 0x10;
    static constexpr unsigned kPendingOfProperty = 0x20;
    static constexpr unsigned kCurrentTenancies = 0x400;
    static constexpr unsigned kWriteUnitAsTenancy = 0x10000000;
    static constexpr unsigned kWriteTenancy = 0x20000000;
    static constexpr unsigned kPrimaryOnly = 0x40000000;
    // Bank accounts of persons in bank_information.
    static constexpr int kPersonBankType = 5;

    const ht::RecordColumns& Columns() const override;

    // Every member but TenantID, the caller's key; ID -1.
    void reset() override;
    // The whole person when `other` is one, else the base fields.
    void Copy(const CDBItem* other) override;
    virtual void Copy(const PEOPLEINFO& other);
    // WriteData (the base's) writes the row, the application and the bank
    // account in one transaction: false, and nothing written, when one of
    // them failed; the bank row's new id is kept when it commits.
    // An attached person (a unit, and a filter bit besides 0x10000000) is
    // made inactive and detached by DeleteItem, and the result is false;
    // any other is made inactive and detached here. No row is removed.
    bool Delete() override;
    // Loads the bank account once; true also when it was loaded before.
    // False without a session or a stored person.
    bool GetBankInformation();

    QString LastName;
    QString FirstName;
    QString SIN;
    QString PhoneNumber;
    QString HomePhone2;
    QString WorkPhone;
    QString MobilePhone;
    QString FaxPhone;
    QString Email;
    COleDateTime MoveOut;  // of the tenancy; read only
    APT unit;              // its ID and its building's ID
    int TenantID = 0;
    bool readOnly = false;
    int reserved = 0;
    COleDateTime DOB;
    bool present = true;    // cleared: removed from the occupants list
    bool modified = false;  // edited in the occupants list
    QString DriverLicense;
    QString Type;  // "Primary", "Pending", "Inactive", ...
    int isPrimary = 0;
    int onLease = 0;
    unsigned filter = 0;
    double Charge = 0.0;
    double Balance = 0.0;  // the person's ledger rows; read only
    PeopleInfoData applicant;
    BANKINFO bank;
    std::vector<NOTESINFO> notes;  // table id 13, written by the occupants list

protected:
    ht::SqlFragment GetSelectString() override;
    bool MakeFromRow(CRow& row) override;
    ht::SqlFragment GetWriteData() override;
    bool AfterSave(bool isNew) override;
    bool DeleteItem() override;
};
