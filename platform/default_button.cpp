/*
 * Gives a plain widget a default button through an event filter that is also its child.
 * setDefaultButton finds or creates that filter and stores the button in it, and defaultButton
 * reads it back from there.
 */
#include "platform/default_button.h"

#include "platform/enter_key.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace ht {

namespace {

class DefaultButtonFilter : public QObject {
public:
    explicit DefaultButtonFilter(QWidget* owner) : QObject(owner), m_owner(owner)
    {
        owner->installEventFilter(this);
    }

    // Turns null by itself when the button is deleted, so Enter then finds nothing to press.
    QPointer<QPushButton> button;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt passes a key on to the parent when the focused control ignores it, which is how Enter
        // typed in a child arrives here.
        if (watched != m_owner || event->type() != QEvent::KeyPress)
            return false;
        if (!isPlainEnter(static_cast<QKeyEvent*>(event)))
            return false;
        // A push button with the focus takes Enter itself, as it does in a dialog; else the default does.
        QPushButton* pressed = button;
        if (auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
            focused && m_owner->isAncestorOf(focused))
            pressed = focused;
        if (pressed && pressed->isEnabled() && pressed->isVisibleTo(m_owner))
            pressed->click();
        // Accepted even when nothing was pressed, so the surrounding window does not act on the
        // key.
        event->accept();
        return true;
    }

private:
    QWidget* m_owner;
};

DefaultButtonFilter* filterOf(const QWidget* owner)
{
    if (owner)
        for (QObject* child : owner->children())
            if (auto* filter = dynamic_cast<DefaultButtonFilter*>(child))
                return filter;
    return nullptr;
}

}  // namespace

void setDefaultButton(QWidget* owner, QPushButton* button)
{
    if (!owner)
        return;
    DefaultButtonFilter* filter = filterOf(owner);
    if (!filter)
        filter = new DefaultButtonFilter(owner);
    if (filter->button && filter->button != button)
        filter->button->setDefault(false);
    // A null button leaves the filter installed: Enter still stops at the owner, but only a
    // focused push button is pressed.
    filter->button = button;
    // The look of a default button; the key itself is the filter's.
    if (button)
        button->setDefault(true);
}

QPushButton* defaultButton(const QWidget* owner)
{
    const DefaultButtonFilter* filter = filterOf(owner);
    return filter ? filter->button.data() : nullptr;
}

}  // namespace ht
