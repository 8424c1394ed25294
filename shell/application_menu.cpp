/*
 * Builds the File button's menu, whose entries carry a command id and announce a click through
 * commandTriggered; running the command is left to whoever listens. Print has two forms: a plain
 * entry, or a submenu with that same entry at its head while added items exist. addPrintItem and
 * clearPrintItems switch between the two. Enabled states come from the query and are refreshed
 * each time the menu is about to show.
 */
#include "shell/application_menu.h"

#include <QAction>
#include <QMenu>

namespace {

constexpr const char* kAppMenuCommand = "commandId";

// An action without the property reads as 0, so 0 cannot serve as a command id.
int appMenuCommandOf(const QAction* action) { return action->property(kAppMenuCommand).toInt(); }

// The command's prompt, shown as its tip and in the status bar.
void describe(QAction* action, const QString& prompt)
{
    action->setToolTip(prompt);
    action->setStatusTip(prompt);
}

}  // namespace

CApplicationMenu::CApplicationMenu(QWidget* parent) : QToolButton(parent), m_menu(new QMenu(this))
{
    setText(QStringLiteral("File"));
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    addEntry(m_menu, 57600, QStringLiteral("&New"));
    describe(addEntry(m_menu, 57603, QStringLiteral("&Save")), QStringLiteral("Save the active entry"));
    m_print = addEntry(m_menu, kPrint, QStringLiteral("&Print"));
    addEntry(m_menu, 57611, QStringLiteral("Save &As"));
    QMenu* send = m_menu->addMenu(QStringLiteral("S&end"));
    // The submenu shares its id with Email: commandIds() lists 57612 for Send, while action(57612)
    // passes over the submenu and finds the Email entry inside.
    send->menuAction()->setProperty(kAppMenuCommand, 57612);
    addEntry(send, 57612, QStringLiteral("&Email"));
    addEntry(send, 35030, QStringLiteral("Send to User"));
    m_menu->addSeparator();
    describe(addEntry(m_menu, 32783, QStringLiteral("&Delete")), QStringLiteral("Delete the current entry"));
    addEntry(m_menu, 57602, QStringLiteral("&Close"));
    m_menu->addSeparator();
    addEntry(m_menu, 57665, QStringLiteral("E&xit"));
    setMenu(m_menu);
    connect(m_menu, &QMenu::aboutToShow, this, &CApplicationMenu::updateEnabledState);
}

QAction* CApplicationMenu::addEntry(QMenu* menu, int commandId, const QString& text)
{
    QAction* action = menu->addAction(text);
    action->setProperty(kAppMenuCommand, commandId);
    connect(action, &QAction::triggered, this, [this, commandId] { emit commandTriggered(commandId); });
    return action;
}

QAction* CApplicationMenu::action(int commandId) const
{
    // Walks in menu order and searches a submenu when it is reached, one level deep. The action
    // that opens a submenu is not returned, as it stands for no click of its own.
    for (QAction* entry : m_menu->actions()) {
        if (appMenuCommandOf(entry) == commandId && !entry->menu())
            return entry;
        if (QMenu* sub = entry->menu())
            for (QAction* item : sub->actions())
                if (appMenuCommandOf(item) == commandId)
                    return item;
    }
    return nullptr;
}

QList<int> CApplicationMenu::commandIds() const
{
    QList<int> ids;
    for (const QAction* entry : m_menu->actions())
        ids << (entry->isSeparator() ? 0 : appMenuCommandOf(entry));
    return ids;
}

// Print opens a list once it has entries; its own command stays first in it.
void CApplicationMenu::addPrintItem(const QString& label, int id)
{
    // A second entry with the same id is dropped and the first label stays.
    for (const QAction* item : m_printItems)
        if (appMenuCommandOf(item) == id)
            return;
    if (!m_printMenu) {
        m_printMenu = new QMenu(m_print->text(), m_menu);
        m_printMenu->menuAction()->setProperty(kAppMenuCommand, kPrint);
        // The plain entry marks the position, so the submenu goes in before that entry is taken
        // out. Taking it out does not delete it: it stays a child of m_menu and outlives the
        // submenu.
        m_menu->insertMenu(m_print, m_printMenu);
        m_menu->removeAction(m_print);
        m_printMenu->addAction(m_print);
        m_printMenu->addSeparator();
    }
    m_printItems << addEntry(m_printMenu, id, label);
}

void CApplicationMenu::clearPrintItems()
{
    if (!m_printMenu)
        return;
    // The items are children of the submenu; deleting them and emptying the list first leaves no
    // stale pointers behind when the submenu goes.
    qDeleteAll(m_printItems);
    m_printItems.clear();
    m_printMenu->removeAction(m_print);
    // The reverse of addPrintItem: the submenu's action marks the position for the plain entry and
    // is removed only afterwards.
    m_menu->insertAction(m_printMenu->menuAction(), m_print);
    m_menu->removeAction(m_printMenu->menuAction());
    delete m_printMenu;
    m_printMenu = nullptr;
}

QList<int> CApplicationMenu::printItemIds() const
{
    QList<int> ids;
    for (const QAction* item : m_printItems)
        ids << appMenuCommandOf(item);
    return ids;
}

void CApplicationMenu::updateEnabledState()
{
    // Without a query the entries keep the state they have.
    if (!m_enabledQuery)
        return;
    // A lambda cannot name itself, so it is handed in as `self` to descend into submenus. Only
    // entries without a submenu are asked about; Send and a Print submenu stay open to the user.
    const auto update = [this](QMenu* menu, const auto& self) -> void {
        for (QAction* entry : menu->actions()) {
            if (entry->isSeparator())
                continue;
            if (QMenu* sub = entry->menu())
                self(sub, self);
            else
                entry->setEnabled(m_enabledQuery(appMenuCommandOf(entry)));
        }
    };
    update(m_menu, update);
}

void CApplicationMenu::trigger(int commandId)
{
    // Goes by the enabled state set last, without asking the query again; an unknown or disabled
    // command does nothing.
    if (QAction* entry = action(commandId); entry && entry->isEnabled())
        entry->trigger();
}
