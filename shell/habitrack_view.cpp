/*
 * Wraps a module's window in a form view and passes the frame's calls on to it. host() names the
 * window and puts it in the layout; hosted() finds it again by that name, so no pointer to it is
 * kept. Commands, and the questions whether they are enabled or checked, go to that one window,
 * filtered by routedToHosted() and guarded by m_routing. The list pane and the closing question go
 * instead to the direct children that are views.
 */
#include "shell/habitrack_view.h"

#include "core/menu/export_menu.h"
#include "platform/dialog.h"
#include "platform/host_frame.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QMenu>
#include <QVariant>

namespace {

QWidget* htViewCreate(QWidget* parent) { return new CHabitrackView(parent); }

// Pairs the class name with its factory. viewClass() hands out the address, which stays valid for
// the whole run.
const ViewClass g_habitrackViewClass{"CHabitrackView", &htViewCreate};

QString htControlId(int id) { return QString::number(id); }

}  // namespace

CHabitrackView::CHabitrackView(QWidget* parent)
    : QWidget(parent), m_placeholder(new QWidget(this)), m_editMenu(new QMenu(QStringLiteral("Edit"), this))
{
    // Each action carries its command id as data, which both handlers below read back. A new entry
    // needs an id that routedToHosted() accepts, or it stays greyed.
    for (const auto& [id, text] :
         {std::pair{kCutCommand, "Cut"}, std::pair{kCopyCommand, "Copy"}, std::pair{kPasteCommand, "Paste"}})
        m_editMenu->addAction(QString::fromLatin1(text))->setData(id);
    // Asked afresh at each opening, since the hosted window's answers can change; with no window
    // hosted, the entries are greyed.
    connect(m_editMenu, &QMenu::aboutToShow, this, [this] {
        for (QAction* action : m_editMenu->actions())
            action->setEnabled(isCommandEnabled(action->data().toInt()));
    });
    connect(m_editMenu, &QMenu::triggered, this, [this](QAction* action) { OnCommand(action->data().toInt()); });
    m_placeholder->setObjectName(htControlId(kPlaceholderId));
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_placeholder, 0, 0);
    ht::Dialog::applyLook(this, ht::Dialog::Look::FormView);
}

const ViewClass* CHabitrackView::viewClass() { return &g_habitrackViewClass; }

void CHabitrackView::host(QWidget* window)
{
    window->setObjectName(htControlId(kHostedId));
    window->setParent(this, Qt::Widget);
    // Over the placeholder, with its size, following the view's.
    static_cast<QGridLayout*>(layout())->addWidget(window, 0, 0);
    // setParent() hides a widget, so it has to be shown again here.
    window->show();
}

QWidget* CHabitrackView::hosted() const
{
    // Direct children only, so that a window hosted deeper down under the same name is not taken
    // for this view's own. Null until host() has placed one.
    return findChild<QWidget*>(htControlId(kHostedId), Qt::FindDirectChildrenOnly);
}

void CHabitrackView::OnUpdate(int hint, DBPERM*, const EXPORTMENU* entry)
{
    if (hint == SessionHint) {
        if (ht::HostFrame* frame = ht::hostFrame())
            frame->fillListPane(this, 0);
    } else if (hint == OpenedHint && entry) {
        m_viewLock = entry->view_lock ? 1 : 0;
    }
}

void CHabitrackView::contextMenuEvent(QContextMenuEvent* event)
{
    // Not modal: the chosen command arrives through the menu's signal.
    m_editMenu->popup(event->globalPos());
    event->accept();
}

bool CHabitrackView::routedToHosted(int id)
{
    // Both ids lie inside the range below, so they have to be ruled out first.
    if (id == 57602 || id == 57665)
        return false;
    return (id >= 57600 && id <= 922304) || (id >= 32783 && id <= 32787);
}

bool CHabitrackView::OnCommand(int id)
{
    ht::ViewInterface* child = ht::viewOf(hosted());
    // m_routing is set while the hosted window is being called. If that window passes the command
    // back here, the second call returns false instead of recursing without end.
    if (m_routing || !child || !routedToHosted(id))
        return false;
    m_routing = true;
    const bool handled = child->OnCommand(id);
    m_routing = false;
    return handled;
}

// The question comes as a member pointer, so that enabled and checked share the conditions and the
// guard of OnCommand().
bool CHabitrackView::askHosted(int id, bool (ht::ViewInterface::*question)(int) const) const
{
    const ht::ViewInterface* child = ht::viewOf(hosted());
    if (m_routing || !child || !routedToHosted(id))
        return false;
    m_routing = true;
    const bool answer = (child->*question)(id);
    m_routing = false;
    return answer;
}

bool CHabitrackView::isCommandEnabled(int id) const { return askHosted(id, &ht::ViewInterface::isCommandEnabled); }

bool CHabitrackView::isCommandChecked(int id) const { return askHosted(id, &ht::ViewInterface::isCommandChecked); }

int CHabitrackView::queryClose()
{
    int answer = 0;
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (ht::ViewInterface* view = ht::viewOf(child))
            answer = view->queryClose();
    return answer;
}

int CHabitrackView::FillList(QTreeWidget* list)
{
    int answer = 0;
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (ht::ViewInterface* view = ht::viewOf(child))
            answer = view->FillList(list);
    return answer;
}

void CHabitrackView::OnListPane(int code, int value)
{
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (ht::ViewInterface* view = ht::viewOf(child))
            view->OnListPane(code, value);
}
