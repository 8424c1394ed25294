/*
 * Builds the script steps that enter a vendor invoice of 75 and submit it for approval instead of
 * posting it. The first step is borrowed from the ordinary invoice script to open the page; the
 * second fills the page in and submits it; the third reads the database. The steps share only the
 * invoice number, so they have to run in this order against the same database.
 */
#include "tests/system/approval_steps.h"

#include "core/records/sql_statement.h"
#include "modules/accounting/payables/invoice_dlg.h"
#include "tests/system/invoice_steps.h"

#include <QLabel>
#include <QPushButton>

namespace systest {

namespace approval_steps {

const QString kNumber = QStringLiteral("V-200");

}  // namespace approval_steps

std::vector<Step> approvalSteps(QWidget* mainWindow)
{
    using approval_steps::kNumber;
    // The page opens as for any vendor invoice.
    std::vector<Step> steps{invoiceSteps(mainWindow, kNumber).front()};
    // Failures are reported through fail() while the step still returns true, which ends it;
    // repeating it would enter the invoice again.
    steps.push_back({QStringLiteral("a vendor's invoice %1 is submitted for approval").arg(kNumber), [mainWindow] {
                         auto* page = visible<CInvoiceDlg>("CInvoiceDlg", mainWindow);
                         if (!enterVendorInvoice(page, kNumber, QStringLiteral("75")))
                             return true;
                         if (!page->approvalButton->isEnabled()) {
                             fail(QStringLiteral("\"Submit for Approval\" is disabled with a vendor chosen"));
                             return true;
                         }
                         screenshot(mainWindow, QStringLiteral("vendor_invoice_for_approval"));
                         page->approvalButton->click();
                         // Submitted, the page is empty again and closes without a question.
                         if (!page->nameLabel->text().isEmpty())
                             fail(QStringLiteral("the page still shows the submitted invoice"));
                         page->cancelButton->click();
                         return true;
                     }});
    steps.push_back(
        {QStringLiteral("the invoice %1 waits for approval outside the books").arg(kNumber), [mainWindow] {
             // Returning false puts the check off until the page has gone, so the tables are read
             // only after the submission is over.
             if (visibleWidget("CInvoiceDlg", mainWindow))
                 return false;
             const QString id = value(ht::sql("SELECT ID FROM invoice_confirm WHERE ItemNumber = ?", kNumber));
             if (id.isEmpty()) {
                 fail(QStringLiteral("the submitted invoice is not in invoice_confirm"));
                 return true;
             }
             // One string carries three checks: line count, sum of absolute amounts and plain sum.
             // An invoice of 75 gives two lines of 75 with opposite signs, so "2|150.00|0.00" also
             // proves that they balance.
             const QString lines =
                 value(ht::sql("SELECT CONCAT(COUNT(*), '|', FORMAT(SUM(ABS(Amount)), 2), '|', FORMAT(SUM(Amount), 2)) "
                               "FROM extraexpenseentry WHERE recordtype = ? AND recordid = ?",
                               accounting::kApprovalInvoiceLines, id.toInt()));
             if (lines != QLatin1String("2|150.00|0.00"))
                 fail(QStringLiteral("the submitted invoice's lines are \"%1\"").arg(lines));
             if (!value(ht::sql("SELECT ID FROM invoices WHERE ItemNumber = ?", kNumber)).isEmpty())
                 fail(QStringLiteral("the submitted invoice was posted as an invoice"));
             return true;
         }});
    return steps;
}

}  // namespace systest
