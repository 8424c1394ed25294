#include "platform/open_edits.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QShortcut>
#include <QWidget>

#include <vector>

namespace ht {
namespace {

struct OpenEdit {
    QPointer<QWidget> holder;
    std::function<void()> commit;
};

std::vector<OpenEdit>& openEdits()
{
    static std::vector<OpenEdit> edits;
    return edits;
}

// `widget` or one of its parents, popups included (a combo's list, a
// context menu) is `holder`. QWidget::isAncestorOf stops at windows.
bool inside(const QWidget* widget, const QWidget* holder)
{
    for (const QWidget* up = widget; up; up = up->parentWidget())
        if (up == holder)
            return true;
    return false;
}

// The window whose commands `widget` starts: popups (menus) belong to the
// window they opened from; a parentless one to the active window.
QWidget* commandWindow(QWidget* widget)
{
    for (QWidget* up = widget; up; up = up->parentWidget())
        if (!up->isWindow() || !(up->windowType() == Qt::Popup || up->windowType() == Qt::ToolTip))
            return up->window();
    return QApplication::activeWindow();
}

QWidget* sourceWidget(QObject* receiver)
{
    if (auto* widget = qobject_cast<QWidget*>(receiver))
        return widget;
    if (auto* shortcut = qobject_cast<QShortcut*>(receiver))
        return qobject_cast<QWidget*>(shortcut->parent());
    if (auto* action = qobject_cast<QAction*>(receiver)) {
        for (QObject* user : action->associatedObjects())
            if (auto* widget = qobject_cast<QWidget*>(user))
                return widget;
        return qobject_cast<QWidget*>(action->parent());
    }
    return nullptr;
}

// A key that picks a menu item: Enter, Space or a mnemonic, not a move or Esc.
bool picksMenuItem(const QKeyEvent* key)
{
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: return true;
    default: return !key->text().isEmpty() && key->text().front().isLetterOrNumber();
    }
}

class CommandWatcher : public QObject {
public:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                commitFrom(receiver);
            break;
        case QEvent::Shortcut: commitFrom(receiver); break;
        case QEvent::KeyPress:
            if (qobject_cast<QMenu*>(receiver) && picksMenuItem(static_cast<QKeyEvent*>(event)))
                commitFrom(receiver);
            break;
        default: break;
        }
        return false;
    }

private:
    static void commitFrom(QObject* receiver)
    {
        if (openEdits().empty())
            return;
        QWidget* source = sourceWidget(receiver);
        commitOpenEdits(source ? commandWindow(source) : QApplication::activeWindow(), source ? source : receiver);
    }
};

void watchCommands()
{
    static CommandWatcher* watcher = nullptr;
    if (watcher || !QCoreApplication::instance())
        return;
    watcher = new CommandWatcher;
    watcher->moveToThread(QCoreApplication::instance()->thread());
    QCoreApplication::instance()->installEventFilter(watcher);
}

}  // namespace

void openEdit(QWidget* holder, std::function<void()> commit)
{
    if (!holder)
        return;
    watchCommands();
    closeEdit(holder);
    openEdits().push_back(OpenEdit{holder, std::move(commit)});
}

void closeEdit(QWidget* holder)
{
    auto& edits = openEdits();
    std::erase_if(edits, [holder](const OpenEdit& edit) { return !edit.holder || edit.holder == holder; });
}

void commitOpenEdits(QWidget* window, const QObject* source)
{
    const auto* sourceWidget = qobject_cast<const QWidget*>(source);
    // Committing runs the holder's own code, which may open or close edits: take the list first.
    std::vector<OpenEdit> due;
    for (const OpenEdit& edit : openEdits())
        if (edit.holder && (!window || edit.holder->window() == window)
            && !(sourceWidget && inside(sourceWidget, edit.holder)))
            due.push_back(edit);
    for (const OpenEdit& edit : due) {
        if (!edit.holder)
            continue;
        closeEdit(edit.holder);
        edit.commit();
    }
}

}  // namespace ht
