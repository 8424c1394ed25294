/*
 * Lets the user write a message and stores it as a row of the messages table. An opener may set
 * the preset strings first; OnInitDialog copies them into the controls, and OnOK checks the
 * recipient, inserts the row and keeps its id. A refused recipient or a failed insert leaves the
 * dialog open with its text, and m_nMessageId stays 0.
 */
#include "modules/Notes/messages/send_message_dlg.h"

#include "core/db/dbperm.h"
#include "core/db/row.h"
#include "core/people/message_recipient.h"
#include "core/records/sql_statement.h"
#include "platform/prompt_service.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

CSendMessageDlg::CSendMessageDlg(DBPERM* session, QWidget* parent)
    : ht::Dialog(parent, QStringLiteral("SendMessage")), m_db(session)
{
    setWindowTitle(QStringLiteral("Send a Message"));
    m_recipient = new QComboBox(this);
    m_recipient->setEditable(true);
    // Typed names are not added to the list, which holds what OnInitDialog read from sent_users.
    m_recipient->setInsertPolicy(QComboBox::NoInsert);
    m_subject = new QLineEdit(this);
    m_text = new QPlainTextEdit(this);
    auto* buttons = new QDialogButtonBox(this);
    m_send = buttons->addButton(QStringLiteral("Send Now"), QDialogButtonBox::AcceptRole);
    m_send->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSendMessageDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSendMessageDlg::reject);
    // Fires when the current entry changes, not while a name is typed, so OnOK has to check again.
    connect(m_recipient, &QComboBox::currentIndexChanged, this, [this] { checkRecipient(); });

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("To:"), m_recipient);
    fields->addRow(QStringLiteral("Subject:"), m_subject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(m_text, 1);
    layout->addWidget(buttons);
    resize(480, 360);
}

bool CSendMessageDlg::OnInitDialog()
{
    if (m_db) {
        // Filling the box can change its current entry, which would start a recipient check for a
        // name nobody chose.
        const QSignalBlocker quiet(m_recipient);
        CResultSet earlier =
            m_db->MakeResultSet(ht::sql("SELECT user_to from sent_users WHERE username = ?", m_db->GetUser()), this);
        for (CRow row = earlier.GetNextRow(); row; row = earlier.GetNextRow())
            m_recipient->addItem(row(0).str());
    }
    // Set after the list is filled, so the preset replaces any entry the filling made current; an
    // empty preset leaves the box blank.
    m_recipient->setCurrentText(m_strUser);
    m_subject->setText(m_strSubject);
    m_text->setPlainText(m_strText);
    if (!m_strText.isEmpty()) {
        // A reply: the user writes above the quoted message.
        m_text->moveCursor(QTextCursor::Start);
        m_text->ensureCursorVisible();
        m_text->setFocus();
    }
    return true;
}

// Stores the result for recipientValid as well as returning it. Without a session no recipient is
// valid.
bool CSendMessageDlg::checkRecipient()
{
    m_bValidUser = m_db && ht::isMessageRecipient(*m_db, m_recipient->currentText());
    return m_bValidUser;
}

void CSendMessageDlg::OnOK()
{
    // This check also covers a null session, so m_db can be used freely below.
    if (!checkRecipient()) {
        ht::PromptService::show(
            QStringLiteral("The selected user is invalid. Please type in the username of a valid user."),
            ht::PromptButtons::Ok, ht::PromptIcon::Warning, this);
        m_recipient->setFocus();
        return;
    }
    const QString recipient = m_recipient->currentText();
    // A result of 0 means that nothing was stored; the dialog stays open and the user can try
    // again.
    if (m_db->PerformQuery(ht::sql("INSERT INTO messages SET username = ?, messagetext = ?, user_from = ?, subject = ?",
                                   recipient, m_text->toPlainText(), m_db->GetUser(), m_subject->text()),
                           this, 1)
        == 0)
        return;
    // Read straight after the insert, before another insert on the session could replace the last
    // id.
    m_nMessageId = m_db->LastInsertID();
    ht::PromptService::show(QStringLiteral("Message to ") + recipient + QStringLiteral(" sent successfully."),
                            ht::PromptButtons::Ok, ht::PromptIcon::Information, this);
    ht::Dialog::OnOK();
}
