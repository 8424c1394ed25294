#include "controls/shown_refresh.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace ht {

namespace {

class ShownRefresh : public QObject {
public:
    ShownRefresh(QWidget* widget, std::function<void()> refresh) : QObject(widget), m_refresh(std::move(refresh))
    {
        widget->installEventFilter(this);
    }
    void replace(std::function<void()> refresh) { m_refresh = std::move(refresh); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A window's activation reaches each of its visible widgets, wherever the widget is placed;
        // a tab brought forward shows its widgets again.
        const QEvent::Type type = event->type();
        if (watched == parent() && (type == QEvent::Show || type == QEvent::WindowActivate) && m_refresh
            && !m_running) {
            m_running = true;
            m_refresh();
            m_running = false;
        }
        return false;
    }

private:
    std::function<void()> m_refresh;
    bool m_running = false;
};

}  // namespace

void refreshWhenShown(QWidget* widget, std::function<void()> refresh)
{
    for (QObject* child : widget->children())
        if (auto* earlier = dynamic_cast<ShownRefresh*>(child)) {
            earlier->replace(std::move(refresh));
            return;
        }
    new ShownRefresh(widget, std::move(refresh));
}

}  // namespace ht
