/*
 * Colours a label through its palette: the application's button colour fills the background, and
 * SetColor rewrites the text role alone.
 */
#include "controls/static_font.h"

#include <QApplication>

CStaticFont::CStaticFont(QWidget* parent) : QLabel(parent)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
    p.setColor(QPalette::WindowText, m_colour);
    setPalette(p);
    // A label leaves its background to its parent unless this is on, so the Window colour would
    // not show.
    setAutoFillBackground(true);
}

void CStaticFont::SetColor(const QColor& colour)
{
    m_colour = colour;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, colour);
    setPalette(p);
    repaint();
}

void CStaticFont::SetLogFont(LOGFONT description)
{
    QFont f(description.lfFaceName.isEmpty() ? font().family() : description.lfFaceName);
    // A height of 85 gives 8.5 points.
    f.setPointSizeF(description.lfHeight / 10.0);
    // Dialog weights run 100 to 900 as Qt's do; 0 leaves the weight to the font: normal.
    f.setWeight(description.lfWeight == 0 ? QFont::Normal : QFont::Weight(qBound(1, description.lfWeight, 1000)));
    f.setItalic(description.lfItalic);
    f.setUnderline(description.lfUnderline);
    setFont(f);
}
