#include "platform/view_interface.h"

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

}  // namespace ht
