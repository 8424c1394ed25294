/*
 * Draws a group box in one of two ways, chosen by a flag that the style's name sets at
 * construction. When it is on, painting goes to QGroupBox; otherwise open polylines begin and end
 * at the gap captionRect gives, and the caption is drawn into that gap. Gap and text both come
 * from caption(), so they stay in step.
 */
#include "controls/t_group_box.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace {

// Classic styles draw no themed frames.
bool styleIsThemed(const QStyle* style)
{
    // Without a style the name is empty, which counts as themed.
    const QString name = style ? style->name() : QString();
    return name.compare(QLatin1String("windows"), Qt::CaseInsensitive) != 0;
}

constexpr int kCaptionMargin = 6;

}  // namespace

// The style is looked at once, here; from then on setThemed is what changes the flag.
CTGroupBox::CTGroupBox(QWidget* parent) : QGroupBox(parent), m_themed(styleIsThemed(style())) {}

CTGroupBox::CTGroupBox(const QString& title, QWidget* parent)
    : QGroupBox(title, parent), m_themed(styleIsThemed(style()))
{
}

void CTGroupBox::setThemed(bool themed)
{
    m_themed = themed;
    update();
}

QString CTGroupBox::caption() const { return QStringLiteral(" %1 ").arg(title()); }

QRect CTGroupBox::captionRect() const
{
    const QFontMetrics metrics(font());
    const int w = metrics.horizontalAdvance(caption());
    const int h = metrics.height();
    const QRect r = rect();
    int left = r.left() + kCaptionMargin;
    // With a box 200 wide, right() is 199: a caption 40 wide starts at 153 when right aligned, at
    // 79 when centred.
    if (alignment() & Qt::AlignRight)
        left = r.right() - kCaptionMargin - w;
    else if (alignment() & Qt::AlignHCenter)
        left = (r.right() - w - r.left()) / 2;
    return QRect(left, r.top(), w, h);
}

void CTGroupBox::paintEvent(QPaintEvent* event)
{
    if (m_themed) {
        QGroupBox::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QRect r = rect();
    const QRect gap = captionRect();
    const int y = r.top() + gap.height() / 2;
    const int left = r.left(), right = r.right(), bottom = r.bottom();
    const QPalette& p = palette();
    // An empty title still leaves the gap of its two blanks.
    const int gapStart = gap.left();
    // QRect::right() is still inside the rectangle, so the line resumes one pixel further.
    const int gapEnd = gap.right() + 1;

    // The points are not joined back to the first, which keeps the caption's gap open.
    auto polyline = [&](const QColor& colour, std::initializer_list<QPoint> points) {
        painter.setPen(colour);
        painter.drawPolyline(points.begin(), int(points.size()));
    };
    if (isFlat()) {
        polyline(Qt::black, {{gapStart, y}, {left, y}, {left, bottom}, {right, bottom}, {right, y}, {gapEnd, y}});
        polyline(p.color(QPalette::Light), {{gapStart, y + 1},
                                            {left + 1, y + 1},
                                            {left + 1, bottom - 1},
                                            {right - 1, bottom - 1},
                                            {right - 1, y + 1},
                                            {gapEnd, y + 1}});
    } else {
        // The dark frame stops one pixel short at the right and bottom, leaving room for the light
        // lines that give the etched look.
        const QColor shadow = p.color(QPalette::Dark), light = p.color(QPalette::Light);
        polyline(shadow, {{gapStart, y}, {left, y}, {left, bottom - 1}, {right - 1, bottom - 1}, {right - 1, y},
                          {gapEnd, y}});
        polyline(light, {{gapStart, y + 1}, {left + 1, y + 1}, {left + 1, bottom - 1}});
        polyline(light, {{left, bottom}, {right, bottom}, {right, y - 1}});
        polyline(light, {{right - 2, y + 1}, {gapEnd, y + 1}});
    }
    if (!title().isEmpty()) {
        // An enabled box takes the active colour even while its window is inactive.
        painter.setPen(p.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        // "&" marks the mnemonic, "&&" stands for itself.
        painter.drawText(gap,
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip
                             | Qt::TextShowMnemonic,
                         caption());
    }
}
