/*
 * Pays one employee through the payroll entry editor and checks the amounts shown, the accounting
 * lines and the stored entry. The first step prepares what the editor needs: a calculator in a
 * temporary folder, named to the program by an environment variable, and the accounts, bank and
 * employee as database rows. The later steps open the editor, wait for the calculation, save, and
 * read the pay run back by its cheque number. They depend on that order, and a step returning
 * false is called again until its window or result is there.
 */
#include "tests/system/payroll_entry_steps.h"

#include "controls/parsed_edit.h"
#include "core/accounting/lookups.h"
#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"
#include "modules/Payroll/calculator_command.h"
#include "modules/Payroll/editor/payrol_entry_dlg.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

namespace systest {

// The first step's function holds the temporary folder, which is deleted with its last owner, so
// the list of steps has to outlive the last use of the calculator.
std::vector<Step> payrollEntrySteps(QWidget* mainWindow)
{
    // The payroll calculator, for as long as the program runs: in a folder the
    // tests name, as the stand-in must never lie in the program folder.
    auto calculators = std::make_shared<QTemporaryDir>();
    return {
        {QStringLiteral("an employee is on the payroll and the calculator in its folder"),
         [calculators] {
             DBPERM* db = session();
             const int company = db ? GetCurrentCompany(db) : -1;
             // A company ID below 1 means there is none to work with, and the case of no session
             // is folded into it as -1.
             if (company < 1 || !calculators->isValid()) {
                 fail(QStringLiteral("no accounting company to pay from, or no folder for the calculator"));
                 return true;
             }
             // QFile::copy does not overwrite: it fails when the target exists as well as when the
             // source is missing. The new temporary folder starts empty.
             if (!QFile::copy(QStringLiteral(HT_CALCULATOR_STANDIN),
                              QDir(calculators->path()).filePath(QStringLiteral("cdnpayroll")))) {
                 fail(QStringLiteral("the calculator could not be put in its folder"));
                 return true;
             }
             // Set once the copy is in place and before the editor is opened, so that the
             // calculation finds the folder.
             qputenv(payroll::kTestCalculatorFolder, calculators->path().toLocal8Bit());
             // The employee screens come later; the rows are made as they would make them: her pay posts to
             // accounts of her own, paid from the company's bank.
             db->PerformQuickQuery(ht::sql("INSERT INTO chartofaccounts (AccountNumber, Name, AccountType, IsActive, "
                                           "CompanyID) VALUES ('5450', 'Office Wages', 7, 1, ?), ('2350', 'Office "
                                           "Withholdings', 13, 1, ?)",
                                           company, company));
             // The bank is set just where the company has none yet, so one chosen earlier stays.
             // Account 1000 must exist in this company, otherwise the check below reports it.
             db->PerformQuickQuery(ht::sql("UPDATE companies SET BankID = (SELECT ID FROM chartofaccounts WHERE "
                                           "AccountNumber = '1000' AND CompanyID = ?) WHERE ID = ? AND BankID <= 0",
                                           company, company));
             // The wages account w and the withholdings account d are joined to give one employee
             // row; d serves for federal, provincial, EI and CPP alike. If either account is
             // missing the join is empty and no employee is inserted, without an error.
             db->PerformQuickQuery(ht::sql(
                 "INSERT INTO employees (first_name, name, address1, city, province, postal, companyid, active, "
                 "frequency, fed_code, prov_code, salary, pay_period, salary_acct, fed_acct, prov_acct, ei_acct, "
                 "cpp_acct) SELECT 'Lee', 'Park', '8 Oak St', 'Kingston', 1, 'K7L3C3', ?, 1, 0, 1, 1, 1000, 52, w.ID, "
                 "d.ID, d.ID, d.ID, d.ID FROM chartofaccounts w, chartofaccounts d WHERE w.AccountNumber = '5450' AND "
                 "w.CompanyID = ? AND d.AccountNumber = '2350' AND d.CompanyID = ?",
                 company, company, company));
             // The results of the statements above are not looked at, so the rows themselves are
             // checked here, including that the account columns were filled.
             if (value(ht::sql("SELECT COUNT(*) FROM companies WHERE ID = ? AND BankID > 0", company))
                     != QLatin1String("1")
                 || value(QStringLiteral("SELECT COUNT(*) FROM employees WHERE name = 'Park' AND salary_acct > 0 AND "
                                         "cpp_acct > 0"))
                        != QLatin1String("1"))
                 fail(QStringLiteral("the company's bank or the employee with her accounts were not set up"));
             return true;
         }},
        {QStringLiteral("Payroll Entry opens from the ribbon"),
         [mainWindow, asked = std::make_shared<bool>(false)] {
             if (!*asked) {
                 *asked = true;
                 expectDialog("CPayrolEntryDlg");
                 pressRibbonButton(mainWindow, QStringLiteral("Payroll Entry"));
             }
             return visibleWidget("CPayrolEntryDlg") != nullptr;
         }},
        {QStringLiteral("the employee is chosen and the calculator computes her taxes"),
         [chosen = std::make_shared<bool>(false)] {
             auto* dialog = visible<CPayrolEntryDlg>("CPayrolEntryDlg");
             if (!dialog)
                 return true;
             // The employee is picked on the first call only. Picking again while the calculation
             // is pending could start it over.
             if (!*chosen) {
                 *chosen = true;
                 if (!pickContaining(dialog->employeeBox, QStringLiteral("Park")))
                     return true;
             }
             if (dialog->calculationPending())
                 return false;
             // The stand-in's flat rates on a weekly 1000.00, by hand: federal 15 % less 10.00, provincial 5 %
             // less 5.00, EI 1.63 %, CPP 5.95 % above 67.31; the cheque what is left.
             const QStringList shown{dialog->fedTaxesEdit->text(), dialog->provTaxesEdit->text(),
                                     dialog->eiEdit->text(), dialog->cppEdit->text(), dialog->netEdit->text()};
             // Worked through: 150 - 10 = 140.00, 50 - 5 = 45.00, 16.30, and 932.69 x 0.0595 =
             // 55.495, rounded to 55.50. These come to 256.80, and 1000.00 less that leaves
             // 743.20.
             if (shown != QStringList{"140.00", "45.00", "16.30", "55.50", "743.20"})
                 fail(QStringLiteral("the pay shows taxes and net %1").arg(shown.join(QStringLiteral(", "))));
             // The next step finds the payment by this cheque number.
             dialog->chequeEdit->setText(QStringLiteral("P-1"));
             screenshot(dialog, QStringLiteral("payroll_entry_in_program"));
             dialog->saveButton->click();
             return true;
         }},
        {QStringLiteral("the pay run is in the database, and the editor closes"),
         [] {
             auto* dialog = visible<CPayrolEntryDlg>("CPayrolEntryDlg");
             const QString payment = value(QStringLiteral("SELECT ID FROM payments WHERE ItemNumber = 'P-1'"));
             if (payment.isEmpty()) {
                 fail(QStringLiteral("the pay run was not saved"));
             } else {
                 const QString lines = value(ht::sql("SELECT CONCAT(COUNT(*), '|', FORMAT(SUM(Amount), 2), '|', "
                                                     "FORMAT(MIN(Amount), 2)) FROM expenseentry WHERE recordtype = 9 "
                                                     "AND recordid = ?",
                                                     payment.toInt()));
                 // Six lines that balance: wages of 1000.00 against 140.00, 45.00, 16.30, 55.50
                 // and the cheque of 743.20. The cheque is the largest credit, so it is the
                 // minimum.
                 if (lines != QLatin1String("6|0.00|-743.20"))
                     fail(QStringLiteral("the pay run's lines are \"%1\"").arg(lines));
                 if (value(ht::sql("SELECT CONCAT(fed_taxes, '|', cpp) FROM payroll_entry WHERE payment_id = ?",
                                   payment.toInt()))
                     != QLatin1String("140.00|55.50"))
                     fail(QStringLiteral("the pay run's entry does not hold its taxes"));
             }
             // The editor is closed whether or not the payment was found, so that a failed save
             // does not leave it open for the last step to wait on.
             if (dialog) {
                 // An index of -1 means that no employee is selected, which is how a fresh entry
                 // looks.
                 if (dialog->employeeBox->currentIndex() >= 0)
                     fail(QStringLiteral("the editor does not start a new entry after the save"));
                 dialog->closeButton->click();
             }
             return true;
         }},
        {QStringLiteral("Payroll Entry closes"), [] { return visibleWidget("CPayrolEntryDlg") == nullptr; }},
    };
}

}  // namespace systest
