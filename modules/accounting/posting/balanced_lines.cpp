/*
 * Lines pass through here in two steps that share one GroupSums map: AddLinesAndBalances rounds
 * and appends them while adding to the sums, then addBalancingLines writes the opposite amounts.
 * The key text is all that links the two, so what a balancing line knows of its group is read back
 * from that text.
 */
#include "modules/accounting/posting/balanced_lines.h"

#include "core/util/rounding.h"

#include <QStringList>

namespace accounting {

namespace {

double inCents(double amount) { return cround(amount, 0.01, 0); }

QString groupKey(const EXPENSEENTRY& line)
{
    // The order is fixed: addBalancingLines reads these numbers back by position, 0 to 3 and 5.
    return QStringLiteral("%1_%2_%3_%4_%5_%6")
        .arg(line.companyid)
        .arg(line.buildingid)
        .arg(line.jobid)
        .arg(line.unitid)
        .arg(line.cam)
        .arg(line.recordtype);
}

}  // namespace

void AddLinesAndBalances(std::vector<EXPENSEENTRY> lines, int recordType, GroupSums& sums,
                         std::vector<EXPENSEENTRY>& out)
{
    for (EXPENSEENTRY& line : lines) {
        // Set before groupKey runs, because the record type is part of the key.
        line.recordtype = std::int16_t(recordType);
        line.amount = inCents(line.amount);
        if (line.amount == 0.0)
            continue;
        sums[groupKey(line)] += line.amount;
        out.push_back(std::move(line));
    }
}

void addBalancingLines(const GroupSums& sums, int account, int kind, std::vector<EXPENSEENTRY>& out)
{
    for (const auto& [key, sum] : sums) {
        // Sums of doubles drift: 0.1 + 0.2 - 0.3 leaves about 5.6e-17, which rounds to 0 and adds
        // no line.
        const double amount = inCents(sum);
        if (amount == 0.0)
            continue;
        const QStringList parts = key.split(QLatin1Char('_'));
        EXPENSEENTRY line;
        line.companyid = parts.value(0).toInt();
        line.buildingid = parts.value(1).toInt();
        line.jobid = parts.value(2).toInt();
        line.unitid = parts.value(3).toInt();
        line.recordtype = std::int16_t(parts.value(5).toInt());
        line.cam = 0;
        line.amount = -amount;
        line.chartid = account;
        line.recordid2 = kind;
        line.quantity = 1.0;
        line.unitprice = 0.0;
        out.push_back(line);
    }
}

}  // namespace accounting
