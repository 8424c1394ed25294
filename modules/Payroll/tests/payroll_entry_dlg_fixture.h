#pragma once
// The payroll entry editor's suites work it as a user does, on company 3
// "North Books": it pays from Bank (10), its default payroll accounts are
// Wages 40 (salary and regular pay), Federal Tax 41, Provincial Tax 46, EI
// 42, CPP 43 and RSP 44. Employee 7 "Ann Dunn" of Kingston, Ontario is paid
// weekly by the hour (20.00, 4 % holiday rate, 16 hours and 300.00 banked),
// her CPP opening 100.00 and 30.00 in each of two pay runs of the year;
// employee 8 "Bo Cole" earns a weekly salary of 1000.00 on Office Wages (55).
// The outside calculator is the stand-in; the accounting and reports modules
// are their recording stand-ins.

#include "core/people/employee.h"
#include "modules/Payroll/editor/payrol_entry_dlg.h"
#include "modules/Payroll/tests/environment_scope.h"
#include "shell/tests/recording_host_frame.h"
#include "tests/support/recording_stand_in.h"
#include "tests/support/sql_session_test.h"

#include <QDate>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class CParsedEdit;

namespace payrolltest {

inline constexpr int kCompany = 3;
inline constexpr int kBank = 10;
inline constexpr int kWages = 40;
inline constexpr int kOfficeWages = 55;
inline constexpr int kAnn = 7;
inline constexpr int kBo = 8;

class PayrollEntryDlgTest : public ht::test::SqlSessionTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The editor on payment `paymentId` (0: a new entry), shown as a window.
    CPayrolEntryDlg& openEditor(int paymentId = 0);
    // Picks `employee` in the list as a click does.
    static void chooseEmployee(CPayrolEntryDlg& dialog, int employee);
    // Replaces the text of `edit` as typing does.
    static void type(CParsedEdit* edit, const QString& text);
    // Waits, as long as a loaded machine needs, until the calculation that a
    // change started has run; false when it never did.
    static bool calculated(CPayrolEntryDlg& dialog);
    // Bo's pay computed through the calculator, dated `day`, cheque `cheque`.
    CPayrolEntryDlg& bosPay(const QDate& day, const QString& cheque = QString());

    // The accounting and reports stand-ins' calls.
    std::vector<RecordedCall>& accountingCalls() { return m_accounting->calls(); }
    std::vector<RecordedCall>& reportCalls() { return m_reports->calls(); }
    // The answer the accounting stand-in's item chooser gives next.
    void answerOpenItem(int paymentId);
    // The split the accounting stand-in's split dialog confirms; none: Cancel.
    void answerSplit(const std::map<int, double>* split);

    // Each ledger line of payment `payment`: "account|amount|building|recordid2|description", in id order.
    QStringList lines(int payment);
    QString count(const char* table);

    ht::test::RecordingHostFrame frame;

private:
    std::optional<ht::test::RecordingStandIn> m_accounting;
    std::optional<ht::test::RecordingStandIn> m_reports;
    QTemporaryDir m_calculators;
    std::optional<payrolltest::EnvironmentScope> m_calculatorFolder;  // the stand-in's folder, while a test runs
    std::vector<std::unique_ptr<CPayrolEntryDlg>> m_editors;
};

}  // namespace payrolltest
