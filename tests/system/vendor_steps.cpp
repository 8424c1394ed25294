/*
 * Enters a new vendor through the vendors view, then proves the save twice, by picking the vendor
 * again in the list pane and by reading its row from the database. The steps run in order and
 * share the constants below, so the last step can only succeed on what the second one saved.
 */
#include "tests/system/vendor_steps.h"

#include "modules/accounting/vendors/vendor_dlg.h"
#include "modules/accounting/vendors/vendor_tab1.h"
#include "modules/accounting/vendors/vendor_tab2.h"
#include "platform/prompt_service.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace systest {

namespace {

// The name is also written out in the SQL of the last step, so the two must be changed together.
const QString kNewVendor = QStringLiteral("Maple Plumbing");
const QString kNewVendorCode = QStringLiteral("MP100");
const QString kNewVendorCity = QStringLiteral("Ottawa");

}  // namespace

std::vector<Step> vendorSteps(QWidget* mainWindow)
{
    return {
        viewOpens(mainWindow, QStringLiteral("Vendors"), "CVendorDlg"),
        {QStringLiteral("a new vendor is saved for the view's company"),
         [mainWindow] {
             auto* view = visible<CVendorDlg>("CVendorDlg", mainWindow);
             if (!pickInPane(listPane(mainWindow), QStringLiteral("<Add New...>")))
                 return true;
             // An enabled name field is taken as the sign that the form is ready for a new vendor.
             if (!view->mainTab->nameEdit->isEnabled()) {
                 fail(QStringLiteral("\"<Add New...>\" gives no vendor form to fill"));
                 return true;
             }
             view->mainTab->vendorIdEdit->setText(kNewVendorCode);
             view->mainTab->nameEdit->setText(kNewVendor);
             view->mainTab->cityEdit->setText(kNewVendorCity);
             view->tabs->setCurrentIndex(1);
             view->otherTab->endOfMonthRadio->click();
             screenshot(mainWindow, QStringLiteral("vendors_in_program"));
             // The answer is set up before the click because saving is what raises the question.
             // Answering no keeps the vendor with the view's company, which the last step checks
             // through CompanyID.
             expectPrompt(QStringLiteral("Would you like to make this vendor globally accessible"), ht::IDNO);
             view->saveButton->click();
             return true;
         }},
        {QStringLiteral("the saved vendor shows when picked in the list pane"),
         [mainWindow] {
             if (!expectedPromptsCame(QStringLiteral("the vendor's save")))
                 return true;
             auto* view = visible<CVendorDlg>("CVendorDlg", mainWindow);
             if (!pickInPane(listPane(mainWindow), kNewVendor))
                 return true;
             if (view->mainTab->cityEdit->text() != kNewVendorCity || !view->otherTab->endOfMonthRadio->isChecked())
                 fail(QStringLiteral("the vendor shows the city \"%1\" and not its terms")
                          .arg(view->mainTab->cityEdit->text()));
             // With company 1 the row must read "MP100|Ottawa|2|Maple Plumbing|1". The 2 is the
             // due_type stored for the end of month choice, and the cheque name must equal the
             // vendor's name although no step types it.
             if (value(QStringLiteral("SELECT CONCAT(VendorID, '|', City, '|', due_type, '|', cheque_name, '|', "
                                      "CompanyID) FROM vendors WHERE Name = 'Maple Plumbing'"))
                 != kNewVendorCode + QLatin1Char('|') + kNewVendorCity + QStringLiteral("|2|") + kNewVendor
                        + QLatin1Char('|') + view->restrictions().at(QStringLiteral("companyid")))
                 fail(QStringLiteral("the vendor is not stored as the form saved it, for the view's company"));
             return true;
         }},
    };
}

}  // namespace systest
