#pragma once
// A static text in a chosen colour and font over the button-face colour.

#include <QColor>
#include <QLabel>

// A font described as dialogs give it: the height in tenths of a point.
struct LOGFONT {
    int lfHeight = 0;
    int lfWeight = 400;
    bool lfItalic = false;
    bool lfUnderline = false;
    QString lfFaceName;
};

class CStaticFont : public QLabel {
    Q_OBJECT

public:
    explicit CStaticFont(QWidget* parent = nullptr);

    // Stores the colour and redraws at once.
    void SetColor(const QColor& colour);
    QColor GetColor() const { return m_colour; }
    // Replaces the font with the point font the description gives.
    void SetLogFont(LOGFONT font);

private:
    QColor m_colour = Qt::black;
};
