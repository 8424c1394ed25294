/*
 * Draws a small bar chart straight with QPainter. setTitle, clear and addBar change the stored
 * data and ask for a repaint, and paintEvent works out the whole layout again from m_bars and the
 * current widget size, so no positions are kept between paints.
 */
#include "modules/accounting/chart/monthly_bars.h"

#include "core/text/number.h"

#include <QPainter>
#include <algorithm>

namespace accounting {

MonthlyBars::MonthlyBars(QWidget* parent) : QWidget(parent), m_title(tr("Monthly Summary"))
{
    setObjectName(QStringLiteral("MonthlyBars"));
    setMinimumSize(220, 140);
}

void MonthlyBars::setTitle(const QString& title)
{
    m_title = title;
    update();
}

void MonthlyBars::clear()
{
    m_bars.clear();
    update();
}

void MonthlyBars::addBar(const QString& label, double value)
{
    m_bars.push_back({label, value});
    update();
}

QSize MonthlyBars::sizeHint() const { return {300, 180}; }

void MonthlyBars::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.drawText(rect().adjusted(4, 2, -4, -2), Qt::AlignTop | Qt::AlignHCenter, m_title);
    if (m_bars.empty())
        return;
    const QFontMetrics metrics = painter.fontMetrics();
    const int line = metrics.height();
    // Two text lines stay free above the bars, for the title and the tallest bar's amount, and one
    // below for the labels.
    const QRect area = rect().adjusted(8, 2 * line + 4, -8, -line - 6);
    double largest = 0.0;
    for (const Bar& bar : m_bars)
        largest = std::max(largest, bar.value);
    const int slot = area.width() / int(m_bars.size());
    const QColor fill(0x4A, 0x6F, 0xA5);
    for (size_t i = 0; i < m_bars.size(); ++i) {
        const Bar& bar = m_bars[i];
        const int left = area.left() + int(i) * slot;
        // With 200 as the largest value and an area 100 high, a value of 50 gives a bar of 25. If
        // all values are zero, the test avoids a division by zero.
        const int height = largest > 0.0 ? int(area.height() * bar.value / largest) : 0;
        const QRect column(left + slot / 6, area.bottom() - height, slot * 2 / 3, height);
        painter.fillRect(column, fill);
        painter.setPen(Qt::black);
        painter.drawText(QRect(left, area.bottom() + 2, slot, line), Qt::AlignHCenter, bar.label);
        painter.drawText(QRect(left, column.top() - line - 1, slot, line), Qt::AlignHCenter, ht::moneyText(bar.value));
    }
}

}  // namespace accounting
