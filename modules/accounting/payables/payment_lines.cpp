/*
 * Works in one growing list: the grids' lines go in first while their totals gather by group, then
 * the balancing lines are made from those totals, and a void mirrors the result. The order is
 * fixed, as each step needs the one before it complete.
 */
#include "modules/accounting/payables/payment_lines.h"

#include "modules/accounting/posting/balanced_lines.h"

#include <QString>

namespace accounting {

namespace {

const QString kVoidedPrefix = QStringLiteral("VOIDED ");

}  // namespace

std::vector<EXPENSEENTRY> paymentLinesFrom(const PaymentLineSource& page)
{
    std::vector<EXPENSEENTRY> out;
    GroupSums sums;
    AddLinesAndBalances(page.expenseLines, kPaymentRecordType, sums, out);
    AddLinesAndBalances(page.invoiceLines, kPaymentRecordType, sums, out);
    const size_t balancesFrom = out.size();
    addBalancingLines(sums, page.cashAccount, kPaymentCashLine, out);
    for (size_t k = balancesFrom; k < out.size(); ++k) {
        out[k].reconciled = page.reconciled;
        out[k].reconcile_date = page.reconcileDate;
    }
    if (page.voided && !page.recurring) {
        // The count is taken before the loop because the loop appends to the same list: 3 lines
        // end as 6, and 500 gains a copy of -500.
        const size_t count = out.size();
        for (size_t k = 0; k < count; ++k) {
            EXPENSEENTRY copy = out[k];
            copy.amount = -copy.amount;
            copy.description = kVoidedPrefix + copy.description;
            copy.recordid2 = kPaymentCashLine;
            copy.id = 0;
            copy.date = page.voidDate;
            out.push_back(copy);
        }
    }
    return out;
}

bool isReversingLine(const EXPENSEENTRY& line)
{
    // Paying-account lines carry -1 too, so the description must also match.
    return line.recordid2 == kPaymentCashLine && line.description.startsWith(QLatin1String("VOID"));
}

}  // namespace accounting
