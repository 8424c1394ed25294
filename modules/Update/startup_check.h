#pragma once
// What the module does as the program starts: a client older than its
// database stops until the matching installer runs; later, on a start-up
// thread, the service's latest version is offered to an own server and the
// combined update runs.

#include "modules/Update/client_update.h"
#include "modules/Update/update_all.h"

#include <functional>
#include <vector>

class DBPERM;
class QWidget;

namespace update {

// Whether the database's 'version3' is a version newer than the client's.
bool clientIsOlderThanDatabase(DBPERM& session);

// OnStartupBlock: when the client is older, `downloadDialog` runs and its OK
// (an installer was started) stops the start-up with 1; else 0.
int startupBlock(DBPERM& session, const std::function<int()>& downloadDialog);

// The start-up thread's work (round 5): nothing without right 15; the
// version check and the offer of a newer version to an own server (not
// without an update key), then the combined update whatever the check found.
void startupWork(DBPERM& session, QWidget* mainWindow, const std::vector<UpdateAllStep>& steps = updateAllSteps(),
                 const ApplyUpdateFile& apply = moduleUpdateFile());

}  // namespace update
