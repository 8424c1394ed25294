/*
 * Implements a tool button that can split off a drop-down part at its right edge and track a menu
 * below itself. A press on a split button records which part was hit before the base class turns
 * it into a click, which goes to OnBnClicked and then perhaps to the owner. One popup handler
 * serves all buttons.
 */
#include "controls/foo_button.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOption>
#include <QStylePainter>

namespace {

FooButton::PopupHandler& popupHandler()
{
    static FooButton::PopupHandler handler;
    return handler;
}

}  // namespace

FooButton::FooButton(QWidget* parent) : QToolButton(parent)
{
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (!OnBnClicked())
            emit clickPassedOn();
    });
}

void FooButton::setButtonType(int type)
{
    m_buttonType = type;
    // Only types 7 to 10 keep a checked state.
    setCheckable(type >= 7 && type <= 10);
    m_multiClick = false;
    update();
}

int FooButton::displayPopupMenu(QMenu& menu)
{
    // An empty handler means the menu is really shown. There 0 stands for a dismissed menu, so a
    // command needs a nonzero id.
    if (const PopupHandler& handler = popupHandler())
        return handler(menu);
    const QAction* chosen = menu.exec(mapToGlobal(rect().bottomLeft()));
    return chosen ? chosen->data().toInt() : 0;
}

void FooButton::setPopupHandler(PopupHandler handler) { popupHandler() = std::move(handler); }

// Hit test and painting share this width: at 20 on a button 100 wide, the drop-down part starts at
// x = 80.
int FooButton::dropDownWidth() const { return style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, this) + 6; }

void FooButton::mousePressEvent(QMouseEvent* event)
{
    if (isSplit() && event->button() == Qt::LeftButton)
        m_multiClick = event->position().x() >= width() - dropDownWidth();
    QToolButton::mousePressEvent(event);
}

void FooButton::paintEvent(QPaintEvent* event)
{
    QToolButton::paintEvent(event);
    if (!isSplit())
        return;
    // The drop-down part: a separator and an arrow at the right edge.
    QStylePainter painter(this);
    QStyleOption arrow;
    arrow.initFrom(this);
    const int w = dropDownWidth();
    arrow.rect = QRect(width() - w, 0, w, height()).adjusted(3, 0, -3, 0);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(width() - w, 4, width() - w, height() - 5);
    painter.drawPrimitive(QStyle::PE_IndicatorArrowDown, arrow);
}
