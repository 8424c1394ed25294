/*
 * Makes one tenant invoice in Tenant Invoicing, then finds and opens it again through the item
 * picker, checking what the screen shows against the database. The invoice read back after Create
 * Invoice is kept in a shared record; the later steps compare the picker's row and the reopened
 * dialog with it. Both dialogs are opened by queued calls and are announced with expectDialog
 * beforehand, so the script goes on while they are up. The steps must run in this order, since
 * each works in the dialog the one before left open.
 */
#include "tests/system/open_item_steps.h"

#include "controls/gridkit/grid_ctrl.h"
#include "modules/Transactions/payments/tenant_invoice_dlg.h"
#include "modules/accounting/items/open_item.h"
#include "platform/prompt_service.h"
#include "platform/ribbon_bar.h"
#include "platform/ribbon_button.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QPushButton>

#include <memory>

namespace systest {

// Named, not anonymous: the driver's files share unity batches.
namespace open_item_steps {

// Used twice: to pick the property when invoicing, and as the last column expected in the picker's
// row.
const QString kInvoicedProperty = QStringLiteral("Maple Court");

// What the month's invoice holds, as the database has it.
struct MonthInvoice {
    // All four are kept as the text the database returns and are compared as text, so "950" and
    // "950.00" would count as different amounts.
    QString id;
    QString number;
    QString tenant;  // the primary occupant's last name
    QString total;
};

// Takes the highest id as the newest invoice, so it must be called right after one is made.
MonthInvoice newestInvoice()
{
    MonthInvoice invoice;
    invoice.id = value(QStringLiteral("SELECT MAX(id) FROM tenant_invoices"));
    // With no invoice in the table the empty record goes back at once; the queries below would
    // otherwise end in "id = " with nothing after it.
    if (invoice.id.isEmpty())
        return invoice;
    invoice.number = value(QStringLiteral("SELECT itemnumber FROM tenant_invoices WHERE id = ") + invoice.id);
    invoice.tenant = value(QStringLiteral("SELECT p.LastName FROM tenant_invoices t, people p WHERE p.TenantID = "
                                          "t.tenantid AND p.Type = 'Primary' AND t.id = ")
                           + invoice.id);
    // The invoice's items point to tenanthistory rows through recordid2, and the total is the sum
    // of their amounts: items of 900 and 50 give 950.
    invoice.total = value(QStringLiteral("SELECT SUM(th.Amount) FROM tenant_invoice_items i, tenanthistory th WHERE "
                                         "th.ID = i.recordid2 AND i.recordid = ")
                          + invoice.id);
    return invoice;
}

}  // namespace open_item_steps

using namespace open_item_steps;

std::vector<Step> openItemSteps(QWidget* mainWindow)
{
    // Both are shared because the steps hold copies of their captures: `asked` keeps the button
    // from being triggered again on each call, and `invoice` carries the record from the step that
    // creates it to those that look for it.
    auto asked = std::make_shared<bool>(false);
    auto invoice = std::make_shared<MonthInvoice>();
    return {
        {QStringLiteral("Invoices opens Tenant Invoicing"),
         [mainWindow, asked] {
             if (!*asked) {
                 *asked = true;
                 expectDialog("CTenantInvoicingDlg");
                 auto* ribbon = mainWindow->findChild<ht::RibbonBar*>();
                 ht::RibbonButton* button = ribbon ? ribbonButton(ribbon, QStringLiteral("Invoices")) : nullptr;
                 if (!button) {
                     fail(QStringLiteral("no ribbon button Invoices"));
                     return true;
                 }
                 // Queued, as a click is: the modal dialog does not hold the script.
                 QMetaObject::invokeMethod(button, &ht::RibbonButton::triggerCommand, Qt::QueuedConnection);
             }
             // The queued trigger has not run yet on the first call, so the step is called again
             // until the dialog is up.
             return visibleWidget("CTenantInvoicingDlg") != nullptr;
         }},
        {QStringLiteral("the month's rent is invoiced to the tenant"),
         [invoice] {
             auto* dialog = visible<CTenantInvoicingDlg>("CTenantInvoicingDlg");
             if (!dialog || !pick(dialog->propertyBox, kInvoicedProperty))
                 return true;
             CGridCtrl* tenants = dialog->tenantGrid;
             // The grid counts its heading rows too: with one fixed row, a row count of 1 means no
             // tenant.
             if (tenants->GetRowCount() <= tenants->GetFixedRowCount()) {
                 fail(QStringLiteral("Tenant Invoicing offers no tenant of %1").arg(kInvoicedProperty));
                 return true;
             }
             // Made, not printed: printing is the reports' road.
             for (int row = tenants->GetFixedRowCount(); row < tenants->GetRowCount(); ++row) {
                 // Just the first tenant is ticked for use, so one invoice is expected whatever
                 // the number of tenants listed.
                 tenants->SetCheck(row, CTenantInvoicingDlg::kUse, row == tenants->GetFixedRowCount());
                 tenants->SetCheck(row, CTenantInvoicingDlg::kPrint, false);
             }
             // Counted before the click, because newestInvoice alone would return an older invoice
             // if none was made: 4 before and still 4 after is a failure.
             const QString before = value(QStringLiteral("SELECT COUNT(*) FROM tenant_invoices"));
             dialog->createButton->click();
             *invoice = newestInvoice();
             if (value(QStringLiteral("SELECT COUNT(*) FROM tenant_invoices")) == before || invoice->id.isEmpty())
                 fail(QStringLiteral("Create Invoice made no invoice"));
             return true;
         }},
        {QStringLiteral("Open shows Open an existing item"),
         [] {
             auto* dialog = visible<CTenantInvoicingDlg>("CTenantInvoicingDlg");
             if (!dialog)
                 return true;
             // The question about saving is expected only while the grid still holds tenants, and
             // it must be announced before Open is triggered.
             if (dialog->tenantGrid->GetRowCount() > dialog->tenantGrid->GetFixedRowCount())
                 expectPrompt(QStringLiteral("Would you like to save the current invoices?"), ht::IDNO);
             expectDialog("COpenItem");
             QMetaObject::invokeMethod(dialog->openAction, &QAction::trigger, Qt::QueuedConnection);
             return true;
         }},
        {QStringLiteral("the month's invoice is listed with its tenant and amount, and opens"),
         [invoice] {
             auto* picker = visible<COpenItem>("COpenItem");
             if (!picker)
                 return false;
             screenshot(picker, QStringLiteral("open_item"));
             CGridCtrl* grid = picker->grid;
             int found = -1;
             QStringList rows;
             for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row) {
                 rows << QStringList{grid->GetItemText(row, 0), grid->GetItemText(row, 1), grid->GetItemText(row, 2),
                                     grid->GetItemText(row, 3), grid->GetItemText(row, 4)}
                             .join(QLatin1Char('|'));
                 // The row is recognised by the id in its first cell's item data, not by its text,
                 // so a wrong text is reported instead of the row being missed.
                 if (QString::number(grid->GetItemData(row, 0)) == invoice->id)
                     found = row;
             }
             // The picker's five columns in order: today's date, number, total, tenant, property,
             // as in "...|12|950.00|Smith|Maple Court".
             const QString expected = QStringList{QDate::currentDate().toString(Qt::ISODate), invoice->number,
                                                  invoice->total, invoice->tenant, kInvoicedProperty}
                                          .join(QLatin1Char('|'));
             // `found` counts the fixed rows and `rows` does not: with one fixed row, grid row 3
             // is rows entry 2.
             if (found < 0 || rows.value(found - grid->GetFixedRowCount()) != expected) {
                 fail(QStringLiteral("Open an existing item lists \"%1\", not \"%2\"")
                          .arg(rows.join(QStringLiteral(" ; ")), expected));
                 // The picker is closed on failure too, or the next step would wait for it to go.
                 picker->cancelButton->click();
                 return true;
             }
             clickRowAndOpen(grid, found, picker->openButton, picker->cancelButton,
                             QStringLiteral("invoice %1").arg(invoice->number));
             return true;
         }},
        {QStringLiteral("Tenant Invoicing holds the opened invoice, and closes"),
         [invoice] {
             // The invoice is checked once the picker is gone.
             if (visibleWidget("COpenItem"))
                 return false;
             auto* dialog = visible<CTenantInvoicingDlg>("CTenantInvoicingDlg");
             if (!dialog)
                 return true;
             expectedPromptsCame(QStringLiteral("Open"));
             if (QString::number(dialog->currentInvoice()) != invoice->id)
                 fail(QStringLiteral("Tenant Invoicing opened invoice %1, not %2")
                          .arg(dialog->currentInvoice())
                          .arg(invoice->id));
             screenshot(dialog, QStringLiteral("tenant_invoice_opened"));
             dialog->closeButton->click();
             return true;
         }},
        {QStringLiteral("Tenant Invoicing is closed"), [] { return visibleWidget("CTenantInvoicingDlg") == nullptr; },
         5},
    };
}

}  // namespace systest
