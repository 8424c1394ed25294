/*
 * Gives the company a payables account and a vendor, then enters vendor invoices through the
 * invoice page and checks them in the database. The set-up has to run first, because
 * enterVendorInvoice picks the vendor it inserts. invoiceSteps opens the page, saves with the save
 * and close button and reads the stored lines; invoiceEnterSteps borrows its opening step but
 * saves with Enter and cancels the emptied page. The invoice number is the key of the queries, so
 * each run needs a number of its own.
 */
#include "tests/system/invoice_steps.h"

#include "controls/db_cbox.h"
#include "controls/entry/accounting_grid.h"
#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"
#include "modules/accounting/payables/invoice_dlg.h"
#include "platform/ribbon_bar.h"
#include "platform/ribbon_button.h"
#include "tests/system/accounting_steps.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace systest {

std::vector<Step> payablesSetUpSteps()
{
    return {
        {QStringLiteral("the company buys on account from a vendor"),
         [] {
             DBPERM* db = session();
             // Without a session the step is asked again; nothing has been inserted yet, so the
             // retry makes no duplicate rows.
             if (!db)
                 return false;
             // The vendor and account screens come later; their rows are made as they would make them.
             const int company = db->options.value(QStringLiteral("AccountingCompany")).toInt();
             db->PerformQuickQuery(ht::sql("INSERT INTO chartofaccounts (AccountNumber, Name, AccountType, IsActive, "
                                           "CompanyID) VALUES ('2000', 'Payables', 1, 1, ?)",
                                           company));
             // The database assigns the account's ID, so it is read back for the company's apid.
             // The company is part of the condition because another company may have an account
             // 2000 too.
             const int payables =
                 value(ht::sql("SELECT ID FROM chartofaccounts WHERE AccountNumber = '2000' AND CompanyID = ?", company))
                     .toInt();
             db->PerformQuickQuery(ht::sql("UPDATE companies SET apid = ? WHERE ID = ?", payables, company));
             db->PerformQuickQuery(ht::sql("INSERT INTO vendors (Name, VendorID, cheque_name, CompanyID, IsActive) "
                                           "VALUES ('Acme Roofing', 'ACME', 'Acme Roofing Ltd', ?, 1)",
                                           company));
             return true;
         }},
    };
}

// Leaves the page filled but unsaved, so that each caller saves in its own way. It stops at the
// first field that cannot be filled: the && keeps the amount from being typed once the account
// cell has failed.
bool enterVendorInvoice(CInvoiceDlg* page, const QString& number, const QString& amount)
{
    if (!pick(page->vendorCombo, QStringLiteral("Acme Roofing")))
        return false;
    page->m_entryNumberEdit->setText(number);
    return chooseInCell(page->grid, 1, CAccountingGrid::kAccount, QStringLiteral("5100"),
                        QStringLiteral("invoice's account"))
        && typeInCell(page->grid, 1, CAccountingGrid::kAmount, amount, QStringLiteral("invoice's amount"));
}

std::vector<Step> invoiceSteps(QWidget* mainWindow, const QString& number)
{
    return {
        {QStringLiteral("a vendor invoice opens from the ribbon in the recurrence module's sheet"),
         [mainWindow, asked = std::make_shared<bool>(false)] {
             // The flag is held by pointer because the captures of this lambda are const, and
             // copies of the step must share it. Without it each new asking would trigger the
             // command again.
             auto* ribbon = mainWindow->findChild<ht::RibbonBar*>();
             if (!*asked) {
                 *asked = true;
                 // Queued, so the command runs from the event loop after this step has returned
                 // and cannot hold the script's timer. A missing ribbon ends in the same failure
                 // as a missing button.
                 if (ht::RibbonButton* found =
                         ribbon ? ribbonButton(ribbon, QStringLiteral("Purchase/Receive Inventory")) : nullptr)
                     QMetaObject::invokeMethod(found, &ht::RibbonButton::triggerCommand, Qt::QueuedConnection);
                 else
                     fail(QStringLiteral("no ribbon button Purchase/Receive Inventory"));
             }
             auto* page = visible<CInvoiceDlg>("CInvoiceDlg", mainWindow);
             // The page can be visible before it is initialised; the step waits for both, so the
             // next one can fill it straight away.
             if (!page || !page->initialised())
                 return false;
             // A direct child "repeatBox" of the page's parent is what marks the sheet; a box
             // nested deeper does not count.
             if (!page->parentWidget()
                 || !page->parentWidget()->findChild<QWidget*>(QStringLiteral("repeatBox"), Qt::FindDirectChildrenOnly))
                 fail(QStringLiteral("the invoice page is shown outside the recurrence module's sheet"));
             return true;
         }},
        {QStringLiteral("a vendor's invoice %1 is entered and saved").arg(number),
         [mainWindow, number] {
             auto* page = visible<CInvoiceDlg>("CInvoiceDlg", mainWindow);
             if (!enterVendorInvoice(page, number, QStringLiteral("120")))
                 return true;
             screenshot(mainWindow, QStringLiteral("vendor_invoice_entry_") + number);
             if (page->totalInvoiceLabel->text() != QLatin1String("120.00"))
                 fail(QStringLiteral("the vendor invoice's total shows \"%1\"").arg(page->totalInvoiceLabel->text()));
             page->saveCloseButton->click();
             return true;
         }},
        {QStringLiteral("the vendor invoice %1 and its lines are in the database").arg(number),
         [mainWindow, number] {
             // The page going away is the sign that the save is over, so the database is not read
             // before that.
             if (visibleWidget("CInvoiceDlg", mainWindow))
                 return false;
             const QString id = value(ht::sql("SELECT ID FROM invoices WHERE ItemNumber = ?", number));
             if (id.isEmpty())
                 fail(QStringLiteral("the vendor invoice was not saved"));
             // Worked through for the 120 entered above: two lines, +120 and -120, give a count of
             // 2, absolute amounts of 240.00 and a sum of 0.00, hence "2|240.00|0.00". Another
             // amount in the step before needs another text here.
             const QString lines = value(ht::sql("SELECT CONCAT(COUNT(*), '|', FORMAT(SUM(ABS(Amount)), 2), '|', "
                                                 "FORMAT(SUM(Amount), 2)) FROM expenseentry WHERE recordtype = 3 AND "
                                                 "recordid = ?",
                                                 id.toInt()));
             if (lines != QLatin1String("2|240.00|0.00"))
                 fail(QStringLiteral("the vendor invoice's lines are \"%1\"").arg(lines));
             return true;
         }},
    };
}

std::vector<Step> invoiceEnterSteps(QWidget* mainWindow, const QString& number)
{
    // The page opens as for any vendor invoice.
    std::vector<Step> steps{invoiceSteps(mainWindow, number).front()};
    // Only the opening step was taken from the list above. That call made a new `asked` flag, so
    // the ribbon is pressed again even when earlier invoices were opened the same way.
    steps.push_back({QStringLiteral("a vendor's invoice %1 is saved with Enter").arg(number), [mainWindow, number] {
                         auto* page = visible<CInvoiceDlg>("CInvoiceDlg", mainWindow);
                         if (!enterVendorInvoice(page, number, QStringLiteral("45")))
                             return true;
                         // The key goes to the number field, because in a grid cell Enter takes
                         // the cell's entry.
                         pressKey(page->m_entryNumberEdit, Qt::Key_Return);
                         if (value(ht::sql("SELECT COUNT(*) FROM invoices WHERE ItemNumber = ?", number))
                             != QLatin1String("1"))
                             fail(QStringLiteral("Enter on the vendor invoice %1 saved no invoice").arg(number));
                         // Saved and new: the page waits, empty, for the next invoice.
                         if (!page->isVisible() || !page->IsEmpty() || page->itemId() != 0)
                             fail(QStringLiteral("after Enter the invoice page does not start a new invoice"));
                         page->cancelButton->click();
                         return true;
                     }});
    // Cancel was clicked in the step before; this one is asked until the page is gone, so a
    // following invoice does not find the old page.
    steps.push_back({QStringLiteral("the empty invoice page closes"),
                     [mainWindow] { return !visibleWidget("CInvoiceDlg", mainWindow); }});
    return steps;
}

}  // namespace systest
