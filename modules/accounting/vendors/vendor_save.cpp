/*
 * Writes the vendor row first, because its ID keys the vendor_gl row and is there for afterWrite
 * to use; the later steps are chained, so the first failure skips the rest and fails the scope.
 */
#include "modules/accounting/vendors/vendor_save.h"

#include "core/db/dbperm.h"
#include "core/db/server_errors.h"
#include "core/db/transaction_scope.h"
#include "core/people/vendor.h"
#include "core/records/sql_statement.h"

VendorSave::Outcome VendorSave::save(VENDOR& vendor, const VendorAccount& account, const AfterWrite& afterWrite)
{
    int error = 0;
    Outcome after = Outcome::Saved;
    {
        ht::TransactionScope scope(m_db);
        vendor.SetDB(&m_db);
        if (!vendor.WriteData()) {
            // Only the vendor row's own error is kept, so Duplicate can come from WriteData alone;
            // a later failure leaves error at 0.
            error = m_db.LastError();
            scope.fail();
        } else {
            const int id = vendor.GetID();
            const bool hasAccount = account.accountId > 0;
            // Company 0's row and the account company's: the select reads either.
            const bool written = scope.run(ht::sql("DELETE FROM vendor_gl WHERE vendorid = ? AND companyid IN (0, ?)",
                                                   id, hasAccount ? account.companyId : -1))
                && (!hasAccount
                    || scope.run(ht::sql("REPLACE INTO vendor_gl (vendorid, companyid, chartid) VALUES (?, ?, ?)", id,
                                         account.companyId, account.accountId)))
                && (!afterWrite || (after = afterWrite(vendor)) == Outcome::Saved);
            if (!written)
                scope.fail();
        }
        if (scope.commit())
            return Outcome::Saved;
    }
    // Reached only without a commit. When afterWrite did not run, or the commit itself failed,
    // after is still Saved and the answer is taken from error.
    if (after == Outcome::KeyChanged)
        return Outcome::KeyChanged;
    return error == ht::kDuplicateKeyError ? Outcome::Duplicate : Outcome::Failed;
}
