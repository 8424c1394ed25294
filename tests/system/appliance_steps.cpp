/*
 * Drives the appliance windows and then the inventory view through a fixed chain of steps. An
 * appliance is created in the editor, placed in a unit through the location dialog, saved from the
 * editor into the list and from the list into the database, where its row is checked. The
 * inventory part then stores an item and picks it again from the list pane. Steps that wait for a
 * window answer false until it shows or goes. Later steps use the windows and data that earlier
 * ones left, so the order matters.
 */
#include "tests/system/appliance_steps.h"

#include "controls/grids/appliance_grid.h"
#include "modules/Appliances/appliance_date_grid.h"
#include "modules/Appliances/appliance_details_dlg.h"
#include "modules/Appliances/appliance_list_dlg.h"
#include "modules/Appliances/appliance_unit_dlg.h"
#include "modules/Appliances/inventory_dlg.h"
#include "platform/prompt_service.h"
#include "platform/ribbon_bar.h"
#include "platform/ribbon_button.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

namespace systest {

// Named, not anonymous: the driver's files share unity batches.
namespace appliance_steps {

// No step here creates this building or the unit below; both must exist before the location dialog
// is filled in.
const QString kApplianceProperty = QStringLiteral("Maple Court");
const QString kApplianceUnit = QStringLiteral("102");
// The SQL below spells out this name and that of kItem as literals, so a change here has to be
// made there too.
const QString kAppliance = QStringLiteral("Dishwasher");
const QString kItem = QStringLiteral("Furnace filter");

// Clicks `button` once the step returns: the window it opens is modal.
void clickLater(QPushButton* button) { QMetaObject::invokeMethod(button, &QPushButton::click, Qt::QueuedConnection); }

}  // namespace appliance_steps

using namespace appliance_steps;

std::vector<Step> applianceSteps(QWidget* mainWindow)
{
    // Shared by all copies of the step that captures it, so the dialogs are announced and the
    // ribbon command queued once, even when the step is called again while the list has not shown
    // yet.
    auto asked = std::make_shared<bool>(false);
    return {
        {QStringLiteral("the appliance list opens"),
         [=] {
             if (!*asked) {
                 *asked = true;
                 // All three dialogs are announced before the command that leads to them is
                 // queued.
                 expectDialog("CApplianceListDlg");
                 expectDialog("CApplianceDetailsDlg");
                 expectDialog("CApplianceUnitDlg");
                 if (ht::RibbonButton* button = ribbonButton(mainWindow->findChild<ht::RibbonBar*>(),
                                                             QStringLiteral("Appliances")))
                     QMetaObject::invokeMethod(button, &ht::RibbonButton::triggerCommand, Qt::QueuedConnection);
                 else
                     fail(QStringLiteral("no ribbon button Appliances"));
             }
             return visibleWidget("CApplianceListDlg") != nullptr;
         }},
        {QStringLiteral("\"&Add New\" opens the appliance editor"),
         [] {
             auto* list = visible<CApplianceListDlg>("CApplianceListDlg");
             screenshot(list, QStringLiteral("appliance_list_in_program"));
             clickLater(list->addNewButton);
             return true;
         }},
        {QStringLiteral("the new appliance is moved into a unit"),
         [] {
             auto* editor = visible<CApplianceDetailsDlg>("CApplianceDetailsDlg");
             if (!editor)
                 return false;
             editor->typeCombo->setCurrentText(kAppliance);
             editor->manufacturerCombo->setCurrentText(QStringLiteral("Kelvin"));
             editor->serialEdit->setText(QStringLiteral("KD-100"));
             // Announced before the click is queued, since the click is what brings up the
             // question; the answer Yes lets the move go on to the location dialog.
             expectPrompt(QStringLiteral("Are you sure you would like to move this item"), ht::IDYES);
             clickLater(editor->changeLocationButton);
             return true;
         }},
        {QStringLiteral("the unit is chosen in the location dialog"),
         [] {
             auto* location = visible<CApplianceUnitDlg>("CApplianceUnitDlg");
             if (!location)
                 return false;
             // The test stops at the first pick that fails: without the building the unit is not
             // tried, and the step ends without pressing OK.
             if (!pick(location->buildingCombo(), kApplianceProperty) || !pick(location->unitCombo(), kApplianceUnit))
                 return true;
             location->movedInEdit()->setDate(QDate(2024, 4, 1));
             screenshot(location, QStringLiteral("appliance_location_in_program"));
             location->okButton()->click();
             return true;
         }},
        {QStringLiteral("the editor shows the placement and saves"),
         [] {
             // Two cases share this return. While the location dialog is visible the prompts are
             // not looked at and the result is false, so the step is not done yet. Once the dialog
             // is gone but the expected prompt did not come, the result is true and the step ends
             // without examining the editor.
             if (visibleWidget("CApplianceUnitDlg") || !expectedPromptsCame(QStringLiteral("the location change")))
                 return !visibleWidget("CApplianceUnitDlg");
             auto* editor = visible<CApplianceDetailsDlg>("CApplianceDetailsDlg");
             const QString place = kApplianceUnit + QLatin1Char('-') + kApplianceProperty;
             // Row 0 is not read; a count of 2 leaves row 1 as the only placement, which must show
             // "102-Maple Court" and "2024-04-01".
             if (editor->dateGrid->GetRowCount() != 2 || editor->dateGrid->GetItemText(1, 0) != place
                 || editor->dateGrid->GetItemText(1, 1) != QLatin1String("2024-04-01"))
                 fail(QStringLiteral("the editor's locations do not show the placement in ") + place);
             screenshot(editor, QStringLiteral("appliance_editor_in_program"));
             editor->saveButton->click();
             return true;
         }},
        {QStringLiteral("the appliance list saves the appliance with its placement"),
         [] {
             if (visibleWidget("CApplianceDetailsDlg"))
                 return false;
             auto* list = visible<CApplianceListDlg>("CApplianceListDlg");
             // The editor's save is expected to leave the list modified; the database is looked at
             // only after the list's own save.
             if (!list->grid->m_bModified)
                 fail(QStringLiteral("the list holds no unsaved appliance after the editor's save"));
             list->saveButton->click();
             // These are inner joins: an appliance saved without its placement, or with an unknown
             // building or unit, gives no row and cannot match the wanted text.
             const QString stored =
                 value(QStringLiteral("SELECT CONCAT(a.serial, '|', b.Name, '|', u.Name, '|', au.date_start, '|', "
                                      "au.date_end IS NULL) FROM appliances a JOIN appliance_unit au ON "
                                      "au.appliance_id = a.ID JOIN buildings b ON b.ID = au.building_id JOIN apts u "
                                      "ON u.ID = au.unit_id WHERE a.Name = 'Dishwasher'"));
             // Comes to "KD-100|Maple Court|102|2024-04-01|1"; the final 1 is SQL's true for
             // date_end IS NULL, a placement that has no end date.
             const QString wanted = QStringLiteral("KD-100|") + kApplianceProperty + QLatin1Char('|') + kApplianceUnit
                 + QStringLiteral("|2024-04-01|1");
             if (stored != wanted)
                 fail(QStringLiteral("the appliance is stored as \"%1\", not \"%2\"").arg(stored, wanted));
             return true;
         }},
        {QStringLiteral("the appliance list closes"), [] { return !visibleWidget("CApplianceListDlg"); }},
        viewOpens(mainWindow, QStringLiteral("Inventory"), "CInventoryDlg"),
        {QStringLiteral("a new inventory item is saved"),
         [mainWindow] {
             auto* view = visible<CInventoryDlg>("CInventoryDlg", mainWindow);
             if (!pickInPane(listPane(mainWindow), QStringLiteral("<Add New...>")))
                 return true;
             // Checked before filling, because setText would change a disabled edit just the same
             // and hide that no new item was begun.
             if (!view->nameEdit->isEnabled()) {
                 fail(QStringLiteral("\"<Add New...>\" gives no inventory item to fill"));
                 return true;
             }
             view->nameEdit->setText(kItem);
             view->priceEdit->setText(QStringLiteral("12.50"));
             screenshot(mainWindow, QStringLiteral("inventory_in_program"));
             view->saveButton->click();
             // Compared as text, so the price has to come back with two decimals: "12.5" would
             // fail.
             if (value(QStringLiteral("SELECT unit_price FROM inventories WHERE name = 'Furnace filter'"))
                 != QLatin1String("12.50"))
                 fail(QStringLiteral("the inventory item is not stored with its price"));
             return true;
         }},
        {QStringLiteral("the saved item shows when picked in the list pane"),
         [mainWindow] {
             auto* view = visible<CInventoryDlg>("CInventoryDlg", mainWindow);
             if (!pickInPane(listPane(mainWindow), kItem))
                 return true;
             // Picking the item must show its name and price in the edits, again as text, so the
             // trailing zero of 12.50 counts here as well.
             if (view->nameEdit->text() != kItem || view->priceEdit->text() != QLatin1String("12.50"))
                 fail(QStringLiteral("the item shows \"%1\" at %2")
                          .arg(view->nameEdit->text(), view->priceEdit->text()));
             return true;
         }},
    };
}

}  // namespace systest
