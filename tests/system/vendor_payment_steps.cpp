/*
 * Drives a vendor payment through the running program and then checks what reached the database.
 * The steps depend on their order: the first writes the bank account and cheque counter with SQL,
 * the next two open, fill and save the payment page, and the last reads the saved rows back. A
 * step returns false while what it waits for has not appeared and true once it is finished, also
 * after a failure that leaves nothing to wait for.
 */
#include "tests/system/vendor_payment_steps.h"

#include "controls/db_cbox.h"
#include "core/accounting/lookups.h"
#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"
#include "modules/accounting/payables/invoice_payment_grid.h"
#include "modules/accounting/payables/payment_dlg.h"
#include "platform/ribbon_bar.h"
#include "platform/ribbon_button.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

#include <memory>

namespace systest {

std::vector<Step> vendorPaymentSteps(QWidget* mainWindow)
{
    return {
        {QStringLiteral("the company pays its bills from its bank account, cheque 1001 next"),
         [] {
             DBPERM* db = session();
             // A missing session gives -1, so it ends in the same failure as having no current
             // company.
             const int company = db ? GetCurrentCompany(db) : -1;
             if (company < 1) {
                 fail(QStringLiteral("no accounting company to pay from"));
                 return true;
             }
             // The bank information screen comes later; its row is made as it would make it. The office lets
             // the account run low without the reserve question.
             db->PerformQuickQuery(ht::sql("UPDATE companies SET bank_ap = (SELECT ID FROM chartofaccounts WHERE "
                                           "AccountNumber = '1000' AND CompanyID = ?) WHERE ID = ?",
                                           company, company));
             // Has to follow the UPDATE, since account_id is read from the bank_ap that it has
             // just set.
             db->PerformQuickQuery(ht::sql("INSERT INTO bank_information (account_id, companyid, person_type, "
                                           "current_cheque, reserve) SELECT bank_ap, ID, 0, 1001, -99999 FROM "
                                           "companies WHERE ID = ?",
                                           company));
             return true;
         }},
        {QStringLiteral("a payment opens from the ribbon in the recurrence module's sheet"),
         [mainWindow, asked = std::make_shared<bool>(false)] {
             // The step runs again until the page is up, so the flag keeps the button from being
             // triggered on each try. It sits behind a shared pointer so that copies of the lambda
             // share it and a const call can still set it.
             if (!*asked) {
                 *asked = true;
                 auto* ribbon = mainWindow->findChild<ht::RibbonBar*>();
                 // The queued call runs the command from the event loop after this step has
                 // returned, so a command that blocks would not hold up the step itself.
                 if (ht::RibbonButton* found = ribbon ? ribbonButton(ribbon, QStringLiteral("Payments")) : nullptr)
                     QMetaObject::invokeMethod(found, &ht::RibbonButton::triggerCommand, Qt::QueuedConnection);
                 else
                     fail(QStringLiteral("no ribbon button Payments"));
             }
             auto* page = visible<CPayment>("CPayment", mainWindow);
             // Filled once its company's vendors are listed.
             if (!page || page->vendorCombo->count() < 1)
                 return false;
             // Only direct children of the page's parent are searched, so a repeatBox elsewhere in
             // the window does not count.
             if (!page->parentWidget()
                 || !page->parentWidget()->findChild<QWidget*>(QStringLiteral("repeatBox"), Qt::FindDirectChildrenOnly))
                 fail(QStringLiteral("the payment page is shown outside the recurrence module's sheet"));
             return true;
         }},
        {QStringLiteral("the vendor's invoice is paid with the next cheque and saved"),
         [mainWindow] {
             auto* page = visible<CPayment>("CPayment", mainWindow);
             if (!pick(page->vendorCombo, QStringLiteral("Acme Roofing")))
                 return true;
             page->tabs->setCurrentIndex(CPayment::kInvoicesTab);  // the invoices wait on their tab
             // The heading and the vendor's one open invoice.
             if (page->invoiceGrid->GetRowCount() != 2) {
                 // The heading is taken off the count, so a grid of three rows is reported as two
                 // invoices.
                 fail(QStringLiteral("the payment lists %1 rows of open invoices").arg(page->invoiceGrid->GetRowCount() - 1));
                 return true;
             }
             // Row 0 is the heading, which makes row 1 the vendor's invoice.
             if (!typeInCell(page->invoiceGrid, 1, CPayInvoice::kAmount, QStringLiteral("120"),
                             QStringLiteral("amount paid on the invoice")))
                 return true;
             page->advanceCheck->click();
             screenshot(mainWindow, QStringLiteral("vendor_payment_entry"));
             // The amount is not typed on the page; it has to follow from the 120 entered in the
             // grid, shown with two decimals.
             if (page->amountEdit->text() != QLatin1String("120.00"))
                 fail(QStringLiteral("the payment's amount shows \"%1\"").arg(page->amountEdit->text()));
             page->saveCloseButton->click();
             return true;
         }},
        {QStringLiteral("the cheque, its lines and the paid invoice are in the database"),
         [mainWindow] {
             // The page going away is the sign that the save has ended; querying earlier could
             // miss rows still being written.
             if (visibleWidget("CPayment", mainWindow))
                 return false;
             // 1001 is the current_cheque set in the first step, so finding it shows that the
             // payment took its number from the account.
             const QString id = value(QStringLiteral("SELECT ID FROM payments WHERE ItemNumber = '1001'"));
             if (id.isEmpty()) {
                 fail(QStringLiteral("the cheque was not saved"));
                 return true;
             }
             const QString lines = value(ht::sql("SELECT CONCAT(COUNT(*), '|', FORMAT(SUM(ABS(Amount)), 2), '|', "
                                                 "FORMAT(SUM(Amount), 2)) FROM expenseentry WHERE recordtype = 1 AND "
                                                 "recordid = ?",
                                                 id.toInt()));
             // Two lines of 120 and -120 give a count of 2, absolute amounts of 240.00 and a
             // signed sum of 0.00, so the lines balance. A single line of 120 would read
             // "1|120.00|120.00".
             if (lines != QLatin1String("2|240.00|0.00"))
                 fail(QStringLiteral("the cheque's lines are \"%1\"").arg(lines));
             if (value(QStringLiteral("SELECT Paid FROM invoices WHERE ItemNumber = 'V-100'")) != QLatin1String("1"))
                 fail(QStringLiteral("the vendor's invoice is not marked paid"));
             // Saving must move the counter on by one, from 1001 to 1002, or the next payment
             // would get the same number.
             if (value(QStringLiteral("SELECT current_cheque FROM bank_information WHERE person_type = 0")) != QLatin1String("1002"))
                 fail(QStringLiteral("the account's next cheque is not 1002"));
             return true;
         }},
    };
}

}  // namespace systest
