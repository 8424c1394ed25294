#pragma once
// Stores an owner with everything hung off it: the owner row, the properties
// and units the owner holds (replaced as a whole), the record rights of the
// owner's login user on them and, when one was entered, the owner's bank
// account. Deleting takes the owner, its holdings and those rights, unless a
// sale bills the owner. Each is one transaction: a failure leaves the
// database as it was.

#include "core/people/bank_info.h"

#include <QString>

#include <vector>

class DBPERM;
class OWNER;

// One property or unit the owner holds, with its share and fee terms. A unit
// id of 0 or less stands for the whole property.
struct OwnerHolding {
    int buildingId = 0;
    int unitId = 0;
    double percent = 0;     // share owned
    double feePercent = 0;  // fee percentage
    double feeFixed = 0;
    double feeMin = 0;
    double equity = 0;

    // The same property and unit as chosen, "[All Units]" (-1) chosen
    // counting as 0: a row held whole keeps its -1 and never matches.
    bool sameHolding(int building, int unit) const { return buildingId == building && unitId == (unit > 0 ? unit : 0); }
};

class OwnerSave {
public:
    enum class Outcome { Saved, KeyChanged, Failed };
    // The person type of an owner's rows of bank_information.
    static constexpr int kBankPerson = 4;

    explicit OwnerSave(DBPERM& session) : m_db(session) {}

    // Writes `owner` (inserted when its ID is -1), replaces its holdings by
    // `holdings`, grants its login user the rights on them, and stores `bank`
    // when its id is 0 or more: its texts as given, or, when `sealedUnder`
    // is the bank password an enciphered row on file was opened under (a
    // direct payment's page stores an owner's row so), enciphered again
    // under it. Failed when anything failed, KeyChanged when another client
    // changed the bank password since; nothing is then stored and a new
    // owner stays new.
    Outcome save(OWNER& owner, const std::vector<OwnerHolding>& holdings, const BANKINFO& bank,
                 const QString& sealedUnder = QString());

    // Deletes the owner, its holdings and its login user's rights on
    // properties and units. Its bank rows stay. An owner billed in a sale or
    // a recurring sale is kept.
    enum class Removal { Removed, BilledInASale, Failed };
    Removal remove(OWNER& owner);

private:
    bool write(OWNER& owner, const std::vector<OwnerHolding>& holdings, const BANKINFO& bank,
               const QString& sealedUnder, bool& keyChanged);

    DBPERM& m_db;
};
