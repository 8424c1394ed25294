/*
 * Sends the module updates' GET requests through fetchFromService, builds the paths they ask for
 * and puts a failed request before the user in an error box.
 */
#include "modules/Update/module_updates/module_service.h"

#include "modules/Update/service/update_notices.h"
#include "modules/Update/update_service.h"
#include "platform/prompt_service.h"

#include <QUrl>

namespace update {

ht::HttpClient::Fetched fetchModuleFile(const QString& path, qint64 maxBody, bool noCache,
                                        std::function<bool()> cancelled)
{
    ht::HttpClient::Download request;
    request.maxBody = maxBody;
    request.noCache = noCache;
    request.cancelled = std::move(cancelled);
    return fetchFromService(path, request);
}

QString modulePath(const QString& name, const QString& file)
{
    // The encoding covers '/' too, so a name stays one segment of the path: "a b/c" becomes
    // "a%20b%2Fc". `file` goes in as it is.
    return QStringLiteral("/modules/") + QString::fromLatin1(QUrl::toPercentEncoding(name)) + QLatin1Char('/') + file;
}

void tellServiceFailure(const ht::HttpClient::Fetched& fetched, const QString& suffix)
{
    // Success is not tested here, so pass only a fetch that failed.
    if (!fetched.hostNotFound && !fetched.timedOut)
        ht::PromptService::show(ht::update::transferProblemText(fetched.error, suffix), ht::PromptButtons::Ok,
                                ht::PromptIcon::Error);
}

}  // namespace update
