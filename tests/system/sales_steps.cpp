/*
 * Bills a customer for one line through the sales invoicing page and compares the saved rows with
 * what was entered. The first step writes the accounts, the company's receivables setting and the
 * customer straight into the database, so that the page has them to offer when it opens. The page
 * is then filled in through its lists and grid and saved, and its disappearance is the sign to
 * read the sale back. The customer's name ties the steps together.
 */
#include "tests/system/sales_steps.h"

#include "controls/db_cbox.h"
#include "controls/entry/accounting_grid.h"
#include "core/accounting/lookups.h"
#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"
#include "modules/accounting/receivables/sales_invoicing.h"
#include "platform/ribbon_bar.h"
#include "platform/ribbon_button.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace systest {

namespace {

// Inserted as the customer, picked in the page's list and used to find the saved sale, so the
// three have to agree.
const QString kCustomer = QStringLiteral("Harbour Bakery");

}  // namespace

std::vector<Step> salesSteps(QWidget* mainWindow)
{
    return {
        {QStringLiteral("the office bills a customer on its receivables account"),
         [] {
             DBPERM* db = session();
             // Without a session the company is -1, and the check below ends the step before db is
             // used.
             const int company = db ? GetCurrentCompany(db) : -1;
             if (company < 1) {
                 fail(QStringLiteral("no accounting company to sell from"));
                 return true;
             }
             // The customers and chart screens are walked elsewhere; their rows are made as they would make them.
             db->PerformQuickQuery(ht::sql("INSERT INTO chartofaccounts (AccountNumber, Name, AccountType, IsActive, "
                                           "CompanyID) VALUES ('1200', 'Receivables', 2, 1, ?), ('4000', 'Sales', 9, "
                                           "1, ?)",
                                           company, company));
             // The subquery looks up the ID of account 1200, so the accounts have to be inserted
             // first. The company is bound twice: once to choose the account, once to choose the
             // row to update.
             db->PerformQuickQuery(ht::sql("UPDATE companies SET other_rec = (SELECT ID FROM chartofaccounts WHERE "
                                           "AccountNumber = '1200' AND CompanyID = ?) WHERE ID = ?",
                                           company, company));
             db->PerformQuickQuery(ht::sql("INSERT INTO customers (Name, Address, City, CompanyID, IsActive) VALUES "
                                           "(?, '8 Wharf St', 'Halifax', ?, 1)",
                                           kCustomer, company));
             return true;
         }},
        {QStringLiteral("sales invoicing opens from the ribbon"),
         [mainWindow, asked = std::make_shared<bool>(false)] {
             // The step is run again until the page is ready, but the command must go out once.
             // The flag sits behind a shared pointer, so it survives between calls and is common
             // to copies of the lambda.
             if (!*asked) {
                 *asked = true;
                 auto* ribbon = mainWindow->findChild<ht::RibbonBar*>();
                 // The queued call lets this step return before the command runs.
                 if (ht::RibbonButton* found = ribbon ? ribbonButton(ribbon, QStringLiteral("Sales Invoicing")) : nullptr)
                     QMetaObject::invokeMethod(found, &ht::RibbonButton::triggerCommand, Qt::QueuedConnection);
                 else
                     fail(QStringLiteral("no ribbon button Sales Invoicing"));
             }
             auto* page = visible<CSalesInvoicing>("CSalesInvoicing", mainWindow);
             // Being visible is not enough: the next step picks from the page's lists, so it waits
             // for the page to report itself initialised too.
             return page && page->initialised();
         }},
        {QStringLiteral("a sale to the customer is entered and saved"),
         [mainWindow] {
             auto* page = visible<CSalesInvoicing>("CSalesInvoicing", mainWindow);
             // Picked as the user picks them: the page follows the lists' signals.
             if (!pick(page->customerTypeCombo, QStringLiteral("Custmer")) || !pick(page->customerCombo, kCustomer))
                 return true;
             // Row 1 is the sale's first line, and col() turns a column's name into its place in
             // the grid. The account is chosen before the amount is typed, and a miss on either
             // ends the step before anything is saved.
             if (!chooseInCell(page->lineGrid, 1, page->lineGrid->col(CAccountingGrid::kAccount),
                               QStringLiteral("4000"), QStringLiteral("sale's account"))
                 || !typeInCell(page->lineGrid, 1, page->lineGrid->col(CAccountingGrid::kAmount), QStringLiteral("75"),
                                QStringLiteral("sale's amount")))
                 return true;
             screenshot(mainWindow, QStringLiteral("sales_invoice_entry"));
             // Checked before saving: the 75 typed into the line must already show as 75.00 in the
             // total.
             if (page->invoiceTotalLabel->text() != QLatin1String("75.00"))
                 fail(QStringLiteral("the sale's total shows \"%1\"").arg(page->invoiceTotalLabel->text()));
             page->saveCloseButton->click();
             return true;
         }},
        {QStringLiteral("the sale and its lines are in the database"),
         [mainWindow] {
             // The page closes through Save and Close, so while it is still visible the step waits
             // and does not look for the sale yet.
             if (visibleWidget("CSalesInvoicing", mainWindow))
                 return false;
             // ID and address come back in one text, parted by "|": section 0 is the ID used for
             // the lines below, section 1 the address.
             const QString sale = value(ht::sql("SELECT CONCAT(ID, '|', Address) FROM sales WHERE Name = ?", kCustomer));
             if (sale.isEmpty()) {
                 fail(QStringLiteral("the sale was not saved"));
                 return true;
             }
             // The address is put together from the customer's row: the street, a line break, then
             // the city and a comma. Nothing follows the comma, because the customer was inserted
             // with only street and city.
             if (sale.section(QLatin1Char('|'), 1) != QLatin1String("8 Wharf St\r\nHalifax, "))
                 fail(QStringLiteral("the sale bills \"%1\"").arg(sale.section(QLatin1Char('|'), 1)));
             // A sale of 75 is stored as two entries that cancel out, 75 and -75: the count is 2,
             // the absolute amounts add up to 150.00 and the signed ones to 0.00.
             const QString lines = value(ht::sql("SELECT CONCAT(COUNT(*), '|', FORMAT(SUM(ABS(Amount)), 2), '|', "
                                                 "FORMAT(SUM(Amount), 2)) FROM expenseentry WHERE recordtype = 7 AND "
                                                 "recordid = ?",
                                                 sale.section(QLatin1Char('|'), 0, 0).toInt()));
             if (lines != QLatin1String("2|150.00|0.00"))
                 fail(QStringLiteral("the sale's lines are \"%1\"").arg(lines));
             return true;
         }},
    };
}

}  // namespace systest
