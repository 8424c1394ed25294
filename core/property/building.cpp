/*
 * Maps a property to its buildings row: Columns() binds the fields, GetSelectString and
 * MakeFromRow read them, and GetWriteData writes them back. The signature travels apart from the
 * rest. The select returns NULL in its place, GetSignature fetches it on demand, and
 * signature_loaded tells GetWriteData whether to write it, so reset, MakeFromRow and Copy keep the
 * bytes and that flag in step. Delete and Reactivate change only InDatabase and bypass the write
 * path.
 */
#include "core/property/building.h"

#include "core/accounting/lookups.h"
#include "core/db/dbperm.h"
#include "core/records/property_sql.h"
#include "core/records/restriction_value.h"
#include "core/records/sql_statement.h"

HT_IMPLEMENT_RECORD(BUILDING, CDBItem)

namespace {

constexpr int kBuildingReportEveryError = 1;

}  // namespace

const ht::RecordColumns& BUILDING::Columns() const
{
    // GetSelectString names its columns by hand instead of taking them from this list, so a column
    // bound here must be added there too, or the row won't carry it.
    static const ht::RecordColumns columns = [] {
        ht::PropertyColumns<BUILDING> c;
        c.literal("Name", &BUILDING::name)
            .literal("Address", &BUILDING::Address)
            .literal("City", &BUILDING::city)
            .literal("PostalCode", &BUILDING::postalcode)
            .literal("SuperFirstName", &BUILDING::superfirstname)
            .literal("SuperLastName", &BUILDING::superlastname)
            .literal("SuperPhone", &BUILDING::superphone)
            .literal("OwnerName", &BUILDING::ownername)
            .literal("OwnerTitle", &BUILDING::ownertitle)
            .literal("OwnerAddress", &BUILDING::owneraddress)
            .literal("OwnerCity", &BUILDING::ownercity)
            .literal("OwnerPostal", &BUILDING::ownerpostal)
            .literal("OwnerPhone", &BUILDING::ownerphone)
            .literal("NameOfSigner", &BUILDING::nameofsigner)
            .literal("fax", &BUILDING::fax)
            .literal("email", &BUILDING::email);
        // All account columns share one map, keyed by the column name exactly as spelled here, so
        // code that looks up an account must use the same spelling and case.
        for (const char* account : {"rentrecid",       "otherrecid",
                                    "vacancylossid",   "lmracctid",
                                    "rentincomeid",    "otherincomeid",
                                    "bankid",          "lmrcreditid",
                                    "rentcreditid",    "prop_custom1",
                                    "prop_custom2",    "prop_custom3",
                                    "prop_custom4",    "prop_custom5",
                                    "prop_custom6",    "prop_custom7",
                                    "prop_custom8",    "prop_custom9",
                                    "prop_custom10",   "prop_custom11",
                                    "parkingincomeid", "commercial_rent_income",
                                    "prepaidrentid",   "nsfid"})
            c.mapped(account, &BUILDING::accounts);
        // Each keptOnReset belongs to the column just before it, so a column slipped in between
        // would take the mark from its neighbour. NSFCharge has no mark and isn't kept.
        c.number("Province", &BUILDING::province, 1)
            .number("Country", &BUILDING::country, 1)
            .number("OwnerProvince", &BUILDING::ownerprovince, 1)
            .number("OwnerCountry", &BUILDING::ownercountry, 1)
            .decimal("NSFCharge", &BUILDING::nsfcharge, 2)
            .decimal("IncreasePercent", &BUILDING::increasepercent, 4)
            .keptOnReset()
            .decimal("DecreasePercent", &BUILDING::decreasepercent, 4)
            .keptOnReset()
            .number("DecreaseType", &BUILDING::decreasetype)
            .keptOnReset()
            .number("LMRIncreaseType", &BUILDING::lmrincreasetype)
            .keptOnReset()
            .decimal("LMRIncreaseAmount", &BUILDING::lmrincreaseamount, 4)
            .keptOnReset()
            .number("LMRChequeLetter", &BUILDING::lmrchequeletter)
            .keptOnReset()
            .number("LMRCreditLetter", &BUILDING::lmrcreditletter)
            .keptOnReset()
            .number("LMRIncreaseLetter", &BUILDING::lmrincreaseletter)
            .keptOnReset()
            .number("LMRIncreaseAction", &BUILDING::lmrincreaseaction)
            .keptOnReset()
            .number("LMRChequeAction", &BUILDING::lmrchequeaction)
            .keptOnReset()
            .number("LMRCreditAction", &BUILDING::lmrcreditaction)
            .keptOnReset()
            .custom(
                "companyid", [](const BUILDING& b) { return ht::sqlNumber(b.company.GetID()); },
                [](BUILDING& b, const CRow& row) { b.company.PutID(row("companyid").longVal()); })
            .number("use_building_defaults", &BUILDING::use_building_defaults, true)
            .number("use_default_defaults", &BUILDING::use_default_defaults)
            .number("use_default_manager", &BUILDING::use_default_manager)
            .keptOnReset()
            .number("agent", &BUILDING::agent)
            .number("separate_parking", &BUILDING::separate_parking)
            .number("post_prepaid", &BUILDING::post_prepaid)
            // A rounding amount of 0 means none is set: the rounding kept in
            // the record then stays as it was.
            .custom(
                "IncreaseRound", [](const BUILDING& b) { return ht::sqlNumber(b.increaseround, 2); },
                [](BUILDING& b, const CRow& row) {
                    const double amount = row("IncreaseRound").doubleVal();
                    if (amount == 0.0)
                        return;
                    // Amount and mode are taken together, which is why IncreaseRoundHow has an
                    // empty reader: with 25 and mode 1 in the record, a row with amount 0 and mode
                    // 2 changes neither.
                    b.increaseround = amount;
                    b.increaseroundhow = row("IncreaseRoundHow").longVal();
                })
            .custom(
                "IncreaseRoundHow", [](const BUILDING& b) { return ht::sqlNumber(b.increaseroundhow); },
                [](BUILDING&, const CRow&) {})
            // Kept by reset and Copy: only the select sets it.
            .custom("LastCharge", nullptr, [](BUILDING& b, const CRow& row) {
                // No charge run yet (NULL) reads as no date at all: invalid, day 0.
                b.LastCharge = ht::dateOrInvalidFromValue(row("LastCharge"));
            });
        return c;
    }();
    return columns;
}

void BUILDING::reset()
{
    // The manager choice, the LMR group and the rent-increase group (their
    // columns are kept on reset, the rounding is a custom column) outlive it.
    CDBItem::reset();
    delete_state = 0;
    // The flag falls with the bytes; left at 1, it would make the next save write an empty
    // signature over the stored one.
    signature.clear();
    signature_loaded = 0;
    const COMPANY fresh;
    company.Copy(&fresh);
}

void BUILDING::SetRestrictions(std::map<QString, QString>& restrictionMap) { restrictions = restrictionMap; }

void BUILDING::Copy(const CDBItem* other)
{
    CDBItem::Copy(other);
    if (const auto* source = dynamic_cast<const BUILDING*>(other); source && source != this) {
        // Custom columns carry only a writer and a reader, not a member pointer, so the fields
        // behind them are copied by hand.
        increaseround = source->increaseround;
        increaseroundhow = source->increaseroundhow;
        // Assigns only the BuildingExtra part. The signature and signature_loaded go over
        // together, so a copy made after GetSignature also writes the signature when it is saved.
        static_cast<BuildingExtra&>(*this) = *source;
        company.Copy(&source->company);
    }
}

ht::SqlFragment BUILDING::GetSelectString()
{
    // The restrictions are only read: a second select of the same record is
    // the same text.
    ht::SqlFragment join;  // the table that narrows the properties, if one does
    ht::SqlFragment where;
    // The permission branch comes first, so the group restriction isn't read for a user limited to
    // certain properties. The left join keeps a permitted property that has no units, and DISTINCT
    // folds the repeats: a property with 12 permitted units joins to 12 rows and is listed once.
    if (db && db->listPerms[ht::kPropertiesList].all == 0) {
        // The properties permitted themselves and those holding a permitted unit.
        join = ht::trustedSql(" LEFT JOIN Apts ON Apts.BuildingID = buildings.ID");
        AppendCondition(where, true,
                        ht::sql("(Apts.ID IN (?) OR buildings.ID IN (?))",
                                ht::permittedIds(db->listPerms[ht::kUnitsList]),
                                ht::permittedIds(db->listPerms[ht::kPropertiesList])));
    } else if (hasRestriction(QStringLiteral("buildinggroup"))) {
        join = ht::trustedSql(" INNER JOIN building_building_group bg ON bg.buildingid = buildings.ID");
        AppendCondition(where, true, ht::sql("bg.groupid = ?", restrictionNumber(QStringLiteral("buildinggroup"))));
    }

    // -1 means no company condition, while 0 is a value to match. The hide_buildings option counts
    // only when there are no restrictions at all, so a select by group alone isn't narrowed to the
    // current company.
    int listedCompany = -1;
    if (restrictions.empty()) {
        if (db && db->options.value(QStringLiteral("hide_buildings")) == QLatin1String("2"))
            listedCompany = GetCurrentCompany(db);
    } else if (restrictions.count(QStringLiteral("companyid"))) {
        listedCompany = ht::restrictionInt(restrictions, QStringLiteral("companyid"));
    }
    AppendCondition(where, listedCompany >= 0, ht::sql("buildings.companyid = ?", listedCompany));

    const auto state = restrictions.find(QStringLiteral("indatabase"));
    // One of the three branches always adds its condition, so the text after WHERE is never empty.
    // A deleted property (-1) passes none of them.
    if (restrictions.size() >= 2)
        AppendCondition(where, true, ht::trustedSql("(buildings.InDatabase >= 0 OR buildings.InDatabase = -2)"));
    else if (state != restrictions.end() && state->second == QLatin1String("-2"))
        AppendCondition(where, true, ht::trustedSql("buildings.InDatabase = -2"));
    else
        AppendCondition(where, true, ht::trustedSql("buildings.InDatabase >= 0"));
    // Narrows the result on top of the state condition, so a deactivated property isn't found by
    // its ID alone; that takes "indatabase" "-2" or at least two restrictions.
    AppendCondition(where, ID > 0, ht::sql("buildings.ID = ?", ID));
    // The signature is read on demand, never with the list.
    return ht::sql(
        "Select DISTINCT Buildings.Address, buildings.City, buildings.PostalCode, buildings.Province, "
        "buildings.Country, buildings.OwnerCity, buildings.OwnerPhone, buildings.OwnerPostal, buildings.OwnerAddress, "
        "buildings.OwnerName, buildings.OwnerTitle, buildings.OwnerCountry, buildings.OwnerProvince, "
        "buildings.IncreasePercent, buildings.IncreaseRound, buildings.IncreaseRoundHow, buildings.DecreasePercent, "
        "buildings.DecreaseType, buildings.NameOfSigner, buildings.NSFCharge, NULL AS Signature, "
        "buildings.LMRIncreaseType, buildings.LMRIncreaseAmount, buildings.LMRChequeLetter, "
        "buildings.LMRCreditLetter, buildings.SuperPhone, buildings.SuperFirstName, buildings.SuperLastName, "
        "buildings.LMRIncreaseLetter, buildings.LMRIncreaseAction, buildings.LMRChequeAction, "
        "buildings.LMRCreditAction, buildings.CompanyID, buildings.rentrecid, buildings.otherrecid, "
        "buildings.vacancylossid, buildings.LastCharge, buildings.lmracctid, buildings.rentincomeid, "
        "buildings.otherincomeid, buildings.bankid, buildings.lmrcreditid, buildings.rentcreditid, "
        "buildings.use_building_defaults, buildings.Name, buildings.prop_custom1, buildings.prop_custom2, "
        "buildings.prop_custom3, buildings.prop_custom4, buildings.prop_custom5, buildings.prop_custom6, "
        "buildings.prop_custom7, buildings.prop_custom8, buildings.prop_custom9, buildings.prop_custom10, "
        "buildings.prop_custom11, buildings.agent, buildings.fax, buildings.use_default_manager, "
        "buildings.use_default_defaults, buildings.parkingincomeid, buildings.separate_parking, buildings.email, "
        "buildings.commercial_rent_income, buildings.prepaidrentid, buildings.post_prepaid, buildings.nsfid,"
        "buildings.id from Buildings? WHERE ? ORDER BY buildings.Name",
        join, where);
}

bool BUILDING::MakeFromRow(CRow& row)
{
    if (!CDBItem::MakeFromRow(row))
        return false;
    // A record may be filled from one row after another. Without this, GetSignature would take the
    // previous property's signature as already loaded, and a save would store it under the new ID.
    signature.clear();
    signature_loaded = 0;
    return true;
}

ht::SqlFragment BUILDING::GetWriteData()
{
    std::vector<ht::SqlFragment> set = Columns().assignmentList(*this);
    if (signature_loaded)
        set.push_back(ht::sql("`Signature` = ?", signature));
    return ht::RecordColumns::setClause(set);
}

bool BUILDING::Delete()
{
    // reset leaves delete_state at 0 and the select doesn't set it, so the caller has to choose -1
    // or -2 before the call; otherwise nothing is written.
    if (!db || ID <= 0 || (delete_state != -1 && delete_state != -2))
        return false;
    db->PerformQuery(ht::sql("UPDATE buildings SET InDatabase = ? WHERE ID = ?", delete_state, ID), nullptr,
                     kBuildingReportEveryError);
    // The error is read straight after the statement, before another query on the session can
    // replace it. An update that matches no row is no error, so an ID without a row also gives
    // true.
    return db->LastError() == 0;
}

bool BUILDING::Reactivate()
{
    if (!db || ID <= 0)
        return false;
    // The condition on InDatabase does the choosing: -2 becomes 1, while a row at -1 or 0 matches
    // nothing. Both cases return true, so the result doesn't tell whether the property changed.
    db->PerformQuery(ht::sql("UPDATE buildings SET InDatabase = 1 WHERE InDatabase = -2 AND ID = ?", ID), nullptr,
                     kBuildingReportEveryError);
    return db->LastError() == 0;
}

bool BUILDING::GetSignature()
{
    if (!db || ID <= 0)
        return false;
    // A loaded signature is served from memory, even one a caller has set and not yet saved. reset
    // or reading a new row makes the next call query again.
    if (signature_loaded)
        return true;
    CResultSet result = db->MakeResultSet(ht::sql("SELECT Signature FROM buildings WHERE ID = ?", ID));
    // signature_loaded rises only when a row came back, so a save after an empty result leaves the
    // stored signature untouched.
    while (CRow row = result.GetNextRow()) {
        signature = row.GetMBS(QStringLiteral("Signature"));
        signature_loaded = 1;
    }
    result.Reset();
    return true;
}
