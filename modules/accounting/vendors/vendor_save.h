#pragma once
// Stores a vendor with what hangs off it: the vendor row, its purchase
// account for the account's company (vendor_gl), and what its view writes
// after it (its bank account, its notes). One transaction: a failure leaves
// the database as it was and a new vendor new, so that a retry writes
// everything again.

#include <functional>

class DBPERM;
class VENDOR;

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
    // Writes what hangs off the written vendor (its bank account, its notes),
    // inside the save's transaction; Saved when all of it is written.
    using AfterWrite = std::function<Outcome(const VENDOR& vendor)>;

    explicit VendorSave(DBPERM& session) : m_db(session) {}

    // Writes `vendor` (inserted when its ID is -1); replaces its vendor_gl
    // rows of company 0 and of the account's company by `account`; then
    // `afterWrite`. Duplicate when another vendor of the company has the
    // vendor's code; KeyChanged or Failed, nothing written, as `afterWrite`
    // answers.
    Outcome save(VENDOR& vendor, const VendorAccount& account, const AfterWrite& afterWrite);

private:
    DBPERM& m_db;
};
