#pragma once
// The office's identity towards its bank, as the bank files carry it: kept
// once for the database (options) and, when the office banks per company,
// once per company (companies_direct_bankings). With the per-company rows in
// use a company's row is its own: saving it leaves the database-wide identity,
// which companies without a row fall back to, as it was.

#include <QString>

#include <optional>

class DBPERM;

namespace ht::zelmont {

struct BankingIdentity {
    QString shortName;
    QString longName;
    QString customerNo;
    QString dataCentre;
    QString batch;  // the last file batch, as stored or typed: written as its number

    bool operator==(const BankingIdentity&) const = default;
};

// The widest identity text the company rows hold.
inline constexpr int kIdentityWidth = 25;

// The batch as the user typed it: its leading digits, 0 for none.
qint64 bankingBatchNumber(const QString& text);

// The database-wide identity, from the session's settings.
BankingIdentity globalBankingIdentity(const DBPERM& session);
// Whether the per-company rows are in use.
bool bankingCompanySpecific(const DBPERM& session);
// The company's own row; nullopt when it has none (or it could not be read).
std::optional<BankingIdentity> companyBankingIdentity(DBPERM& session, int companyId);

struct BankingDefaultsChange {
    BankingIdentity identity;
    bool companySpecific = false;
    int companyId = -1;                  // with companySpecific: the company whose row this is
    std::optional<QString> newPassword;  // the bank password changes too
};

enum class BankingDefaultsSaved {
    Done,
    PasswordRefused,  // the stored password is no longer the session's (another client changed it)
    Failed,           // nothing was written
};

// Writes the change in one transaction: the password with every bank field
// sealed again, the settings and the company row; all or nothing, and the
// session's settings follow the commit.
BankingDefaultsSaved saveBankingDefaults(DBPERM& session, const BankingDefaultsChange& change);

}  // namespace ht::zelmont
