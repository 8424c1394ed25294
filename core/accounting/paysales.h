#pragma once
// One row of the deposit page's receipt grid: a sale (a customer receipt or a
// distributed cheque) and whether the deposit holds it. DEPOSIT reads
// `salesId` and `paid`; the rest is the grid's. A record the grid gives for a
// receipt carries the receipt's fields; one it keeps for a listed sale
// carries the sale's.

#include "core/accounting/expense_entry.h"
#include "platform/ole_date_time.h"

#include <QString>
#include <vector>

struct PAYSALES {
    int salesId = 0;      // sales.ID
    bool paid = false;    // "Paid": the deposit holds the sale in full
    double amount = 0.0;  // received in this deposit, without the tenant payments' part
    int arAccountId = 0;  // the sale's receivables account
    QString description{};
    int buildingId = 0;
    int unitId = 0;
    int companyId = 0;
    double amountDue = 0.0;
    QString itemNumber{};
    COleDateTime saleDate{};
    QString customerName{};
    double saleTotal = 0.0;       // the sale's own lines
    double deposited = 0.0;       // what every deposit holds of it
    double inThisDeposit = 0.0;   // what the deposit being edited holds of it
    double tenantPayments = 0.0;  // the tenant payments a distributed cheque paid into it
    int salesType = 0;            // 0 a sales invoice, else a distributed cheque
    int reconciled = 0;           // of the sale's line in this deposit
    COleDateTime reconcileDate{};
    // Of a listed sale: its open amounts per property and unit. Of a receipt:
    // the receipt spread over them.
    std::vector<EXPENSEENTRY> lines{};
};
