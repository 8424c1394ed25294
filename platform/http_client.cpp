#include "platform/http_client.h"

#include <QUrl>

#include <curl/curl.h>

#include <algorithm>
#include <memory>

namespace ht {

namespace {

size_t httpClientDiscard(char*, size_t size, size_t count, void*) { return size * count; }

using CurlHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;

// A handle with the settings every request shares, or null.
CurlHandle httpClientHandle(const QByteArray& url, const QByteArray& agent, int timeoutMs)
{
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    CurlHandle curl(initialised ? curl_easy_init() : nullptr, &curl_easy_cleanup);
    if (!curl)
        return curl;
    const long total = std::max(timeoutMs, 1);
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.constData());
    curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl.get(), CURLOPT_USERAGENT, agent.constData());
    curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT_MS, std::min(total, 20000L));
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, total);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &httpClientDiscard);
    return curl;
}

int httpClientPerform(CURL* curl)
{
    if (curl_easy_perform(curl) != CURLE_OK)
        return 0;
    long code = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    return int(code);
}

}  // namespace

int HttpClient::get(const QString& url, const QString& userAgent, int timeoutMs)
{
    const QByteArray address = url.toUtf8();
    const QByteArray agent = userAgent.toUtf8();
    CurlHandle curl = httpClientHandle(address, agent, timeoutMs);
    return curl ? httpClientPerform(curl.get()) : 0;
}

int HttpClient::post(const QString& url, const QString& userAgent, const QByteArray& body, int timeoutMs)
{
    const QByteArray address = url.toUtf8();
    const QByteArray agent = userAgent.toUtf8();
    CurlHandle curl = httpClientHandle(address, agent, timeoutMs);
    if (!curl)
        return 0;
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(
        curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded"), &curl_slist_free_all);
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(curl.get(), CURLOPT_POST, 1L);
    // The length in bytes: the body is UTF-8, not one byte per character.
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, body.constData());
    return httpClientPerform(curl.get());
}

QByteArray HttpClient::formBody(const Form& fields)
{
    QByteArray body;
    for (const auto& [name, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}

}  // namespace ht
