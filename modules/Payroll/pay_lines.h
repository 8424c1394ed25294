#pragma once
// The ledger lines a pay run posts, and the pay they leave the employee: one
// reckoning for the cheque the editor shows and the one the posting writes.

#include <QString>

#include <vector>

class CPayrollEntry;

namespace payroll {

struct PayLine {
    QString description;
    double amount = 0;  // to the cent: earnings positive, deductions negative
    int account = 0;
};

// The lines in posting order, each rounded to the cent; lines of 0.00 are
// left out. The payment line is not among them.
std::vector<PayLine> payLines(const CPayrollEntry& entry);

// The cent sum of `lines`, exact.
double centSum(const std::vector<PayLine>& lines);

// The net pay: what the lines leave, so the payment line (its negative)
// balances them. Additional tax lowers it; the calculator's own inputs that
// post no line (childcare, prescribed zone, labour funds, Y amount) do not.
double netPay(const CPayrollEntry& entry);

}  // namespace payroll
