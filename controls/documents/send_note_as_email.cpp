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
    return hostedServiceBase(serviceAddress) + QStringLiteral("/web/assets/scripts/php/tenant_send_letter.php?id=") + QString::number(noteId)
        + QStringLiteral("&api=") + QString::fromLatin1(QUrl::toPercentEncoding(apiKey)) + QStringLiteral("&email=")
        + QString::fromLatin1(QUrl::toPercentEncoding(address));
}

}  // namespace ht

QString SendNoteAsEmail(DBPERM* session, int noteId, QString address)
{
    const QString service = ht::SettingsStore::readString(ht::SettingsStore::optionsKey(),
                                                          QStringLiteral("HostedServiceAddress"))
                                .value_or(QString());
    if (!session || service.trimmed().isEmpty())
        return QString();
    const QString refusal = ht::HttpClient::secretsRefusal(service, QStringLiteral("HostedServiceAddress"));
    if (!refusal.isEmpty()) {
        ht::PromptService::show(refusal, ht::PromptButtons::Ok, ht::PromptIcon::Warning);
        return QString();
    }
    const QString apiKey = session->options.value(QStringLiteral("api_key"));
    const int status = ht::HttpClient::get(ht::noteEmailRequest(service, noteId, apiKey, address),
                                           QStringLiteral("Habitrack/2.0"));
    if (status < 200 || status > 299)
        return QString();
    return QStringLiteral("E-mail successfully sent to ") + address + u'.';
}

HT_CHECK_EXPORT(ht::fields::kSendNoteAsEmail, SendNoteAsEmail);
