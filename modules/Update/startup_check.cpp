#include "modules/Update/startup_check.h"

#include "core/db/dbperm.h"
#include "core/db/function_rights.h"
#include "core/db/hosted_service.h"
#include "core/update/update_settings.h"
#include "core/update/update_signature.h"
#include "modules/Update/version_check.h"
#include "platform/prompt_service.h"

namespace update {

bool clientIsOlderThanDatabase(DBPERM& session)
{
    // No row, or no readable version, is no newer version: the start-up goes on.
    return IsNewerVersion(clientVersion(session), storedDatabaseVersion(session));
}

int startupBlock(DBPERM& session, const std::function<int()>& downloadDialog)
{
    if (!clientIsOlderThanDatabase(session))
        return 0;
    return downloadDialog() == ht::IDOK ? 1 : 0;
}

void startupWork(DBPERM& session, QWidget* mainWindow, const std::vector<UpdateAllStep>& steps,
                 const ApplyUpdateFile& apply)
{
    if (!ht::hasRight(&session, ht::Right::Settings))
        return;
    // Without a key nothing fetched could be used: no offer, and the steps
    // that fetch stay quiet.
    if (ht::update::hasPublicKey() && versionCheck(session, nullptr) == kNewer
        && !ht::isHostedHost(session.GetHost())) {
        const int answer = ht::PromptService::show(
            QStringLiteral("A new version of Habitrack is available for download from %1. Would you like to install "
                           "it to your server now?")
                .arg(ht::update::makerWebSite()),
            ht::PromptButtons::YesNo, ht::PromptIcon::None, mainWindow, QStringLiteral("Update Habitrack?"));
        if (answer == ht::IDYES)
            updateVersion(session, mainWindow, apply);
    }
    runUpdateAll(session, mainWindow, steps);
}

}  // namespace update
