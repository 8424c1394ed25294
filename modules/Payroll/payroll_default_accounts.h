#pragma once
// A company's payroll accounts: where a pay line posts when the employee names
// no account of its own. Additional tax, federal medical and alimony have no
// company default.

#include <QString>

class DBPERM;
class EMPLOYEE;

namespace payroll {

struct PayrollDefaultAccounts {
    bool found = false;  // the company has a row
    QString companyName;
    int bankId = 0;  // the cash account a pay is paid from by default
    int buildingId = 0;
    int salary = 0;
    int salary2 = 0;
    int salary3 = 0;
    int salary4 = 0;
    int deduction1 = 0;
    int deduction2 = 0;
    int deduction3 = 0;
    int deduction4 = 0;
    int deduction5 = 0;
    int regPay = 0;
    int overtimePay = 0;
    int rrsp = 0;
    int unionDues = 0;
    int fedTaxes = 0;
    int provTaxes = 0;
    int ei = 0;
    int cpp = 0;

    // The company's row; all 0 when there is none.
    static PayrollDefaultAccounts load(DBPERM& session, int companyId);
    // Every account of `employee` that names none (0 or less: an account list
    // left empty) takes the company's.
    void ApplyDefaultAccounts(EMPLOYEE& employee) const;
};

}  // namespace payroll
