/*
 * Lays out a one-row bar of picture, text and x button, all set up in the constructor, with the
 * tool tip colour behind them.
 */
#include "shell/caption_bar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

CCaptionBar::CCaptionBar(QWidget* parent)
    : QWidget(parent), m_picture(new QLabel(this)),
      m_text(new QLabel(QStringLiteral("Welcome to Porvantix/Habitrack 3.0! You can push x on the right to remove this "
                                       "message at anytime.."),
                        this)),
      m_close(new QToolButton(this))
{
    setObjectName(QStringLiteral("221"));
    m_picture->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(16, 16));
    m_picture->setToolTip(QStringLiteral("<b>Important</b><br>Here is an informational message for the user."));
    m_close->setText(QStringLiteral("x"));
    m_close->setAutoRaise(true);
    // Hidden rather than deleted, so the same bar can be shown again.
    connect(m_close, &QToolButton::clicked, this, &QWidget::hide);
    // A child widget does not fill its own background by default; without this the Window colour
    // set below would not be seen.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::ToolTipBase));
    setPalette(palette);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 2, 2);
    layout->addWidget(m_picture);
    // The stretch gives the text the spare width, which keeps the x at the right end.
    layout->addWidget(m_text, 1);
    layout->addWidget(m_close);
}

QString CCaptionBar::text() const { return m_text->text(); }
