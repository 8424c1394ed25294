/*
 * Pays one vendor invoice from the list of outstanding invoices and checks the result in the
 * database. The view is opened from the ribbon, the list is filled, and the row is found by the
 * invoice's ID, ticked and paid from a bank account. The paid mark and the batch entry are read
 * straight after the click, and a last step waits for the view to go away. Invoice V-101 has to be
 * saved before these steps run.
 */
#include "tests/system/unpaid_steps.h"

#include "controls/gridkit/grid_ctrl.h"
#include "modules/accounting/payables/unpaid_invoices_dlg.h"
#include "platform/prompt_service.h"

#include <QCheckBox>
#include <QPushButton>

namespace systest {

std::vector<Step> unpaidSteps(QWidget* mainWindow)
{
    return {
        viewOpens(mainWindow, QStringLiteral("Outstanding Invoices"), "CUnpaidInvoicesDlg"),
        {QStringLiteral("the vendor's invoice is listed, ticked and paid"),
         [=] {
             auto* view = visible<CUnpaidInvoicesDlg>("CUnpaidInvoicesDlg", mainWindow);
             // Cleared before Find is clicked, so that the list is filled under this setting.
             view->toCheck->setChecked(false);
             view->findButton->click();
             const int invoice = value(QStringLiteral("SELECT ID FROM invoices WHERE ItemNumber = 'V-101'")).toInt();
             int row = -1;
             // The cell in the due date column carries the invoice's ID as its item data, so the
             // row is matched by ID and not by the text it shows.
             for (int r = view->grid->GetFixedRowCount(); r < view->grid->GetRowCount(); ++r)
                 if (view->grid->GetItemData(r, CUnpaidInvoicesDlg::kDueDate) == invoice)
                     row = r;
             if (row < 0) {
                 fail(QStringLiteral("the vendor's invoice is not listed as outstanding"));
                 return true;
             }
             // An account the view has already chosen is kept; account 1000 is picked only when
             // there is none.
             if (view->accountBox->GetData() <= 0 && !pick(view->accountBox, QStringLiteral("1000"))) {
                 fail(QStringLiteral("the company has no bank account to pay from"));
                 return true;
             }
             view->grid->SetCheck(row, CUnpaidInvoicesDlg::kDueDate, true);
             screenshot(mainWindow, QStringLiteral("outstanding_invoices_in_program"));
             expectPrompt(QStringLiteral("Would you like to print invoice vouchers now?"), ht::IDNO);
             view->payButton->click();
             if (value(QStringLiteral("SELECT paid FROM invoices WHERE ItemNumber = 'V-101'")) != QLatin1String("1"))
                 fail(QStringLiteral("the invoice is not marked paid"));
             // Follows the batch's record to the payment and on to the invoice. Exactly one row is
             // right: 0 means the payment was not filed, 2 that it was filed twice.
             if (value(QStringLiteral("SELECT COUNT(*) FROM batches b JOIN payment_invoice l ON l.payment_id = "
                                      "b.recordid JOIN invoices i ON i.ID = l.invoice_id WHERE b.recordtype = 1 AND "
                                      "i.ItemNumber = 'V-101'"))
                 != QLatin1String("1"))
                 fail(QStringLiteral("the invoice's payment is not filed in a batch"));
             return true;
         }},
        {QStringLiteral("outstanding invoices close after the run"),
         [=] { return visibleWidget("CUnpaidInvoicesDlg", mainWindow) == nullptr; }},
    };
}

}  // namespace systest
