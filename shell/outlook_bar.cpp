/*
 * Draws the bar's tab images and the calendar pane in code. outlookImage clears a pixmap and hands
 * it to one of two helpers that scale their measures by its size. In the pane, resizeEvent places
 * the month widget and stores m_captionTop, and paintEvent draws the caption and the row below it
 * from that value, so the two must agree on the space kept free at the bottom.
 */
#include "shell/outlook_bar.h"

#include <QAction>
#include <QCalendarWidget>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

namespace {

// A sheet with lines of text on it.
void drawList(QPainter& painter, qreal unit)
{
    painter.setPen(QPen(QColor(90, 90, 110), unit * 0.12));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(unit * 0.12, unit * 0.06, unit * 0.76, unit * 0.88));
    painter.setPen(QPen(QColor(40, 90, 170), unit * 0.1));
    for (const qreal y : {0.28, 0.48, 0.68})
        painter.drawLine(QPointF(unit * 0.26, unit * y), QPointF(unit * 0.74, unit * y));
}

// A leaf of a calendar: a red band above a grid of days.
void drawCalendar(QPainter& painter, qreal unit)
{
    // Positions are fractions of the image size: the last day column ends at 0.81 and the last row
    // at 0.83, inside the leaf's edge at 0.94.
    const QRectF leaf(unit * 0.06, unit * 0.1, unit * 0.88, unit * 0.84);
    painter.setPen(QPen(QColor(90, 90, 110), unit * 0.08));
    painter.setBrush(Qt::white);
    painter.drawRect(leaf);
    painter.fillRect(QRectF(leaf.left(), leaf.top(), leaf.width(), unit * 0.24), QColor(200, 50, 50));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(70, 70, 90));
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            painter.drawRect(
                QRectF(unit * (0.17 + 0.18 * column), unit * (0.45 + 0.15 * row), unit * 0.1, unit * 0.08));
}

}  // namespace

QPixmap outlookImage(int index, int size)
{
    if (index != 2 && index != 3)
        return QPixmap();
    QPixmap image(size, size);
    // A new pixmap's pixels are undefined, so it is cleared before anything is drawn.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (index == 2)
        drawList(painter, size);
    else
        drawCalendar(painter, size);
    return image;
}

COutlookBar::COutlookBar(const QString& caption, QWidget* parent) : QDockWidget(caption, parent)
{
    setObjectName(QStringLiteral("185"));
    // Qt fills this text from the window title; the fixed name replaces it whatever the caption
    // is.
    toggleViewAction()->setText(paneName());
}

CCalendarBar::CCalendarBar(QWidget* parent) : QWidget(parent), m_calendar(new QCalendarWidget(this))
{
    setObjectName(QStringLiteral("1201"));
    m_calendar->setObjectName(QStringLiteral("1"));
    // Painting covers the whole pane: nothing is erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CCalendarBar::resizeEvent(QResizeEvent* event)
{
    const QSize size = event->size();
    // In a pane 400 high the month covers 10 to 310 and the caption starts at 330, leaving 70
    // pixels for the painted rows.
    m_calendar->setGeometry(10, 10, size.width() - 20, size.height() - 100);
    m_captionTop = size.height() - 70;
    QWidget::resizeEvent(event);
}

void CCalendarBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect client = rect();
    painter.fillRect(client, palette().base());
    if (client.height() - m_captionTop <= 0)
        return;
    const int textHeight = fontMetrics().height();
    const QRect caption(client.left(), m_captionTop, client.width(), textHeight * 3 / 2);
    painter.fillRect(caption, palette().button());
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(caption.left() - 1, caption.top(), client.right(), caption.top());
    painter.setPen(Qt::black);
    painter.drawLine(caption.left() - 1, caption.top() + caption.height(), client.right(),
                     caption.top() + caption.height());
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(caption.adjusted(10, 0, -10, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QStringLiteral("My Calendars"));

    // The gap of 5 is taken off the height too: with text 15 high, the caption takes 22 and this
    // row starts at 27 and is 17 high, enough for the 16 pixel image.
    QRect strip(client.left(), caption.top() + caption.height() + 5, client.width(), textHeight * 3 / 2 - 5);
    painter.fillRect(strip, QColor(255, 255, 213));
    strip.adjust(20, 0, -20, 0);
    painter.drawPixmap(strip.topLeft(), outlookImage(3, 16));
    strip.setLeft(strip.left() + 20);
    painter.setPen(palette().color(QPalette::Link));
    painter.drawText(strip, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QStringLiteral("Calendar"));
}
