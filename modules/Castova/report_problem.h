#pragma once
// The form in which a user sends an error report (after the program met an
// error) or a support ticket (the error text "IGNORE"). A report nobody
// touches sends itself ten seconds after it opened; a ticket needs an e-mail
// address and a name.

#include "platform/dialog.h"

#include <QString>
#include <QTimer>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class DBPERM;

class CReportProblem : public ht::Dialog {
    Q_OBJECT

public:
    static constexpr int kAutoSendMs = 10000;

    CReportProblem(const QString& name, const QString& doing, const QString& error, QWidget* parent);

    bool isTicket() const { return m_ticket; }
    QString name() const;
    QString email() const;
    QString doing() const;
    QString error() const;

    // The check ten seconds after opening: an untouched error report sends itself.
    void OnAutoSendTimer();

    QLineEdit* nameEdit;
    QLineEdit* emailEdit;
    QPlainTextEdit* doingEdit;
    QLabel* errorLabel;
    QPlainTextEdit* errorEdit;
    QPushButton* sendButton;
    QPushButton* dontSendButton;
    QTimer autoSendTimer;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    bool m_ticket;
};

namespace castova {
// The form with the three texts, then, on Send, the report posted and the user
// told how it went. A ticket is the error text "IGNORE".
void runProblemReport(DBPERM* session, const QString& name, const QString& doing, const QString& error);
}  // namespace castova
