/*
 * Gives a view that overrides nothing a neutral answer to the frame: commands go unhandled,
 * disabled and unchecked, no lock is held and closing is allowed. Commands travel as a
 * CommandEvent, which sendCommand delivers synchronously and then reads back for the receiver's
 * answer.
 */
#include "platform/view_interface.h"

#include "platform/open_edits.h"

#include <QCoreApplication>
#include <QMdiSubWindow>
#include <QMetaObject>
#include <QWidget>

namespace ht {

ViewInterface::~ViewInterface() = default;

void ViewInterface::OnUpdate(int, DBPERM*, const EXPORTMENU*) {}

bool ViewInterface::OnCommand(int) { return false; }

bool ViewInterface::isCommandEnabled(int) const { return false; }

bool ViewInterface::isCommandChecked(int) const { return false; }

int ViewInterface::viewLock() const { return 0; }

int ViewInterface::queryClose() { return 0; }

int ViewInterface::FillList(QTreeWidget*) { return 0; }

void ViewInterface::OnListPane(int, int) {}

ViewInterface* viewOf(QWidget* widget) { return dynamic_cast<ViewInterface*>(widget); }

void closeViewWindow(QWidget* view)
{
    // Inside the frame, window() is the frame itself: its document window is
    // the nearest sub-window above the view.
    QWidget* holder = view->window();
    for (QWidget* up = view->parentWidget(); up; up = up->parentWidget())
        if (auto* document = qobject_cast<QMdiSubWindow*>(up)) {
            holder = document;
            break;
        }
    QMetaObject::invokeMethod(holder, &QWidget::close, Qt::QueuedConnection);
}

QEvent::Type CommandEvent::eventType()
{
    // Registered on the first call and kept, so that all command events share one type.
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

bool sendCommand(QWidget* target, quint32 wParam)
{
    if (!target)
        return false;
    // Inside the frame this reaches every edit of the frame, not only those of the target's
    // document window.
    commitOpenEdits(target->window());
    CommandEvent event(wParam);
    QCoreApplication::sendEvent(target, &event);
    // The event starts out unaccepted, so a receiver that ignores it yields false.
    return event.isAccepted();
}

}  // namespace ht
