/*
 * Splits a "send" command into file and address, finds the file in the temporary folder and has
 * the report mailed in one of two ways. mailReport drives it: parseSendCommand, then reportFileIn,
 * and only a file that passes goes on. The session's "api_key" then picks the way: when it is
 * empty, MailReportFile runs on the UI thread; otherwise one HTTP GET is built from
 * reportParameterText and reportEmailRequest. That request carries the report's id and variables,
 * not the file.
 */
#include "modules/Reports/mail/report_mail.h"

#include "controls/documents/i_mapi.h"
#include "controls/documents/send_note_as_email.h"
#include "core/db/dbperm.h"
#include "core/util/temp_directory.h"
#include "platform/http_client.h"
#include "platform/prompt_service.h"
#include "platform/settings_store.h"
#include "platform/ui_thread.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace ht::reports {

namespace {

// Keeps an "&" or "=" in a value from being read as the next field of the query: "a&b" becomes
// "a%26b". The result is plain ASCII, so Latin-1 loses nothing.
QString encoded(const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

void tell(const QString& text, ht::PromptIcon icon)
{
    ht::PromptService::show(text, ht::PromptButtons::Ok, icon);
}

}  // namespace

bool MailReportFile(const QString& subject, const QString& recipientName, const QString& recipientAddress,
                    const QString& noteText, const QString& attachmentPath)
{
    Q_UNUSED(recipientName);  // the mail program names the recipient by the address
    // No mail program, or one that fails: the send fails without a word, as the viewer's mail always has.
    CIMapi mail(CIMapi::Failures::Quiet);
    // A refused address ends the send before the subject, text or file is filled in.
    if (!mail.To(recipientAddress))
        return false;
    mail.Subject(subject);
    mail.Text(noteText);
    mail.Attach(attachmentPath, QFileInfo(attachmentPath).fileName());
    return mail.HandOver();
}

SendCommand parseSendCommand(const QString& text)
{
    const QString rest = text.mid(5);
    const qsizetype to = rest.indexOf(QLatin1String(" TO"));
    // The file stays empty here, which reportFileIn turns down, so mailReport ends with its
    // warning.
    if (to < 0)
        return {QString(), rest.mid(3)};
    return {rest.left(to), rest.mid(to + 4)};
}

QString reportUrlEncode(const QString& text)
{
    static const QByteArray kept = QByteArrayLiteral("~!*()'");
    QString out;
    for (const char byte : text.toUtf8()) {
        // A plain char may be signed; the cast keeps bytes above 127 at two digits, so "é" gives
        // "%c3%a9".
        const auto c = static_cast<unsigned char>(byte);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || kept.contains(byte))
            out += QLatin1Char(byte);
        else
            out += QStringLiteral("%%1").arg(c, 2, 16, QLatin1Char('0'));
    }
    return out;
}

QString reportParameterText(const std::map<QString, QString>& variables)
{
    QStringList pairs;
    for (const auto& [name, value] : variables) {
        // parameterDataset stores "bank_password" among these same variables, so it has to be
        // dropped again before they leave in a URL.
        if (name == QLatin1String("bank_password") || name == QLatin1String("api_key"))
            continue;
        QString sent = name == QLatin1String("report_type") ? QStringLiteral("1") : value;
        // The comma goes before the encoding, which then also encodes the underscore: "1,2" is
        // sent as "1COMMA%5fREPLACE2". A ":" or ";" inside a name or value is encoded too, so the
        // separators stay unambiguous.
        sent.replace(QLatin1Char(','), QLatin1String("COMMA_REPLACE"));
        pairs << reportUrlEncode(name) + QLatin1Char(':') + reportUrlEncode(sent);
    }
    return pairs.join(QLatin1Char(';'));
}

QString reportEmailRequest(const QString& serviceAddress, const QString& reportId, const QString& apiKey,
                           const QString& address, const QString& parameterText)
{
    // The parameter text is encoded already, in the form the service reads.
    return ht::hostedServiceBase(serviceAddress) + QStringLiteral("/web/assets/scripts/php/emailreport.php?&reportid=")
        + encoded(reportId) + QStringLiteral("&api=") + encoded(apiKey) + QStringLiteral("&email=")
        + encoded(address) + QStringLiteral("&param=") + parameterText;
}

QString reportFileIn(const QString& folder, const QString& name)
{
    // The name comes from the command, so anything that could lead out of the folder is refused
    // before a path is built.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)))
        return QString();
    const QFileInfo file(QDir(folder).filePath(name));
    // isFile follows links, so a link to a file elsewhere would pass without the separate test.
    if (file.isSymLink() || !file.isFile())
        return QString();
    return file.absoluteFilePath();
}

void mailReport(DBPERM* session, const std::map<QString, QString>& variables, const QString& text)
{
    const SendCommand command = parseSendCommand(text);
    const QString path = reportFileIn(GetTempDirectory(), command.file);
    if (path.isEmpty()) {
        tell(QStringLiteral("The report could not be e-mailed: \"%1\" is not a file of the report viewer.")
                 .arg(command.file),
             ht::PromptIcon::Warning);
        return;
    }
    // A null session counts as one without a key and takes the mail program's way.
    const QString apiKey = session ? session->options.value(QStringLiteral("api_key")) : QString();
    if (apiKey.isEmpty()) {
        // The mail program shows the message, on the UI thread; how the hand-off went is not shown.
        ht::runOnUiThread([&] {
            MailReportFile(QStringLiteral("Report Attached."), command.address, command.address,
                           QStringLiteral("I have attached a report for review"), path);
        });
        return;
    }
    const QString service = ht::SettingsStore::readString(ht::SettingsStore::optionsKey(),
                                                          QStringLiteral("HostedServiceAddress"))
                                .value_or(QString());
    // Asked before the request is built, because its URL carries the account key; any text
    // returned is shown and nothing is sent.
    const QString refusal = service.trimmed().isEmpty()
        ? QString()
        : ht::HttpClient::secretsRefusal(service, QStringLiteral("HostedServiceAddress"));
    if (!refusal.isEmpty()) {
        tell(refusal, ht::PromptIcon::Warning);
        return;
    }
    const auto found = variables.find(QStringLiteral("reportid"));
    const QString reportId = found == variables.end() ? QString() : found->second;
    // A blank service address sends no request and leaves status 0, which the user sees as a
    // service that did not answer.
    const int status = service.trimmed().isEmpty()
        ? 0
        : ht::HttpClient::get(reportEmailRequest(service, reportId, apiKey, command.address,
                                                 reportParameterText(variables)),
                              QStringLiteral("Habitrack/2.0"));
    if (status >= 200 && status <= 299)
        tell(QStringLiteral("Email successfully sent to ") + command.address, ht::PromptIcon::Information);
    else if (status == 0)
        tell(QStringLiteral("The report could not be e-mailed to %1: the mail service did not answer.")
                 .arg(command.address),
             ht::PromptIcon::Warning);
    else
        tell(QStringLiteral("The report could not be e-mailed to %1: the mail service answered with error %2.")
                 .arg(command.address)
                 .arg(status),
             ht::PromptIcon::Warning);
}

}  // namespace ht::reports
