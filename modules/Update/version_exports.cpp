// The exports of the version check, the start-up and the client download.

#include "core/update/update_exports.h"

#include "modules/Update/client_update.h"
#include "modules/Update/download_new_version.h"
#include "modules/Update/startup_check.h"
#include "modules/Update/update_all.h"
#include "modules/Update/version_check.h"

HT_MODULE_EXPORT int OnStartupBlock(DBPERM* session, QWidget*)
{
    if (!session)
        return 0;
    // The dialog is built inside the callback, so it exists only if startupBlock calls for it.
    return update::startupBlock(*session, [session] {
        CDownloadNewVersion dialog(session, nullptr);
        return dialog.DoModal();
    });
}

HT_MODULE_EXPORT unsigned OnStartupThread(STARTUP_BLOCK* block)
{
    // The order matters: the block must be known to exist before its round and session are read. A
    // block in any round but 5 is left alone.
    if (!block || block->round != 5 || !block->session)
        return 0;
    // Whatever fails here ends the thread quietly: the user is at work.
    try {
        update::startupWork(*block->session, block->mainWindow);
    } catch (...) {
    }
    return 0;
}

HT_MODULE_EXPORT int VersionCheck(DBPERM* session, QWidget*, QString* latest)
{
    // Without a session `latest` is not written, and the answer is the same -1 as for a service
    // that gave no version.
    return session ? update::versionCheck(*session, latest) : update::kNotAsked;
}

HT_MODULE_EXPORT int UpdateAll(DBPERM* session, QWidget* window)
{
    // The default steps are used, since none are passed. A null session counts as done, not as a
    // failure.
    return session ? update::runUpdateAll(*session, window) : update::kUpdateDone;
}

HT_MODULE_EXPORT void UpdateVersion(DBPERM* session, QWidget* mainWindow)
{
    if (session)
        update::updateVersion(*session, mainWindow);
}

// The "Beta Update" ribbon row refers to this function by name; its two numbers are not used.
HT_MODULE_EXPORT void UpdateBeta(DBPERM* session, QWidget* mainWindow, int, int)
{
    if (session)
        update::updateBeta(*session, mainWindow);
}

// Each line pairs a name constant from the core header with its function here, so the two have to
// be changed together.
HT_CHECK_EXPORT(ht::kOnStartupBlock, OnStartupBlock);
HT_CHECK_EXPORT(ht::kOnStartupThread, OnStartupThread);
HT_CHECK_EXPORT(ht::update::kVersionCheck, VersionCheck);
HT_CHECK_EXPORT(ht::update::kUpdateAll, UpdateAll);
HT_CHECK_EXPORT(ht::update::kUpdateVersion, UpdateVersion);
HT_CHECK_EXPORT(ht::update::kUpdateBeta, UpdateBeta);
