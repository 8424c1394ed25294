#pragma once
// The application button at the head of the ribbon: the document commands
// (New, Save, Print, Send, Delete, Close) that the active view handles, and
// Exit. Views add their own entries under Print while they own the list pane.

#include <QList>
#include <QString>
#include <QToolButton>

#include <functional>

class QAction;
class QMenu;

class CApplicationMenu : public QToolButton {
    Q_OBJECT

public:
    static constexpr int kPrint = 57607;

    explicit CApplicationMenu(QWidget* parent = nullptr);

    QMenu* entries() const { return m_menu; }
    // The entry of the command: the menu's own first, then the sub-items.
    QAction* action(int commandId) const;
    // The commands of the menu's own entries in order, 0 for a separator.
    QList<int> commandIds() const;

    // Adds an entry under Print unless one with the id is there.
    void addPrintItem(const QString& label, int id);
    // Removes every entry added under Print.
    void clearPrintItems();
    QList<int> printItemIds() const;

    // Asked for each entry as the menu opens: whether its command may run now.
    void setEnabledQuery(std::function<bool(int)> query) { m_enabledQuery = std::move(query); }
    void updateEnabledState();

    // Runs the entry's command as a click would.
    void trigger(int commandId);

signals:
    void commandTriggered(int commandId);

private:
    QAction* addEntry(QMenu* menu, int commandId, const QString& text);

    QMenu* m_menu;
    QAction* m_print;
    QMenu* m_printMenu = nullptr;
    QList<QAction*> m_printItems;
    std::function<bool(int)> m_enabledQuery;
};
