#pragma once
// What the reconciliation lists hand on: each ticked row as the grid read it,
// and the statement's adjustments. The finish and the work saved for later
// take these without the view, so both are tested by tables of rows.

namespace accounting {

// expenseentry.reconciled of a line reconciled with the bank.
inline constexpr int kReconciledWithBank = 2;

// What a row's item id names. A tenant row's id is a transaction or a group
// of transactions, told apart by the list's query, so a group id never
// reaches the statements for single transactions.
enum class ReconcileItemKind {
    LedgerLine,         // an expenseentry line
    Deposit,            // a deposit, with the lines of its payments
    TenantTransaction,  // a tenant payment (tenanthistory)
    TenantGroup,        // a tenanthistory_group of payments
};

struct ReconcileTick {
    int itemId = 0;      // grid column 0
    int recordType = 0;  // grid column 1
    int recordId = 0;    // grid column 2
    ReconcileItemKind kind = ReconcileItemKind::LedgerLine;
    bool depositsList = false;  // the deposits list; else the cheques list
};

struct ReconcileAdjustment {
    double amount = 0.0;
    int accountId = 0;  // 0: none chosen
};

struct ReconcileAdjustments {
    ReconcileAdjustment serviceCharge;
    ReconcileAdjustment interest;
    ReconcileAdjustment bankError;
};

}  // namespace accounting
