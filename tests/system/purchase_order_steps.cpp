/*
 * Carries one purchase order through its whole life: it is entered and saved, found again in the
 * open dialog, loaded, deleted and looked for in the database. The id read after saving is kept in
 * a string the steps share, and every later check compares against it, so the steps cannot be
 * reordered. Ribbon commands are queued rather than run inside a step, and the dialog or question
 * they bring up is announced beforehand. The following step then waits for the outcome by
 * returning false.
 */
#include "tests/system/purchase_order_steps.h"

#include "controls/date_edit.h"
#include "controls/db_cbox.h"
#include "controls/entry/accounting_grid.h"
#include "controls/gridkit/grid_ctrl.h"
#include "core/records/sql_statement.h"
#include "modules/accounting/items/open_item.h"
#include "modules/accounting/payables/purchase_order_dlg.h"
#include "platform/prompt_service.h"
#include "platform/ribbon_bar.h"
#include "platform/ribbon_button.h"
#include "platform/ribbon_category.h"

#include <QPushButton>

#include <memory>

namespace systest {

// Named, not anonymous: the driver's files share unity batches.
namespace purchase_order_steps {

// Must be the name under which the vendor was saved earlier, since the vendor box is searched for
// this text.
const QString kVendor = QStringLiteral("Maple Plumbing");

// The button of command `id` on the ribbon's tab on show (the "Accounting"
// context the view asks for); a failure naming `text` when the user cannot
// see one to press.
ht::RibbonButton* shownButton(QWidget* mainWindow, int id, const QString& text)
{
    auto* ribbon = mainWindow->findChild<ht::RibbonBar*>();
    // Without a ribbon the index is -1, which skips the search and leads to the failure below with
    // an empty tab name. The ribbon is therefore not used when it is null.
    const int shown = ribbon ? ribbon->activeCategory() : -1;
    if (shown >= 0)
        for (ht::RibbonButton* button : ribbon->category(shown)->findChildren<ht::RibbonButton*>())
            if (button->commandId() == id && button->isVisible())
                return button;
    fail(QStringLiteral("Purchase Orders shows no %1 on the ribbon's tab on show (\"%2\")")
             .arg(text, shown >= 0 ? ribbon->categoryTabText(shown) : QString()));
    return nullptr;
}

// Pressed once the step returns, as the user clicks it.
void press(ht::RibbonButton* button)
{
    // The queued call runs from the event loop. Called directly, a command that opens a modal
    // dialog would not return until the dialog closed, and the step that works the dialog could
    // not start.
    QMetaObject::invokeMethod(button, &ht::RibbonButton::triggerCommand, Qt::QueuedConnection);
}

}  // namespace purchase_order_steps

using namespace purchase_order_steps;

std::vector<Step> purchaseOrderSteps(QWidget* mainWindow)
{
    // The steps run after this function has returned, so the id cannot live in a local variable
    // they refer to. Each lambda that needs it holds a share of the string; it is empty until the
    // save step fills it.
    auto order = std::make_shared<QString>();
    return {
        viewOpens(mainWindow, QStringLiteral("Purchase Orders"), "CPurchaseOrderDlg"),
        {QStringLiteral("an order for the vendor is saved"),
         [mainWindow, order] {
             auto* view = visible<CPurchaseOrderDlg>("CPurchaseOrderDlg", mainWindow);
             // The vendor the vendors view saved for the frame's company, whose orders this view keeps,
             // and an expense account of that company.
             const QString account =
                 value(ht::sql("SELECT AccountNumber FROM chartofaccounts WHERE CompanyID = ? AND AccountType = 7 "
                               "ORDER BY ID LIMIT 1",
                               view->vendorBox->m_Restrictions[QStringLiteral("companyid")].toInt()));
             // The conditions run from left to right and stop at the first that fails: vendor,
             // then account, then amount, both in row 1. The 80 typed here is the 80.00 expected
             // once the order is opened again.
             if (!pick(view->vendorBox, kVendor)
                 || !chooseInCell(view->grid, 1, CAccountingGrid::kAccount, account, QStringLiteral("order's account"))
                 || !typeInCell(view->grid, 1, CAccountingGrid::kAmount, QStringLiteral("80"),
                                QStringLiteral("order's amount")))
                 return true;
             // The company's own A/P account, or the first one the list offers.
             if (view->apBox->currentIndex() < 0 && view->apBox->count() > 0) {
                 view->apBox->setCurrentIndex(0);
                 // Setting the index from code does not send activated, which a combo box sends
                 // only for a user's choice, so it is sent by hand for whatever listens to it.
                 emit view->apBox->activated(0);
             }
             // Dated in the company's open accounting period.
             const QDate start = QDate::fromString(
                 value(ht::sql("SELECT DATE_FORMAT(p.Start, '%Y-%m-%d') FROM accperiods p, companies c WHERE p.ID = "
                               "c.current_period AND c.ID = ?",
                               view->vendorBox->m_Restrictions[QStringLiteral("companyid")].toInt())),
                 Qt::ISODate);
             // If the company has no current period the query gives no date, the parsed date is
             // invalid and the view keeps the date it had.
             if (start.isValid())
                 view->dateEdit->setDate(start);
             screenshot(mainWindow, QStringLiteral("purchase_order_in_program"));
             // The newest id is read right after the click and taken as this order's id, so no
             // other order may be saved in between.
             view->saveNewButton->click();
             *order = value(QStringLiteral("SELECT MAX(ID) FROM purchaseorders"));
             if (order->isEmpty())
                 fail(QStringLiteral("Save and New saved no purchase order"));
             return true;
         }},
        {QStringLiteral("Open of the Accounting context shows Open an existing item"),
         [mainWindow] {
             if (ht::RibbonButton* open = shownButton(mainWindow, CPurchaseOrderDlg::kOpenItem,
                                                      QStringLiteral("Open"))) {
                 // Announced before the press, so that the dialog is already expected when the
                 // queued command opens it.
                 expectDialog("COpenItem");
                 press(open);
             }
             return true;
         }},
        {QStringLiteral("the saved order is listed, a click on its row picks it, and Open opens it"),
         [order] {
             auto* picker = visible<COpenItem>("COpenItem");
             if (!picker)
                 return false;
             CGridCtrl* grid = picker->grid;
             // Heading rows are skipped. The order's id is held as item data of column 0 and is
             // turned to text to compare with the shared string.
             for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row)
                 if (QString::number(grid->GetItemData(row, 0)) == *order) {
                     clickRowAndOpen(grid, row, picker->openButton, picker->cancelButton,
                                     QStringLiteral("purchase order %1").arg(*order));
                     return true;
                 }
             fail(QStringLiteral("Open an existing item does not list the purchase order %1").arg(*order));
             // The dialog is closed even when the order is missing from it, because the next step
             // waits until it is gone.
             picker->cancelButton->click();
             return true;
         }},
        {QStringLiteral("Purchase Orders holds the opened order, and Delete removes it"),
         [mainWindow, order] {
             // While the dialog is still on show the order may not be loaded, so nothing in the
             // view is checked yet.
             if (visibleWidget("COpenItem"))
                 return false;
             auto* view = visible<CPurchaseOrderDlg>("CPurchaseOrderDlg", mainWindow);
             if (!view)
                 return true;
             if (QString::number(view->currentOrder()) != *order || view->totalLabel->text() != QLatin1String("80.00"))
                 fail(QStringLiteral("Open loaded order %1 of %2, not order %3 of 80.00")
                          .arg(view->currentOrder())
                          .arg(view->totalLabel->text(), *order));
             if (ht::RibbonButton* remove = shownButton(mainWindow, CPurchaseOrderDlg::kDeleteItem,
                                                        QStringLiteral("Delete"))) {
                 // The answer must be in place before the queued press raises the question.
                 expectPrompt(QStringLiteral("Are you sure you would like to delete the current purchase order?"),
                              ht::IDYES);
                 press(remove);
             }
             return true;
         }},
        {QStringLiteral("the order is deleted and Purchase Orders closes"),
         [mainWindow, order] {
             auto* view = visible<CPurchaseOrderDlg>("CPurchaseOrderDlg", mainWindow);
             // The view reports order 0 once it holds none, which marks the deletion as done.
             // Until then the step is not over, and the database is not asked too early.
             if (view && view->currentOrder() != 0)
                 return false;
             expectedPromptsCame(QStringLiteral("Delete"));
             if (value(ht::sql("SELECT COUNT(*) FROM purchaseorders WHERE ID = ?", order->toInt()))
                 != QLatin1String("0"))
                 fail(QStringLiteral("Delete left the purchase order %1").arg(*order));
             // The view may be gone already, in which case there is nothing to close. Otherwise
             // the last step waits for it to disappear.
             if (view)
                 closeWindowOf(view);
             return true;
         }},
        {QStringLiteral("Purchase Orders is closed"),
         [mainWindow] { return visibleWidget("CPurchaseOrderDlg", mainWindow) == nullptr; }, 5},
    };
}

}  // namespace systest
