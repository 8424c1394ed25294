/*
 * Shows the session user's messages in a list above a reading pane and acts on the selected one.
 * The frame drives it through OnUpdate: once a session arrives, it is passed to the pane and Load
 * fills the list. Rows carry the message id, which leads to the full message in m_messages, so the
 * list and the map must be filled and emptied together. Composing and replying run a modal dialog
 * and then reload, while reading, marking and deleting change the row in place.
 */
#include "modules/Notes/messages/mail_reader_dlg.h"

#include "core/db/dbperm.h"
#include "core/menu/export_menu.h"
#include "core/records/db_item_list.h"
#include "core/util/month_arithmetic.h"
#include "modules/Notes/messages/message_reply.h"
#include "modules/Notes/messages/send_message_dlg.h"
#include "modules/Notes/messages/view_message_dlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>

namespace {

const QString kUnreadMark = QStringLiteral("(Unread) ");

// Strips repeated marks as well, so MarkUnread can put one in front of whatever the row shows:
// "(Unread) Hi" becomes "Hi" and then "(Unread) Hi" again, not a doubled mark.
QString withoutUnreadMark(QString subject)
{
    while (subject.startsWith(kUnreadMark))
        subject.remove(0, kUnreadMark.size());
    return subject;
}

}  // namespace

CMailReaderDlg::CMailReaderDlg(QWidget* parent) : QWidget(parent)
{
    m_list = new QTreeWidget(this);
    m_list->setHeaderLabels({QStringLiteral("From"), QStringLiteral("Subject"), QStringLiteral("Date")});
    m_list->setRootIsDecorated(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pane = new CViewMessageDlg(this);
    m_refresh = new QPushButton(QStringLiteral("Refresh"), this);
    m_delete = new QPushButton(QStringLiteral("Delete"), this);
    m_unread = new QPushButton(QStringLiteral("Mark Unread"), this);
    m_new = new QPushButton(QStringLiteral("New Message"), this);
    m_reply = new QPushButton(QStringLiteral("Reply"), this);

    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(m_list);
    split->addWidget(m_pane);
    split->setStretchFactor(1, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {m_refresh, m_delete, m_unread})
        buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(m_new);
    buttons->addWidget(m_reply);
    auto* layout = new QGridLayout(this);
    layout->addWidget(split, 0, 0);
    layout->addLayout(buttons, 1, 0);

    connect(m_list, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* row) { ShowRow(row); });
    connect(m_refresh, &QPushButton::clicked, this, &CMailReaderDlg::Load);
    connect(m_delete, &QPushButton::clicked, this, &CMailReaderDlg::DeleteSelected);
    connect(m_unread, &QPushButton::clicked, this, &CMailReaderDlg::MarkUnread);
    connect(m_new, &QPushButton::clicked, this, &CMailReaderDlg::NewMessage);
    connect(m_reply, &QPushButton::clicked, this, &CMailReaderDlg::Reply);
}

// The opening hint brings the menu entry with the view lock, and the session hint brings the
// database. A session hint without a session is ignored, so the earlier session and list stay.
void CMailReaderDlg::OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry)
{
    if (hint == OpenedHint && entry) {
        m_viewLock = entry->view_lock;
        return;
    }
    if (hint != SessionHint || !session)
        return;
    m_db = session;
    // The pane needs the session before a row is clicked, since it looks up the attached notes
    // itself.
    m_pane->SetDB(session);
    Load();
}

void CMailReaderDlg::Load()
{
    m_list->clear();
    m_messages.clear();
    // Without a session the view ends up empty, as the list and the map are already cleared.
    if (!m_db)
        return;
    CDBItemList<message> messages(m_db);
    messages.m_Item.username = m_db->GetUser();
    const QString dateFormat = GetShortDateFormat(QLatin1Char('/'));
    // Oldest first, each on top: the newest ends at the top.
    for (const message& m : messages.GetAll()) {
        auto* row = new QTreeWidgetItem(
            {m.user_from, (m.unread ? kUnreadMark : QString()) + m.subject, m.sent.Format(dateFormat)});
        // The id ties the row to its entry in m_messages; the other methods find the message
        // through it.
        row->setData(0, Qt::UserRole, m.ID);
        m_list->insertTopLevelItem(0, row);
        m_messages.insert_or_assign(m.ID, m);
    }
    for (int column = 0; column < m_list->columnCount(); ++column)
        m_list->resizeColumnToContents(column);
}

// A row can be current without being selected, for example after a Ctrl+click that deselects it,
// so both are checked. The pointer leads into m_messages and is no longer valid once Load clears
// the map or the entry is erased.
const message* CMailReaderDlg::selectedMessage() const
{
    const QTreeWidgetItem* row = m_list->currentItem();
    if (!row || !row->isSelected())
        return nullptr;
    const auto found = m_messages.find(row->data(0, Qt::UserRole).toInt());
    return found == m_messages.end() ? nullptr : &found->second;
}

void CMailReaderDlg::ShowRow(QTreeWidgetItem* row)
{
    if (!row)
        return;
    const auto found = m_messages.find(row->data(0, Qt::UserRole).toInt());
    if (found == m_messages.end())
        return;
    message read = found->second;
    read.SetUnread(false);
    // The row's text is edited in place rather than reloaded, which keeps the selection and the
    // scroll position.
    row->setText(1, withoutUnreadMark(row->text(1)));
    m_pane->ShowMessage(found->second);
}

void CMailReaderDlg::MarkUnread()
{
    const message* selected = selectedMessage();
    if (!selected)
        return;
    message unread = *selected;
    unread.SetUnread(true);
    QTreeWidgetItem* row = m_list->currentItem();
    row->setText(1, kUnreadMark + withoutUnreadMark(row->text(1)));
}

void CMailReaderDlg::DeleteSelected()
{
    const message* selected = selectedMessage();
    if (!selected)
        return;
    // Works on a copy, because the erase below destroys the entry that selected points to. The row
    // and the entry go only after Delete succeeds, so a failed delete leaves the message on show.
    message gone = *selected;
    if (!gone.Delete())
        return;
    m_messages.erase(gone.ID);
    delete m_list->currentItem();
    m_list->viewport()->update();
}

// Also runs without a session: the dialog then accepts no recipient, and Load leaves an empty
// list.
void CMailReaderDlg::NewMessage()
{
    CSendMessageDlg compose(m_db, this);
    compose.DoModal();
    Load();
}

void CMailReaderDlg::Reply()
{
    const message* selected = selectedMessage();
    if (!selected)
        return;
    CSendMessageDlg compose(m_db, this);
    // The presets are copied into the dialog before it runs, as Load clears the map that selected
    // points into.
    compose.m_strUser = selected->user_from;
    compose.m_strSubject = notes::replySubject(selected->subject);
    compose.m_strText = notes::replyText(*selected);
    compose.DoModal();
    Load();
}
