/*
 * Balances a sale for the ledger: a typed amount of 100 becomes -100 on the line's own account and
 * 100 on the receivables account, so each pair sums to zero.
 */
#include "modules/accounting/receivables/sales_lines.h"

#include "modules/accounting/receivables/sale_record.h"

namespace accounting {

std::vector<EXPENSEENTRY> salesLedgerLines(const std::vector<EXPENSEENTRY>& gridLines, int arAccount, int companyId)
{
    std::vector<EXPENSEENTRY> lines;
    for (const EXPENSEENTRY& typed : gridLines) {
        if (typed.amount == 0.0)
            continue;
        EXPENSEENTRY sale = typed;
        sale.amount = -typed.amount;
        sale.quantity = 1.0;
        sale.itemid = 0;
        sale.unitid = 0;
        sale.recordtype = kSalesLines;
        sale.companyid = companyId;
        // Copied only after the company and record type are set, so the pair differs just in
        // account, sign, marker and taxes.
        EXPENSEENTRY receivable = sale;
        receivable.chartid = arAccount;
        receivable.amount = typed.amount;
        receivable.recordid2 = kReceivablesLine;
        receivable.taxes.clear();
        lines.push_back(sale);
        lines.push_back(receivable);
    }
    return lines;
}

}  // namespace accounting
