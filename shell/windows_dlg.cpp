/*
 * Lists the document area's visible windows and acts on the selected rows. Each row carries its
 * window's pointer, which activation and closing read back, so the list is rebuilt after closing.
 * Selection changes only switch the buttons; activating ends the dialog, while closing leaves it
 * open.
 */
#include "shell/windows_dlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The cast relies on fill() storing nothing but QMdiSubWindow pointers under this role, as
// QObject*.
QMdiSubWindow* windowsDlgWindowOf(const QListWidgetItem* item)
{
    return static_cast<QMdiSubWindow*>(item->data(Qt::UserRole).value<QObject*>());
}

}  // namespace

CWindowsDlg::CWindowsDlg(QMdiArea* documents, QWidget* parent)
    : ht::Dialog(parent, QStringLiteral("Windows")), m_documents(documents), m_list(new QListWidget(this)),
      m_activate(new QPushButton(QStringLiteral("&Activate"), this)),
      m_close(new QPushButton(QStringLiteral("&Close Window(s)"), this))
{
    setWindowTitle(QStringLiteral("Windows"));
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* ok = new QDialogButtonBox(QDialogButtonBox::Ok, Qt::Vertical, this);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_activate);
    buttons->addWidget(m_close);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    connect(ok, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_activate, &QPushButton::clicked, this, &CWindowsDlg::activateSelected);
    connect(m_close, &QPushButton::clicked, this, &CWindowsDlg::closeSelected);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &CWindowsDlg::updateButtons);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &CWindowsDlg::activateSelected);
    fill();
}

void CWindowsDlg::fill()
{
    m_list->clear();
    QMdiSubWindow* active = m_documents->currentSubWindow();
    for (QMdiSubWindow* window : m_documents->subWindowList(QMdiArea::CreationOrder)) {
        // A closed window leaves the area only once the event loop deletes it.
        if (window->isHidden())
            continue;
        auto* item = new QListWidgetItem(window->windowTitle(), m_list);
        item->setData(Qt::UserRole, QVariant::fromValue<QObject*>(window));
        if (window == active)
            item->setSelected(true);
    }
    // Called directly so that both buttons are disabled when no row ends up selected, as with an
    // empty list.
    updateButtons();
}

void CWindowsDlg::updateButtons()
{
    const int selected = int(m_list->selectedItems().size());
    m_activate->setEnabled(selected == 1);
    m_close->setEnabled(selected > 0);
}

void CWindowsDlg::activateSelected()
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    // A double click arrives here too, without passing the button's enabled state, so the count is
    // checked again.
    if (selected.size() != 1)
        return;
    m_documents->setActiveSubWindow(windowsDlgWindowOf(selected.front()));
    accept();
}

void CWindowsDlg::closeSelected()
{
    // The windows are gathered before any is closed, because closing can run code that changes the
    // list or deletes another window. A QPointer turns null when its window is deleted, and the
    // loop then skips it.
    std::vector<QPointer<QMdiSubWindow>> windows;
    for (const QListWidgetItem* item : m_list->selectedItems())
        windows.emplace_back(windowsDlgWindowOf(item));
    for (const QPointer<QMdiSubWindow>& window : windows)
        if (window)
            window->close();
    // Rebuilding drops the rows of windows that closed and keeps those still visible.
    fill();
}
