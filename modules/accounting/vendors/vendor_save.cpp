#include "modules/accounting/vendors/vendor_save.h"

#include "core/crypto/bank_info_fields.h"
#include "core/db/dbperm.h"
#include "core/db/server_errors.h"
#include "core/db/transaction_scope.h"
#include "core/people/vendor.h"
#include "core/records/sql_statement.h"

VendorSave::Outcome VendorSave::save(VENDOR& vendor, const VendorAccount& account, const BANKINFO& bank,
                                     const QString& password, const NotesWriter& notes)
{
    int error = 0;
    bool keyChanged = false;
    {
        ht::TransactionScope scope(m_db);
        vendor.SetDB(&m_db);
        if (!vendor.WriteData()) {
            error = m_db.LastError();
            scope.fail();
        } else {
            const int id = vendor.GetID();
            const bool hasAccount = account.accountId > 0;
            // Company 0's row and the account company's: the select reads either.
            const bool written =
                scope.run(ht::sql("DELETE FROM vendor_gl WHERE vendorid = ? AND companyid IN (0, ?)", id,
                                  hasAccount ? account.companyId : -1))
                && (!hasAccount
                    || scope.run(ht::sql("REPLACE INTO vendor_gl (vendorid, companyid, chartid) VALUES (?, ?, ?)", id,
                                         account.companyId, account.accountId)))
                && writeBank(scope, id, bank, password, keyChanged) && (!notes || notes(id));
            if (!written)
                scope.fail();
        }
        if (scope.commit())
            return Outcome::Saved;
    }
    if (keyChanged)
        return Outcome::KeyChanged;
    return error == ht::kDuplicateKeyError ? Outcome::Duplicate : Outcome::Failed;
}

bool VendorSave::writeBank(ht::TransactionScope& scope, int vendorId, const BANKINFO& bank, const QString& password,
                           bool& keyChanged)
{
    if (bank.id < 0)
        return true;
    // No key, a field too wide for its column or a password replaced meanwhile: nothing of the vendor is written.
    const ht::SealedBankFields sealed = ht::sealBankFields(scope, BankFieldCipher(m_db, password), bank);
    keyChanged = sealed.outcome == ht::BankSeal::KeyChanged;
    if (sealed.outcome != ht::BankSeal::Sealed)
        return false;
    const ht::StoredBankFields& stored = sealed.fields;
    // The columns a new row and a changed one both write.
    const ht::SqlFragment columns =
        ht::sql("name = ?, institution = ?, branch = ?, account = ?, person_type = ?, account_id = ?", stored.name,
                stored.institution, stored.branch, stored.account, VendorSave::kBankPerson, vendorId);
    if (bank.id == 0)
        return scope.run(ht::sql("INSERT INTO bank_information SET ?", columns));
    return scope.run(ht::sql("UPDATE bank_information SET ? WHERE ID = ?", columns, bank.id));
}
