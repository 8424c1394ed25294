#include "modules/Pelmira/forms/form_fields_scroll.h"

#include <QGuiApplication>
#include <QScrollBar>
#include <QStyleHints>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

namespace pelmira {

namespace {
// A wheel notch, in the units of the wheel's angle.
constexpr int kNotch = 120;
}  // namespace

FormFieldsScroll::FormFieldsScroll(QWidget* parent) : QScrollArea(parent)
{
    // A bar stays in its place when the page fits, disabled, so the fields do not move as it comes and goes.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()}) {
        bar->setSingleStep(kLine);
        bar->setEnabled(false);
        connect(bar, &QScrollBar::rangeChanged, bar, [bar](int min, int max) { bar->setEnabled(max > min); });
    }
}

void FormFieldsScroll::wheelEvent(QWheelEvent* event)
{
    QScrollBar* bar = verticalScrollBar();
    event->accept();
    const int delta = event->angleDelta().y();
    if (bar->maximum() <= bar->minimum() || delta == 0)
        return;
    const int up = delta > 0 ? -1 : 1;
    const int wheelLines = QGuiApplication::styleHints()->wheelScrollLines();
    const int lines = std::max(1, wheelLines * (std::abs(delta) / kNotch) / 3);
    bar->setValue(bar->value() + up * lines * kLine);
}

}  // namespace pelmira
