/*
 * Builds the steps that add a charge category in CAM Charges and then run CAM Reconciliation on a
 * property expected to give an empty list. Both dialogs are opened by the same helper, and each is
 * followed by a step that works in it and another that waits until it has closed. That wait keeps
 * the second dialog from being opened while the first is still up.
 */
#include "tests/system/cam_steps.h"

#include "controls/gridkit/grid_ctrl.h"
#include "modules/accounting/cam/cam_charges_dlg.h"
#include "modules/accounting/cam/cam_reconcile_dlg.h"
#include "platform/ribbon_bar.h"
#include "platform/ribbon_button.h"

#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace systest {

// Named, not anonymous: the driver's files share unity batches.
namespace cam_steps {

const QString kCharge = QStringLiteral("Snow Removal");
const QString kCamProperty = QStringLiteral("Maple Court");

// Clicks the ribbon button `text` once, queued as a click is: the modal
// dialog it opens does not hold the script.
Step opensModal(QWidget* mainWindow, const QString& text, const char* className)
{
    // Each call makes its own flag, so the two dialogs opened by this script do not mark each
    // other as already asked for. The flag is shared between repeated runs of one step, which
    // would otherwise press the button again.
    auto asked = std::make_shared<bool>(false);
    return {QStringLiteral("%1 opens").arg(text), [=] {
                if (!*asked) {
                    *asked = true;
                    // The dialog is announced before the click is queued, so that it is already
                    // expected when it appears.
                    expectDialog(className);
                    auto* ribbon = mainWindow->findChild<ht::RibbonBar*>();
                    if (ht::RibbonButton* button = ribbon ? ribbonButton(ribbon, text) : nullptr)
                        QMetaObject::invokeMethod(button, &ht::RibbonButton::triggerCommand, Qt::QueuedConnection);
                    else {
                        fail(QStringLiteral("no ribbon button ") + text);
                        // Ends the step at once, since nothing was clicked and waiting would be
                        // pointless.
                        return true;
                    }
                }
                return visibleWidget(className) != nullptr;
            }};
}

}  // namespace cam_steps

using namespace cam_steps;

std::vector<Step> camSteps(QWidget* mainWindow)
{
    return {
        opensModal(mainWindow, QStringLiteral("CAM Charges"), "CCamChargesDlg"),
        {QStringLiteral("a CAM charge is added, and CAM Charges closes"),
         [] {
             auto* dialog = visible<CCamChargesDlg>("CCamChargesDlg");
             // The new-entry item has to be picked before the name is typed, so that saving makes
             // a new charge instead of changing an existing one.
             if (!dialog || !pick(dialog->chargeBox, QStringLiteral("<Add New...>")))
                 return true;
             dialog->nameEdit->setText(kCharge);
             dialog->saveButton->click();
             // findText returns -1 when the text is absent, so any index from 0 up means that the
             // box was refreshed after the save.
             if (dialog->chargeBox->findText(kCharge) < 0)
                 fail(QStringLiteral("CAM Charges does not list the new charge"));
             // Exactly one row is wanted: a charge saved twice fails just as a missing one does.
             // The name is spelled out in the query, so it has to change together with kCharge.
             if (value(QStringLiteral("SELECT COUNT(*) FROM cam_charges WHERE name = 'Snow Removal'"))
                 != QLatin1String("1"))
                 fail(QStringLiteral("the new CAM charge is not in the database"));
             screenshot(dialog, QStringLiteral("cam_charges_added"));
             dialog->closeButton->click();
             return true;
         }},
        {QStringLiteral("CAM Charges is closed"), [] { return visibleWidget("CCamChargesDlg") == nullptr; }, 5},
        opensModal(mainWindow, QStringLiteral("CAM Reconciliation"), "CCamReconcileDlg"),
        {QStringLiteral("the month's property has no commercial unit to reconcile"),
         [] {
             auto* dialog = visible<CCamReconcileDlg>("CCamReconcileDlg");
             if (!dialog || !pick(dialog->propertyBox, kCamProperty))
                 return true;
             dialog->goButton->click();
             // The grid's row count includes its fixed heading rows, so an empty list has equal
             // counts. With one heading row and two units, the message would report 3 - 1 = 2
             // units.
             if (dialog->grid->GetRowCount() != dialog->grid->GetFixedRowCount())
                 fail(QStringLiteral("CAM Reconciliation lists %1 units of %2")
                          .arg(dialog->grid->GetRowCount() - dialog->grid->GetFixedRowCount())
                          .arg(kCamProperty));
             screenshot(dialog, QStringLiteral("cam_reconciliation"));
             dialog->okButton->click();
             return true;
         }},
        {QStringLiteral("CAM Reconciliation is closed"), [] { return visibleWidget("CCamReconcileDlg") == nullptr; },
         5},
    };
}

}  // namespace systest
