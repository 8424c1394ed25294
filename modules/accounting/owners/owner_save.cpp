/*
 * Stores or deletes an owner together with the rows that depend on it: holdings, the login user's
 * rights and the bank details. Both save and remove do their work inside one TransactionScope and
 * commit as the last step, so a return before that leaves the changes uncommitted. Holdings,
 * rights and bank details are replaced by deleting and inserting, not compared with what was
 * there. The rights are derived from the stored holdings, which therefore have to be written
 * first.
 */
#include "modules/accounting/owners/owner_save.h"

#include "core/accounting/owner.h"
#include "core/crypto/bank_info_fields.h"
#include "core/db/result_set.h"
#include "core/db/row.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"

namespace {

// The owner's login user's rights on the properties and units it holds.
ht::SqlFragment loginUserRights(int ownerId)
{
    // A holding with no unit gives a right with tableid 0 on the building, one with a unit gives
    // tableid 1 on that unit alone. Holding all of building 7 and unit 31 of building 9 yields
    // (0,7) and (1,31). An owner without a username gets none.
    return ht::sql("INSERT INTO listperms (tableid,recordid,username) SELECT 0,building_id,username FROM "
                   "owner_building,owners WHERE owners.id=owner_id AND owner_building.owner_id=? AND username != '' "
                   "AND username IS NOT NULL AND unit_id <= 0 UNION ALL SELECT 1,unit_id,username FROM "
                   "owner_building,owners WHERE owners.id=owner_id AND owner_building.owner_id=? AND username != '' "
                   "AND username IS NOT NULL AND unit_id > 0",
                   ownerId, ownerId);
}

}  // namespace

// Turns write's result into an outcome; keyChanged is looked at just when the write failed, to
// tell that cause from the others.
OwnerSave::Outcome OwnerSave::save(OWNER& owner, const std::vector<OwnerHolding>& holdings, const BANKINFO& bank,
                                   const QString& sealedUnder)
{
    bool keyChanged = false;
    const bool saved = write(owner, holdings, bank, sealedUnder, keyChanged);
    return saved ? Outcome::Saved : keyChanged ? Outcome::KeyChanged : Outcome::Failed;
}

bool OwnerSave::write(OWNER& owner, const std::vector<OwnerHolding>& holdings, const BANKINFO& bank,
                      const QString& sealedUnder, bool& keyChanged)
{
    ht::TransactionScope scope(m_db);
    owner.SetDB(&m_db);
    if (!owner.WriteData())
        return false;
    // Read after WriteData, since a new owner has no id of its own on file until then.
    const int id = owner.GetID();
    // Clears the old holdings and the user's building and unit rights, so that a holding taken off
    // the list takes its right with it.
    if (!scope.run(ht::sql("DELETE FROM owner_building WHERE owner_id=?", id))
        || !scope.run(ht::sql("DELETE listperms FROM listperms,owners WHERE listperms.username=owners.username AND "
                              "owners.id=? AND tableid IN (0,1)",
                              id)))
        return false;
    // An owner may hold nothing; an INSERT with an empty VALUES list would be invalid SQL and fail
    // the whole save.
    if (!holdings.empty()) {
        std::vector<ht::SqlFragment> rows;
        for (const OwnerHolding& h : holdings)
            rows.push_back(ht::sql("(?,?,?,?,?,?,?,?)", h.buildingId, id, ht::money(h.percent), ht::money(h.feeFixed),
                                   ht::decimals(h.feePercent, 4), ht::money(h.equity), h.unitId, ht::money(h.feeMin)));
        if (!scope.run(ht::sql("INSERT INTO owner_building (building_id,owner_id,percent,fee_fixed,fee_percent,equity,"
                               "unit_id,fee_min) VALUES ?",
                               ht::joined(rows, ", "))))
            return false;
    }
    if (!scope.run(loginUserRights(id)))
        return false;
    // A negative id means there are no bank details to store: any row on file stays as it is and
    // the rest is committed.
    if (bank.id < 0)
        return scope.commit();
    ht::StoredBankFields fields{bank.name, bank.institution, bank.branch, bank.account};
    // Details opened under a password are enciphered again before storing. If that does not
    // succeed, the owner and holdings written above are given up too, so plain text is never
    // stored in their place.
    if (!sealedUnder.isEmpty()) {
        const ht::SealedBankFields sealed = ht::sealBankFields(scope, CBankFieldCipher(m_db, sealedUnder), bank);
        keyChanged = sealed.outcome == ht::BankSeal::KeyChanged;
        if (sealed.outcome != ht::BankSeal::Sealed)
            return false;
        fields = sealed.fields;
    }
    // The person type is part of the key, because account_id alone could also match another kind
    // of person's row.
    if (!scope.run(ht::sql("DELETE FROM bank_information WHERE account_id=? AND person_type=?", id, kBankPerson))
        || !scope.run(ht::sql("INSERT INTO bank_information SET person_type=?, account_id=?, name=?, institution=?, "
                              "branch=?, account=?",
                              kBankPerson, id, fields.name, fields.institution, fields.branch, fields.account)))
        return false;
    return scope.commit();
}

OwnerSave::Removal OwnerSave::remove(OWNER& owner)
{
    ht::TransactionScope scope(m_db);
    owner.SetDB(&m_db);
    const int id = owner.GetID();
    // A sale or a recurring sale billed to the owner (customer type 0) would
    // reopen billing no one and could not be saved again; read inside the
    // delete's transaction.
    for (const ht::SqlFragment& table : {ht::trustedSql("sales"), ht::trustedSql("sales_recur")}) {
        CResultSet billed = scope.select(
            ht::sql("SELECT COUNT(*) FROM ? WHERE CustomerID = ? AND cust_type = 0 FOR UPDATE", table, id));
        const CRow row = billed.GetNextRow();
        // COUNT gives a row even when nothing matches, so a missing row means the query failed and
        // must not pass for "not billed".
        if (!scope.ok() || !row)
            return Removal::Failed;
        if (row(0).longVal() > 0)
            return Removal::BilledInASale;
    }
    // The first two deletes find their rows through the owners table, so the owner's own row has
    // to go last.
    if (!scope.run(ht::sql("DELETE listperms FROM listperms,owners WHERE listperms.username=owners.username AND "
                           "owners.id=? AND owners.username IS NOT NULL",
                           id))
        || !scope.run(ht::sql("DELETE o FROM owner_building o,owners WHERE owners.id=? AND owner_id=owners.id", id))
        || !owner.Delete())
        return Removal::Failed;
    return scope.commit() ? Removal::Removed : Removal::Failed;
}
