#pragma once
// The toolbar of a window that works on one document at a time: New, Save,
// Open, Print, a separator and Delete, each a large icon with its name under it.

#include <QSize>

class QAction;
class QToolBar;
class QWidget;

namespace ht {

struct RecordToolBar {
    QToolBar* bar = nullptr;
    QAction* newAction = nullptr;
    QAction* saveAction = nullptr;
    QAction* openAction = nullptr;
    QAction* printAction = nullptr;
    QAction* deleteAction = nullptr;
};

// The toolbar, a child of `parent`, its icons `iconSize` large.
RecordToolBar makeRecordToolBar(QWidget* parent, const QSize& iconSize = QSize(32, 32));

}  // namespace ht
