/*
 * Builds the steps that open a saved cheque on a payment page set up to number a new one, change
 * its memo, and compare the stored number and the account's counter afterwards. A step whose
 * function returns false is called again, so waiting for a window is written as a return of false,
 * while true ends the step. The steps share two strings, the cheque's ID and the counter, which
 * the first step reads before it touches the page. They must run in the listed order, because each
 * starts from the window that the one before it left open or closing.
 */
#include "tests/system/payment_reopen_steps.h"

#include "controls/db_cbox.h"
#include "controls/gridkit/grid_ctrl.h"
#include "core/records/sql_statement.h"
#include "modules/accounting/items/open_item.h"
#include "modules/accounting/payables/payment_commands.h"
#include "modules/accounting/payables/payment_dlg.h"
#include "platform/ribbon_bar.h"
#include "platform/ribbon_button.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace systest {

// Named, not anonymous: the driver's files share unity batches.
namespace payment_reopen_steps {

// The query in the first step spells this number out as a literal, so the two must change
// together.
const QString kCheque = QStringLiteral("1001");
const QString kMemo = QStringLiteral("Roof and gutters");

// The account's next cheque number, of the account that paid the cheque.
QString counterOf(const QString& payment)
{
    // The payment's own ChartID and CompanyID choose the bank row, so the counter is read for the
    // account that paid and not for whichever account the page has selected. An empty ID turns
    // into 0 through toInt.
    return value(ht::sql("SELECT b.current_cheque FROM bank_information b, payments p WHERE b.person_type = 0 AND "
                         "b.account_id = p.ChartID AND b.companyid = p.CompanyID AND p.ID = ?",
                         payment.toInt()));
}

}  // namespace payment_reopen_steps

using namespace payment_reopen_steps;

std::vector<Step> paymentReopenSteps(QWidget* mainWindow)
{
    // The step functions run after this function has returned, so the strings live in shared
    // pointers; the copies captured by the steps refer to the same two values.
    auto cheque = std::make_shared<QString>();
    auto counter = std::make_shared<QString>();
    return {
        {QStringLiteral("a new payment about to take the next cheque number opens the saved cheque"),
         [mainWindow, cheque, counter, asked = std::make_shared<bool>(false)] {
             // This step can be called many times while the page opens. The flag keeps the queries
             // and the ribbon press to the first call, so that waiting does not open a second
             // page.
             if (!*asked) {
                 *asked = true;
                 *cheque = value(QStringLiteral("SELECT ID FROM payments WHERE ItemNumber = '1001'"));
                 *counter = counterOf(*cheque);
                 // Without the cheque or its counter the later comparisons would mean nothing, so
                 // the step ends before the page is opened.
                 if (cheque->isEmpty() || counter.get()->isEmpty()) {
                     fail(QStringLiteral("no cheque %1 with its account's counter to open").arg(kCheque));
                     return true;
                 }
                 pressRibbonButton(mainWindow, QStringLiteral("Payments"));
             }
             auto* page = visible<CPayment>("CPayment", mainWindow);
             // The page can be visible before its vendors are loaded; an empty vendor combo counts
             // as not ready yet.
             if (!page || page->vendorCombo->count() < 1)
                 return false;
             // A click toggles the box, so this relies on a new page starting with it unticked. It
             // is reached once, as each path below ends the step.
             page->advanceCheck->click();
             if (page->chequeCombo->isEnabled())
                 fail(QStringLiteral("\"Advance to next chq\" leaves the cheque number open to typing"));
             // The Accounting tab's Open, as the user clicks it.
             auto* ribbon = mainWindow->findChild<ht::RibbonBar*>();
             ht::RibbonButton* open =
                 ribbon ? ribbon->findByCommand(accounting::PaymentCommands::kOpenPayment) : nullptr;
             if (!open) {
                 fail(QStringLiteral("no ribbon button Open"));
                 return true;
             }
             // The dialog is announced before the command is queued. The queued call lets this
             // step return first, so a modal picker cannot hold the script inside it.
             expectDialog("COpenItem");
             QMetaObject::invokeMethod(open, &ht::RibbonButton::triggerCommand, Qt::QueuedConnection);
             return true;
         }},
        {QStringLiteral("Open an existing item lists the cheque, and opens it"),
         [cheque] {
             auto* picker = visible<COpenItem>("COpenItem");
             if (!picker)
                 return false;
             // Data rows start after the fixed header rows, and column 0 carries the payment ID as
             // item data. The result is -1 when no row matches.
             const auto rowOf = [&] {
                 for (int row = picker->grid->GetFixedRowCount(); row < picker->grid->GetRowCount(); ++row)
                     if (QString::number(picker->grid->GetItemData(row, 0)) == *cheque)
                         return row;
                 return -1;
             };
             int row = rowOf();
             // The first search may be limited to a period that leaves the cheque out. The search
             // is widened once, and the row is looked up again because the refilled grid may place
             // it elsewhere.
             if (row < 0 && !picker->allPeriodsCheck->isChecked()) {
                 picker->allPeriodsCheck->click();
                 picker->findButton->click();
                 row = rowOf();
             }
             if (row < 0) {
                 fail(QStringLiteral("Open an existing item does not list cheque %1").arg(kCheque));
                 picker->cancelButton->click();
                 return true;
             }
             clickRowAndOpen(picker->grid, row, picker->openButton, picker->cancelButton,
                             QStringLiteral("cheque %1").arg(kCheque));
             return true;
         }},
        {QStringLiteral("the cheque shows its own number; its memo changed and saved with Enter"),
         [mainWindow, cheque] {
             if (visibleWidget("COpenItem"))
                 return false;
             auto* page = visible<CPayment>("CPayment", mainWindow);
             if (!page)
                 return true;
             // The memo must not be typed into another payment, so a wrong ID ends the step before
             // anything is edited.
             if (QString::number(page->paymentId()) != *cheque) {
                 fail(QStringLiteral("the payment page shows payment %1, not the cheque %2")
                          .arg(page->paymentId())
                          .arg(*cheque));
                 return true;
             }
             // The first step left the box ticked and the number closed to typing; opening the
             // cheque has to undo both and show 1001. A mismatch is reported, but the save still
             // goes on, so the last step can tell whether the stored number suffered too.
             if (page->advanceCheck->isChecked() || !page->chequeCombo->isEnabled()
                 || page->chequeCombo->currentText() != kCheque)
                 fail(QStringLiteral("the opened cheque shows number \"%1\" with \"Advance to next chq\" %2")
                          .arg(page->chequeCombo->currentText(),
                               page->advanceCheck->isChecked() ? QStringLiteral("ticked") : QStringLiteral("unticked")));
             page->memoEdit->setFocus();
             page->memoEdit->setText(kMemo);
             screenshot(mainWindow, QStringLiteral("payment_reopened"));
             // sendEvent delivers the keys directly and returns once they are handled, so the
             // payment ID can be read right after the loop.
             for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                 QKeyEvent key(type, Qt::Key_Return, Qt::NoModifier);
                 QApplication::sendEvent(page->memoEdit, &key);
             }
             // Saved and New: the page starts a new payment.
             if (page->paymentId() != 0)
                 fail(QStringLiteral("Enter on the payment page did not save it as \"Save and New\""));
             page->cancelButton->click();
             return true;
         }},
        {QStringLiteral("the cheque keeps its number and the account's counter stays"),
         [mainWindow, cheque, counter] {
             if (visibleWidget("CPayment", mainWindow))
                 return false;
             // CONCAT gives NULL if one part is NULL, so a lost number is turned into the word
             // NULL to show up in the message. The expected text is "1001|Roof and gutters".
             const QString stored = value(
                 ht::sql("SELECT CONCAT(IFNULL(ItemNumber, 'NULL'), '|', Memo) FROM payments WHERE ID = ?", cheque->toInt()));
             if (stored != kCheque + QLatin1Char('|') + kMemo)
                 fail(QStringLiteral("the saved cheque reads \"%1\"").arg(stored));
             if (counterOf(*cheque) != *counter)
                 fail(QStringLiteral("the account's next cheque moved from %1 to %2").arg(*counter, counterOf(*cheque)));
             return true;
         }},
    };
}

}  // namespace systest
