#pragma once
// E-mailing the report the viewer shows ("send" FILE " TO " ADDRESS). The file
// must be one of the viewer's own files: a bare name in the program's
// temporary folder. Without an account at the hosted service ("api_key") the
// user's mail program gets the file; with one the service is asked to make
// and mail the report itself, and the user is told how that went.

#include <QString>
#include <QStringList>

#include <functional>
#include <map>

class DBPERM;

namespace ht::reports {

struct SendCommand {
    QString file;
    QString address;
};

// File and address of a "send" command: the text from its 6th character on,
// cut at the first " TO" (the address begins after " TO ").
SendCommand parseSendCommand(const QString& text);

// Letters, digits and ~ ! * ( ) ' as they are, every other byte of the UTF-8
// text as "%" and two lower-case hexadecimal digits.
QString reportUrlEncode(const QString& text);

// The report variables as the hosted service reads them: name:value pairs in
// name order, ";" between them, each side encoded, "," in a value written
// COMMA_REPLACE, "report_type" always 1. Secrets the service has no use for
// (the bank password, the account key the request carries anyway) stay out.
QString reportParameterText(const std::map<QString, QString>& variables);

// The hosted service's address for mailing a report; every value encoded.
QString reportEmailRequest(const QString& serviceAddress, const QString& reportId, const QString& apiKey,
                           const QString& address, const QString& parameterText);

// The path of the file `name` in `folder` when `name` is a bare name of a
// plain file there; empty otherwise.
QString reportFileIn(const QString& folder, const QString& name);

// Hands one message with the file at `attachmentPath` to the user's mail
// program, which shows it before it goes. True when it was handed over; a
// missing mail program, a refused address or a failed hand-off give false and
// show nothing.
bool MailReportFile(const QString& subject, const QString& recipientName, const QString& recipientAddress,
                    const QString& noteText, const QString& attachmentPath);

// Carries out the command `text` with the variables as they are now; every
// box through the prompt service, from whatever thread.
void mailReport(DBPERM* session, const std::map<QString, QString>& variables, const QString& text);

}  // namespace ht::reports
