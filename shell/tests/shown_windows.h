#pragma once
// For the suites that run the program's own commands and views: records every
// window and dialog that shows while the object lives, and closes it again at
// once (a modal one ends its own loop with that).

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace ht::test {

class ShownWindows : public QObject {
public:
    explicit ShownWindows(QWidget* frame) : m_frame(frame) { qApp->installEventFilter(this); }
    ~ShownWindows() override { qApp->removeEventFilter(this); }

    QStringList take()
    {
        QStringList shown;
        shown.swap(m_shown);
        return shown;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() != QEvent::Show || !widget || widget == m_frame || !widget->isWindow()
            || (widget->windowType() != Qt::Window && widget->windowType() != Qt::Dialog))
            return false;
        m_shown << QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') + widget->windowTitle();
        QPointer<QWidget> shown = widget;
        QTimer::singleShot(0, this, [shown] {
            if (shown)
                shown->close();
        });
        return false;
    }

private:
    QWidget* m_frame;
    QStringList m_shown;
};

}  // namespace ht::test
