/*
 * Adds an owner through the Owners view, gives it the property, saves, and then reads it back
 * twice: from the form after picking it in the list pane, and from the database. The first step
 * opens the view that the other two work in, and the last one needs the owner the second has
 * saved.
 */
#include "tests/system/owner_steps.h"

#include "controls/gridkit/grid_ctrl.h"
#include "controls/parsed_edit.h"
#include "modules/accounting/owners/owner_information_dlg.h"

#include <QLineEdit>
#include <QPushButton>

namespace systest {

namespace {

// The database query in the last step spells this name out again, so the two must be changed
// together.
const QString kNewOwner = QStringLiteral("Grant Holdings");
const QString kNewOwnerCity = QStringLiteral("Kingston");
// The property the month's earlier steps set up.
const QString kOwnedProperty = QStringLiteral("Maple Court");

}  // namespace

std::vector<Step> ownerSteps(QWidget* mainWindow)
{
    return {
        viewOpens(mainWindow, QStringLiteral("Owners"), "COwnerInformationDlg"),
        {QStringLiteral("a new owner holding the property is saved"),
         [mainWindow] {
             auto* view = visible<COwnerInformationDlg>("COwnerInformationDlg", mainWindow);
             if (!pickInPane(listPane(mainWindow), QStringLiteral("<Add New...>")))
                 return true;
             // Save being enabled is taken as the sign that picking "<Add New...>" gave a form to
             // fill.
             if (!view->saveButton->isEnabled()) {
                 fail(QStringLiteral("\"<Add New...>\" gives no owner form to fill"));
                 return true;
             }
             view->nameEdit->setText(kNewOwner);
             view->cityEdit->setText(kNewOwnerCity);
             if (!pick(view->propertyBox, kOwnedProperty))
                 return true;
             if (!view->addButton->isEnabled()) {
                 fail(QStringLiteral("the property cannot be added to the new owner"));
                 return true;
             }
             // The property goes from the box to the owner's grid here, so it has to be added
             // before Save.
             view->addButton->click();
             screenshot(mainWindow, QStringLiteral("owners_in_program"));
             view->saveButton->click();
             return true;
         }},
        {QStringLiteral("the saved owner shows when picked in the list pane"),
         [mainWindow] {
             auto* view = visible<COwnerInformationDlg>("COwnerInformationDlg", mainWindow);
             if (!pickInPane(listPane(mainWindow), kNewOwner))
                 return true;
             // Heading rows are taken off the count: two rows with one fixed row are one property.
             if (view->cityEdit->text() != kNewOwnerCity || view->grid->GetRowCount() - view->grid->GetFixedRowCount() != 1)
                 fail(QStringLiteral("the owner shows the city \"%1\" and %2 properties")
                          .arg(view->cityEdit->text())
                          .arg(view->grid->GetRowCount() - view->grid->GetFixedRowCount()));
             // The joins return a row only if the owner, its link and the building all exist. The
             // share is cast to a number so that 100.00 reads as 100, and the whole must be
             // "Kingston|Maple Court|100", though the script enters no share.
             if (value(QStringLiteral("SELECT CONCAT(o.City, '|', b.Name, '|', CAST(ob.percent AS DOUBLE)) FROM owners o JOIN "
                                      "owner_building ob ON ob.owner_id = o.ID JOIN buildings b ON b.ID = "
                                      "ob.building_id WHERE o.Name = 'Grant Holdings'"))
                 != kNewOwnerCity + QLatin1Char('|') + kOwnedProperty + QStringLiteral("|100"))
                 fail(QStringLiteral("the owner and its property are not stored as the form saved them"));
             return true;
         }},
    };
}

}  // namespace systest
