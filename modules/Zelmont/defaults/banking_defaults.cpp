/*
 * Reads the banking identity from the session's settings or from a company's row, and writes it
 * back together with an optional change of the bank password. The readers hand batch numbers on as
 * text, and saving turns them into plain numbers. A save prepares its keys and settings first,
 * then opens one transaction in which the password, the settings and the company row follow each
 * other; a failed step ends it without a commit.
 */
#include "modules/Zelmont/defaults/banking_defaults.h"

#include "core/accounting/lookups.h"
#include "core/db/dbperm.h"
#include "core/db/result_set.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_statement.h"
#include "modules/Zelmont/bank_rekey.h"

#include <map>

namespace ht::zelmont {

namespace {

// Names kept in the session outlive this module: made on the heap.
QString setting(const char* name) { return QString::fromLatin1(name); }

}  // namespace

qint64 bankingBatchNumber(const QString& text)
{
    // "  0042a7" gives 42, and "-5" or an empty text gives 0. Stopping at 18 digits keeps the
    // value inside qint64, and the test against 128 drops digits of other scripts, which isDigit
    // accepts too.
    const QString trimmed = text.trimmed();
    qsizetype digits = 0;
    while (digits < trimmed.size() && digits < 18 && trimmed[digits].isDigit() && trimmed[digits].unicode() < 128)
        ++digits;
    return digits == 0 ? 0 : trimmed.left(digits).toLongLong();
}

BankingIdentity globalBankingIdentity(const DBPERM& session)
{
    BankingIdentity identity;
    identity.shortName = session.options.value(setting("banking_short_name"));
    identity.longName = session.options.value(setting("banking_long_name"));
    identity.customerNo = session.options.value(setting("banking_customerno"));
    identity.dataCentre = session.options.value(setting("banking_data_centre"));
    identity.batch = session.options.value(setting("bank_eft_batch"));
    return identity;
}

bool bankingCompanySpecific(const DBPERM& session)
{
    return bankingBatchNumber(session.options.value(setting("bank_company_specific"))) != 0;
}

std::optional<BankingIdentity> companyBankingIdentity(DBPERM& session, int companyId)
{
    CResultSet result = session.MakeResultSet(
        sql("SELECT short_name, long_name, customerno, data_centre, batch FROM companies_direct_bankings "
            "WHERE company_id = ?",
            companyId));
    const CRow row = result.GetNextRow();
    if (!row)
        return std::nullopt;
    BankingIdentity identity;
    identity.shortName = row(0).str();
    identity.longName = row(1).str();
    identity.customerNo = row(2).str();
    identity.dataCentre = row(3).str();
    identity.batch = row(4).str();
    return identity;
}

BankingDefaultsSaved saveBankingDefaults(DBPERM& session, const BankingDefaultsChange& change)
{
    if (change.companySpecific && change.companyId <= 0)
        return BankingDefaultsSaved::Failed;
    // Made before the scope below opens, because constructing it may store the database's salt in
    // a transaction of its own.
    std::optional<BankRekey> rekey;
    if (change.newPassword)
        rekey.emplace(session, *change.newPassword);

    // The bool is stored as "1" or "0", which bankingCompanySpecific reads back as a number.
    std::map<QString, QString> settings{{setting("bank_company_specific"), QString::number(change.companySpecific)}};
    if (!change.companySpecific) {
        const BankingIdentity& identity = change.identity;
        settings.insert({{setting("banking_short_name"), identity.shortName},
                         {setting("banking_long_name"), identity.longName},
                         {setting("banking_customerno"), identity.customerNo},
                         {setting("banking_data_centre"), identity.dataCentre},
                         {setting("bank_eft_batch"), QString::number(bankingBatchNumber(identity.batch))}});
    }

    TransactionScope scope(session);
    if (rekey) {
        const BankRekeyResult rekeyed = rekey->run(scope);
        if (rekeyed != BankRekeyResult::Done) {
            // A refused rekey returns without failing the scope itself, so that is done here.
            scope.fail();
            return rekeyed == BankRekeyResult::Refused ? BankingDefaultsSaved::PasswordRefused
                                                       : BankingDefaultsSaved::Failed;
        }
    }
    // UpdateDefaults gets the session and not the scope, so its failure, a result of 0, has to be
    // passed on to the scope by hand.
    if (UpdateDefaults(&session, settings) == 0) {
        scope.fail();
        return BankingDefaultsSaved::Failed;
    }
    if (change.companySpecific) {
        const BankingIdentity& identity = change.identity;
        // REPLACE swaps the whole row rather than single columns, so each identity column is
        // named; one left out would fall back to its default.
        if (!scope.run(sql("REPLACE INTO companies_direct_bankings (company_id, customerno, short_name, long_name, "
                           "data_centre, batch) VALUES (?, ?, ?, ?, ?, ?)",
                           change.companyId, identity.customerNo, identity.shortName, identity.longName,
                           identity.dataCentre, bankingBatchNumber(identity.batch))))
            return BankingDefaultsSaved::Failed;
    }
    // The commit also runs the rekey's hook that puts the new password and digest into the
    // session.
    return scope.commit() ? BankingDefaultsSaved::Done : BankingDefaultsSaved::Failed;
}

}  // namespace ht::zelmont
