#pragma once
// The program's one HTTP road over libcurl: the status of a GET, a download
// kept in memory, and a POST of a URL-encoded form. Only http and https addresses are followed, redirects
// are not, the proxy is the one the user's environment configures, and every
// call ends within its timeout whatever the server does.

#include <QByteArray>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace ht {

class HttpClient {
public:
    using Form = std::vector<std::pair<QString, QString>>;

    // The answer's status code, or 0 when no answer came (no server, refused,
    // timed out, not an http or https address).
    static int get(const QString& url, const QString& userAgent, int timeoutMs = 60000);

    // Posts `body` as "application/x-www-form-urlencoded"; the answer's status
    // code or 0, as for get.
    static int post(const QString& url, const QString& userAgent, const QByteArray& body, int timeoutMs = 5000);

    // Whether `url` may carry a key or a password: an https address, or an
    // http one to this computer alone (loopback traffic never leaves it).
    static bool secureForSecrets(const QString& url);
    // Empty when the address may carry a key or a password; else the message
    // that refuses it, naming the setting the address comes from. Every
    // request that carries one asks this first.
    static QString secretsRefusal(const QString& url, const QString& setting);

    // The form as "name=value&name=value": names and values in UTF-8, every
    // byte but the unreserved ones percent-encoded.
    static QByteArray formBody(const Form& fields);

    struct AnswerLimits {
        int timeoutMs = 60000;
        qint64 maxBody = 50'000'000;  // bytes of the answer kept; reading stops there
        QString caFile;               // certificates trusted besides the system's; empty: the system's only
    };
    struct Answer {
        int status = 0;  // 0: no answer (as for get)
        QByteArray body;
        bool hostNotFound = false;  // the host's name could not be resolved
        QString error;              // why no answer came
    };
    // Posts the form as post does and keeps the answer's body. Certificates
    // are verified, host name included.
    static Answer postForAnswer(const QString& url, const QString& userAgent, const QByteArray& body,
                                const AnswerLimits& limits);

    // A GET whose answer is kept whole in memory.
    struct Download {
        QString url;
        QString userAgent = QStringLiteral("Habitrack/2.0");
        std::vector<QByteArray> headers;  // "Name: value", sent with the request
        int timeoutMs = 120000;           // the whole transfer's limit
        qint64 maxBody = 50'000'000;      // a longer answer fails
        bool noCache = false;             // asks caches on the way for a fresh copy
        // After each block: the bytes received so far and the length the
        // answer announced (-1 when it announced none). On the calling thread.
        std::function<void(qint64 received, qint64 announced)> progress;
        // Asked while the transfer runs; true stops it.
        std::function<bool()> cancelled;
    };
    struct Fetched {
        int status = 0;  // 0: no answer
        QByteArray body;
        qint64 announced = -1;      // the answer's Content-Length, -1 without one
        bool hostNotFound = false;  // the host's name could not be resolved
        bool timedOut = false;      // the time limit ran out
        bool reset = false;         // the connection was dropped under the transfer
        bool notConnected = false;  // no connection was made: the host unknown, or it took none
        bool cancelled = false;
        QString error;  // why the download failed: no answer, cut short, too long, stopped
        // A whole answer with status 200.
        bool ok() const { return status == 200 && error.isEmpty(); }
        // No answer came at all, and the user did not stop the download: the service could not be reached.
        bool unreachable() const { return status == 0 && !cancelled; }
    };
    // The answer fails when it is longer than maxBody, longer or shorter than
    // it announced, or stopped; its body is then empty.
    static Fetched fetch(const Download& request);
};

}  // namespace ht
