/*
 * Opens the module update view while the service address points at a port where nothing answers.
 * The address and the expected prompt are set before the view opens, because the view reports the
 * failed connection by itself. Once it is idle again, its status must be empty and its grid
 * without modules.
 */
#include "tests/system/update_modules_steps.h"

#include "controls/gridkit/grid_ctrl.h"
#include "modules/Update/module_updates/update_modules_view.h"
#include "platform/prompt_service.h"
#include "platform/settings_store.h"

#include <QLabel>
#include <QPushButton>

namespace systest {

std::vector<Step> updateModulesSteps(QWidget* mainWindow)
{
    return {
        {QStringLiteral("the update service is out of reach"),
         [] {
             // Nothing listens on port 1 of this machine.
             ht::SettingsStore::writeString(ht::SettingsStore::optionsKey(), QStringLiteral("UpdateServiceUrl"),
                                            QStringLiteral("http://127.0.0.1:1"));
             // The text is the connection error the user is shown; it has to be announced before
             // the next step opens the view.
             expectPrompt(QStringLiteral("Couldn't connect to server"), ht::IDOK);
             return true;
         }},
        viewOpens(mainWindow, QStringLiteral("Update Modules"), "CUpdateModulesView"),
        // The user was told by the prompt above; the view itself lists nothing.
        {QStringLiteral("Update Modules lists nothing from a service it could not reach"),
         [mainWindow] {
             auto* view = visible<CUpdateModulesView>("CUpdateModulesView", mainWindow);
             if (!view) {
                 fail(QStringLiteral("Update Modules is not shown"));
                 return true;
             }
             // An empty list proves nothing while the request is still running, so the step waits
             // until the view is idle and its button can be used again.
             if (view->busy() || !view->updateButton->isEnabled())
                 return false;
             if (!view->status->text().isEmpty())
                 fail(QStringLiteral("Update Modules shows \"%1\"").arg(view->status->text()));
             // With no modules listed, the heading rows are the only rows of the grid.
             if (view->grid->GetRowCount() != view->grid->GetFixedRowCount())
                 fail(QStringLiteral("Update Modules lists modules of a service it did not reach"));
             screenshot(view, QStringLiteral("update_modules_in_program"));
             // Asked last, when the request is over and the prompt must have come.
             expectedPromptsCame(QStringLiteral("Update Modules"));
             return true;
         },
         90},
    };
}

}  // namespace systest
