// The payroll entry editor worked as a user works it: choosing employees,
// typing amounts, the calculator's taxes after a pause, saving, opening,
// printing and deleting pay runs, and what the database holds after each.

#include "controls/date_edit.h"
#include "controls/parsed_edit.h"
#include "core/accounting/company.h"
#include "core/util/month_arithmetic.h"
#include "modules/Payroll/calculator_command.h"
#include "modules/Payroll/payroll_entry_load.h"
#include "modules/Payroll/payroll_posting.h"
#include "modules/Payroll/tests/environment_scope.h"
#include "modules/Payroll/tests/payroll_entry_dlg_fixture.h"
#include "tests/support/screenshot.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <utility>

namespace {

using payrolltest::PayrollEntryDlgTest;
using payrolltest::kAnn;
using payrolltest::kBo;

// Works the payroll entry editor through its widgets, then checks what it shows and what the
// payment, line, pay run and employee tables hold. The fixture opens editors, with bosPay giving a
// ready pay of Bo's, waits for the calculator, and records prompts and the calls to the accounting
// and report modules. Answers to prompts and to the open and split dialogs are queued before the
// action that asks for them. Recorded prompts are cleared between steps, so that each check sees
// its own. Three parameterised suites cover salary accounts, pay dates with user rights, and
// calculator failures.
const QDate kPayDay(2014, 3, 14);

// Bo's weekly 1000.00 through the stand-in, by hand: federal 15 % less 10.00 =
// 140.00; provincial 5 % less 5.00 = 45.00; EI 1.63 % = 16.30; CPP 5.95 % of
// 1000.00 - 67.31 = 55.50 (55.4951 rounded); net 743.20.
const QStringList kBosLines{QStringLiteral("55|1000.00|0|0|Salary"), QStringLiteral("41|-140.00|0|0|Federal Taxes"),
                            QStringLiteral("46|-45.00|0|0|Provincial Taxes"), QStringLiteral("42|-16.30|0|0|EI"),
                            QStringLiteral("43|-55.50|0|0|CPP"), QStringLiteral("10|-743.20|0|-1|Payroll Payment")};

// A new entry starts from the company: its bank account is the cash account, its labels replace
// the default captions, and the tax fields are locked while "Use Defaults" is checked.
TEST_F(PayrollEntryDlgTest, OpensOnTheCompanysCashAccountWithItsCaptions)
{
    // Record 4 renames the second deduction; record 9 names no field.
    sql(QStringLiteral("INSERT INTO labels (recordtype, recordid, label) VALUES (6, 4, 'Parking'), (6, 9, 'Nothing'), "
                       "(6, 0, 'Bonus'), (0, 5, 'Not payroll')"));
    CPayrolEntryDlg& dialog = openEditor();
    EXPECT_EQ(QStringLiteral("Company Name: North Books"), dialog.companyLabel->text());
    EXPECT_EQ(payrolltest::kBank, dialog.cashAccountBox->GetData());
    QStringList captions;
    // A label's recordid is the position of the caption, counted from 0: record 0 renames the
    // first to "Bonus" and record 4 the fifth to "Parking". Position 5 stays "Deduction 3",
    // because the label for it has recordtype 0, not 6.
    for (const QLabel* label : dialog.renamableCaptions)
        captions << label->text();
    EXPECT_EQ((QStringList{"Bonus", "Salary 3 $", "Salary 4 $", "Deduction 1", "Parking", "Deduction 3",
                           "Deduction 4", "Deduction 5"}),
              captions);
    EXPECT_TRUE(dialog.useDefaultsCheck->isChecked());
    EXPECT_FALSE(dialog.fedTaxesEdit->isEnabled());
    // Entry number 0 means that the pay on screen has not been stored.
    EXPECT_EQ(0, dialog.entryNumber());
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
    ht::test::saveScreenshot(&dialog, QStringLiteral("payroll_entry_new"));
}

// No current company, or one whose row is gone: told, and the editor closes.
// A company whose name is empty opens it.
TEST_F(PayrollEntryDlgTest, WithoutACurrentCompanyItSaysSoAndCloses)
{
    // The null string stands for no company chosen, and "99" for a company whose row does not
    // exist. Both have to end in the same message.
    for (const QString& company : {QString(), QStringLiteral("99")}) {
        SCOPED_TRACE(company.toStdString());
        prompts.clear();
        session.options[QStringLiteral("AccountingCompany")] = company;
        CPayrolEntryDlg& dialog = openEditor();
        // The close may arrive only through the event loop, so the test keeps processing events
        // until the window is gone or a minute has passed.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 60000));
        EXPECT_EQ(QStringList{QStringLiteral("You must select an accounting company first.")}, prompts.texts());
    }
    prompts.clear();
    session.options[QStringLiteral("AccountingCompany")] = QString::number(payrolltest::kCompany);
    sql(QStringLiteral("UPDATE companies SET Name = '' WHERE ID = %1").arg(payrolltest::kCompany));
    CPayrolEntryDlg& unnamed = openEditor();
    EXPECT_EQ(QStringLiteral("Company Name: "), unnamed.companyLabel->text());
    EXPECT_EQ(payrolltest::kBank, unnamed.cashAccountBox->GetData());
    // Gives a close that is still queued the chance to happen. Without it the window would count
    // as visible even if the editor were about to shut.
    QCoreApplication::processEvents();
    EXPECT_TRUE(unnamed.isVisible());
    EXPECT_EQ(QStringList(), prompts.texts());
}

TEST_F(PayrollEntryDlgTest, ChoosingAnEmployeeFillsInHerPay)
{
    CPayrolEntryDlg& dialog = openEditor();
    chooseEmployee(dialog, kAnn);
    // The entry keeps the address alone, with CR LF breaks, as it goes into the payment. The field
    // on screen puts the name above it and uses plain line breaks.
    EXPECT_EQ(QStringLiteral("12 Main St\r\nKingston, Ontario K7L1A1"), dialog.entry().payee_address);
    EXPECT_EQ(QStringLiteral("Ann Dunn\n12 Main St\nKingston, Ontario K7L1A1"), dialog.payToEdit->toPlainText());
    // Her opening 100.00 and the 30.00 of each of this year's two pay runs.
    EXPECT_EQ(QStringLiteral("160.00"), dialog.cppYtdEdit->text());
    EXPECT_EQ(QStringLiteral("20.00"), dialog.eiYtdEdit->text());
    // Built from today's year, because the year-to-date figures above count the pay runs of the
    // current year; a fixed date would go stale.
    EXPECT_EQ(QDate(QDate::currentDate().year(), 1, 1).toString(ht::shortDatePattern(QLatin1Char('/'))),
              dialog.lastPaymentEdit->text());
    EXPECT_EQ(QStringLiteral("16.00"), dialog.hoursAvailableEdit->text());
    EXPECT_EQ(QStringLiteral("300.00"), dialog.payAvailableEdit->text());
    // What this pay takes of the bank starts at nothing.
    EXPECT_FALSE(dialog.holidayHoursCheck->isChecked());
    EXPECT_FALSE(dialog.vacationHoursEdit->isEnabled());
    EXPECT_DOUBLE_EQ(0.0, dialog.entry().vacation_hours);
    // No account of her own: the company's.
    EXPECT_EQ(payrolltest::kWages, dialog.entry().salary_acct);
    // The same account 41 that the Federal Taxes line of a posted pay carries.
    EXPECT_EQ(41, dialog.entry().fed_acct);
}

TEST_F(PayrollEntryDlgTest, GrossAtOnceTaxesAfterTheTypingStops)
{
    CPayrolEntryDlg& dialog = openEditor();
    dialog.periodEndEdit->setDate(kPayDay);
    chooseEmployee(dialog, kAnn);
    // Choosing an employee starts a calculation of its own. It has to finish first, or the pending
    // one checked below might not come from the typing.
    ASSERT_TRUE(calculated(dialog));
    type(dialog.regHoursEdit, QStringLiteral("40"));
    // Forty hours make 800.00, so Ann's rate is 20.00. The gross is the editor's own sum and does
    // not wait for the calculator.
    EXPECT_EQ(QStringLiteral("800.00"), dialog.grossEdit->text());
    // Each keystroke starts the wait again; the calculator has not run yet.
    EXPECT_TRUE(dialog.calculationPending());
    type(dialog.salaryEdit, QStringLiteral("100"));
    EXPECT_EQ(QStringLiteral("900.00"), dialog.grossEdit->text());
    // Still zero although the gross already reads 900.00: the taxes change when the calculator has
    // run, and not before.
    EXPECT_EQ(QStringLiteral("0.00"), dialog.fedTaxesEdit->text());
    ASSERT_TRUE(calculated(dialog));
    // The calculator taxes the salary: 15 % of 100.00 less 10.00, and so on.
    EXPECT_EQ(QStringLiteral("5.00"), dialog.fedTaxesEdit->text());
    EXPECT_EQ(QStringLiteral("0.00"), dialog.provTaxesEdit->text());
    EXPECT_EQ(QStringLiteral("1.63"), dialog.eiEdit->text());
    // CPP is 5.95 % of 100.00 - 67.31, 1.945 and a little more, so 1.95. EI is 1.63 % of 100.00,
    // and the provincial 5 % less 5.00 comes to nothing. The net that follows is 100.00 - 5.00 -
    // 1.63 - 1.95 = 91.42.
    EXPECT_EQ(QStringLiteral("1.95"), dialog.cppEdit->text());
    // Its net pay of the salary, 91.42.
    EXPECT_EQ(QStringLiteral("91.42"), dialog.netEdit->text());
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
    // Calculated by hand from now on: the calculator's net stands until an amount changes.
    dialog.useDefaultsCheck->click();
    EXPECT_EQ(QStringLiteral("91.42"), dialog.netEdit->text());
    // Typing any amount makes the editor work out the net itself, even when the amount is 0. It
    // now starts from the full gross: 900.00 - 8.58 of deductions = 891.42.
    type(dialog.overtimeHoursEdit, QStringLiteral("0"));
    EXPECT_EQ(QStringLiteral("891.42"), dialog.netEdit->text());
    // With "Use Defaults" unchecked, typing must not start the calculator, which would overwrite
    // the user's own deductions.
    EXPECT_FALSE(dialog.calculationPending());
}

TEST_F(PayrollEntryDlgTest, TheCalculationShowsTheStatutoryHolidayPaySinceTheLastPay)
{
    // Ann's last pay a week ago: 40 hours at 15.00; an Ontario holiday since.
    const QDate lastPay = QDate::currentDate().addDays(-7);
    // The dates are counted back from today, so the holiday, three days after the last pay, is
    // already past and lies between that pay and this one.
    sql(QStringLiteral("UPDATE payroll_entry SET end_date = '%1', reg_hours = 40, reg_rate = 15 WHERE employee_id = 7")
            .arg(lastPay.toString(Qt::ISODate)));
    // The second holiday falls on the same day in province 2 and must not count for Ann.
    sql(QStringLiteral("INSERT INTO statutory_holidays (province, stat_date, holiday_name) VALUES (1, '%1', 'Civic "
                       "Holiday'), (2, '%1', 'Elsewhere')")
            .arg(lastPay.addDays(3).toString(Qt::ISODate)));
    CPayrolEntryDlg& dialog = openEditor();
    chooseEmployee(dialog, kAnn);
    ASSERT_TRUE(calculated(dialog));
    // A day's wage of that week, 120.00, over the 20 working days without a holiday before it.
    EXPECT_EQ(QStringLiteral("6.00"), dialog.statHolidayEdit->text());
    // Shown only: the box enables the field, and nothing of it is paid.
    EXPECT_FALSE(dialog.statHolidayEdit->isEnabled());
    // Checking the box opens the field for typing but adds nothing by itself. The gross of this
    // pay, for which no hours were typed, stays 0.00.
    dialog.statHolidayCheck->click();
    EXPECT_TRUE(dialog.statHolidayEdit->isEnabled());
    EXPECT_EQ(QStringLiteral("0.00"), dialog.grossEdit->text());
}

// The net on screen has to equal the cheque that the posting writes, so each kind of amount is
// typed in turn to see whether it moves the net.
TEST_F(PayrollEntryDlgTest, TypedTaxesShowTheNetThePostingPays)
{
    CPayrolEntryDlg& dialog = openEditor();
    chooseEmployee(dialog, kAnn);
    dialog.useDefaultsCheck->click();
    EXPECT_TRUE(dialog.fedTaxesEdit->isEnabled());
    type(dialog.regHoursEdit, QStringLiteral("40"));
    type(dialog.fedTaxesEdit, QStringLiteral("50"));
    type(dialog.rrspEdit, QStringLiteral("20"));
    EXPECT_EQ(QStringLiteral("800.00"), dialog.grossEdit->text());
    // 800.00 less 50.00 of tax and 20.00 of RRSP.
    EXPECT_EQ(QStringLiteral("730.00"), dialog.netEdit->text());
    // Benefits are not paid, and what posts no line takes nothing off.
    type(dialog.taxBenefitsEdit, QStringLiteral("25"));
    type(dialog.childcareEdit, QStringLiteral("10"));
    type(dialog.prescribedEdit, QStringLiteral("10"));
    // Unchanged after three more amounts: the benefit is not added, and neither the childcare nor
    // the prescribed amount is taken off.
    EXPECT_EQ(QStringLiteral("730.00"), dialog.netEdit->text());
    // The additional tax is withheld from the cheque the posting writes.
    type(dialog.addTaxEdit, QStringLiteral("15"));
    // The 15.00 comes off on top of the federal tax typed earlier: 730.00 - 15.00.
    EXPECT_EQ(QStringLiteral("715.00"), dialog.netEdit->text());
    EXPECT_FALSE(dialog.calculationPending());
}

// Takes one pay run through its whole life. Each stage builds on the rows the one before it left,
// so the order of the blocks matters.
TEST_F(PayrollEntryDlgTest, APayRunSavedReopenedSavedAgainPrintedAndDeleted)
{
    CPayrolEntryDlg& dialog = bosPay(kPayDay, QStringLiteral("501"));
    EXPECT_EQ(QStringLiteral("140.00"), dialog.fedTaxesEdit->text());
    EXPECT_EQ(QStringLiteral("743.20"), dialog.netEdit->text());
    dialog.saveButton->click();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
    // Saved, the editor is ready for the next pay run.
    EXPECT_EQ(-1, dialog.employeeBox->currentIndex());
    EXPECT_EQ(0, dialog.entryNumber());
    EXPECT_TRUE(dialog.chequeEdit->text().isEmpty());

    // The table holds a single payment at this point, so the query needs no condition. The id is
    // used to find the lines and to reopen the pay.
    const int payment = value(QStringLiteral("SELECT ID FROM payments")).toInt();
    ASSERT_GT(payment, 0);
    // The period column holds the first day of the pay's month, 2014-03-01 for a pay of 14 March.
    // The address is stored with CR LF breaks.
    EXPECT_EQ((std::vector<QStringList>{{"3", "Bo Cole", "4 Elm St\r\nKingston, Ontario K7L2B2", "Payroll", "501",
                                         "2014-03-14", "10", "1", "2014-03-01"}}),
              rows(QStringLiteral("SELECT companyid, Name, Address, Memo, ItemNumber, `Date`, ChartID, payment_type, "
                                  "period FROM payments")));
    EXPECT_EQ((std::vector<QStringList>{{"8", "3", "1000.00", "140.00", "45.00", "16.30", "55.50", "2014-03-14"}}),
              rows(QStringLiteral("SELECT employee_id, company_id, salary, fed_taxes, prov_taxes, ei, cpp, end_date "
                                  "FROM payroll_entry WHERE employee_id = 8")));
    // The lines balance: 1000.00 - 140.00 - 45.00 - 16.30 - 55.50 - 743.20 = 0.
    EXPECT_EQ(kBosLines, lines(payment));
    // Saving also moves the employee's last payment date to the date of the pay.
    EXPECT_EQ(QStringLiteral("2014-03-14"), value(QStringLiteral("SELECT last_payment FROM employees WHERE ID = 8")));

    // Opened again: the saved amounts, typed from now on.
    answerOpenItem(payment);
    dialog.tools.openAction->trigger();
    ASSERT_FALSE(accountingCalls().empty());
    EXPECT_EQ(QStringLiteral("OpenItem"), accountingCalls().back().function);
    EXPECT_EQ(6, accountingCalls().back().mode);
    EXPECT_EQ(0, accountingCalls().back().recordId);
    // The editor works with the id of the payroll entry, while the accounting module hands back
    // the id of the payment; the two are different keys.
    const int entry = value(QStringLiteral("SELECT ID FROM payroll_entry WHERE employee_id = 8")).toInt();
    EXPECT_EQ(entry, dialog.entryNumber());
    EXPECT_EQ(kBo, dialog.employeeBox->GetData());
    EXPECT_EQ(QStringLiteral("501"), dialog.chequeEdit->text());
    // A stored pay opens with "Use Defaults" off. Left on, the calculator would replace the saved
    // deductions as soon as an amount changed.
    EXPECT_FALSE(dialog.useDefaultsCheck->isChecked());
    EXPECT_EQ(QStringLiteral("140.00"), dialog.fedTaxesEdit->text());
    EXPECT_EQ(QStringLiteral("743.20"), dialog.netEdit->text());
    EXPECT_EQ(QStringLiteral("Bo Cole\n4 Elm St\nKingston, Ontario K7L2B2"), dialog.payToEdit->toPlainText());
    ht::test::saveScreenshot(&dialog, QStringLiteral("payroll_entry_loaded"));

    // A raise of 100.00 and 20.00 more federal tax, saved over the same payment.
    type(dialog.salaryEdit, QStringLiteral("1100"));
    type(dialog.fedTaxesEdit, QStringLiteral("160"));
    // 743.20 + 100.00 - 20.00. EI and CPP stay at their saved amounts, because no calculator runs
    // for a reopened pay.
    EXPECT_EQ(QStringLiteral("823.20"), dialog.netEdit->text());
    dialog.tools.saveAction->trigger();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
    // Saving a reopened pay replaces it: one payment, one entry, and the entry still points to the
    // same payment id. A second payment would pay Bo twice.
    EXPECT_EQ(QStringLiteral("1"), count("payments"));
    EXPECT_EQ(QStringLiteral("1"), value(QStringLiteral("SELECT COUNT(*) FROM payroll_entry WHERE employee_id = 8")));
    EXPECT_EQ(QString::number(payment), value(QStringLiteral("SELECT payment_id FROM payroll_entry WHERE ID = %1").arg(entry)));
    // Six lines again and not twelve, so the old ones were removed before the new ones were
    // written. They balance at 1100.00.
    EXPECT_EQ((QStringList{"55|1100.00|0|0|Salary", "41|-160.00|0|0|Federal Taxes", "46|-45.00|0|0|Provincial Taxes",
                           "42|-16.30|0|0|EI", "43|-55.50|0|0|CPP", "10|-823.20|0|-1|Payroll Payment"}),
              lines(payment));

    // Printed: saved first, then the cheque of that payment.
    answerOpenItem(payment);
    dialog.tools.openAction->trigger();
    // Queued for the question whether to save first, which is asked even though the pay was
    // reopened and not changed.
    prompts.answerNext(ht::IDYES);
    dialog.tools.printAction->trigger();
    ASSERT_TRUE(dialog.printMenu->isVisible());
    // Clicks the middle of the menu entry, as a user would. This is possible because the print
    // action returns while its menu is still open.
    QTest::mouseClick(dialog.printMenu, Qt::LeftButton, {},
                      dialog.printMenu->actionGeometry(dialog.printChequeAction).center());
    EXPECT_FALSE(dialog.printMenu->isVisible());
    EXPECT_EQ(QStringList{QStringLiteral("You must first save this item before printing. Would you like to save?")},
              prompts.texts());
    ASSERT_EQ(1u, reportCalls().size());
    EXPECT_EQ(QStringLiteral("PrintReport"), reportCalls().front().function);
    // The report is asked for by payment id and not by entry id, and the type Payment goes with
    // it.
    EXPECT_EQ((QStringList{QStringLiteral("Report Name=Laser Cheque;Item ID=%1;Item Type=Payment").arg(payment)}),
              reportCalls().front().texts);
    // The printed pay run stays on screen.
    EXPECT_EQ(entry, dialog.entryNumber());
    // The save before printing went over the existing payment and did not add one.
    EXPECT_EQ(QStringLiteral("1"), count("payments"));

    // Deleted: asked first; the payment, its lines and the entry go, copied to the archive.
    prompts.clear();
    prompts.answerNext(ht::IDYES);
    dialog.tools.deleteAction->trigger();
    EXPECT_EQ(QStringList{QStringLiteral("Are you sure you would like to delete the current payroll entry?")},
              prompts.texts());
    EXPECT_EQ(QStringLiteral("0"), count("payments"));
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM payroll_entry WHERE employee_id = 8")));
    EXPECT_EQ(QStringLiteral("0"), count("expenseentry"));
    // The archive keeps the payment under its original id, and with it the six lines of the pay.
    EXPECT_EQ(QString::number(payment), value(QStringLiteral("SELECT id FROM deleted_header")));
    EXPECT_EQ(QStringLiteral("6"), count("deleted_expenseentry"));
    EXPECT_EQ(0, dialog.entryNumber());
    EXPECT_EQ(-1, dialog.employeeBox->currentIndex());
}

// A delete whose statement fails is told and keeps the entry in the editor. Once another user has
// deleted the entry, there is nothing left to delete: the editor clears, and nothing is told.
TEST_F(PayrollEntryDlgTest, DeletingAnEntryAnotherUserDeletedClearsTheEditor)
{
    CPayrolEntryDlg& dialog = bosPay(kPayDay, QStringLiteral("501"));
    dialog.saveButton->click();
    answerOpenItem(value(QStringLiteral("SELECT ID FROM payments")).toInt());
    dialog.tools.openAction->trigger();
    ASSERT_GT(dialog.entryNumber(), 0);
    const QString question = QStringLiteral("Are you sure you would like to delete the current payroll entry?");

    // Refuses the delete of the entry row itself, so that anything already deleted in the same
    // step has to be put back.
    failOn(QStringLiteral("payroll_entry"), QStringLiteral("DELETE"));
    prompts.clear();
    prompts.answerNext(ht::IDYES);
    dialog.tools.deleteAction->trigger();
    clearFailures();
    EXPECT_EQ(question, prompts.texts().value(0));
    EXPECT_TRUE(prompts.texts().contains(payroll::PayrollPosting::failedDeleteMessage()))
        << prompts.texts().join(QLatin1Char('\n')).toStdString();
    // The editor must keep the entry it failed to delete, or the user could not try again.
    EXPECT_GT(dialog.entryNumber(), 0);
    EXPECT_EQ(kBo, dialog.employeeBox->GetData());
    // The payment has to survive together with the entry. Had it gone alone, the entry would point
    // to a payment that no longer exists.
    EXPECT_EQ(QStringLiteral("1"), count("payments"));

    // The other user's delete took the entry, its payment and its lines.
    sql(QStringLiteral("DELETE FROM expenseentry"));
    // These deletes go straight to the tables, so the editor still believes it holds a stored
    // entry.
    sql(QStringLiteral("DELETE FROM payroll_entry"));
    sql(QStringLiteral("DELETE FROM payments"));
    prompts.clear();
    prompts.answerNext(ht::IDYES);
    dialog.tools.deleteAction->trigger();
    EXPECT_EQ(QStringList{question}, prompts.texts());
    EXPECT_EQ(0, dialog.entryNumber());
    EXPECT_EQ(-1, dialog.employeeBox->currentIndex());
    // Nothing was archived, neither by the delete that failed nor by the one that found no entry.
    EXPECT_EQ(QStringLiteral("0"), count("deleted_header"));
}

// The cheque number is kept without blanks around it: " 501" is cheque 501,
// which the cash account has paid already.
TEST_F(PayrollEntryDlgTest, AChequeNumberTypedWithABlankIsTheSameCheque)
{
    bosPay(kPayDay, QStringLiteral("501")).saveButton->click();
    ASSERT_EQ(QStringLiteral("1"), count("payments"));
    prompts.clear();
    CPayrolEntryDlg& again = bosPay(kPayDay, QStringLiteral(" 501"));
    again.saveButton->click();
    EXPECT_EQ(QStringList{payroll::PayrollPosting::duplicateChequeMessage()}, prompts.texts());
    EXPECT_EQ(QStringLiteral("1"), count("payments"));
    // After the refusal the pay stays on screen, so that only the number has to be corrected.
    EXPECT_EQ(kBo, again.employeeBox->GetData());

    prompts.clear();
    again.chequeEdit->setText(QStringLiteral(" 502 "));
    again.saveButton->click();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
    // The stored number has lost the blanks on both sides: " 502 " became "502". Otherwise the
    // comparison with later numbers would miss it.
    EXPECT_EQ((std::vector<QStringList>{{"501"}, {"502"}}),
              rows(QStringLiteral("SELECT ItemNumber FROM payments ORDER BY ItemNumber")));
}

// Without the calculator, a pay on "Use Defaults" would post the whole gross
// with no deductions: it is neither saved nor printed. Unchecked, the
// deductions are the user's, and the pay is saved as entered.
TEST_F(PayrollEntryDlgTest, APayTheCalculatorDidNotCalculateIsNeitherSavedNorPrinted)
{
    QTemporaryDir noCalculator;
    // Points the calculator folder to an empty directory before the pay is entered, so the
    // calculation that bosPay waits for already finds no calculator.
    qputenv(payroll::kTestCalculatorFolder, noCalculator.path().toLocal8Bit());
    CPayrolEntryDlg& dialog = bosPay(kPayDay, QStringLiteral("502"));
    // No deduction arrived, yet "Use Defaults" is still checked. This is the combination the save
    // has to refuse.
    EXPECT_EQ(QStringLiteral("0.00"), dialog.fedTaxesEdit->text());
    const QString refused = QStringLiteral(
        "The deductions of this pay were not calculated: without the payroll calculator no taxes, EI or CPP would be "
        "taken from the gross pay. The pay was not saved.\n\nTo save it without the calculator, uncheck \"Use "
        "Defaults\" and enter the deductions.");
    prompts.clear();
    dialog.saveButton->click();
    EXPECT_EQ(QStringList{refused}, prompts.texts());
    prompts.clear();
    prompts.answerNext(ht::IDYES);
    dialog.printChequeAction->trigger();
    // Printing saves first, so the text at 0 is the question whether to save and the refusal comes
    // second. No report may follow.
    EXPECT_EQ(refused, prompts.texts().value(1));
    EXPECT_TRUE(reportCalls().empty());
    EXPECT_EQ(QStringLiteral("0"), count("payments"));
    EXPECT_EQ(kBo, dialog.employeeBox->GetData());

    prompts.clear();
    // Unchecking the box is the user's statement that the deductions are final, and the same pay
    // can then be saved.
    dialog.useDefaultsCheck->click();
    type(dialog.fedTaxesEdit, QStringLiteral("140"));
    dialog.saveButton->click();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
    const int payment = value(QStringLiteral("SELECT ID FROM payments")).toInt();
    // Deductions of zero post no line, which leaves three lines: 1000.00 - 140.00 = 860.00.
    EXPECT_EQ((QStringList{"55|1000.00|0|0|Salary", "41|-140.00|0|0|Federal Taxes", "10|-860.00|0|-1|Payroll Payment"}),
              lines(payment));
}

TEST_F(PayrollEntryDlgTest, ADeleteNotConfirmedOrOfANewEntryDeletesNothing)
{
    CPayrolEntryDlg& dialog = bosPay(kPayDay, QStringLiteral("501"));
    dialog.saveButton->click();
    const int payment = value(QStringLiteral("SELECT ID FROM payments")).toInt();
    answerOpenItem(payment);
    dialog.tools.openAction->trigger();
    // Answered No, the delete has to leave both the rows and the screen as they were.
    prompts.answerNext(ht::IDNO);
    dialog.tools.deleteAction->trigger();
    EXPECT_EQ(QStringLiteral("1"), count("payments"));
    EXPECT_EQ(kBo, dialog.employeeBox->GetData());
    EXPECT_GT(dialog.entryNumber(), 0);

    // A pay run never saved is only cleared.
    CPayrolEntryDlg& other = bosPay(kPayDay, QStringLiteral("502"));
    prompts.answerNext(ht::IDYES);
    other.tools.deleteAction->trigger();
    EXPECT_EQ(-1, other.employeeBox->currentIndex());
    // The one payment is that of the first pay. Deleting the unsaved one must not touch it,
    // although both are Bo's.
    EXPECT_EQ(QStringLiteral("1"), count("payments"));
    EXPECT_EQ(kBosLines, lines(payment));
}

// The editor stays on the company it opened on: picking another company in
// the frame while it is open changes neither the books the pay goes into nor
// the period it is checked against.
TEST_F(PayrollEntryDlgTest, APayGoesIntoTheBooksOfTheCompanyTheEditorOpenedOn)
{
    // Company 4 gets a bank account of its own, 60, so a pay that went into the wrong books would
    // show in both companyid and ChartID.
    sql(QStringLiteral("INSERT INTO companies (ID, Name, BankID, current_period) VALUES (4, 'South Books', 60, 0)"));
    sql(QStringLiteral("INSERT INTO chartofaccounts (ID, AccountNumber, Name, AccountType, IsActive, CompanyID) VALUES "
                       "(60, '1000', 'South Bank', 3, 1, 4)"));
    // Gives Bo bank details. His pay below has no cheque number and is therefore stored as
    // "Direct", with a row in direct_banking.
    sql(QStringLiteral("INSERT INTO bank_information (account_id, person_type, companyid, name, institution, branch, "
                       "account) VALUES (8, 3, 0, 'Bo Cole', '001', '00011', '1234567')"));
    // Changes the current company of the shared session, as the frame does. The assertion inside
    // leaves only the lambda, so a failure is recorded but the test goes on.
    const auto pickCompany = [this](int id) {
        COMPANY picked;
        picked.SetDB(&session);
        picked.ID = id;
        ASSERT_TRUE(picked.SetCurrentCompany());
    };

    CPayrolEntryDlg& dialog = bosPay(kPayDay);
    // The order is the point of the test: the editor opens on company 3, then the session moves to
    // company 4, then the pay is saved.
    pickCompany(4);
    dialog.saveButton->click();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
    const int payment = value(QStringLiteral("SELECT ID FROM payments")).toInt();
    ASSERT_GT(payment, 0);
    EXPECT_EQ((std::vector<QStringList>{{"3", "10", "Direct"}}),
              rows(QStringLiteral("SELECT companyid, ChartID, ItemNumber FROM payments")));
    // GROUP_CONCAT with DISTINCT gives "3" only when no row belongs to another company; a mixture
    // would read "3,4".
    EXPECT_EQ(QStringLiteral("3"), value(QStringLiteral("SELECT GROUP_CONCAT(DISTINCT company_id) FROM payroll_entry "
                                                        "WHERE employee_id = 8")));
    EXPECT_EQ(kBosLines, lines(payment));
    EXPECT_EQ(QStringLiteral("3"), value(QStringLiteral("SELECT GROUP_CONCAT(DISTINCT CompanyID) FROM expenseentry")));
    // The deposit carries the net pay with the sign of the bank line, and the company the editor
    // opened on.
    EXPECT_EQ((std::vector<QStringList>{{"-743.20", "3"}}),
              rows(QStringLiteral("SELECT amount, company_id FROM direct_banking")));

    // The other company's period is closed to March; the pay is checked against its own company's.
    sql(QStringLiteral("INSERT INTO accperiods (ID, CompanyID, Start, End, PeriodNo, active) VALUES (41, 4, "
                       "'2014-01-01', '2014-01-31', 1, 1)"));
    // Company 4 now stands in January 2014. A pay of 21 March checked against it would raise a
    // prompt, so the empty list of prompts shows that company 3 was used.
    sql(QStringLiteral("UPDATE companies SET current_period = 41 WHERE ID = 4"));
    // Back to company 3 before the next editor opens, since an editor takes its company from the
    // session at that moment.
    pickCompany(3);
    CPayrolEntryDlg& next = bosPay(kPayDay.addDays(7));
    pickCompany(4);
    next.saveButton->click();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(QStringLiteral("3"), value(QStringLiteral("SELECT GROUP_CONCAT(DISTINCT companyid) FROM payments")));
    EXPECT_EQ(QStringLiteral("2"), count("payments"));
}

// Pairs the account stored with the employee and the account the salary must be posted to. Both 0
// and -1 count as no account, and the company's wages account takes over.
struct AccountCase {
    const char* name;
    int employeeAccount;  // Ann's salary account
    int posted;           // the account of her Salary line
};

class PayrollEntryAccountTest : public PayrollEntryDlgTest, public ::testing::WithParamInterface<AccountCase> {};

TEST_P(PayrollEntryAccountTest, ASalaryLinePostsToTheEmployeesAccountOrTheCompanys)
{
    sql(QStringLiteral("UPDATE employees SET salary = 500, salary_acct = %1 WHERE ID = 7").arg(GetParam().employeeAccount));
    CPayrolEntryDlg& dialog = openEditor();
    dialog.dateEdit->setDate(kPayDay);
    chooseEmployee(dialog, kAnn);
    // Switches the calculator off, so there are no deductions and the salary goes out whole: two
    // lines, 500.00 and -500.00.
    dialog.useDefaultsCheck->click();
    dialog.saveButton->click();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
    const int payment = value(QStringLiteral("SELECT ID FROM payments")).toInt();
    EXPECT_EQ((QStringList{QStringLiteral("%1|500.00|0|0|Salary").arg(GetParam().posted),
                           QStringLiteral("10|-500.00|0|-1|Payroll Payment")}),
              lines(payment));
}

INSTANTIATE_TEST_SUITE_P(Accounts, PayrollEntryAccountTest,
                         ::testing::Values(AccountCase{"none", 0, payrolltest::kWages},
                                           // An account list left empty: the default too.
                                           AccountCase{"leftEmpty", -1, payrolltest::kWages},
                                           AccountCase{"own", payrolltest::kOfficeWages, payrolltest::kOfficeWages}),
                         [](const ::testing::TestParamInfo<AccountCase>& named) {
                             // GoogleTest builds the test name from this text and accepts only
                             // letters, digits and underscores, hence the run-together case names.
                             return std::string(named.param.name);
                         });

// One pay date with the rights and the answer that go with it. An empty told means that nothing
// may be asked or told; otherwise it is compared with the start of the last text shown.
struct DateCase {
    const char* name;
    const char* payDay;
    int right;        // the right the case grants, or 0
    int answer;       // to the question, when one is asked
    bool saved;
    const char* told;  // the first line of what is told or asked
};

class PayrollEntryDateTest : public PayrollEntryDlgTest, public ::testing::WithParamInterface<DateCase> {};

// The current period is March 2014, in a year that started in January.
TEST_P(PayrollEntryDateTest, ADateOutsideThePeriodOrYearNeedsItsRight)
{
    // Period 1 supplies the start of the year, 1 January 2014, and period 33 is made the current
    // one. A date in February is thus before the period but still within the year.
    sql(QStringLiteral("INSERT INTO accperiods (ID, CompanyID, Start, End, PeriodNo, active) VALUES (31, 3, "
                       "'2014-01-01', '2014-01-31', 1, 1), (33, 3, '2014-03-01', '2014-03-31', 3, 1)"));
    sql(QStringLiteral("UPDATE companies SET current_period = 33 WHERE ID = 3"));
    const DateCase& c = GetParam();
    if (c.right)
        session.rights[size_t(c.right)] = 1;
    // The year's question comes after the period's.
    if (c.right == 55)
        session.rights[56] = 1;
    CPayrolEntryDlg& dialog = bosPay(QDate::fromString(QString::fromLatin1(c.payDay), Qt::ISODate));
    prompts.clear();
    // A date before the year raises two questions, the period's and then the year's, so the answer
    // is queued twice.
    for (int n = 0; n < 2; ++n)
        prompts.answerNext(c.answer);
    dialog.saveButton->click();
    // Looks at the first character: an empty string means that the save has to go through in
    // silence.
    if (*c.told) {
        ASSERT_FALSE(prompts.texts().isEmpty());
        // The last text is the one compared, because a date before the year is first asked about
        // its period.
        EXPECT_TRUE(prompts.texts().back().startsWith(QString::fromUtf8(c.told)))
            << prompts.texts().join(QLatin1Char('\n')).toStdString();
    } else {
        EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(c.saved ? "1" : "0", count("payments").toStdString());
    // A refused save keeps the pay as typed.
    if (!c.saved) {
        EXPECT_EQ(kBo, dialog.employeeBox->GetData());
        EXPECT_EQ(QStringLiteral("140.00"), dialog.fedTaxesEdit->text());
    }
}

// The cases tie each right to one limit: 56 lets a date before the period be asked about, 71 a
// date after it, and 55 a date before the year. 14 April is refused with 56 alone. 13 December
// 2013 is before the period as well as before the year, so it needs 56 and 55 together.
INSTANTIATE_TEST_SUITE_P(
    Rights, PayrollEntryDateTest,
    ::testing::Values(
        DateCase{"beforeThePeriodRefused", "2014-02-14", 0, ht::IDYES, false,
                 "This transaction is outside of the current accounting period.\nThe current accounting period is from "
                 "March 01, 2014 to March 31, 2014."},
        DateCase{"beforeThePeriodAsked", "2014-02-14", 56, ht::IDYES, true,
                 "This transaction is outside of the current accounting period.\nThe current accounting period is from "
                 "March 01, 2014 to March 31, 2014.\nAre you sure you would like to post this transaction?"},
        DateCase{"beforeThePeriodDeclined", "2014-02-14", 56, ht::IDNO, false,
                 "This transaction is outside of the current accounting period."},
        DateCase{"afterThePeriodRefused", "2014-04-14", 0, ht::IDYES, false,
                 "This transaction is outside of the current accounting period."},
        DateCase{"afterThePeriodRefusedWithTheEarlierRight", "2014-04-14", 56, ht::IDYES, false,
                 "This transaction is outside of the current accounting period."},
        DateCase{"afterThePeriodAsked", "2014-04-14", 71, ht::IDYES, true,
                 "This transaction is outside of the current accounting period."},
        DateCase{"beforeTheYearRefused", "2013-12-13", 56, ht::IDYES, false,
                 "The selected date is from a previous accounting year. The current accounting year started on "},
        DateCase{"beforeTheYearAsked", "2013-12-13", 55, ht::IDYES, true,
                 "The selected date is from a previous accounting year. The current accounting year started on "},
        DateCase{"inThePeriod", "2014-03-14", 0, ht::IDYES, true, ""}),
    [](const ::testing::TestParamInfo<DateCase>& named) { return std::string(named.param.name); });

TEST_F(PayrollEntryDlgTest, TheSavePromptClearsOnlyWhatWasSavedOrLetGo)
{
    bosPay(kPayDay, QStringLiteral("501")).saveButton->click();
    ASSERT_EQ(QStringLiteral("1"), count("payments"));

    // The same cheque number again: Yes tries to save, is told, and keeps the pay as typed.
    CPayrolEntryDlg& dialog = bosPay(kPayDay, QStringLiteral("501"));
    // A salary other than the saved 1000.00, so that the checks below can tell the typed pay from
    // a reloaded one.
    type(dialog.salaryEdit, QStringLiteral("1200"));
    // Waits until the deductions belong to the new salary, so that the save gets as far as the
    // check of the cheque number.
    ASSERT_TRUE(calculated(dialog));
    prompts.clear();
    prompts.answerNext(ht::IDYES);
    // The new action must clear the editor only after a save that succeeded. Here the save is
    // refused, so the pay has to remain.
    dialog.tools.newAction->trigger();
    EXPECT_EQ((QStringList{QStringLiteral("Would you like to save the current payroll entry?"),
                           QStringLiteral("A cheque from the chosen account already exists with the specified number. "
                                          "Please try again.")}),
              prompts.texts());
    EXPECT_EQ(QStringLiteral("Save?"), prompts.shown().front().caption);
    EXPECT_EQ(QStringLiteral("1"), count("payments"));
    EXPECT_EQ(kBo, dialog.employeeBox->GetData());
    EXPECT_EQ(QStringLiteral("1200.00"), dialog.salaryEdit->text());
    EXPECT_EQ(QStringLiteral("501"), dialog.chequeEdit->text());

    // Cancel changes nothing; closing is refused the same way.
    prompts.clear();
    prompts.answerNext(ht::IDCANCEL);
    dialog.tools.newAction->trigger();
    EXPECT_EQ(kBo, dialog.employeeBox->GetData());
    // Each question uses up one answer, so Close needs a Cancel of its own.
    prompts.answerNext(ht::IDCANCEL);
    dialog.closeButton->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(QStringLiteral("1200.00"), dialog.salaryEdit->text());
    // So is Enter, which the window takes as OK.
    if (QWidget* focused = QApplication::focusWidget())
        focused->clearFocus();
    // The focus was taken off any field above, so the key goes to the window and is not handled as
    // typing.
    prompts.clear();
    prompts.answerNext(ht::IDCANCEL);
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_EQ(QStringList{QStringLiteral("Would you like to save the current payroll entry?")}, prompts.texts());
    EXPECT_TRUE(dialog.isVisible());

    // Another number, and Yes saves it and clears the editor.
    dialog.chequeEdit->setText(QStringLiteral("502"));
    prompts.clear();
    prompts.answerNext(ht::IDYES);
    dialog.tools.newAction->trigger();
    // Only the question this time: number 502 is free, the save succeeds without a word, and the
    // editor is cleared.
    EXPECT_EQ(QStringList{QStringLiteral("Would you like to save the current payroll entry?")}, prompts.texts());
    EXPECT_EQ(QStringLiteral("2"), count("payments"));
    EXPECT_EQ(-1, dialog.employeeBox->currentIndex());
    EXPECT_TRUE(dialog.chequeEdit->text().isEmpty());

    // No lets the pay go; with nothing chosen Close asks nothing.
    chooseEmployee(dialog, kAnn);
    prompts.clear();
    prompts.answerNext(ht::IDNO);
    dialog.tools.newAction->trigger();
    EXPECT_EQ(-1, dialog.employeeBox->currentIndex());
    // Still two payments: answering No dropped Ann's pay without storing it.
    EXPECT_EQ(QStringLiteral("2"), count("payments"));
    prompts.clear();
    // No employee is chosen, so there is nothing to lose and the window closes without a question.
    dialog.closeButton->click();
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(PayrollEntryDlgTest, ChoosingAnotherEmployeeAsksAboutThePayOnScreenFirst)
{
    bosPay(kPayDay, QStringLiteral("501")).saveButton->click();
    const int payment = value(QStringLiteral("SELECT ID FROM payments")).toInt();
    // Bo's vacation bank, 6 hours and 90.00, differs from Ann's 16 and 300.00, so figures left
    // over from the other employee would be noticed.
    sql(QStringLiteral("UPDATE employees SET vacation_hours = 6, vacation_pay = 90 WHERE ID = %1").arg(kBo));
    CPayrolEntryDlg& dialog = openEditor(payment);
    ASSERT_EQ(kBo, dialog.employeeBox->GetData());
    ASSERT_GT(dialog.entryNumber(), 0);
    // A loaded pay run shows its employee's vacation bank.
    EXPECT_EQ(QStringLiteral("6.00"), dialog.hoursAvailableEdit->text());
    EXPECT_EQ(QStringLiteral("90.00"), dialog.payAvailableEdit->text());
    prompts.clear();
    prompts.answerNext(ht::IDNO);
    // The question comes before the switch. With No, the stored run is left alone and a new one
    // starts for Ann.
    chooseEmployee(dialog, kAnn);
    EXPECT_EQ(QStringList{QStringLiteral("Would you like to save the current payroll entry?")}, prompts.texts());
    EXPECT_EQ(kAnn, dialog.employeeBox->GetData());
    // Zero again: had the number of Bo's run stayed, saving Ann's pay would go over his.
    EXPECT_EQ(0, dialog.entryNumber());
    EXPECT_EQ(kAnn, dialog.entry().ID);
    EXPECT_TRUE(dialog.chequeEdit->text().isEmpty());
    // Bo's stored run had opened with the box unchecked; a new pay has to start with the
    // calculator on.
    EXPECT_TRUE(dialog.useDefaultsCheck->isChecked());
    EXPECT_EQ(QStringLiteral("16.00"), dialog.hoursAvailableEdit->text());

    // Cancelled, the pay on screen and its employee stay.
    prompts.answerNext(ht::IDCANCEL);
    chooseEmployee(dialog, kBo);
    // The box had already moved to Bo when the question was asked, so Cancel has to put it back.
    // The box and the entry behind it must agree.
    EXPECT_EQ(kAnn, dialog.employeeBox->GetData());
    EXPECT_EQ(kAnn, dialog.entry().ID);

    // Bo's pay run opened from Ann's pay: Bo's bank, not hers.
    prompts.answerNext(ht::IDNO);
    // Two answers are waiting by now: No for Ann's unsaved pay, then Bo's payment as the item
    // chosen to open.
    answerOpenItem(payment);
    dialog.tools.openAction->trigger();
    ASSERT_EQ(kBo, dialog.employeeBox->GetData());
    EXPECT_EQ(QStringLiteral("6.00"), dialog.hoursAvailableEdit->text());
    EXPECT_EQ(QStringLiteral("90.00"), dialog.payAvailableEdit->text());
}

// One way for the calculator to fail: an environment variable that tells the test calculator what
// to do, or null for no calculator at all. The told text is a part of the expected message.
struct CalculatorFailure {
    const char* name;
    const char* variable;
    const char* value;
    const char* told;
};

class PayrollEntryCalculatorTest : public PayrollEntryDlgTest,
                                   public ::testing::WithParamInterface<CalculatorFailure> {};

TEST_P(PayrollEntryCalculatorTest, ACalculatorThatGivesNoTaxesIsToldAndChangesNone)
{
    // Starts from a calculation that worked, so there are real deductions on screen that a failure
    // could wrongly clear.
    CPayrolEntryDlg& dialog = bosPay(kPayDay);
    ASSERT_EQ(QStringLiteral("140.00"), dialog.fedTaxesEdit->text());
    ASSERT_TRUE(prompts.texts().isEmpty());
    // Filled only when the case has a variable. It lives until the end of the test, so the
    // variable is still set when the calculator starts, and it is built in place because the scope
    // cannot be copied.
    std::optional<payrolltest::EnvironmentScope> failure;
    if (GetParam().variable)
        failure.emplace(GetParam().variable, QByteArray(GetParam().value));
    else
        qputenv(payroll::kTestCalculatorFolder, (settings.folder() + QStringLiteral("/nowhere")).toLocal8Bit());
    type(dialog.salaryEdit, QStringLiteral("2000"));
    // The failed run still has to end, or the editor would wait for it without limit.
    ASSERT_TRUE(calculated(dialog));
    ASSERT_EQ(1, prompts.texts().size());
    EXPECT_TRUE(prompts.texts().front().contains(QString::fromUtf8(GetParam().told)))
        << prompts.texts().front().toStdString();
    // The gross follows the new salary, since the editor adds it up itself. The deductions and the
    // net keep the amounts calculated for 1000.00.
    EXPECT_EQ(QStringLiteral("2000.00"), dialog.grossEdit->text());
    for (const auto& [edit, amount] : {std::pair<QLineEdit*, const char*>{dialog.fedTaxesEdit, "140.00"},
                                       {dialog.provTaxesEdit, "45.00"},
                                       {dialog.eiEdit, "16.30"},
                                       {dialog.cppEdit, "55.50"},
                                       {dialog.netEdit, "743.20"}})
        EXPECT_EQ(QString::fromLatin1(amount), edit->text());
}

// The value 3 of the failing case is the exit code the message has to report. The missing case
// sets no variable and points the calculator folder to a path that does not exist.
INSTANTIATE_TEST_SUITE_P(
    Modes, PayrollEntryCalculatorTest,
    ::testing::Values(CalculatorFailure{"missing", nullptr, nullptr, "could not be started"},
                      CalculatorFailure{"failing", "CDNPAYROLL_STANDIN_FAIL", "3", "failed (exit code 3)"},
                      CalculatorFailure{"silent", "CDNPAYROLL_STANDIN_SILENT", "1", "printed nothing"}),
    [](const ::testing::TestParamInfo<CalculatorFailure>& named) { return std::string(named.param.name); });

TEST_F(PayrollEntryDlgTest, APaySplitOverPropertiesIsPostedByProperty)
{
    sql(QStringLiteral("INSERT INTO buildings (ID, Name, companyid, InDatabase) VALUES (3, 'Elm Court', 3, 1), (7, "
                       "'Pine Hall', 3, 1)"));
    CPayrolEntryDlg& dialog = bosPay(kPayDay, QStringLiteral("501"));
    // Cancelled, the split stays empty.
    dialog.splitButton->click();
    ASSERT_FALSE(accountingCalls().empty());
    EXPECT_EQ(QStringLiteral("SplitItem"), accountingCalls().back().function);
    EXPECT_EQ(payrolltest::kCompany, accountingCalls().back().recordId);
    // A pay without a split is sent as the single pair 0=0.
    EXPECT_EQ(QStringList{QStringLiteral("0=0")}, accountingCalls().back().texts);
    EXPECT_TRUE(dialog.split().empty());

    // A split across units is no split of a pay.
    const std::map<int, double> units{{0, 1.0}, {81, 100.0}};
    answerSplit(&units);
    dialog.splitButton->click();
    // The refused answer must leave the split as it was, which is empty here.
    EXPECT_TRUE(dialog.split().empty());
    EXPECT_EQ(QStringList{QStringLiteral("A pay can be split across properties only. The split was not changed.")},
              prompts.texts());

    // Key 0 is not a property but the kind of split: 1 in the answer above was refused, 0 is
    // accepted. It is dropped from what the editor keeps.
    const std::map<int, double> properties{{0, 0.0}, {3, 60.0}, {7, 40.0}};
    answerSplit(&properties);
    dialog.splitButton->click();
    EXPECT_EQ((std::map<int, double>{{3, 60.0}, {7, 40.0}}), dialog.split());
    dialog.saveButton->click();
    const int payment = value(QStringLiteral("SELECT ID FROM payments")).toInt();
    // The payroll_id column holds the id of the payment, not that of the payroll entry.
    EXPECT_EQ((std::vector<QStringList>{{"3", "60.00"}, {"7", "40.00"}}),
              rows(QStringLiteral("SELECT buildingid, percent FROM payroll_split WHERE payroll_id = %1 ORDER BY "
                                  "buildingid")
                       .arg(payment)));
    // Each line of the pay is divided by the split: 60 % of 1000.00 is 600.00, 60 % of 140.00 is
    // 84.00, and so on to 60 % of 743.20, 445.92. The shares of one property balance among
    // themselves.
    EXPECT_EQ(QStringLiteral("600.00|-84.00|-27.00|-9.78|-33.30|-445.92"),
              rows(QStringLiteral("SELECT GROUP_CONCAT(amount ORDER BY ID SEPARATOR '|') FROM expenseentry WHERE "
                                  "recordid = %1 AND buildingid = 3")
                       .arg(payment))
                  .front()
                  .front());
    // Over both properties the lines still have to add up to zero, so the division has lost or
    // gained no cent.
    EXPECT_EQ(QStringLiteral("0.00"),
              value(QStringLiteral("SELECT CAST(SUM(amount) AS DECIMAL(12,2)) FROM expenseentry WHERE recordid = %1").arg(payment)));

    // The next pay of Bo's starts from the split of his latest.
    CPayrolEntryDlg& next = bosPay(kPayDay.addDays(7), QStringLiteral("502"));
    answerSplit(nullptr);
    next.splitButton->click();
    // The call shows what the editor offered for changing: the kind first, then the 60 and 40 of
    // the earlier pay.
    EXPECT_EQ((QStringList{QStringLiteral("0=0"), QStringLiteral("3=60"), QStringLiteral("7=40")}),
              accountingCalls().back().texts);
    // Cancelled, the split taken over from the earlier pay stays in force.
    EXPECT_EQ((std::map<int, double>{{3, 60.0}, {7, 40.0}}), next.split());
}

TEST_F(PayrollEntryDlgTest, HolidayTakenIsSavedOnlyWhenItsBoxIsChecked)
{
    CPayrolEntryDlg& dialog = openEditor();
    dialog.dateEdit->setDate(kPayDay);
    chooseEmployee(dialog, kAnn);
    // No calculator here: the test is about the vacation bank, and the deductions stay empty.
    dialog.useDefaultsCheck->click();
    type(dialog.regHoursEdit, QStringLiteral("40"));
    dialog.holidayHoursCheck->click();
    EXPECT_TRUE(dialog.vacationHoursEdit->isEnabled());
    type(dialog.vacationHoursEdit, QStringLiteral("8"));
    dialog.holidayPayCheck->click();
    type(dialog.vacationPayEdit, QStringLiteral("50"));
    // Unchecks the box after 50 was typed. The amount may remain in the field but must not be
    // saved, so the row below holds 0.00.
    dialog.holidayPayCheck->click();
    EXPECT_FALSE(dialog.vacationPayEdit->isEnabled());
    // Printing saves first and leaves the pay run on screen; printing again
    // saves it again, and the bank moves only once.
    for (int print = 0; print < 2; ++print) {
        // One answer for each round, because the question about saving comes with every print. If
        // the second save moved the bank again, it would end at 9.28 - 8 + 1.28 = 2.56 hours.
        prompts.answerNext(ht::IDYES);
        dialog.printChequeAction->trigger();
    }
    EXPECT_EQ(2u, reportCalls().size());
    // The condition on payment_id leaves out Ann's earlier runs from the fixture. One row for two
    // prints shows that the second save replaced the first.
    EXPECT_EQ((std::vector<QStringList>{{"8.00", "0.00"}}),
              rows(QStringLiteral("SELECT vacation_hours, vacation_pay FROM payroll_entry WHERE employee_id = 7 AND "
                                  "payment_id > 0")));
    // The bank: 16.00 less the 8 taken plus 4 % of the 32 worked; 300.00 plus 4 % of 640.00.
    EXPECT_EQ((std::vector<QStringList>{{"9.28", "325.60"}}),
              rows(QStringLiteral("SELECT vacation_hours, vacation_pay FROM employees WHERE ID = 7")));
}

TEST_F(PayrollEntryDlgTest, APaymentWithoutAPayRunIsToldAndANewEntryStarts)
{
    // An ordinary rent payment of the same company, with no payroll entry that refers to it.
    sql(QStringLiteral("INSERT INTO payments (ID, companyid, Name, Memo, `Date`, ChartID, payment_type) VALUES (99, 3, "
                       "'Acme', 'Rent', '2014-03-14', 10, 1)"));
    CPayrolEntryDlg& dialog = openEditor(99);
    ASSERT_EQ(1, prompts.texts().size());
    EXPECT_EQ(payroll::noPayrollEntryMessage(), prompts.texts().front());
    // The editor does not take over anything of the rent payment: no entry number and no employee,
    // so a later save cannot overwrite it.
    EXPECT_EQ(0, dialog.entryNumber());
    EXPECT_EQ(-1, dialog.employeeBox->currentIndex());
}

}  // namespace
