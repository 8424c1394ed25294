#include "shell/habitrack_doc.h"

#include "platform/dialog.h"
#include "platform/view_interface.h"

#include <QCloseEvent>

CHabitrackDoc::CHabitrackDoc(QWidget* view, QWidget* parent) : QMdiSubWindow(parent), m_view(view)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWidget(view);
    // Every view of a window is a form view: Escape closes the window, unless
    // the view or one of its controls takes the key first.
    ht::Dialog::applyLook(view, ht::Dialog::Look::FormView);
}

void CHabitrackDoc::UpdateAllViews(int hint, DBPERM* session, const EXPORTMENU* entry)
{
    if (ht::ViewInterface* v = ht::viewOf(m_view))
        v->OnUpdate(hint, session, entry);
}

void CHabitrackDoc::closeEvent(QCloseEvent* event)
{
    ht::ViewInterface* v = ht::viewOf(m_view);
    if (v && v->queryClose() != 0) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}
