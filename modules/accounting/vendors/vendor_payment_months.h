#pragma once
// What the vendor page's "Payment Summary" draws: the vendor's paid amounts
// (its payments' lines and its invoices' payment lines) of the four months
// ending with the current one, from the first to the last month that holds
// any, each as its size.

#include <QDate>

#include <array>
#include <vector>

class DBPERM;

namespace accounting {

struct PaymentMonth {
    int month = 0;        // 1 to 12
    double amount = 0.0;  // not negative
    bool operator==(const PaymentMonth&) const = default;
};

// Totals by month number (index 0 January) of the vendor's amounts dated
// from four months before the server's date on.
std::array<double, 12> vendorMonthTotals(DBPERM& db, int vendorId);

// The bars of `totals` for the month of `today`: the current month and the
// three before it (into the previous year in January), cut to the first and
// last month with a total; months between with none give a zero bar.
std::vector<PaymentMonth> paymentMonths(const std::array<double, 12>& totals, const QDate& today);

}  // namespace accounting
