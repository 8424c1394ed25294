#pragma once
// The inbox: the messages sent to the session's user, newest at the top, the
// unread ones marked; a click shows one in the reading pane and marks it read.
// New messages and replies are written in the compose dialog.

#include "core/people/user_message.h"
#include "platform/view_interface.h"

#include <QWidget>

#include <map>

class CViewMessageDlg;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class CMailReaderDlg : public QWidget, public ht::ViewInterface {
    Q_OBJECT

public:
    explicit CMailReaderDlg(QWidget* parent = nullptr);

    void OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry) override;
    int viewLock() const override { return m_viewLock ? 1 : 0; }

    // Reads the user's messages again.
    void Load();
    // Marks the row's message read and shows it in the pane.
    void ShowRow(QTreeWidgetItem* row);
    void DeleteSelected();
    void MarkUnread();
    void NewMessage();
    void Reply();

    QTreeWidget* list() const { return m_list; }
    CViewMessageDlg* pane() const { return m_pane; }
    QPushButton* refreshButton() const { return m_refresh; }
    QPushButton* deleteButton() const { return m_delete; }
    QPushButton* unreadButton() const { return m_unread; }
    QPushButton* newButton() const { return m_new; }
    QPushButton* replyButton() const { return m_reply; }

private:
    // The message of the selected row, or null.
    const message* selectedMessage() const;

    DBPERM* m_db = nullptr;
    std::map<int, message> m_messages;  // the rows on show by message id
    QTreeWidget* m_list;
    CViewMessageDlg* m_pane;
    QPushButton* m_refresh;
    QPushButton* m_delete;
    QPushButton* m_unread;
    QPushButton* m_new;
    QPushButton* m_reply;
    bool m_viewLock = false;
};
