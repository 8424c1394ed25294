/*
 * Sums a vendor's amounts per calendar month and turns the sums into chart bars. vendorMonthTotals
 * runs one query over payments and one over invoices, and addVendorMonths gathers both in one
 * array. paymentMonths needs no database: it picks the months to draw from that array and a date.
 * The array is indexed by month number alone, so the year is gone by then.
 */
#include "modules/accounting/vendors/vendor_payment_months.h"

#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"

#include <cmath>

namespace accounting {

namespace {

constexpr int kVendorMonthsShown = 4;

void addVendorMonths(std::array<double, 12>& totals, CResultSet rows)
{
    // Adds instead of assigning, so that the invoice amounts join the payment amounts of the same
    // month. A month outside 1 to 12 is dropped before it can index outside the array.
    for (CRow row = rows.GetNextRow(); row; row = rows.GetNextRow()) {
        const int month = row("month").intVal();
        if (month >= 1 && month <= 12)
            totals[size_t(month - 1)] += row("a").doubleVal();
    }
}

}  // namespace

std::array<double, 12> vendorMonthTotals(DBPERM& db, int vendorId)
{
    std::array<double, 12> totals{};
    addVendorMonths(totals,
                    db.MakeResultSet(ht::sql(
                        "SELECT YEAR(Payments.`date`) AS year, MONTH(Payments.`date`) AS month, "
                        "SUM(ExpenseEntry.Amount) AS a FROM ExpenseEntry INNER JOIN Payments ON Payments.VendorID = "
                        "? AND ExpenseEntry.RecordID = Payments.ID AND ExpenseEntry.RecordType = 1 AND "
                        "ExpenseEntry.RecordID2 >= 0 AND DATE_SUB(CURDATE(), INTERVAL 4 MONTH) <= Payments.`date` "
                        "GROUP BY MONTH(Payments.`date`)",
                        vendorId)));
    addVendorMonths(totals,
                    db.MakeResultSet(ht::sql(
                        "SELECT YEAR(Invoices.`date`) AS year, MONTH(Invoices.`date`) AS month, "
                        "SUM(ExpenseEntry.Amount) AS a FROM ExpenseEntry INNER JOIN Invoices ON Invoices.VendorID = "
                        "? AND ExpenseEntry.RecordID2 = Invoices.ID AND ExpenseEntry.RecordType = 5 AND "
                        "DATE_SUB(CURDATE(), INTERVAL 4 MONTH) <= Invoices.`date` "
                        "GROUP BY YEAR(Invoices.`date`), MONTH(Invoices.`date`)",
                        vendorId)));
    return totals;
}

std::vector<PaymentMonth> paymentMonths(const std::array<double, 12>& totals, const QDate& today)
{
    // The four months in calendar order, as month numbers.
    std::array<int, kVendorMonthsShown> months{};
    // Adding 12 keeps the remainder from going negative: in February i = 0 gives (2 - 4 + 0 + 12)
    // % 12 + 1 = 11, and i = 3 gives 2.
    for (int i = 0; i < kVendorMonthsShown; ++i)
        months[size_t(i)] = (today.month() - kVendorMonthsShown + i + 12) % 12 + 1;
    int first = -1, last = -1;
    for (int i = 0; i < kVendorMonthsShown; ++i)
        if (totals[size_t(months[size_t(i)] - 1)] != 0.0) {
            if (first < 0)
                first = i;
            last = i;
        }
    std::vector<PaymentMonth> bars;
    // Without a total first stays -1 and the list is empty. In May, with totals in March and May
    // only, first is 1 and last is 3, so April gets a zero bar.
    for (int i = first; first >= 0 && i <= last; ++i)
        bars.push_back({months[size_t(i)], std::fabs(totals[size_t(months[size_t(i)] - 1)])});
    return bars;
}

}  // namespace accounting
