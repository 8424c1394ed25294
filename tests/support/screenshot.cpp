/*
 * Renders a widget into a pixmap and saves it as a PNG, creating the folder first; a null widget
 * saves nothing.
 */
#include "tests/support/screenshot.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace ht::test {

void saveScreenshot(QWidget* widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("HT_SCREENSHOTS");
    if (!widget || folder.isEmpty() || !QDir().mkpath(folder))
        return;
    widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

}  // namespace ht::test
