#pragma once
// A company with its default payroll accounts and one employee with a
// vacation bank, and pay runs of that employee to post.

#include "modules/Payroll/payroll_entry.h"
#include "tests/support/sql_session_test.h"

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <vector>

namespace payroll::test {

inline constexpr int kCompany = 2;
inline constexpr int kEmployee = 3;
inline constexpr int kCash = 10;
inline constexpr int kCompanyProperty = 5;

// The employees `ids` as the payroll editor's list holds them: read once, when it opened.
std::vector<EMPLOYEE> listedEmployees(DBPERM& session, std::initializer_list<int> ids);

class PayrollPostingFixture : public ht::test::SqlSessionTest {
protected:
    void SetUp() override;

    // The employee's pay run of salary 1000.00 with federal tax 100.00, EI
    // 20.00, CPP 40.00 and RSP 50.00, paid 2014-01-28 for the period ending
    // 2014-01-25.
    CPayrollEntry payRun();
    // An employee's bank row: the pay goes by direct deposit.
    void giveEmployeeABank();

    // Every row of the tables a pay run touches, as text.
    std::vector<QStringList> everything();
    // description, amount, account, building, recordid2 of the payment's lines, in the order written.
    std::vector<QStringList> lines(int paymentId);
    QString bank(const char* column);
};

}  // namespace payroll::test
