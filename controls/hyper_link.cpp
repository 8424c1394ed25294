/*
 * Draws a label as a link and turns a left click into a call of OnClicked. The visited and hover
 * flags are the only state, and each change of them goes through applyColour to reach the palette.
 */
#include "controls/hyper_link.h"

#include <QMouseEvent>

namespace ht {

namespace {
const QColor kLinkColour(0, 0, 238);
const QColor kVisitedColour(85, 26, 139);
const QColor kHoverColour(221, 0, 0);
}  // namespace

HyperLink::HyperLink(QWidget* parent) : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    applyColour();
}

void HyperLink::setVisited(bool visited)
{
    m_visited = visited;
    applyColour();
}

void HyperLink::PositionWindow() { adjustSize(); }

void HyperLink::click()
{
    // Marked visited first, so the state is already set while OnClicked runs.
    setVisited(true);
    OnClicked();
}

void HyperLink::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing outside the label cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        click();
    QLabel::mouseReleaseEvent(event);
}

void HyperLink::enterEvent(QEnterEvent* event)
{
    m_hover = true;
    applyColour();
    QLabel::enterEvent(event);
}

void HyperLink::leaveEvent(QEvent* event)
{
    m_hover = false;
    applyColour();
    QLabel::leaveEvent(event);
}

void HyperLink::applyColour()
{
    QPalette p = palette();
    // Hover wins over visited; leaving brings the visited colour back.
    p.setColor(QPalette::WindowText, m_hover ? kHoverColour : m_visited ? kVisitedColour : kLinkColour);
    setPalette(p);
}

}  // namespace ht
