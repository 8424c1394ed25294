#pragma once
// For the suites that open views on the frame: a view opened as a ribbon
// command of call form 6 on the Lists panel opens it.

#include "core/menu/export_menu.h"
#include "shell/habitrack_doc.h"
#include "shell/main_frame.h"
#include "tests/support/run_until_idle.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QString>

namespace ht::test {

// The document window of the view, once the program fell idle; null when the
// view closed itself at once (it needs what the test office lacks).
inline CHabitrackDoc* openView(CMainFrame& frame, const ViewClass* viewClass, const QString& label, int record = 0)
{
    EXPORTMENU entry;
    entry.call_type = 6;
    entry.view_class = viewClass;
    entry.panel = QStringLiteral("Lists");
    entry.label = label;
    entry.record_id = record;
    frame.RunExportMenu(entry);
    runUntilIdle();
    return qobject_cast<CHabitrackDoc*>(frame.documents()->currentSubWindow());
}

}  // namespace ht::test
