// What a property takes from elsewhere after each save: the accounts of its
// company, the default manager and rent settings kept in options, and its
// address handed down to its units.

#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/property/building.h"

namespace {

// The manager fields and signature from their default settings.
ht::SqlFragment managerDefaults(const ht::SqlFragment& where)
{
    // Each value comes from its own scalar subquery: an option without a row gives NULL, which
    // replaces what the property had, and a name stored twice makes the whole statement fail. The
    // last placeholder takes a ready condition, so the same text serves one property or many. The
    // statement does not test use_default_manager; the caller checks the flag or puts it into the
    // condition.
    return ht::sql("UPDATE buildings SET "
                   "OwnerName = (SELECT value FROM options WHERE name = 'default_building_company_name'), "
                   "OwnerAddress = (SELECT value FROM options WHERE name = 'default_building_address'), "
                   "OwnerTitle = (SELECT value FROM options WHERE name = 'default_building_title'), "
                   "OwnerCity = (SELECT value FROM options WHERE name = 'default_building_city'), "
                   "OwnerProvince = (SELECT value FROM options WHERE name = 'default_building_province'), "
                   "OwnerPhone = (SELECT value FROM options WHERE name = 'default_building_phone'), "
                   "OwnerPostal = (SELECT value FROM options WHERE name = 'default_building_postal'), "
                   "OwnerCountry = (SELECT value FROM options WHERE name = 'default_building_country'), "
                   "NameOfSigner = (SELECT value FROM options WHERE name = 'default_building_signer'), "
                   "Signature = (SELECT value FROM options WHERE name = 'default_building_signature'), "
                   "agent = (SELECT value FROM options WHERE name = 'default_building_agent'), "
                   "fax = (SELECT value FROM options WHERE name = 'default_building_fax'), "
                   "email = (SELECT value FROM options WHERE name = 'default_building_email') WHERE ?",
                   where);
}

// The rent-increase, NSF and LMR settings from their default settings.
ht::SqlFragment otherDefaults(const ht::SqlFragment& where)
{
    // Built like managerDefaults, with the same effect of a missing or doubled option. With a bare
    // ID condition it rewrites that property's settings whatever use_default_defaults says, so
    // AfterSave checks the flag first.
    return ht::sql("UPDATE buildings SET "
                   "IncreasePercent = (SELECT value FROM options WHERE name = 'default_building_increasepercent'), "
                   "NSFCharge = (SELECT value FROM options WHERE name = 'default_building_nsf'), "
                   "IncreaseRound = (SELECT value FROM options WHERE name = 'default_building_increaseround'), "
                   "IncreaseRoundHow = (SELECT value FROM options WHERE name = 'default_building_increaseroundhow'), "
                   "DecreaseType = (SELECT value FROM options WHERE name = 'default_building_decreasetype'), "
                   "LMRIncreaseType = (SELECT value FROM options WHERE name = 'default_building_lmrincreasetype'), "
                   "LMRIncreaseAmount = (SELECT value FROM options WHERE name = 'default_building_lmrincreaseamount'), "
                   "LMRCreditAction = (SELECT value FROM options WHERE name = 'default_building_lmrcreditaction'), "
                   "LMRIncreaseAction = (SELECT value FROM options WHERE name = 'default_building_lmrincreaseaction'), "
                   "LMRChequeAction = (SELECT value FROM options WHERE name = 'default_building_lmrchequeaction'), "
                   "separate_parking = (SELECT value FROM options WHERE name = 'default_building_separate_parking'), "
                   "post_prepaid = (SELECT value FROM options WHERE name = 'default_building_post_prepaid') WHERE ?",
                   where);
}

ht::SqlFragment ofProperty(int id) { return ht::sql("ID = ?", id); }

// Gives a single statement its own scope, for the callers outside AfterSave. False means no
// session, a failed statement or a failed commit; a condition that matches no property is no
// failure and changes nothing.
bool runAlone(DBPERM* db, const ht::SqlFragment& statement)
{
    if (!db)
        return false;
    ht::TransactionScope scope(*db);
    return scope.run(statement) && scope.commit();
}

}  // namespace

// Works on the stored row, so the property must be written and have its ID before this runs. The
// flags in memory decide which copies are made, but the company join goes by the companyid in the
// database. No step assigns a member: after defaults were copied, this object holds its earlier
// values until it is reloaded.
bool BUILDING::AfterSave(bool)
{
    if (!db || ID <= 0)
        return false;
    // Joins the save's transaction.
    ht::TransactionScope scope(*db);
    // One statement: a company that does not exist matches no row and copies nothing.
    if (use_building_defaults && company.GetID() > 0
        && !scope.run(
            ht::sql("UPDATE buildings b JOIN companies c ON c.ID = b.companyid SET "
                    "b.rentrecid = c.rent_rec, b.otherrecid = c.other_rec, b.lmracctid = c.lmr_holding, "
                    "b.rentincomeid = c.rent_income, b.otherincomeid = c.other_income, b.bankid = c.bankid, "
                    "b.rentcreditid = c.rent_credit, b.lmrcreditid = c.lmr_credit, "
                    "b.prop_custom1 = c.prop_custom1, b.prop_custom2 = c.prop_custom2, "
                    "b.prop_custom3 = c.prop_custom3, b.prop_custom4 = c.prop_custom4, "
                    "b.prop_custom5 = c.prop_custom5, b.prop_custom6 = c.prop_custom6, "
                    "b.prop_custom7 = c.prop_custom7, b.prop_custom8 = c.prop_custom8, "
                    "b.prop_custom9 = c.prop_custom9, b.prop_custom10 = c.prop_custom10, "
                    "b.prop_custom11 = c.prop_custom11, b.prop_custom12 = c.prop_custom12, "
                    "b.prop_custom13 = c.prop_custom13, b.prop_custom14 = c.prop_custom14, "
                    "b.prop_custom15 = c.prop_custom15, b.prop_custom16 = c.prop_custom16, "
                    "b.prop_custom17 = c.prop_custom17, b.prop_custom18 = c.prop_custom18, "
                    "b.prop_custom19 = c.prop_custom19, b.prop_custom20 = c.prop_custom20, "
                    "b.prop_custom21 = c.prop_custom21, b.prop_custom22 = c.prop_custom22, "
                    "b.prop_custom23 = c.prop_custom23, b.prop_custom24 = c.prop_custom24, "
                    "b.prop_custom25 = c.prop_custom25, b.prop_custom26 = c.prop_custom26, "
                    "b.prop_custom27 = c.prop_custom27, b.prop_custom28 = c.prop_custom28, "
                    "b.parkingincomeid = c.parking_income, b.vacancylossid = c.vacancy_loss, b.ap_id = c.apid, "
                    "b.commercial_rent_income = c.commercial_rent_income, b.prepaidrentid = c.prepaid_rent, "
                    "b.nsfid = c.nsf WHERE b.ID = ?",
                    ID)))
        return false;
    // Without the flag the manager fields stay as they were saved. With ID 12 the statement ends
    // in "WHERE ID = 12" and touches no other property.
    if (use_default_manager && !scope.run(managerDefaults(ofProperty(ID))))
        return false;
    // Independent of the two flags before it: a property can take its rent settings from the
    // options and keep its own manager. A failure here leaves the scope uncommitted, the earlier
    // copies included.
    if (use_default_defaults && !scope.run(otherDefaults(ofProperty(ID))))
        return false;
    // Every save, also when the address did not change.
    if (!scope.run(ht::sql("UPDATE apts u JOIN buildings b ON b.ID = u.BuildingID SET u.address = b.Address, "
                           "u.city = b.City, u.postal = b.PostalCode, u.province = b.Province, "
                           "u.country = b.Country WHERE u.use_building_address = 1 AND b.ID = ?",
                           ID)))
        return false;
    // Reached only when each step that applied has succeeded. The units took their address from
    // the building row, not from this object, and those whose use_building_address is not 1 kept
    // their own.
    return scope.commit();
}

// Rewrites all flagged properties in one statement, where AfterSave handles one. Units need no
// update here, because OwnerAddress changes and not the Address they copy. The parameter hides the
// member db, so the session passed in is the one used.
bool BUILDING::SetManagerDefaults(DBPERM* db)
{
    // The stored flag counts, not the one in this object: of three properties with the flags 1, 0
    // and 1, the first and the third are rewritten.
    return runAlone(db, managerDefaults(ht::trustedSql("use_default_manager = 1")));
}

bool BUILDING::SetAccountingDefaults(DBPERM* db)
{
    // The flag column is the whole condition, so rent settings entered by hand on a flagged
    // property are overwritten as well.
    return runAlone(db, otherDefaults(ht::trustedSql("use_default_defaults = 1")));
}
