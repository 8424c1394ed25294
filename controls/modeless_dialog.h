#pragma once
// A dialog that is called like a modal one (DoModal returns its result when it
// closes) but leaves the rest of the program usable; one window per key text,
// and maximising fills its parent's client area instead of the screen.

#include "platform/dialog.h"

#include <QApplication>
#include <QString>
#include <QWidget>

class CModelessDialog : public ht::Dialog {
    Q_OBJECT

public:
    explicit CModelessDialog(QWidget* parent = nullptr, const QString& placementName = QString());

    // Windows with the same key are one: a second DoModal brings the first
    // forward. "NOT_USED" lets any number be open.
    QString key = QStringLiteral("NOT_USED");

    // The dialog's result; IDCANCEL when another window of the key was
    // brought forward instead; -1 when the dialog went away while open.
    int DoModal();
    // The standard modal dialog, with the parent disabled.
    virtual int DoModalReal();
    virtual int DoRealModal();

    // The maximise command: the parent's client area, or back to the created
    // size centred on it when the window already fills it.
    void maximizeWithinParent();

protected:
    bool OnInitDialog() override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // A command sent to the window goes to its parent first when its wParam
    // is below 1024 or above 3000, then to OnCommand.
    bool event(QEvent* event) override;
    // True when the window handled the command.
    virtual bool OnCommand(quint32 wParam);

private:
    QSize m_createdSize;
};

namespace ht {

// Brings forward the open window of class T (or derived) other than `self`
// whose key is `key`; false when there is none.
template <class T>
bool bringForwardSameKey(const T* self, const QString& key)
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* other = qobject_cast<T*>(window);
        if (!other || other == self || !other->isVisible() || other->key != key)
            continue;
        other->setWindowState(other->windowState() & ~Qt::WindowMinimized);
        other->show();
        other->raise();
        other->activateWindow();
        return true;
    }
    return false;
}

// Sends a command that reached a module window on to its parent window, as
// the window's own handling begins; false when there is no parent.
bool forwardCommandToParent(QWidget* window, quint32 wParam);

// Shows `dialog` without disabling anything and runs a nested event loop
// until it is closed; its result, or -1 when it was destroyed while open.
int runModeless(QDialog* dialog);

// Places `window` inside its parent's client area, or at `createdSize`
// centred there when it already fills it.
void maximizeWithinParent(QWidget* window, const QSize& createdSize);

}  // namespace ht
