#pragma once
// The tip a list shows when the mouse rests on the cell at `row`, `column`;
// empty when it shows none.

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QString>
#include <QToolTip>

inline QString cellTip(QAbstractItemView* list, int row, int column)
{
    QToolTip::hideText();
    const QPoint at = list->visualRect(list->model()->index(row, column)).center();
    QHelpEvent event(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(list->viewport(), &event);
    const QString tip = QToolTip::isVisible() ? QToolTip::text() : QString();
    QToolTip::hideText();
    return tip;
}
