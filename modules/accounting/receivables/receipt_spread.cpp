#include "modules/accounting/receivables/receipt_spread.h"

#include "core/util/rounding.h"

#include <cmath>

namespace accounting {

namespace {

EXPENSEENTRY spreadLine(double amount, int buildingId, int unitId)
{
    EXPENSEENTRY line;
    line.amount = cround(amount, 0.01, 0);
    line.buildingid = buildingId;
    line.unitid = unitId;
    return line;
}

}  // namespace

std::vector<EXPENSEENTRY> spreadReceipt(double received, const std::vector<EXPENSEENTRY>& open, int buildingId,
                                        int unitId)
{
    std::vector<EXPENSEENTRY> lines;
    double left = received;
    // Nothing is taken once nothing is left: a receipt of 0 or less (a refund,
    // a credit) goes whole to the row's property and unit.
    for (const EXPENSEENTRY& amount : open) {
        if (left <= 0.0)
            break;
        if (amount.amount == 0.0)
            continue;
        const double taken = amount.amount <= left ? amount.amount : left;
        lines.push_back(spreadLine(taken, amount.buildingid, amount.unitid));
        left = cround(left - taken, 0.01, 0);
    }
    if (std::fabs(left) > 0.005)
        lines.push_back(spreadLine(left, buildingId, unitId));
    return lines;
}

}  // namespace accounting
