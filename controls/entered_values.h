#pragma once
// What the user has entered in a window's edits, boxes and ticks, as one
// text: two readings differ when any entry changed in between. A form keeps
// the reading taken when it loaded or saved, and knows it holds unsaved
// edits while the current reading differs.

#include <QString>

class QWidget;

namespace ht {

QString enteredValues(const QWidget* window);

}  // namespace ht
