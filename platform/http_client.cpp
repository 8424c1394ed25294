/*
 * Builds, runs and judges single blocking libcurl requests: each call gets its own handle with the
 * common limits, then adds what a form post, a post with a kept answer or a download needs. The
 * plain calls boil the outcome down to a status code, while the two that keep a body also report
 * why they failed. In a download three callbacks share one state object on the stack: the header
 * callback records the announced length, the body callback enforces limits, and the progress
 * callback polls for cancellation. The address checks for secrets are not called by the request
 * functions, so callers ask them first.
 */
#include "platform/http_client.h"

#include "platform/curl_transfer.h"

#include <QStringList>
#include <QUrl>

#include <curl/curl.h>

#include <algorithm>
#include <memory>

namespace ht {

namespace {

using CurlHandle = curl_transfer::Handle;

// A handle with the settings every request shares, or null.
CurlHandle httpClientHandle(const QByteArray& url, const QByteArray& agent, int timeoutMs)
{
    CurlHandle curl = curl_transfer::newHandle();
    if (!curl)
        return curl;
    // libcurl takes a timeout of 0 as no limit at all, so zero and negative values become 1 ms and
    // the request still ends.
    const long total = std::max(timeoutMs, 1);
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.constData());
    curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl.get(), CURLOPT_USERAGENT, agent.constData());
    // A 302 therefore comes back to the caller as its own status.
    curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for its timeouts, which would be trouble in a program with
    // several threads.
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    // Connecting gets at most 20 seconds of the total: a limit of 60000 gives 20000 here, one of
    // 5000 stays 5000.
    curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT_MS, std::min(total, 20000L));
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, total);
    // Without a write function libcurl prints the body to standard output. Requests that want the
    // body replace this one.
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &curl_transfer::discard);
    return curl;
}

// A transfer that breaks off after the status line also gives 0, because the code is read only
// when the whole transfer succeeded.
int httpClientPerform(CURL* curl)
{
    if (curl_easy_perform(curl) != CURLE_OK)
        return 0;
    long code = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    return int(code);
}

using FormHeaders = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

// Makes `curl` post `body` as a form; the headers must live until the request ends.
FormHeaders httpClientFormPost(CURL* curl, const QByteArray& body)
{
    FormHeaders headers(curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded"),
                        &curl_slist_free_all);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // The length in bytes: the body is UTF-8, not one byte per character.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
    // libcurl keeps this pointer and does not copy the bytes, so the body has to stay alive and
    // unchanged until the transfer returns.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.constData());
    return headers;
}

// Handed to the three download callbacks as their user pointer. It owns neither the request nor
// the result, and it lives on the stack of fetch for the length of the transfer.
struct FetchState {
    const HttpClient::Download* request = nullptr;
    HttpClient::Fetched* fetched = nullptr;
    QString refusal;  // why the transfer was stopped from here
};

// Each answer's head starts over (a "100 Continue" comes before the real one).
size_t httpClientHeader(char* data, size_t size, size_t count, void* target)
{
    auto* state = static_cast<FetchState*>(target);
    // libcurl passes one header line per call, not null-terminated and with its line end, so it is
    // copied by length and trimmed.
    const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
    if (line.startsWith("HTTP/"))
        state->fetched->announced = -1;
    else if (line.toLower().startsWith("content-length:")) {
        // The name with its colon is 15 characters long: "Content-Length: 1024" leaves " 1024",
        // which gives 1024. A value that is no number or is negative counts as not announced.
        bool number = false;
        const qint64 length = line.mid(15).trimmed().toLongLong(&number);
        state->fetched->announced = number && length >= 0 ? length : -1;
    }
    // Returning any other count would make libcurl abort the transfer.
    return size * count;
}

// Both limits are tested before the block is appended, so the body never grows past them.
// Returning 0 makes libcurl fail with a general write error; the real reason is kept in the state
// for fetch to report.
size_t httpClientFetched(char* data, size_t size, size_t count, void* target)
{
    auto* state = static_cast<FetchState*>(target);
    HttpClient::Fetched& fetched = *state->fetched;
    const qint64 total = fetched.body.size() + qint64(size * count);
    if (total > state->request->maxBody) {
        state->refusal = QStringLiteral("The answer is longer than %1 bytes.").arg(state->request->maxBody);
        return 0;
    }
    if (fetched.announced >= 0 && total > fetched.announced) {
        state->refusal = QStringLiteral("The answer is longer than the %1 bytes it announced.").arg(fetched.announced);
        return 0;
    }
    fetched.body.append(data, qsizetype(size * count));
    if (state->request->progress)
        state->request->progress(fetched.body.size(), fetched.announced);
    // Asked after the progress report, so a stop requested from inside that report takes effect
    // with this same block.
    if (state->request->cancelled && state->request->cancelled()) {
        fetched.cancelled = true;
        return 0;
    }
    return size * count;
}

// libcurl calls this also while no data arrives, so a stop works during connecting or a stalled
// transfer, when the body callback is silent. A nonzero return aborts the transfer.
int httpClientFetchProgress(void* target, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto* state = static_cast<FetchState*>(target);
    if (state->request->cancelled && state->request->cancelled()) {
        state->fetched->cancelled = true;
        return 1;
    }
    return 0;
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
    // Held in a local until the request has ended, since libcurl uses the list without copying it.
    const FormHeaders headers = httpClientFormPost(curl.get(), body);
    return httpClientPerform(curl.get());
}

HttpClient::Answer HttpClient::postForAnswer(const QString& url, const QString& userAgent, const QByteArray& body,
                                             const AnswerLimits& limits)
{
    Answer answer;
    const QByteArray address = url.toUtf8();
    const QByteArray agent = userAgent.toUtf8();
    const QByteArray caFile = limits.caFile.toLocal8Bit();
    CurlHandle curl = httpClientHandle(address, agent, limits.timeoutMs);
    if (!curl) {
        answer.error = QStringLiteral("The HTTP library could not be started.");
        return answer;
    }
    const FormHeaders headers = httpClientFormPost(curl.get(), body);
    curl_transfer::CappedBody kept;
    // A negative limit counts as 0.
    kept.limit = std::max<qint64>(limits.maxBody, 0);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &curl_transfer::keepCapped);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &kept);
    curl_easy_setopt(curl.get(), CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 demands that the certificate carries the host's name.
    curl_easy_setopt(curl.get(), CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty())
        curl_easy_setopt(curl.get(), CURLOPT_CAINFO, caFile.constData());
    const CURLcode result = curl_easy_perform(curl.get());
    // A write error with the cap reached is the deliberate stop at maxBody. It counts as an
    // answer: the status is filled in, the error stays empty and the body holds the part that was
    // kept.
    if (result != CURLE_OK && !(result == CURLE_WRITE_ERROR && kept.full)) {
        answer.hostNotFound = result == CURLE_COULDNT_RESOLVE_HOST;
        answer.error = QString::fromUtf8(curl_easy_strerror(result));
        return answer;
    }
    long code = 0;
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &code);
    answer.status = int(code);
    answer.body = std::move(kept.bytes);
    return answer;
}

HttpClient::Fetched HttpClient::fetch(const Download& request)
{
    Fetched fetched;
    const QByteArray address = request.url.toUtf8();
    const QByteArray agent = request.userAgent.toUtf8();
    CurlHandle curl = httpClientHandle(address, agent, request.timeoutMs);
    if (!curl) {
        fetched.error = QStringLiteral("The HTTP library could not be started.");
        return fetched;
    }
    // The length is checked here rather than by the library, which would
    // drop what comes past it unseen: the whole answer is read, until the
    // server closes the connection.
    FormHeaders headers(curl_slist_append(nullptr, "Connection: close"), &curl_slist_free_all);
    // Appending returns the head of the list, so ownership is released and taken back around each
    // call.
    if (request.noCache)
        headers.reset(curl_slist_append(headers.release(), "Cache-Control: no-cache"));
    for (const QByteArray& header : request.headers)
        headers.reset(curl_slist_append(headers.release(), header.constData()));
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
    // "Connection: close" belongs to HTTP/1.x and has no place in HTTP/2, so the version is
    // pinned.
    curl_easy_setopt(curl.get(), CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    // With the length ignored, libcurl does not report a short answer as an error; the comparison
    // after the transfer does that instead.
    curl_easy_setopt(curl.get(), CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_SSL_VERIFYHOST, 2L);
    FetchState state{&request, &fetched, QString()};
    curl_easy_setopt(curl.get(), CURLOPT_HEADERFUNCTION, &httpClientHeader);
    curl_easy_setopt(curl.get(), CURLOPT_HEADERDATA, &state);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &httpClientFetched);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &state);
    // Progress calls are off by default; without this line the callback below would not run.
    curl_easy_setopt(curl.get(), CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl.get(), CURLOPT_XFERINFOFUNCTION, &httpClientFetchProgress);
    curl_easy_setopt(curl.get(), CURLOPT_XFERINFODATA, &state);
    const CURLcode result = curl_easy_perform(curl.get());
    // Read even after a failure, so an answer cut off midway can carry status 200 together with an
    // error. That is why ok() tests both.
    long code = 0;
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &code);
    fetched.status = int(code);
    // The order matters: a stop and a refusal both surface as libcurl errors too, and testing the
    // result first would hide the real reason behind a general message.
    if (fetched.cancelled)
        fetched.error = QStringLiteral("The download was stopped.");
    else if (!state.refusal.isEmpty())
        fetched.error = state.refusal;
    else if (result != CURLE_OK) {
        // These flags are set only for failures libcurl itself met, not for a stop, a refusal or
        // an unwanted status.
        fetched.hostNotFound = result == CURLE_COULDNT_RESOLVE_HOST;
        fetched.timedOut = result == CURLE_OPERATION_TIMEDOUT;
        fetched.reset = curl_transfer::connectionReset(result);
        fetched.notConnected = curl_transfer::neverConnected(result);
        fetched.error = QString::fromUtf8(curl_easy_strerror(result));
    } else if (fetched.announced >= 0 && fetched.body.size() < fetched.announced) {
        fetched.error = QStringLiteral("The answer ended after %1 of the %2 bytes it announced.")
                            .arg(fetched.body.size())
                            .arg(fetched.announced);
    } else if (fetched.status != 200) {
        fetched.error = QStringLiteral("The server answered %1.").arg(fetched.status);
    }
    // A caller gets a whole body or none. The status and the announced length survive for
    // diagnosis.
    if (!fetched.error.isEmpty())
        fetched.body.clear();
    return fetched;
}

bool HttpClient::secureForSecrets(const QString& url)
{
    const QUrl address(url.trimmed());
    if (!address.isValid() || address.host().isEmpty())
        return false;
    const QString scheme = address.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    const QString host = address.host().toLower();
    // 127.x.y.z in numbers only: "127.example.org" is a name like any other.
    const QStringList parts = host.split(u'.');
    bool numbers = parts.size() == 4;
    for (const QString& part : parts) {
        bool number = false;
        const int value = part.toInt(&number);
        numbers = numbers && number && value >= 0 && value <= 255;
    }
    // QUrl gives an IPv6 host without its brackets, hence the bare "::1".
    const bool loopback = host == QLatin1String("localhost") || host == QLatin1String("::1")
        || (numbers && parts.first() == QLatin1String("127"));
    return scheme == QLatin1String("http") && loopback;
}

QString HttpClient::secretsRefusal(const QString& url, const QString& setting)
{
    if (secureForSecrets(url))
        return QString();
    return QStringLiteral("The address in the setting \"%1\" must begin with https://: a request that carries a key "
                          "or a password is sent over a secure connection only.")
        .arg(setting);
}

// Fields keep their order and duplicates stay. ("a", "x y") and ("b", "1&2") give
// "a=x%20y&b=1%262"; a blank becomes %20, not a plus sign.
QByteArray HttpClient::formBody(const Form& fields)
{
    QByteArray body;
    for (const auto& [name, value] : fields) {
        // Every field adds at least its "=", so a body that is not empty means a field came
        // before.
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}

}  // namespace ht
