#include "modules/Transactions/payments/pay_charges.h"

#include "core/accounting/posting_dates.h"
#include "modules/Transactions/posting/posting.h"

#include "core/db/dbperm.h"
#include "core/db/function_rights.h"
#include "core/db/next_number.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "core/util/month_arithmetic.h"
#include "platform/prompt_service.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kCent = 0.005;

// A split line from a row of the split queries.
SPLITLINE splitLineOf(const CRow& row)
{
    SPLITLINE share;
    share.owed = row("amount").doubleVal();
    share.priority = row("priority").intVal();
    share.name = row("name").str().isEmpty() ? QStringLiteral("Rent") : row("name").str();
    share.code = row("code").intVal();
    share.charge_list = row("id").intVal();
    share.tax = row("tax").doubleVal();
    share.prov_tax = row("prov_tax").intVal();
    share.exclude_from_prov = row("exclude_from_prov").intVal();
    return share;
}

// The first pass: each line in order takes what it owes while money is left,
// the rest when it owes more, a credit in full.
double payInOrder(SPLITLINE& share, double remaining)
{
    if (share.owed > remaining)
        share.paid = remaining;
    else if (remaining > kCent || share.owed < -kCent)
        share.paid = share.owed;
    else
        share.paid = 0.0;
    return remaining - share.paid;
}

bool taxable(const SPLITLINE& share) { return share.prov_tax == 0 && share.exclude_from_prov == 0; }

// The taxable shares take `pool` again in order, as the first pass pays:
// what is left once the money is spent is nothing.
void spreadTaxable(std::list<SPLITLINE>& shares, double pool)
{
    for (SPLITLINE& share : shares)
        if (taxable(share))
            pool = payInOrder(share, pool);
}

// The tax line is paid at the province's rate on the taxable lines paid: the
// money of both is split again into base and tax.
void correctTax(std::list<SPLITLINE>& shares, SPLITLINE* tax, double base, bool owedBeyondPaid)
{
    if (!tax)
        return;
    const double rate = tax->tax / 100.0;
    const bool owes = owedBeyondPaid ? tax->owed - tax->paid > kCent : tax->owed > kCent;
    if (rate * base > tax->paid && owes) {
        const double taxableTotal = (tax->paid + base) / (1.0 + rate);
        tax->paid = taxableTotal * rate;
        spreadTaxable(shares, taxableTotal);
    }
}

// What is left goes on the first line named "Rent" (of code 1 when asked).
double overpayOnRent(std::list<SPLITLINE>& shares, double remaining, bool rentCodeOnly)
{
    if (std::abs(remaining) <= kCent)
        return remaining;
    for (SPLITLINE& share : shares) {
        if (share.name == QLatin1String("Rent") && (!rentCodeOnly || share.code == 1)) {
            share.paid += remaining;
            return 0.0;
        }
    }
    return remaining;
}

// The charges summed by charge line, over the tenant's rows that `rows` picks;
// with `listPriority`, also the charge list's own priority as list_priority.
ht::SqlFragment chargeGroups(const ht::SqlFragment& rows, bool listPriority = false)
{
    return ht::sql("SELECT sum(tenanthistory.amount) AS amount, IF(codes.deposit > 0, 1, chargelist.priority) AS "
                   "priority, CASE WHEN chargelist.name IS NOT NULL THEN chargelist.name WHEN codes.id IN (2,5,6) OR "
                   "include_late = 0 OR deposit != 0 THEN 'Misc' ELSE 'Rent' END AS name, IFNULL((SELECT id FROM "
                   "codes c WHERE c.ledger_id = chargelist.id AND c.name = concat(chargelist.name, ' Paid') LIMIT 1), "
                   "IF(codes.id IN (2,5,6) OR include_late = 0 OR codes.deposit != 0, 6, 1)) AS code, "
                   "IFNULL(chargelist.id, 4) AS id, percent + IFNULL((SELECT sum(percent) FROM tax_types tt2, "
                   "tax_types_group ttg WHERE tt.id = ttg.tax_id AND tt2.id = ttg.tax_sub_id), 0) AS tax, prov_tax, "
                   "exclude_from_prov? FROM (tenanthistory, codes, tenantinfo ti, apts a) LEFT JOIN chargelist ON "
                   "chargelist.id = codes.ledger_id LEFT JOIN tax_types tt ON tt.province = a.province AND "
                   "default_type = 1 WHERE codes.plusminus != 0 AND codes.id = tenanthistory.code AND ? AND ti.id = "
                   "tenanthistory.tenantid AND a.id = ti.aptid GROUP BY tenanthistory.tenantid, "
                   "IFNULL(chargelist.id, IF(code IN (2,5,6) OR include_late = 0 OR deposit, -2, NULL)) HAVING "
                   "abs(amount) > 0.005",
                   listPriority ? ht::trustedSql(", chargelist.priority AS list_priority") : ht::trustedSql(""), rows);
}

// Lines of priority 1 first, then those whose payment code is not 2, 5 or 6,
// lines without a priority before the others; `select` is a derived table, so
// that every name is its column. `priority` is the charge list's own priority
// where a payment is split (charge lists of priority 1 first, deposits with
// the other charges), and the line's, which counts a deposit as priority 1,
// where the split is offered to the user.
ht::SqlFragment inPayingOrder(const ht::SqlFragment& select, const ht::SqlFragment& priority)
{
    return ht::sql("? ORDER BY IFNULL(? = 1, 0) DESC, code IN (2,5,6) ASC, ? IS NULL DESC", select, priority,
                   priority);
}

// A payment's pieces: the split of `amount` over the tenant's charges up to
// `date`, in paying order, with the tax share corrected to the province's
// rate on the taxable shares paid and any overpayment on the "Rent" share of
// code 1. `left` receives what no share took.
std::list<SPLITLINE> paymentShares(DBPERM* db, int tenantId, const COleDateTime& date, double amount, double* left)
{
    std::list<SPLITLINE> shares;
    double remaining = amount;
    CResultSet groups = db->MakeResultSet(inPayingOrder(
        ht::sql("SELECT * FROM (?) AS charge_groups",
                chargeGroups(ht::sql("tenanthistory.tenantid = ? AND `date` <= ?", tenantId, ht::date(date)), true)),
        ht::trustedSql("list_priority")));
    double base = 0.0;
    SPLITLINE* tax = nullptr;
    while (const CRow row = groups.GetNextRow()) {
        SPLITLINE share = splitLineOf(row);
        remaining = payInOrder(share, remaining);
        shares.push_back(share);
        if (taxable(share) && share.paid > kCent)
            base += share.paid;
        if (share.prov_tax == 1)
            tax = &shares.back();
    }
    correctTax(shares, tax, base, false);
    remaining = overpayOnRent(shares, remaining, true);
    if (left)
        *left = remaining;
    return shares;
}

}  // namespace

double AutoSplitPayment(DBPERM* db, int tenantId, const COleDateTime& date, double amount, SPLITLINE* taxLine,
                        std::list<SPLITLINE>* lines)
{
    if (!lines || !lines->empty())
        return 0.0;
    // A "Rent" line is there to take the rest of a payment when the tenant has
    // no plain rent up to the date.
    CResultSet groups = db->MakeResultSet(inPayingOrder(
        ht::sql("SELECT * FROM ((SELECT 0 AS amount, 0 AS priority, 'Rent' AS name, 1 AS code, 4 AS id, 0 AS tax, 0 "
                "AS prov_tax, 0 AS exclude_from_prov FROM buildings WHERE (SELECT count(*) FROM tenanthistory t, "
                "codes c WHERE t.code = c.id AND t.tenantid = ? AND `date` <= ? AND c.ledger_id = 0 AND include_late "
                "!= 0 AND deposit = 0) = 0 LIMIT 1) UNION ALL (?)) AS split_lines",
                tenantId, ht::date(date), chargeGroups(ht::sql("tenanthistory.tenantid = ?", tenantId))),
        ht::trustedSql("priority")));
    double remaining = amount;
    SPLITLINE* tax = nullptr;
    while (const CRow row = groups.GetNextRow()) {
        SPLITLINE line = splitLineOf(row);
        remaining = payInOrder(line, remaining);
        lines->push_back(line);
        if (line.prov_tax == 1)
            tax = &lines->back();
    }
    // A credit line raised what is left: the lines before it are topped up.
    for (SPLITLINE& line : *lines) {
        if (remaining < kCent)
            break;
        const double missing = line.owed - line.paid;
        if (std::abs(missing) <= kCent)
            continue;
        const double added = std::min(missing, remaining);
        line.paid += added;
        remaining -= added;
    }
    double base = 0.0;
    for (const SPLITLINE& line : *lines)
        if (taxable(line) && line.paid > kCent)
            base += line.paid;
    correctTax(*lines, tax, base, true);
    if (tax && taxLine)
        *taxLine = *tax;
    return overpayOnRent(*lines, remaining, false);
}

bool askPaymentDates(DBPERM* db, const COleDateTime& date, const COleDateTime& periodStart,
                     const COleDateTime& periodEnd, const COleDateTime& yearStart)
{
    // A payment's date questions are plain Yes/No boxes: Enter answers Yes.
    return ht::askTenantPostingDates(db, date, periodStart, periodEnd, yearStart, nullptr, 0);
}

bool payTenantTransactionInScope(ht::TransactionScope& scope, DBPERM* db, TRANSACTION* t, std::vector<int>* newIds,
                                 const std::list<SPLITLINE>* shares)
{
    const double amount = t->Amount;
    // "No deposit" (0 or -1) becomes 0; a deposit and any other marker (a
    // distributed cheque's -5 keeps its payments off the undeposited list) stay.
    const int deposit = t->DepositID == -1 ? 0 : t->DepositID;
    TRANSACTION pattern = *t;
    pattern.Amount = 0.0;
    pattern.items.clear();
    pattern.ID = 0;
    pattern.DepositID = deposit;

    std::vector<std::pair<int, double>> pieces;  // code, amount
    double remaining = 0.0;
    if (shares && !shares->empty()) {
        if (amount > kCent)
            for (const SPLITLINE& share : *shares)
                pieces.emplace_back(share.code, share.paid);
    } else {
        for (const SPLITLINE& share : paymentShares(db, t->TenantID, t->date, amount, &remaining))
            pieces.emplace_back(share.code, share.paid);
        if (std::abs(remaining) > kCent)
            pieces.emplace_back(1, remaining);
    }
    if (!scope.ok())
        return false;

    std::vector<int> posted;
    for (const auto& [code, paid] : pieces) {
        if (std::abs(paid) <= kCent)
            continue;
        TRANSACTION piece = pattern;
        piece.Code = code;
        piece.system_id = code;
        piece.Amount = paid;
        if (DispatchTransaction(db, nullptr, &piece, TRANSACTION()) != 1) {
            scope.fail();
            return false;
        }
        *t = piece;
        posted.push_back(piece.ID);
    }
    std::vector<int> rows;
    for (const int id : posted)
        if (id > 0)
            rows.push_back(id);
    if (rows.size() > 1) {
        const int group = ht::nextNumber(scope, ht::NumberSeries::PaymentGroups);
        if (group == 0)
            return false;
        std::vector<ht::SqlFragment> values;
        for (const int id : rows)
            values.push_back(ht::sql("(?, ?)", group, id));
        if (!scope.run(
                ht::sql("INSERT INTO tenanthistory_group (id, tenanthistory_id) VALUES ?", ht::joined(values, ", "))))
            return false;
        t->group_id = group;
    }
    if (newIds)
        newIds->insert(newIds->end(), posted.begin(), posted.end());
    return scope.ok();
}
