#pragma once
// How a view export of the module asks the host for its view: the request
// names the module and the view, the property argument its row names and the
// row's view lock; the host completes it from the ribbon entry registered
// under the view's name.

#include "core/menu/export_menu.h"
#include "core/modules/module_loader.h"

class DBPERM;
class QWidget;

namespace accounting {

// The request of the view export `exportName`, called with (first, second).
EXPORTMENU viewRequest(const char* exportName, int first, int second);

// Sends that request to the host when the export may run (exportAllowed);
// silent otherwise, and without a host.
void requestView(DBPERM* session, const char* exportName, int first, int second);

// A posting page export: builds the page for (building, record) and hands it
// to the host with the row's view lock, when the export may run; silent
// otherwise, and without a host.
using PageBuilder = EXPORTMENU (*)(DBPERM* db, QWidget* parent, int building, int record, HMODULE self);
void sendPage(const char* exportName, DBPERM* db, QWidget* parent, int building, int record, PageBuilder build);

}  // namespace accounting
