/*
 * Sends one GET on a fresh libcurl handle and returns the response code, or 0 when the setup or
 * the transfer fails.
 */
#include "controls/documents/http_get.h"

#include <QByteArray>

#include <curl/curl.h>

#include <memory>

namespace ht {

namespace {

// libcurl breaks off the transfer with an error unless the callback reports all the bytes as
// taken.
size_t httpGetDiscard(char*, size_t size, size_t count, void*) { return size * count; }

}  // namespace

int HttpGet::status(const QString& url, const QString& userAgent)
{
    // Runs once per process; a failure is remembered, and later calls return 0 at once.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!initialised)
        return 0;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl)
        return 0;
    const QByteArray address = url.toUtf8();
    const QByteArray agent = userAgent.toUtf8();
    curl_easy_setopt(curl.get(), CURLOPT_URL, address.constData());
    curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl.get(), CURLOPT_USERAGENT, agent.constData());
    // A redirect is reported as its own code, such as 302.
    curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, 20L);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, 60L);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &httpGetDiscard);
    // An answer such as 404 is still a completed transfer, so it passes this test and 404 is
    // returned.
    if (curl_easy_perform(curl.get()) != CURLE_OK)
        return 0;
    long code = 0;
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &code);
    return int(code);
}

}  // namespace ht
