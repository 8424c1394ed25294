#pragma once
// The program's own view: a form with one placeholder (1000) that fills it,
// into which a module's window is placed. It hands the list pane, the closing
// question and the commands of its right-click "Edit" menu on to the window
// it hosts.

#include "platform/view_interface.h"

#include <QWidget>

class QMenu;

class CHabitrackView : public QWidget, public ht::ViewInterface {
    Q_OBJECT

public:
    static constexpr int kPlaceholderId = 1000;
    static constexpr int kHostedId = 1001;
    static constexpr int kCutCommand = 57635;
    static constexpr int kCopyCommand = 57634;
    static constexpr int kPasteCommand = 57637;

    explicit CHabitrackView(QWidget* parent = nullptr);

    // The descriptor of the program's own template, the first of all.
    static const ViewClass* viewClass();

    QWidget* placeholder() const { return m_placeholder; }
    // Places `window` over the placeholder, growing with the view.
    void host(QWidget* window);
    QWidget* hosted() const;
    // The "Edit" menu of a right click: Cut, Copy and Paste, each enabled and
    // run as the hosted window says.
    QMenu* editMenu() const { return m_editMenu; }

    void OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry) override;
    // The commands of the application menu and the editing contexts (57600
    // and up, Delete to Show GL) go to the hosted window; Close and Exit stay.
    static bool routedToHosted(int id);
    bool OnCommand(int id) override;
    bool isCommandEnabled(int id) const override;
    bool isCommandChecked(int id) const override;
    int viewLock() const override { return m_viewLock; }
    int queryClose() override;
    int FillList(QTreeWidget* list) override;
    void OnListPane(int code, int value) override;

protected:
    // A right click here or on a hosted window that has no menu of its own.
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Asks the hosted window's view about a command routed to it; false for
    // others, and while a question is on its way (a view hosting this one).
    bool askHosted(int id, bool (ht::ViewInterface::*question)(int) const) const;

    QWidget* m_placeholder;
    QMenu* m_editMenu;
    int m_viewLock = 0;
    mutable bool m_routing = false;
};
