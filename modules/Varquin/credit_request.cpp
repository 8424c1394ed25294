#include "modules/Varquin/credit_request.h"

#include "core/db/dbperm.h"
#include "platform/http_client.h"
#include "platform/settings_store.h"

#include <QUrl>

namespace ht::varquin {

namespace {

constexpr int kRequestTimeoutMs = 120000;
constexpr qint64 kLargestReport = 50'000'000;

// Whether the address may carry the inquiry: https, or http to this computer alone.
bool bureauAddressTaken(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    const QString host = url.host();
    const bool loopback = host == QLatin1String("localhost") || host == QLatin1String("::1")
        || host.startsWith(QLatin1String("127."));
    return url.scheme() == QLatin1String("http") && loopback;
}

}  // namespace

CreditBureau creditBureau(const DBPERM& session)
{
    CreditBureau bureau;
    bureau.url = session.options.value(QStringLiteral("CreditBureauUrl")).trimmed();
    bureau.caFile = SettingsStore::readString(SettingsStore::optionsKey(), QStringLiteral("CreditBureauCAFile"))
                        .value_or(QString());
    return bureau;
}

CreditAnswer requestCreditReport(const CreditBureau& bureau, const CreditInquiry& inquiry)
{
    CreditAnswer answer;
    if (bureau.url.isEmpty()) {
        answer.message = QStringLiteral("The credit bureau's address is not set up (the setting CreditBureauUrl).");
        return answer;
    }
    if (!bureauAddressTaken(QUrl(bureau.url))) {
        answer.message = QStringLiteral("The credit bureau's address must begin with https://.");
        return answer;
    }
    HttpClient::AnswerLimits limits;
    limits.timeoutMs = kRequestTimeoutMs;
    limits.maxBody = kLargestReport;
    limits.caFile = bureau.caFile;
    const HttpClient::Answer reply = HttpClient::postForAnswer(bureau.url, QStringLiteral("Habitrack/2.0"),
                                                               HttpClient::formBody(creditInquiryForm(inquiry)),
                                                               limits);
    if (reply.status == 0) {
        if (!reply.hostNotFound)
            answer.message = QStringLiteral("Error while trying to get a credit report: \n") + reply.error.left(500);
        return answer;
    }
    if (reply.status < 200 || reply.status > 299) {
        answer.message = QStringLiteral("There was a problem pulling up the credit report.");
        return answer;
    }
    answer.done = true;
    answer.report = reply.body;
    return answer;
}

}  // namespace ht::varquin
