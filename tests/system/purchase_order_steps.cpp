#include "tests/system/purchase_order_steps.h"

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
#include "shell/ribbon_contexts.h"

#include <QPushButton>

#include <memory>

namespace systest {

// Named, not anonymous: the driver's files share unity batches.
namespace purchase_order_steps {

// The button `text` of the "Accounting" context, when the context is the
// tab on show; a failure naming `text` otherwise.
ht::RibbonButton* contextButton(QWidget* mainWindow, const QString& text)
{
    auto* ribbon = mainWindow->findChild<ht::RibbonBar*>();
    const int context = ribbon ? ht::shell::contextCategoryIndex(ribbon, ht::shell::kAccountingContext) : -1;
    if (context < 0 || !ribbon->isCategoryVisible(context) || ribbon->activeCategory() != context) {
        fail(QStringLiteral("Purchase Orders does not show the Accounting context, so %1 cannot be pressed").arg(text));
        return nullptr;
    }
    for (ht::RibbonButton* button : ribbon->category(context)->findChildren<ht::RibbonButton*>())
        if (button->text() == text && button->isVisible())
            return button;
    fail(QStringLiteral("the Accounting context shows no button %1").arg(text));
    return nullptr;
}

// Pressed once the step returns, as the user clicks it.
void press(ht::RibbonButton* button)
{
    QMetaObject::invokeMethod(button, &ht::RibbonButton::triggerCommand, Qt::QueuedConnection);
}

}  // namespace purchase_order_steps

using namespace purchase_order_steps;

std::vector<Step> purchaseOrderSteps(QWidget* mainWindow)
{
    auto order = std::make_shared<QString>();
    return {
        viewOpens(mainWindow, QStringLiteral("Purchase Orders"), "CPurchaseOrderDlg"),
        {QStringLiteral("an order for the vendor is saved"),
         [mainWindow, order] {
             auto* view = visible<CPurchaseOrderDlg>("CPurchaseOrderDlg", mainWindow);
             if (!pick(view->vendorBox, QStringLiteral("Acme Roofing"))
                 || !chooseInCell(view->grid, 1, CAccountingGrid::kAccount, QStringLiteral("5100"),
                                  QStringLiteral("order's account"))
                 || !typeInCell(view->grid, 1, CAccountingGrid::kAmount, QStringLiteral("80"),
                                QStringLiteral("order's amount")))
                 return true;
             screenshot(mainWindow, QStringLiteral("purchase_order_in_program"));
             view->saveNewButton->click();
             *order = value(QStringLiteral("SELECT MAX(ID) FROM purchaseorders"));
             if (order->isEmpty())
                 fail(QStringLiteral("Save and New saved no purchase order"));
             return true;
         }},
        {QStringLiteral("Open of the Accounting context shows Open an existing item"),
         [mainWindow] {
             if (ht::RibbonButton* open = contextButton(mainWindow, QStringLiteral("Open"))) {
                 expectDialog("COpenItem");
                 press(open);
             }
             return true;
         }},
        {QStringLiteral("the saved order is listed, and opens"),
         [order] {
             auto* picker = visible<COpenItem>("COpenItem");
             if (!picker)
                 return false;
             CGridCtrl* grid = picker->grid;
             for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row)
                 if (QString::number(grid->GetItemData(row, 0)) == *order) {
                     grid->SetFocusCell(row, 1);
                     picker->openButton->click();
                     return true;
                 }
             fail(QStringLiteral("Open an existing item does not list the purchase order %1").arg(*order));
             picker->cancelButton->click();
             return true;
         }},
        {QStringLiteral("Purchase Orders holds the opened order, and Delete removes it"),
         [mainWindow, order] {
             if (visibleWidget("COpenItem"))
                 return false;
             auto* view = visible<CPurchaseOrderDlg>("CPurchaseOrderDlg", mainWindow);
             if (!view)
                 return true;
             if (QString::number(view->currentOrder()) != *order || view->totalLabel->text() != QLatin1String("80.00"))
                 fail(QStringLiteral("Open loaded order %1 of %2, not order %3 of 80.00")
                          .arg(view->currentOrder())
                          .arg(view->totalLabel->text(), *order));
             if (ht::RibbonButton* remove = contextButton(mainWindow, QStringLiteral("Delete"))) {
                 expectPrompt(QStringLiteral("Are you sure you would like to delete the current purchase order?"),
                              ht::IDYES);
                 press(remove);
             }
             return true;
         }},
        {QStringLiteral("the order is deleted and Purchase Orders closes"),
         [mainWindow, order] {
             auto* view = visible<CPurchaseOrderDlg>("CPurchaseOrderDlg", mainWindow);
             if (view && view->currentOrder() != 0)
                 return false;
             expectedPromptsCame(QStringLiteral("Delete"));
             if (value(ht::sql("SELECT COUNT(*) FROM purchaseorders WHERE ID = ?", order->toInt()))
                 != QLatin1String("0"))
                 fail(QStringLiteral("Delete left the purchase order %1").arg(*order));
             if (view)
                 closeWindowOf(view);
             return true;
         }},
        {QStringLiteral("Purchase Orders is closed"),
         [mainWindow] { return visibleWidget("CPurchaseOrderDlg", mainWindow) == nullptr; }, 5},
    };
}

}  // namespace systest
