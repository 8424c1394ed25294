/*
 * Builds the steps that open Direct Banking Defaults from the ribbon, fill in the office's
 * identity, press OK and compare the stored options with what was typed. Opening and closing are
 * waited for by returning false until the window appears or disappears. The middle step does the
 * typing and the checking in one pass, reading the options table directly, not the dialog.
 */
#include "tests/system/banking_defaults_steps.h"

#include "controls/parsed_edit.h"
#include "core/records/sql_values.h"
#include "modules/Zelmont/defaults/banking_defaults_dlg.h"
#include "platform/ribbon_bar.h"
#include "platform/ribbon_button.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace systest {

// Named, not anonymous: the driver's files share unity batches.
namespace banking_steps {

// These values are both typed and expected back. The customer number starts with zeros, so storing
// it as a number would show up as a mismatch.
const QString kShortName = QStringLiteral("Maple Holdings");
const QString kCustomerNo = QStringLiteral("0012345678");

}  // namespace banking_steps

using namespace banking_steps;

std::vector<Step> bankingDefaultsSteps(QWidget* mainWindow)
{
    // The opening step can run several times while it waits. The flag lives behind a shared
    // pointer so that every run, and every copy of the lambda, sees that the button was already
    // pressed.
    auto asked = std::make_shared<bool>(false);
    return {
        // No bank password is set yet: the window opens without asking for one.
        {QStringLiteral("Direct Banking Defaults opens"),
         [=] {
             if (!*asked) {
                 *asked = true;
                 expectDialog("CBankingDefaultsDlg");
                 auto* ribbon = mainWindow->findChild<ht::RibbonBar*>();
                 if (ht::RibbonButton* button = ribbon ? ribbonButton(ribbon, QStringLiteral("Direct Banking Defaults"))
                                                       : nullptr)
                     QMetaObject::invokeMethod(button, &ht::RibbonButton::triggerCommand, Qt::QueuedConnection);
                 else {
                     // Without the button the window can never appear, so the step ends here
                     // instead of waiting for it.
                     fail(QStringLiteral("no ribbon button Direct Banking Defaults"));
                     return true;
                 }
             }
             return visibleWidget("CBankingDefaultsDlg") != nullptr;
         }},
        {QStringLiteral("the office's identity is saved with OK"),
         [] {
             auto* dialog = visible<CBankingDefaultsDlg>("CBankingDefaultsDlg");
             if (!dialog)
                 return false;
             // The box is cleared with a click, not by setting its state, so the dialog reacts as
             // it would to the user. The setting is expected as "0" below.
             if (dialog->companySpecificBox->isChecked())
                 dialog->companySpecificBox->click();
             dialog->shortNameEdit->setText(kShortName);
             dialog->longNameEdit->setText(QStringLiteral("Maple Holdings Incorporated"));
             dialog->customerEdit->setText(kCustomerNo);
             dialog->dataCentreEdit->setText(QStringLiteral("00120"));
             dialog->batchEdit->setText(QStringLiteral("4"));
             screenshot(dialog, QStringLiteral("banking_defaults_in_program"));
             dialog->okButton->click();
             // click() returns after the button's directly connected handlers have run, so the
             // options can be read at once. Each pair is an option name and the text it must hold;
             // the long name and the data centre are typed but not compared.
             const std::pair<const char*, QString> expected[] = {{"banking_short_name", kShortName},
                                                                 {"banking_customerno", kCustomerNo},
                                                                 {"bank_eft_batch", QStringLiteral("4")},
                                                                 {"bank_company_specific", QStringLiteral("0")}};
             for (const auto& [name, wanted] : expected) {
                 // An option that was never written gives a value different from the wanted text,
                 // so a missing row is reported like a wrong one.
                 const QString stored = value(QStringLiteral("SELECT value FROM options WHERE name = ")
                                              + ht::sqlText(QLatin1String(name)));
                 if (stored != wanted)
                     fail(QStringLiteral("the setting %1 is stored as \"%2\", not \"%3\"")
                              .arg(QLatin1String(name), stored, wanted));
             }
             return true;
         }},
        {QStringLiteral("Direct Banking Defaults closes"), [] { return !visibleWidget("CBankingDefaultsDlg"); }},
    };
}

}  // namespace systest
