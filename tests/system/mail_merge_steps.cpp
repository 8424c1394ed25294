#include "tests/system/mail_merge_steps.h"

#include "controls/gridkit/grid_ctrl.h"
#include "platform/view_interface.h"

#include <QRadioButton>

namespace systest {

std::vector<Step> mailMergeSteps(QWidget* mainWindow)
{
    return {
        viewOpens(mainWindow, QStringLiteral("Mail Merge"), "CMailMergeDlg"),
        {QStringLiteral("the mail merge lists the tenants of every property"),
         [=] {
             QWidget* view = visibleWidget("CMailMergeDlg", mainWindow);
             if (!view)
                 return false;
             QRadioButton* tenants = nullptr;
             for (QRadioButton* radio : view->findChildren<QRadioButton*>())
                 if (radio->text() == QLatin1String("Send to Tenants"))
                     tenants = radio;
             auto* grid = view->findChild<CGridCtrl*>(QStringLiteral("recipientGrid"));
             if (!tenants || !grid) {
                 fail(QStringLiteral("the mail merge shows no recipients' list"));
                 return true;
             }
             // Listed as it opens: "Send to Tenants" and "[All Properties]" are what it shows chosen.
             if (!tenants->isChecked())
                 fail(QStringLiteral("the mail merge opens without \"Send to Tenants\" chosen"));
             bool listed = false;
             for (int row = 1; row < grid->GetRowCount(); ++row)
                 listed = listed || grid->GetItemText(row, 2) == QLatin1String("Lee, Ann");
             if (!listed)
                 fail(QStringLiteral("the mail merge does not list the tenant Lee, Ann"));
             screenshot(mainWindow, QStringLiteral("mail_merge_in_program"));
             ht::closeViewWindow(view);
             return true;
         }},
        {QStringLiteral("the mail merge closes"), [=] { return visibleWidget("CMailMergeDlg", mainWindow) == nullptr; }},
    };
}

}  // namespace systest
