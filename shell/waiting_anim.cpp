/*
 * Draws a ring of twelve dots whose bright head follows the elapsed time, not a count of ticks, so
 * a late timer skips frames without slowing the turn.
 */
#include "shell/waiting_anim.h"

#include <QPainter>
#include <QtMath>

CWaitingAnimImpl::CWaitingAnimImpl(QWidget* parent) : QWidget(parent)
{
    m_clock.start();
    startTimer(kFrameMs);
}

// At 730 ms, 730 / 50 is 14 and 14 % 12 gives frame 2; a full turn takes 600 ms.
int CWaitingAnimImpl::frame() const { return int((m_clock.elapsed() / kFrameMs) % kFrames); }

void CWaitingAnimImpl::timerEvent(QTimerEvent*)
{
    if (isVisible())
        update();
}

void CWaitingAnimImpl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int side = qMin(width(), height());
    const QPointF centre(side / 2.0, side / 2.0);
    const double radius = side * 0.38, dot = side * 0.09;
    const int lead = frame();
    for (int i = 0; i < kFrames; ++i) {
        // The quarter turn subtracted puts dot 0 at the top.
        const double angle = 2 * M_PI * i / kFrames - M_PI / 2;
        // The dots behind the leading one fade out.
        const int age = (lead - i + kFrames) % kFrames;
        QColor colour(40, 70, 160);
        colour.setAlphaF(1.0 - age / double(kFrames));
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(centre + QPointF(radius * std::cos(angle), radius * std::sin(angle)), dot, dot);
    }
}
