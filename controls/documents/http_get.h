#pragma once
// One HTTP(S) GET over libcurl: the status of the answer, its body unread.
// Only http and https addresses are followed, redirects are not, and the
// proxy is the one the user's environment configures.

#include <QString>

namespace ht {

class HttpGet {
public:
    // The answer's status code, or 0 when no answer came (no server, refused,
    // timed out, not an http or https address).
    static int status(const QString& url, const QString& userAgent);
};

}  // namespace ht
