#pragma once
// Writing a message to another user of the database: the recipient (the
// users written to before are offered), a subject and the text. Send Now
// stores the message for a recipient who may receive messages; the new
// message's id stays in the dialog.

#include "platform/dialog.h"

class DBPERM;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class CSendMessageDlg : public ht::Dialog {
    Q_OBJECT

public:
    CSendMessageDlg(DBPERM* session, QWidget* parent = nullptr);

    // What an opener may preset (a reply) before the dialog runs.
    QString m_strUser;
    QString m_strSubject;
    QString m_strText;
    // The message stored by Send Now; 0 until then.
    int m_nMessageId = 0;

    QComboBox* recipientBox() const { return m_recipient; }
    QLineEdit* subjectEdit() const { return m_subject; }
    QPlainTextEdit* textEdit() const { return m_text; }
    QPushButton* sendButton() const { return m_send; }
    bool recipientValid() const { return m_bValidUser; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    bool checkRecipient();

    DBPERM* m_db;
    bool m_bValidUser = false;
    QComboBox* m_recipient;
    QLineEdit* m_subject;
    QPlainTextEdit* m_text;
    QPushButton* m_send;
};
