#pragma once
// The program's one HTTP road over libcurl: the status of a GET, and a POST of
// a URL-encoded form. Only http and https addresses are followed, redirects
// are not, the proxy is the one the user's environment configures, and every
// call ends within its timeout whatever the server does.

#include <QByteArray>
#include <QString>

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
};

}  // namespace ht
