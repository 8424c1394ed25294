#pragma once
// What the outside tax calculator is told about one pay run: the entry's
// amounts and the employee's fields copied into it.

#include <QDate>

#include <array>

namespace payroll {

struct CalculatorInput {
    QDate endDate;  // the pay period's end: picks the calculator's year
    int fedCode = 0;
    int provCode = 0;
    int province = 0;      // 1 ON .. 10 NB; any other: none
    int payFrequency = 0;  // 0 weekly, 1 bi-weekly, 2 semi-monthly, 3 monthly, 4 annually
    int payPeriodsRemaining = 0;
    bool eiExempt = false;
    bool cppExempt = false;

    double salary = 0;
    double taxBenefits = 0;
    // Further salaries; an exempt one is paid but not taxed.
    std::array<double, 3> otherSalaries{};
    std::array<bool, 3> otherSalaryExempt{};

    double regHours = 0;
    double regRate = 0;
    double overtimeHours = 0;
    double overtimeRate = 0;
    double currentAdvances = 0;
    double childcare = 0;
    double alimonyGarnish = 0;
    double prescribedZone = 0;
    double labourFundsFederal = 0;
    double labourFundsProvincial = 0;
    double rrsp = 0;
    double federalMedical = 0;
    double unionDues = 0;
    double yAmount = 0;
    double cppYearToDate = 0;
    double eiYearToDate = 0;

    // Taken off the calculator's net pay for the cheque.
    std::array<double, 5> deductions{};
    double additionalTax = 0;

    // The income the calculator taxes: salary, benefits and the salaries not exempt.
    double taxableIncome() const;
    // The exempt salaries: paid on top of the calculator's net pay.
    double exemptSalaries() const;
};

}  // namespace payroll
