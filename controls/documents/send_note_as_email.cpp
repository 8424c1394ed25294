/*
 * Asks the hosted service, by one GET request, to mail a stored note, and turns the answer into a
 * text for the user. sendNoteEmail() does the checks and the request without showing anything;
 * SendNoteAsEmail() wraps it for module callers, who get only the success text.
 */
#include "controls/documents/send_note_as_email.h"

#include "core/db/dbperm.h"
#include "platform/http_client.h"
#include "platform/prompt_service.h"
#include "platform/settings_store.h"

#include <QUrl>

namespace ht {

QString hostedServiceBase(const QString& serviceAddress)
{
    QString base = serviceAddress.trimmed();
    while (base.endsWith(u'/'))
        base.chop(1);
    return base;
}

QString noteEmailRequest(const QString& serviceAddress, int noteId, const QString& apiKey, const QString& address)
{
    // Encoding keeps a character such as "&" inside its value: "a&b" is sent as "a%26b" and does
    // not begin a new parameter.
    return hostedServiceBase(serviceAddress) + QStringLiteral("/web/assets/scripts/php/tenant_send_letter.php?id=") + QString::number(noteId)
        + QStringLiteral("&api=") + QString::fromLatin1(QUrl::toPercentEncoding(apiKey)) + QStringLiteral("&email=")
        + QString::fromLatin1(QUrl::toPercentEncoding(address));
}

NoteEmailOutcome sendNoteEmail(DBPERM* session, int noteId, const QString& address)
{
    NoteEmailOutcome outcome;
    const QString service = SettingsStore::readString(SettingsStore::optionsKey(),
                                                      QStringLiteral("HostedServiceAddress"))
                                .value_or(QString());
    // The checks run in order and the first that fails supplies the text; `sent` is still false at
    // each early return.
    if (!session) {
        outcome.text = QStringLiteral("The e-mail was not sent: there is no connection to the database.");
        return outcome;
    }
    if (service.trimmed().isEmpty()) {
        outcome.text = QStringLiteral(
            "The e-mail was not sent: no address of the hosted service is set (the setting \"HostedServiceAddress\").");
        return outcome;
    }
    // An empty text means no objection. This must stay ahead of the request, which carries the key
    // in its address.
    outcome.text = HttpClient::secretsRefusal(service, QStringLiteral("HostedServiceAddress"));
    if (!outcome.text.isEmpty()) {
        outcome.refused = true;
        return outcome;
    }
    const QString apiKey = session->options.value(QStringLiteral("api_key"));
    const int status = HttpClient::get(noteEmailRequest(service, noteId, apiKey, address),
                                       QStringLiteral("Habitrack/2.0"));
    // A status of 0 is told as a service that could not be reached; others outside 200 to 299,
    // such as 404, are told as a refusal with their number.
    outcome.sent = status >= 200 && status <= 299;
    if (outcome.sent)
        outcome.text = QStringLiteral("E-mail successfully sent to ") + address + u'.';
    else if (status == 0)
        outcome.text = QStringLiteral("The e-mail to %1 was not sent: the hosted service at %2 could not be reached.")
                           .arg(address, hostedServiceBase(service));
    else
        outcome.text = QStringLiteral("The e-mail to %1 was not sent: the hosted service refused it (status %2).")
                           .arg(address)
                           .arg(status);
    return outcome;
}

}  // namespace ht

QString SendNoteAsEmail(DBPERM* session, int noteId, QString address)
{
    const ht::NoteEmailOutcome outcome = ht::sendNoteEmail(session, noteId, address);
    // Only a refused service address is shown here. The other failures reach the caller as an
    // empty text, without their reason.
    if (outcome.refused)
        ht::PromptService::show(outcome.text, ht::PromptButtons::Ok, ht::PromptIcon::Warning);
    return outcome.sent ? outcome.text : QString();
}

HT_CHECK_EXPORT(ht::fields::kSendNoteAsEmail, SendNoteAsEmail);
