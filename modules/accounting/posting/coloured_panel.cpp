/*
 * Fills the whole widget black, then paints the colour one pixel inside, so the uncovered edge
 * forms the frame.
 */
#include "modules/accounting/posting/coloured_panel.h"

#include <QPainter>

ColouredPanel::ColouredPanel(const QColor& colour, QWidget* parent) : QWidget(parent), m_colour(colour) {}

void ColouredPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.fillRect(rect().adjusted(1, 1, -1, -1), m_colour);
}
