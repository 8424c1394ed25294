#pragma once
// One property (a building with rental units) of the table buildings: its
// address, superintendent, the manager named on letters and forms with the
// signer and signature, the rent-increase, NSF and LMR defaults, the
// accounting company and the accounts its postings use. A property is never
// removed: InDatabase says whether it is active (0 or more), deactivated (-2)
// or deleted (-1).
//
// Restrictions read by the select: "buildinggroup" (the properties of one
// group, for a user who may see all properties), "companyid" (of one
// company, when a whole number of 0 or more), "indatabase" "-2" (the
// deactivated ones). With two or more restrictions, active and deactivated
// properties are listed. A positive ID selects that property alone.

#include "core/accounting/company.h"
#include "core/records/db_item.h"

#include <QByteArray>
#include <map>

// The manager named on a property's letters and forms, with the signer and
// the signature: copied as a whole.
struct BuildingExtra {
    QString ownercity;
    QString ownerphone;
    QString ownerpostal;
    QString owneraddress;
    QString ownername;
    QString ownertitle;
    int ownercountry = 1;
    int ownerprovince = 1;
    // The signature picture as stored. Written only while signature_loaded is
    // 1 (GetSignature read it, or a caller that sets a new one says so), so a
    // property read through the select never empties it.
    QByteArray signature;
    int signature_loaded = 0;
    QString nameofsigner;
    bool use_default_manager = false;  // manager fields and signature follow the defaults
    bool agent = false;
    QString fax;
    QString email;
};

class BUILDING : public CDBItem, public BuildingExtra {
    HT_RECORD(BUILDING, "buildings")
public:
    const ht::RecordColumns& Columns() const override;

    void reset() override;
    void SetRestrictions(std::map<QString, QString>& restrictionMap) override;
    // The bound columns and the signature; not delete_state, nor LastCharge,
    // which a copy keeps as it had them.
    void Copy(const CDBItem* other) override;
    // Sets the state to delete_state, which must be -1 (deleted) or -2
    // (deactivated); the row stays. False without a session, a row or such a
    // state, or when the statement failed.
    bool Delete() override;
    // Makes a deactivated property active again; a deleted or active one keeps
    // its state. False without a session or a row, or when the statement failed.
    bool Reactivate();
    // Reads the stored signature once (the select leaves it out). False
    // without a session or a row.
    bool GetSignature();

    // Push the default settings to every property that takes them: the
    // manager fields and signature, or the rent-increase, NSF and LMR settings.
    static bool SetManagerDefaults(DBPERM* db);
    static bool SetAccountingDefaults(DBPERM* db);

    // Account ids by column name (rentrecid, bankid, prop_custom1, ...); an
    // absent key is 0.
    std::map<QString, int> accounts;
    bool use_building_defaults = true;  // accounts follow the company's defaults
    bool use_default_defaults = false;  // rent-increase, NSF and LMR settings follow the defaults
    QString Address;
    QString city;
    QString postalcode;
    int province = 1;
    int country = 1;
    // The state Delete writes; a unit carries its building's InDatabase here.
    int delete_state = 0;
    QString superfirstname;
    QString superlastname;
    QString superphone;
    COleDateTime LastCharge;  // the last monthly charge run; read only
    double nsfcharge = 0.0;
    int lmrincreasetype = 0;
    double lmrincreaseamount = 0.0;
    int lmrchequeletter = 0;
    int lmrcreditletter = 0;
    int lmrincreaseletter = 0;
    int lmrcreditaction = 0;
    int lmrchequeaction = 0;
    int lmrincreaseaction = 0;
    double increasepercent = 0.0;
    // Read only together, and only when the stored amount is not 0.
    double increaseround = 0.0;
    int increaseroundhow = 0;
    int decreasetype = 0;
    double decreasepercent = 0.0;
    bool separate_parking = false;
    bool post_prepaid = false;
    COMPANY company;  // the accounting company: only its ID is read and written

protected:
    ht::SqlFragment GetSelectString() override;
    bool MakeFromRow(CRow& row) override;
    ht::SqlFragment GetWriteData() override;
    // The company's accounts, the default settings the property takes, and
    // its address handed down to the units that use it.
    bool AfterSave(bool isNew) override;
};
