#pragma once
// A static text drawn as a link: blue and underlined, another colour while the
// pointer is over it and after a visit, a hand cursor, sized to its text on
// request. A click calls the virtual OnClicked; the command links below
// replace it to act inside the program instead of opening an address.

#include <QColor>
#include <QLabel>

namespace ht {

class HyperLink : public QLabel {
    Q_OBJECT

public:
    explicit HyperLink(QWidget* parent = nullptr);

    bool visited() const { return m_visited; }
    void setVisited(bool visited);
    // Fits the control to its text.
    void PositionWindow();
    // Clicks the link as the mouse would.
    void click();

protected:
    virtual void OnClicked() = 0;

    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void applyColour();

    bool m_visited = false;
    bool m_hover = false;
};

}  // namespace ht
