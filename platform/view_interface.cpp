#include "platform/view_interface.h"

#include <QCoreApplication>
#include <QWidget>

namespace ht {

ViewInterface::~ViewInterface() = default;

void ViewInterface::OnUpdate(int, DBPERM*, const EXPORTMENU*) {}

bool ViewInterface::OnCommand(int) { return false; }

bool ViewInterface::isCommandEnabled(int) const { return false; }

int ViewInterface::viewLock() const { return 0; }

int ViewInterface::queryClose() { return 0; }

int ViewInterface::FillList(QTreeWidget*) { return 0; }

void ViewInterface::OnListPane(int, int) {}

ViewInterface* viewOf(QWidget* widget) { return dynamic_cast<ViewInterface*>(widget); }

QEvent::Type CommandEvent::eventType()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

bool sendCommand(QWidget* target, quint32 wParam)
{
    if (!target)
        return false;
    CommandEvent event(wParam);
    QCoreApplication::sendEvent(target, &event);
    return event.isAccepted();
}

}  // namespace ht
