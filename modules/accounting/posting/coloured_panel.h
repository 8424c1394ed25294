#pragma once
// A panel painted behind a group of a page's controls: a black one-pixel
// frame filled with the panel's colour. Labels on it show the colour.

#include <QColor>
#include <QWidget>

class ColouredPanel : public QWidget {
    Q_OBJECT

public:
    ColouredPanel(const QColor& colour, QWidget* parent);
    QColor colour() const { return m_colour; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_colour;
};
