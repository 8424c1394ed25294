#pragma once
// Installs modules from the update service: a module's installer and its
// signature (the installer's path plus ".sig") are fetched, and the installer
// is started only when the signature checks.

#include "controls/worker_thread.h"
#include "core/update/module_version.h"
#include "modules/Update/module_updates/module_list.h"

#include <QString>

namespace update {

enum class ModuleInstall {
    Started,     // the installer runs
    NotFetched,  // the service failed
    Refused,     // not a module name, or the signature did not check: nothing stored or run
    NotStarted,  // checked, but it could not be written or started
    Stopped,     // the view that asked for it went first: nothing was started or told
};

// Fetches, checks and starts the installer of `module.name`; the other fields
// are not used. With `stop`, a run of a view: once its view has gone the
// download stops and the installer is not started.
ModuleInstall installModule(const ModuleVersion& module, Asker asker,
                            const ht::WorkerThread::StopFlag* stop = nullptr);

// The modules' step of the combined update run: starts the installer of each
// module whose installed version is below the published one, one after
// another, without waiting for any. kServiceNotReached when the service's list
// did not come, else kUpdateDone.
int UpdateOutdatedModules();

}  // namespace update
