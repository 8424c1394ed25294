/*
 * Turns a vendor invoice's typed lines and received order lines into one list of ledger lines.
 * Both sets feed the same group sums, from which the payables lines that balance them are made at
 * the end. Before that, an amount paid at purchase is spread over the lines as pairs that cancel
 * out. A split, if given, then runs over the whole list, so the pairs and payables lines without a
 * property are shared out as well.
 */
#include "modules/accounting/payables/invoice_lines.h"

#include "modules/accounting/payables/invoice_record.h"
#include "modules/accounting/posting/balanced_lines.h"

#include "core/util/rounding.h"

#include <QString>
#include <QStringList>
#include <cmath>
#include <optional>

namespace accounting {

namespace {

constexpr std::int16_t kInvoiceLines = kVendorInvoiceLines;

double cents(double amount) { return cround(amount, 0.01, 0); }
bool isAmount(double amount) { return std::fabs(amount) >= 0.005; }

// Copies the line so that the pair keeps its property and unit and meets the same treatment in the
// split; what belongs to the expense alone is cleared.
EXPENSEENTRY pairLine(const EXPENSEENTRY& line, double amount, int account, int kind)
{
    EXPENSEENTRY pair = line;
    pair.amount = amount;
    pair.chartid = account;
    pair.recordid2 = kind;
    pair.taxes.clear();
    pair.jobid = 0;
    pair.cam = 0;
    pair.grid_number = 0;  // no tax type and no tax
    pair.grid_value1 = 0.0;
    pair.itemid = 0;
    pair.id = 0;
    return pair;
}

// Each line's share of what was paid at purchase, in cents; the last line takes what rounding left.
void addPaidAtPurchase(const InvoiceLineSource& source, std::vector<EXPENSEENTRY>& out)
{
    const double paid = cents(source.paidAtPurchase);
    if (paid <= 0.0 || source.paidAccount <= 0)
        return;
    double total = 0.0;
    for (const EXPENSEENTRY& line : out)
        total += line.amount;
    // A payment above the lines' total is capped by the ratio 1, so no more than the total is
    // paired.
    const double ratio = total > paid ? paid / total : 1.0;
    const double covered = cents(total * ratio);
    std::vector<double> shares;
    size_t last = out.size();
    for (size_t k = 0; k < out.size(); ++k) {
        shares.push_back(cents(out[k].amount * ratio));
        if (isAmount(shares.back()))
            last = k;
    }
    if (last == out.size())
        return;
    double given = 0.0;
    for (size_t k = 0; k < last; ++k)
        given += shares[k];
    // Lines of 10, 10 and 10 with 10 paid give shares of 3.33 each; the last becomes 10 - 6.66 =
    // 3.34.
    shares[last] = cents(covered - given);

    // The count is taken before the loop, as the pairs are appended to the same vector and must
    // not be paired themselves.
    const size_t count = out.size();
    for (size_t k = 0; k < count; ++k) {
        if (!isAmount(shares[k]))
            continue;
        // A copy, not a reference: the first push_back may move the vector's storage before the
        // second pair is built.
        const EXPENSEENTRY line = out[k];
        out.push_back(pairLine(line, -shares[k], source.paidAccount, kPaidAtPurchaseLine));
        out.push_back(pairLine(line, shares[k], source.apAccount, kPayablesLine));
    }
}

// Lines without a property are shared out by the split; rounding's rest lands on the last share.
std::vector<EXPENSEENTRY> splitLines(const InvoiceLineSource& source, const std::vector<EXPENSEENTRY>& lines)
{
    const auto unitKey = source.split.find(0);
    // Key 0 tells how to read the other keys. Present with 0 percent, they are properties; absent
    // or with another value, they are units, and a negative key is a property without units.
    const bool acrossUnits = unitKey == source.split.end() || unitKey->second != 0.0;
    std::vector<EXPENSEENTRY> result;
    std::vector<EXPENSEENTRY> placed;
    for (const EXPENSEENTRY& line : lines) {
        if (line.buildingid > 0) {
            placed.push_back(line);
            continue;
        }
        double rest = line.amount;
        std::optional<size_t> lastShare;
        for (const auto& [target, percent] : source.split) {
            if (target == 0 || percent == 0.0)
                continue;
            EXPENSEENTRY share = line;
            if (acrossUnits && target < 0) {
                share.unitid = 0;  // a property without units
                share.buildingid = -target;
            } else if (acrossUnits) {
                share.unitid = target;
                const auto property = source.unitProperties.find(target);
                share.buildingid = property == source.unitProperties.end() ? 0 : property->second;
            } else {
                share.buildingid = target;
            }
            share.amount = cents(line.amount * percent / 100.0);
            share.grid_value1 = cents(line.grid_value1 * percent / 100.0);
            for (EXPENSETAX& tax : share.taxes)
                tax.amount = cents(tax.amount * percent / 100.0);
            rest -= share.amount;
            lastShare = result.size();
            result.push_back(share);
        }
        if (!lastShare) {
            result.push_back(line);  // a split of no target leaves the line whole
            continue;
        }
        // Three shares of 33.33 percent of 100.00 leave 0.01, added as an extra line on the last
        // target. Percentages adding up to less than 100 leave their whole shortfall there too.
        rest = cents(rest);
        if (isAmount(rest)) {
            EXPENSEENTRY remainder = result[*lastShare];
            remainder.amount = rest;
            remainder.taxes.clear();
            result.push_back(remainder);
        }
    }
    result.insert(result.end(), placed.begin(), placed.end());
    return result;
}

}  // namespace

std::vector<EXPENSEENTRY> invoiceLedgerLines(const InvoiceLineSource& source)
{
    std::vector<EXPENSEENTRY> out;
    GroupSums sums;
    AddLinesAndBalances(source.expenseLines, kInvoiceLines, sums, out);
    AddLinesAndBalances(source.orderLines, kInvoiceLines, sums, out);
    addPaidAtPurchase(source, out);
    // Must follow the paid pairs, which are worked out from everything already in the list. The
    // pairs need no entry in the sums, since each adds up to zero.
    addBalancingLines(sums, source.apAccount, kPayablesLine, out);
    if (!source.split.empty())
        out = splitLines(source, out);
    return out;
}

}  // namespace accounting
