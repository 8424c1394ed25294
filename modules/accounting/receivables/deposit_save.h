#pragma once
// Writing and deleting a bank deposit, without its page. A save writes the
// deposit row, moves the receipts and tenant payments in and out (the
// deposit record's own work) and replaces the deposit's ledger lines, all in
// one transaction: it stands whole or not at all. Questions come before (the
// page asks them), messages after.

#include "core/accounting/bank_deposit.h"
#include "core/accounting/expense_entry.h"
#include "modules/accounting/posting/stored_removal.h"

#include <map>
#include <vector>

class DBPERM;

namespace accounting {

struct DepositEntry {
    // Number (its name), date, memo, bank account (depositid), company and
    // the posting date as the page has it, unmoved: the record applies the
    // end-of-month rule. ID -1 or 0 for a new deposit.
    DEPOSIT header;
    bool nextNumber = false;  // "Next Entry No.": a number proposed now, kept under the number lock
    std::vector<PAYSALES> receipts;
    std::map<unsigned long, TRANSACTION> checkedPayments;    // put into the deposit
    std::map<unsigned long, TRANSACTION> uncheckedPayments;  // taken out of it
    bool update_payment_dates = false;                       // the payments take the deposit's date
    std::vector<EXPENSEENTRY> lines;                         // depositLines(): each credit before its bank line
};

// The deposit's own lines for the receipt lines and the other-deposit lines
// as their grids give them (received amounts positive): the other-deposit
// lines first; each becomes its credit (amount negated) followed by its bank
// line on `bankAccount` (recordid2 -1, no CAM charge).
std::vector<EXPENSEENTRY> depositLines(const std::vector<EXPENSEENTRY>& receiptLines,
                                       const std::vector<EXPENSEENTRY>& otherLines, int bankAccount);

class DepositSave {
public:
    explicit DepositSave(DBPERM& session);

    enum class Result { Saved, Duplicate, Failed };
    // Duplicate: a deposit of that number already stands in that bank account
    // of the company. Failed: a statement failed or the stored deposit is
    // gone. Either way nothing of the save stands and `entry` is as it was.
    // Saved: `entry.header` is the stored deposit (its ID and number).
    Result save(DepositEntry& entry);

    // Deletes the deposit: its sales open again, its payments leave it with
    // their lines back on their own accounts, it and its lines go to the
    // archive. One transaction; nothing changed when it failed.
    RemovalOutcome remove(int depositId);

private:
    DBPERM& m_session;
};

}  // namespace accounting
