#pragma once
// How a view export of the module asks the host for its view: the request
// names the module and the view, the property argument its row names and the
// row's view lock; the host completes it from the ribbon entry registered
// under the view's name.

#include "core/menu/export_menu.h"

class DBPERM;

namespace accounting {

// The request of the view export `exportName`, called with (first, second).
EXPORTMENU viewRequest(const char* exportName, int first, int second);

// Sends that request to the host when the export may run (exportAllowed);
// silent otherwise, and without a host.
void requestView(DBPERM* session, const char* exportName, int first, int second);

}  // namespace accounting
