#pragma once
// A sale as it is stored: its header in `sales` (a recurring template in
// `sales_recur`) and its ledger lines of record type 7 (a template's in
// extraexpenseentry), each sales line paired with a receivables line.

#include "core/accounting/expense_entry.h"
#include "platform/ole_date_time.h"

#include <QString>
#include <vector>

namespace accounting {

constexpr int kSalesLines = 7;
constexpr int kDepositLines = 6;
// What recordid2 marks on a sale's line besides 0: the receivables line of
// each pair, and the tax line the entry grid adds before a taxed line.
constexpr int kReceivablesLine = -1;
constexpr int kSalesTaxLine = -2;

// Who is billed: the customer type's index on the page and in `cust_type`.
enum class Billed { Owner = 0, Customer = 1 };

struct Sale {
    int id = 0;               // 0: a new sale
    bool isTemplate = false;  // a recurring template; a stored entry keeps its table
    Billed billed = Billed::Owner;
    int customerId = 0;  // an owner's or a customer's id
    QString name;
    QString address;
    QString itemNumber;
    // "Advance to next invoice": the number shown before the save, kept
    // unless another client took it meanwhile (then the next free one).
    bool advance = false;
    QString proposal;
    COleDateTime date;
    COleDateTime postingDate;  // the first of the month typed, else the date itself
    int buildingId = 0;        // 0 with no property, and the unit too
    int unitId = 0;
    int arAccountId = 0;
    QString shipVia;
    int companyId = 0;
    int paid = 0;
    QString recurrence;  // a template's rule, as the host gives it
    std::vector<EXPENSEENTRY> lines;  // salesLedgerLines
};

}  // namespace accounting
