#include "modules/Payroll/tests/payroll_entry_dlg_fixture.h"

#include "controls/date_edit.h"
#include "controls/parsed_edit.h"
#include "core/accounting/accounting_exports.h"
#include "modules/Payroll/calculator_command.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>

namespace payrolltest {

namespace {

using SetOpenItemAnswerFn = void (*)(int id);
inline constexpr ht::ModuleExport<SetOpenItemAnswerFn> kSetOpenItemAnswer{"HtTestSetOpenItemAnswer"};
using SetSplitAnswerFn = void (*)(const std::map<int, double>* split);
inline constexpr ht::ModuleExport<SetSplitAnswerFn> kSetSplitAnswer{"HtTestSetSplitAnswer"};

}  // namespace

void PayrollEntryDlgTest::SetUp()
{
    // The base comes first, since the statements and session options below rely on it.
    SqlSessionTest::SetUp();
    // Emptying the tables keeps the fixed ids used below from colliding with existing rows, and
    // lets a test count rows from zero.
    for (const char* table :
         {"companies", "accperiods", "chartofaccounts", "employees", "payroll_entry", "payroll_split", "payments",
          "expenseentry", "direct_banking", "bank_information", "employee_building_split", "labels", "deleted_header",
          "deleted_expenseentry", "statutory_holidays", "buildings"})
        sql(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    // The numbers 10 and 40 to 46 are ids of the accounts inserted next, not account numbers:
    // wages are account 40, numbered '5400'.
    sql(QStringLiteral("INSERT INTO companies (ID, Name, BankID, salary, reg_pay, fed_taxes, prov_taxes, ei, cpp, "
                       "rrsp, current_period) VALUES (3, 'North Books', 10, 40, 40, 41, 46, 42, 43, 44, 0)"));
    // Account 55 is not among the company's defaults; it is reached only through an employee's own
    // salary account.
    sql(QStringLiteral("INSERT INTO chartofaccounts (ID, AccountNumber, Name, AccountType, IsActive, CompanyID) VALUES "
                       "(10, '1000', 'Bank', 3, 1, 3), (40, '5400', 'Wages', 7, 1, 3), (55, '5410', 'Office Wages', "
                       "7, 1, 3), (41, '2310', 'Federal Tax', 1, 1, 3), (46, '2320', 'Provincial Tax', 1, 1, 3), "
                       "(42, '2330', 'EI Payable', 1, 1, 3), (43, '2340', 'CPP Payable', 1, 1, 3), (44, '2350', "
                       "'RSP Payable', 1, 1, 3)"));
    // Ann has an hourly rate and salary account 0, Bo a salary of 1000 and account 55, so the two
    // cover the company's default account and an employee's own.
    sql(QStringLiteral("INSERT INTO employees (ID, first_name, name, address1, city, province, postal, companyid, "
                       "active, frequency, reg_rate, holiday_rate, vacation_hours, vacation_pay, cpp_ytd, fed_code, "
                       "prov_code, salary, salary_acct, pay_period) VALUES (7, 'Ann', 'Dunn', '12 Main St', "
                       "'Kingston', 1, 'k7l1a1', 3, 1, 0, 20, 4, 16, 300, 100, 1, 1, 0, 0, 52), (8, 'Bo', 'Cole', "
                       "'4 Elm St', 'Kingston', 1, 'K7L2B2', 3, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1000, 55, 52)"));
    // Ann's two pay runs of this year, on its first day.
    sql(QStringLiteral("INSERT INTO payroll_entry (employee_id, company_id, end_date, cpp, ei) VALUES (7, 3, '%1', "
                       "30, 10), (7, 3, '%1', 30, 10)")
            .arg(QDate(QDate::currentDate().year(), 1, 1).toString(Qt::ISODate)));
    session.options[QStringLiteral("AccountingCompany")] = QString::number(kCompany);
    session.options[QStringLiteral("cheque_style_name")] = QStringLiteral("Laser Cheque");
    session.options[QStringLiteral("end_of_month")] = QString();
    // All rights are cleared before 42 and 68 are given, because assign() replaces the whole list.
    session.rights.assign(600, 0);
    for (int right : {42, 68})
        session.rights[size_t(right)] = 1;

    m_accounting.emplace(QStringLiteral("Accounting"), QStringLiteral("ht_test_accounting"));
    m_reports.emplace(QStringLiteral("Reports"), QStringLiteral("ht_test_reports"));
    // A failed ASSERT here skips the test body, but TearDown still runs; its resets do nothing on
    // an optional that was never filled.
    ASSERT_NE(nullptr, m_accounting->get(ht::test::kHtTestRecordedCalls));
    ASSERT_NE(nullptr, m_reports->get(ht::test::kHtTestRecordedCalls));
    accountingCalls().clear();
    reportCalls().clear();
    // Each test starts with no recorded calls, 0 from the item chooser and a cancelled split.
    answerOpenItem(0);
    answerSplit(nullptr);

    ASSERT_TRUE(m_calculators.isValid());
    ASSERT_TRUE(QFile::copy(QStringLiteral(HT_CALCULATOR_STANDIN),
                            QDir(m_calculators.path()).filePath(QStringLiteral("cdnpayroll"))));
    m_calculatorFolder.emplace(payroll::kTestCalculatorFolder, m_calculators.path().toLocal8Bit());
}

void PayrollEntryDlgTest::TearDown()
{
    m_calculatorFolder.reset();
    // The editors hold a pointer to the session and call into the modules, so they go before
    // either does.
    m_editors.clear();
    m_reports.reset();
    m_accounting.reset();
    SqlSessionTest::TearDown();
}

CPayrolEntryDlg& PayrollEntryDlgTest::openEditor(int paymentId)
{
    auto dialog = std::make_unique<CPayrolEntryDlg>(&session, nullptr);
    // The payment is set before show(), so it is in place for whatever showing the window sets
    // off.
    dialog->m_nEntryNumber = paymentId;
    dialog->show();
    // The vector holds pointers, so the returned reference stays valid when more editors are
    // opened, until TearDown.
    m_editors.push_back(std::move(dialog));
    return *m_editors.back();
}

void PayrollEntryDlgTest::chooseEmployee(CPayrolEntryDlg& dialog, int employee)
{
    const int row = dialog.employeeBox->SetCurSelData(employee, 0);
    ASSERT_GE(row, 0) << "employee " << employee << " is not in the list";
    // Selecting a row from code does not emit activated, which Qt keeps for a choice by the user,
    // so the signal is sent by hand.
    emit dialog.employeeBox->activated(row);
}

void PayrollEntryDlgTest::type(CParsedEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    // Deleting is a key press of its own, so an empty text also clears the field.
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

bool PayrollEntryDlgTest::calculated(CPayrolEntryDlg& dialog)
{
    // The event loop keeps running during the wait, up to 60 seconds. With nothing pending it
    // returns true at once, so it has to be called after the change.
    return QTest::qWaitFor([&] { return !dialog.calculationPending(); }, 60000);
}

CPayrolEntryDlg& PayrollEntryDlgTest::bosPay(const QDate& day, const QString& cheque)
{
    CPayrolEntryDlg& dialog = openEditor();
    // The dates are set before Bo is chosen, so the calculation awaited below already has them.
    dialog.dateEdit->setDate(day);
    dialog.periodEndEdit->setDate(day);
    chooseEmployee(dialog, kBo);
    // This is an EXPECT because an ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(calculated(dialog));
    dialog.chequeEdit->setText(cheque);
    return dialog;
}

void PayrollEntryDlgTest::answerOpenItem(int paymentId) { m_accounting->get(kSetOpenItemAnswer)(paymentId); }

void PayrollEntryDlgTest::answerSplit(const std::map<int, double>* split)
{
    m_accounting->get(kSetSplitAnswer)(split);
}

QStringList PayrollEntryDlgTest::lines(int payment)
{
    // A payment without ledger lines gives an empty list. Record type 9 keeps out lines of other
    // records that share the same id.
    QStringList found;
    for (const QStringList& row :
         rows(QStringLiteral("SELECT chartid, amount, buildingid, recordid2, description FROM expenseentry WHERE "
                             "recordtype = 9 AND recordid = %1 ORDER BY ID")
                  .arg(payment)))
        found << row.join(QLatin1Char('|'));
    return found;
}

QString PayrollEntryDlgTest::count(const char* table)
{
    return value(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table));
}

}  // namespace payrolltest
