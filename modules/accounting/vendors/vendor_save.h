#pragma once
// Stores a vendor with what hangs off it: the vendor row, its purchase
// account for the account's company (vendor_gl), its bank account and its
// notes. One transaction: a failure leaves the database as it was and a new
// vendor new, so that a retry writes everything again.

#include "core/people/bank_info.h"

#include <QString>

#include <functional>

class DBPERM;
class VENDOR;
namespace ht {
class TransactionScope;
}

// The purchase account picked for the vendor; no account when accountId is 0 or less.
struct VendorAccount {
    int accountId = 0;
    int companyId = 0;  // the account's company
};

class VendorSave {
public:
    enum class Outcome { Saved, Duplicate, KeyChanged, Failed };
    // The person type of a vendor's rows of bank_information.
    static constexpr int kBankPerson = 2;
    // Writes the vendor's notes under its id, inside the save's transaction.
    using NotesWriter = std::function<bool(int vendorId)>;

    explicit VendorSave(DBPERM& session) : m_db(session) {}

    // Writes `vendor` (inserted when its ID is -1); replaces its vendor_gl
    // rows of company 0 and of the account's company by `account`; stores
    // `bank` when its id is 0 (inserted) or above (that row), the account
    // holder's name as typed and the bank's numbers enciphered under
    // `password`; then `notes`. Duplicate when another vendor of the company
    // has the vendor's code; KeyChanged, nothing written, when another
    // client changed the bank password since `password` was given.
    Outcome save(VENDOR& vendor, const VendorAccount& account, const BANKINFO& bank, const QString& password,
                 const NotesWriter& notes);

private:
    bool writeBank(ht::TransactionScope& scope, int vendorId, const BANKINFO& bank, const QString& password,
                   bool& keyChanged);

    DBPERM& m_db;
};
