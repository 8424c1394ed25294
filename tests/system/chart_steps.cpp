/*
 * Builds the steps that open the chart of accounts, add a bank account through its form, and pick
 * it again to compare both the form and the database row with what was typed. Before opening the
 * view, the first step makes sure that the session has an accounting company. The later steps
 * drive the view through the list pane beside it: one entry starts a blank form, and the account's
 * number brings the saved one back.
 */
#include "tests/system/chart_steps.h"

#include "core/accounting/company.h"
#include "core/accounting/lookups.h"
#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"
#include "modules/accounting/chart/chart_of_accounts_view.h"
#include "platform/ribbon_bar.h"
#include "platform/ribbon_button.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <memory>

namespace systest {

namespace {

const QString kChartNumber = QStringLiteral("1010");
const QString kChartName = QStringLiteral("Operating Bank");

// The chart belongs to the user's accounting company. Companies are made
// and chosen on screens of their own; a database without one gets one here.
void useSomeCompany()
{
    // A negative result from GetCurrentCompany means that none is chosen. An existing choice is
    // left alone, so running this again adds no second company.
    DBPERM* db = session();
    if (!db || GetCurrentCompany(db) >= 0)
        return;
    db->PerformQuery(ht::sql("INSERT INTO companies (Name) VALUES (?)", QStringLiteral("Month Books")), nullptr, 1);
    COMPANY company;
    company.SetDB(db);
    // The ID has to be read right after the INSERT, on the same session, before another insert
    // replaces it.
    company.ID = db->LastInsertID();
    if (!company.SetCurrentCompany())
        fail(QStringLiteral("no accounting company could be chosen"));
}

}  // namespace

std::vector<Step> chartSteps(QWidget* mainWindow)
{
    auto asked = std::make_shared<bool>(false);
    return {
        {QStringLiteral("the chart of accounts opens from the ribbon"),
         [=] {
             if (!*asked) {
                 *asked = true;
                 // The company must be in place before the view opens, because the chart it shows
                 // belongs to that company.
                 useSomeCompany();
                 auto* ribbon = mainWindow->findChild<ht::RibbonBar*>();
                 if (ht::RibbonButton* button = ribbon ? ribbonButton(ribbon, QStringLiteral("Chart of Accounts"))
                                                       : nullptr)
                     QMetaObject::invokeMethod(button, &ht::RibbonButton::triggerCommand, Qt::QueuedConnection);
                 else
                     fail(QStringLiteral("no ribbon button Chart of Accounts"));
             }
             return visibleWidget("CChartOfAccounts", mainWindow) != nullptr;
         }},
        {QStringLiteral("an account is added through the chart's form"),
         [=] {
             auto* view = visible<CChartOfAccounts>("CChartOfAccounts", mainWindow);
             if (!pickInPane(listPane(mainWindow), QStringLiteral("<Add New...>")))
                 return true;
             // An enabled save button is taken as the sign that the form accepts input. Without it
             // the step stops before typing anything.
             if (!view->saveButton->isEnabled()) {
                 fail(QStringLiteral("\"<Add New...>\" gives no form to fill"));
                 return true;
             }
             view->numberEdit->setText(kChartNumber);
             view->nameEdit->setText(kChartName);
             // Saving depends on the type being found in the box, so an account of the wrong type
             // is never stored.
             if (pick(view->typeBox, QStringLiteral("Bank")))
                 view->saveButton->click();
             return true;
         }},
        {QStringLiteral("the new account shows when picked in the list pane"),
         [=] {
             auto* view = visible<CChartOfAccounts>("CChartOfAccounts", mainWindow);
             // Picking the account by its number makes the view show it again, so the comparison
             // below covers what was saved, not just what was left in the fields after typing.
             if (!pickInPane(listPane(mainWindow), kChartNumber))
                 return true;
             screenshot(mainWindow, QStringLiteral("chart_of_accounts_in_program"));
             if (view->nameEdit->text() != kChartName || view->typeBox->currentText() != QStringLiteral("Bank"))
                 fail(QStringLiteral("the chart shows \"%1\" of type %2 for account %3")
                          .arg(view->nameEdit->text(), view->typeBox->currentText(), kChartNumber));
             // Adding 0 makes the database return the account type as a number, so the expected
             // text is "Operating Bank|3", with 3 standing for the type Bank. The account number
             // is written out in the query and has to follow kChartNumber if that changes.
             if (value(QStringLiteral("SELECT CONCAT(Name, '|', AccountType+0) FROM chartofaccounts WHERE "
                                      "AccountNumber = '1010'"))
                 != kChartName + QStringLiteral("|3"))
                 fail(QStringLiteral("account 1010 is not stored as the form saved it"));
             return true;
         }},
    };
}

}  // namespace systest
