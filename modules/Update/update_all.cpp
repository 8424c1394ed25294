/*
 * Holds the table of the combined update's steps and the loop that runs them. The loop settles
 * once whether the database is hosted and a key is set up, then skips the steps these rule out.
 */
#include "modules/Update/update_all.h"

#include "core/db/dbperm.h"
#include "core/db/hosted_service.h"
#include "core/update/update_signature.h"
#include "modules/Update/forms/form_update_step.h"
#include "modules/Update/java/java_runtime_check.h"
#include "modules/Update/module_updates/module_installer.h"

namespace update {

const std::vector<UpdateAllStep>& updateAllSteps()
{
    // The Java check, the legal forms (own servers only), then the modules.
    static const std::vector<UpdateAllStep> steps = {
        {"the Java check", false, false, &javaCheckStep},
        {"legal forms", true, true,
         [](DBPERM& session, QWidget* window) {
             // The forms update answers with a bool, which is turned into the two codes the loop
             // understands.
             return ht::update::updateLegalForms(session, window) ? kUpdateDone : kServiceNotReached;
         }},
        {"the modules", false, true, [](DBPERM&, QWidget*) { return UpdateOutdatedModules(); }},
    };
    return steps;
}

int runUpdateAll(DBPERM& session, QWidget* window, const std::vector<UpdateAllStep>& steps)
{
    const bool hosted = ht::isHostedHost(session.GetHost());
    const bool keyed = ht::update::hasPublicKey();
    for (const UpdateAllStep& step : steps) {
        if ((step.ownServerOnly && hosted) || (step.fetches && !keyed))
            continue;
        // Only this code ends the run; any other value a step returns is dropped.
        if (step.run(session, window) == kServiceNotReached)
            return kServiceNotReached;
    }
    return kUpdateDone;
}

}  // namespace update
