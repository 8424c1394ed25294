#pragma once
// One transaction code of the tenant ledger (table codes): whether a ledger
// line raises or lowers the tenant's balance, how it counts on arrears, and
// the two account slots its accounting lines are posted to. A list of codes
// whose prototype has a charge type holds the codes of that charge type only.

#include "core/records/db_item.h"

#include <optional>

namespace ht {
class TransactionScope;
}

class CODE : public CDBItem {
    HT_RECORD(CODE, "codes")
public:
    // The list permission (DBPERM::listPerms) of the codes.
    static constexpr int kCodesList = 2;

    const ht::RecordColumns& Columns() const override;
    // Keeps a copy of the map; the select does not read it.
    void SetRestrictions(std::map<QString, QString>& restrictionMap) override;

    int plusminus = 1;     // 1 raises the balance, -1 lowers it, 0 leaves it alone
    int system_id = 0;     // the code's stable number; a new code takes its ID
    int include_late = 1;  // on arrears: 1 a charge, -1 a payment, 0 apart
    int deposit = 0;       // the security-deposit type that owns the code
    int credit_type = 0;   // account slot credited
    int debit_type = 0;    // account slot debited
    int ledger_id = 0;     // the charge type that owns the code
    int is_income = 0;

protected:
    // Every code, or those of the prototype's charge type, by name.
    ht::SqlFragment GetSelectString() override;
    ht::SqlFragment GetRestrictionsString() override;
    // A code saved without a system number takes its ID as one (in the
    // table; the record keeps 0).
    bool AfterSave(bool isNew) override;
};

// The code a posting names: by its id, else by a system id above 0. Codes made
// in the code editor share system id 0, so that never matches. Read in the
// caller's transaction (a failed read fails it); nothing when there is none.
struct PostingCode {
    int id = 0;
    int plusminus = 0;
    int systemId = 0;
    int deposit = 0;
    int creditType = 0;
    int debitType = 0;
};
std::optional<PostingCode> findPostingCode(ht::TransactionScope& scope, int code, int systemId);
