/*
 * Seeds accounts, an employee and a vendor through SQL, posts one pay run by calling the posting
 * code directly, and then works the remittance dialog on screen. The steps depend on their order:
 * the dialog's totals come from the amounts posted first, and the vendor picked there is the row
 * inserted first. Results are checked as text read back from expenseentry, so the two decimals
 * matter. A step returns false while it cannot go on yet and true when it is over, also after a
 * failure was reported.
 */
#include "tests/system/payroll_steps.h"

#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"
#include "modules/Payroll/payroll_posting.h"
#include "modules/Payroll/remittance/revenue_canada_dlg.h"

#include <QDate>
#include <QLineEdit>
#include <QPushButton>

namespace systest {

namespace cam_steps {
// Clicks a ribbon button whose modal dialog must not hold the script.
Step opensModal(QWidget* mainWindow, const QString& text, const char* className);
}  // namespace cam_steps

namespace {

// A new account of the current company; its id.
int addAccount(DBPERM& db, int company, const QString& number, const QString& name, int type)
{
    db.PerformQuickQuery(ht::sql("INSERT INTO chartofaccounts (AccountNumber, Name, AccountType, IsActive, CompanyID) "
                                 "VALUES (?, ?, ?, 1, ?)",
                                 number, name, type, company));
    // The id is looked up by number and company, so the number must not be in use in that company
    // already; otherwise the row found need not be the one just inserted.
    return value(ht::sql("SELECT ID FROM chartofaccounts WHERE AccountNumber = ? AND CompanyID = ?", number, company))
        .toInt();
}

}  // namespace

// The window is needed only for the ribbon click. The dialog is searched for without a parent
// window, in the second step as in the last.
std::vector<Step> payrollSteps(QWidget* mainWindow)
{
    return {
        {QStringLiteral("a pay run is posted for an employee"),
         [] {
             // Checked before anything is inserted, so a step left with false here has made no
             // rows that a second run would double.
             DBPERM* db = session();
             if (!db)
                 return false;
             // The employee and account screens come later; their rows are made as they would make them.
             const int company = db->options.value(QStringLiteral("AccountingCompany")).toInt();
             // The accounts are made for the company the session works in, the same one that later
             // goes into the employee, the vendor and the pay run.
             const int bank = addAccount(*db, company, QStringLiteral("1060"), QStringLiteral("Payroll Bank"), 3);
             const int wages = addAccount(*db, company, QStringLiteral("5400"), QStringLiteral("Wages"), 7);
             const int federal = addAccount(*db, company, QStringLiteral("2310"), QStringLiteral("Federal Tax"), 1);
             const int provincial = addAccount(*db, company, QStringLiteral("2320"), QStringLiteral("Provincial Tax"), 1);
             const int ei = addAccount(*db, company, QStringLiteral("2330"), QStringLiteral("EI Payable"), 1);
             const int cpp = addAccount(*db, company, QStringLiteral("2340"), QStringLiteral("CPP Payable"), 1);
             const int eiExpense = addAccount(*db, company, QStringLiteral("5410"), QStringLiteral("EI Expense"), 7);
             const int cppExpense = addAccount(*db, company, QStringLiteral("5420"), QStringLiteral("CPP Expense"), 7);
             // The posting call below is handed only the bank account. The other seven ids are
             // stored in the company's row, and this must happen before the pay run is posted.
             db->PerformQuickQuery(ht::sql("UPDATE companies SET salary = ?, fed_taxes = ?, prov_taxes = ?, ei = ?, cpp "
                                           "= ?, ei_expense = ?, cpp_expense = ? WHERE ID = ?",
                                           wages, federal, provincial, ei, cpp, eiExpense, cppExpense, company));
             db->PerformQuickQuery(ht::sql("INSERT INTO employees (name, first_name, companyid, active, province) "
                                           "VALUES ('Tran', 'Lee', ?, 1, 1)",
                                           company));
             db->PerformQuickQuery(ht::sql("INSERT INTO vendors (Name, cheque_name, Address, City, CompanyID, "
                                           "IsActive) VALUES ('Canada Revenue Agency', 'Canada Revenue Agency', '875 "
                                           "Heron Rd', 'Ottawa', ?, 1)",
                                           company));
             CPayrollEntry entry;
             entry.SetDB(db);
             // The id put here is the employee's, not a payment's. GetItem runs before the
             // company, dates and amounts are set, so loading cannot replace the values this test
             // relies on.
             entry.PutID(value(QStringLiteral("SELECT ID FROM employees WHERE name = 'Tran'")).toInt());
             CDBItem::GetItem(&entry);
             entry.companyid = company;
             entry.payment_date = COleDateTime::fromDate(QDate::currentDate());
             entry.end_date = entry.payment_date;
             // The pay is 1000 less 100, 50, 20 and 40, which leaves 790 for the employee.
             // Changing any of these amounts also changes the totals expected from the remittance.
             entry.salary = 1000;
             entry.fed_taxes = 100;
             entry.prov_taxes = 50;
             entry.ei = 20;
             entry.cpp = 40;
             CPayrollEntry snapshot;
             int number = 0;
             const payroll::PostingResult posted =
                 payroll::PayrollPosting(*db).WritePayrollEntry(entry, &snapshot, QStringLiteral("PR-1"), bank, number,
                                                                nullptr);
             // The payment_id is read only after posting succeeded, to find the run's own lines.
             // The net pay leaves the bank, hence the minus sign: -(1000 - 100 - 50 - 20 - 40) =
             // -790.00. With no matching line the SUM is NULL, which fails the comparison too.
             if (!posted.ok())
                 fail(QStringLiteral("the pay run was not posted: ") + posted.message);
             else if (value(ht::sql("SELECT SUM(amount) FROM expenseentry WHERE recordtype = 9 AND recordid = ? AND "
                                    "recordid2 = -1",
                                    entry.payment_id))
                      != QLatin1String("-790.00"))
                 fail(QStringLiteral("the pay run's payment line is not -790.00"));
             return true;
         }},
        cam_steps::opensModal(mainWindow, QStringLiteral("Payroll Remittance"), "CRevenueCanadaDlg"),
        {QStringLiteral("the remittance shows the pay run's withholdings and saves the invoice"),
         [] {
             auto* dialog = visible<CRevenueCanadaDlg>("CRevenueCanadaDlg");
             if (!dialog)
                 return true;
             // 100.00 federal, 50.00 provincial, 20.00 EI and 1.4 times it, 40.00 CPP twice.
             if (dialog->totalOwedEdit->text() != QLatin1String("278.00")
                 || dialog->totalEiEdit->text() != QLatin1String("48.00"))
                 fail(QStringLiteral("the remittance owes %1 with a total EI of %2")
                          .arg(dialog->totalOwedEdit->text(), dialog->totalEiEdit->text()));
             // The name must match the vendor inserted by the first step. Without a vendor the
             // step ends here and nothing is saved.
             if (!pick(dialog->vendorBox, QStringLiteral("Canada Revenue Agency")))
                 return true;
             // This number is the key by which the query below finds the invoice again, so the two
             // must stay the same.
             dialog->numberEdit->setText(QStringLiteral("PR-REMIT-1"));
             screenshot(dialog, QStringLiteral("revenue_canada_in_program"));
             dialog->saveCloseButton->click();
             // The click has run the save by the time this query is sent. The join takes the
             // invoice's id from its number and sums its line with RecordID2 -1, which carries the
             // whole amount owed as a negative: -278.00.
             if (value(QStringLiteral("SELECT SUM(e.Amount) FROM invoices i, expenseentry e WHERE i.ItemNumber = "
                                      "'PR-REMIT-1' AND e.RecordType = 3 AND e.RecordID = i.ID AND e.RecordID2 = -1"))
                 != QLatin1String("-278.00"))
                 fail(QStringLiteral("the remittance invoice does not owe 278.00"));
             return true;
         }},
        {QStringLiteral("the remittance is closed"), [] { return visibleWidget("CRevenueCanadaDlg") == nullptr; }, 5},
    };
}

}  // namespace systest
