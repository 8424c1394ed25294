/*
 * Sends requests to the update service and releases a download only once its signature has been
 * checked. fetchSigned makes both of its requests through fetchFromService, and each way of
 * failing ends in a text for the user.
 */
#include "modules/Update/update_service.h"

#include "core/update/update_settings.h"
#include "core/update/update_signature.h"

namespace update {

ht::HttpClient::Fetched fetchFromService(const QString& path, ht::HttpClient::Download request)
{
    // Address and user agent are set here last, so whatever the caller put in them is replaced.
    request.url = ht::update::serviceUrl() + path;
    request.userAgent = QStringLiteral("Habitrack/2.0");
    return ht::HttpClient::fetch(request);
}

SignedDownload fetchSigned(const QString& path, const QString& what, ht::HttpClient::Download request)
{
    SignedDownload download;
    // Without a key nothing could be checked: nothing is fetched.
    if (!ht::update::hasPublicKey()) {
        download.failure = ht::update::SignatureCheck{ht::update::SignatureStatus::NoKey}.userText(what);
        return download;
    }
    ht::HttpClient::Download signatureRequest;
    // A signature is short, so its body is capped at 4096. Cancelling stops this request too, but
    // the caller's progress is left for the download itself.
    signatureRequest.maxBody = 4096;
    signatureRequest.cancelled = request.cancelled;
    const ht::HttpClient::Fetched signature = fetchFromService(path + QStringLiteral(".sig"), signatureRequest);
    if (signature.status == 404) {
        download.failure = ht::update::SignatureCheck{ht::update::SignatureStatus::Unsigned}.userText(what);
        return download;
    }
    ht::HttpClient::Fetched fetched;
    if (signature.ok())
        fetched = fetchFromService(path, request);
    // When the signature request failed the download was never sent, so the error has to come from
    // the signature's reply.
    const ht::HttpClient::Fetched& failed = signature.ok() ? fetched : signature;
    if (!failed.ok()) {
        download.hostNotFound = failed.hostNotFound;
        download.unreachable = failed.unreachable();
        download.failure = QStringLiteral("Habitrack could not download %1: %2").arg(what, failed.error);
        return download;
    }
    const ht::update::SignatureCheck check = ht::update::verifySignature(fetched.body, signature.body);
    if (!check.ok()) {
        download.failure = check.userText(what);
        return download;
    }
    download.bytes = fetched.body;
    download.signature = signature.body.trimmed();
    return download;
}

}  // namespace update
