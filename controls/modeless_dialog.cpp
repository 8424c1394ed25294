/*
 * Runs a dialog through a nested event loop so that the caller waits for a result while other
 * windows stay usable. DoModal first looks for an open window with the same key and enters the
 * loop only when there is none. Maximising is turned into a resize within the parent, using the
 * size recorded at the first show. Commands may be passed to the parent before the dialog handles
 * them.
 */
#include "controls/modeless_dialog.h"

#include "platform/view_interface.h"

#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QShowEvent>
#include <QWindowStateChangeEvent>

namespace ht {

int runModeless(QDialog* dialog)
{
    QPointer<QDialog> alive(dialog);
    dialog->setWindowModality(Qt::NonModal);
    // Clears the result of an earlier run of the same dialog.
    dialog->setResult(0);
    QEventLoop loop;
    QObject::connect(dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    QObject::connect(dialog, &QObject::destroyed, &loop, &QEventLoop::quit);
    dialog->show();
    // Showing can already close or destroy the dialog. Its signal would then have come before the
    // loop started, and exec would wait for a quit that never comes.
    if (alive && alive->isVisible())
        loop.exec(QEventLoop::DialogExec);
    if (!alive)
        return -1;
    // The parent takes the activation back only from this window, never from
    // another window the user went on to.
    const bool wasActive = alive->isActiveWindow();
    alive->hide();
    if (QWidget* parent = alive->parentWidget(); parent && wasActive)
        parent->activateWindow();
    return alive->result();
}

bool forwardCommandToParent(QWidget* window, quint32 wParam)
{
    QWidget* parent = window->parentWidget();
    if (!parent)
        return false;
    sendCommand(parent, wParam);
    return true;
}

void maximizeWithinParent(QWidget* window, const QSize& createdSize)
{
    QWidget* parent = window->parentWidget();
    if (!parent)
        return;
    const QRect client(parent->mapToGlobal(QPoint(0, 0)), parent->size());
    QRect target = client;
    // A second maximise restores. With a client area of 1000 x 800 at (100, 50) and a created size
    // of 400 x 300, the window goes to (400, 300).
    if (window->geometry() == client) {
        target = QRect(QPoint(0, 0), createdSize);
        target.moveTopLeft(
            client.topLeft()
            + QPoint((client.width() - createdSize.width()) / 2, (client.height() - createdSize.height()) / 2));
    }
    window->setGeometry(target);
}

}  // namespace ht

CModelessDialog::CModelessDialog(QWidget* parent, const QString& placementName) : ht::Dialog(parent, placementName) {}

int CModelessDialog::DoModal()
{
    if (key != QLatin1String("NOT_USED") && ht::bringForwardSameKey(this, key))
        return IDCANCEL;
    return ht::runModeless(this);
}

int CModelessDialog::DoModalReal() { return ht::Dialog::DoModal(); }

int CModelessDialog::DoRealModal() { return ht::Dialog::DoModal(); }

bool CModelessDialog::OnInitDialog()
{
    // setWindowFlags hides a window that is already shown, so this belongs before the show.
    setWindowFlags(windowFlags() | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint);
    return true;
}

void CModelessDialog::maximizeWithinParent() { ht::maximizeWithinParent(this, m_createdSize); }

void CModelessDialog::showEvent(QShowEvent* event)
{
    // Only the first show records the size; later shows must not replace it with a resized one.
    if (!m_createdSize.isValid())
        m_createdSize = size();
    ht::Dialog::showEvent(event);
}

// Maximising goes to the parent's client area instead of the screen.
void CModelessDialog::changeEvent(QEvent* event)
{
    // Clearing the flag raises another state change, which fails this test and goes to the base
    // class.
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized) && parentWidget()) {
        setWindowState(windowState() & ~Qt::WindowMaximized);
        maximizeWithinParent();
        return;
    }
    ht::Dialog::changeEvent(event);
}

bool CModelessDialog::event(QEvent* event)
{
    if (event->type() != ht::CommandEvent::eventType())
        return ht::Dialog::event(event);
    auto* command = static_cast<ht::CommandEvent*>(event);
    // The ids between are the dialog's own controls.
    if (command->wParam() < 1024 || command->wParam() > 3000)
        ht::forwardCommandToParent(this, command->wParam());
    command->setAccepted(OnCommand(command->wParam()));
    return true;
}

bool CModelessDialog::OnCommand(quint32) { return false; }
