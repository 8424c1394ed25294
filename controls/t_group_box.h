#pragma once
// A group box. Under a themed style it looks like the style's; otherwise it
// paints a classic frame (etched, or flat in black and white) with its caption
// in a gap of the top line, left, right or centred as its alignment says, and
// greyed when disabled.

#include <QGroupBox>
#include <QRect>

class CTGroupBox : public QGroupBox {
    Q_OBJECT

public:
    explicit CTGroupBox(QWidget* parent = nullptr);
    explicit CTGroupBox(const QString& title, QWidget* parent = nullptr);

    // Whether the style draws the box; by default true unless the style is a classic one.
    bool themed() const { return m_themed; }
    void setThemed(bool themed);

    // The caption " <title> " and the gap it takes in the top line; the top
    // line's y is the middle of the caption's height.
    QString caption() const;
    QRect captionRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_themed;
};
