#pragma once
// Pictures of windows for people to look at, never for a test to read: saved
// only when HT_SCREENSHOTS names a folder, as <folder>/<name>.png.

#include <QString>

class QWidget;

namespace ht::test {

void saveScreenshot(QWidget* widget, const QString& name);

}  // namespace ht::test
