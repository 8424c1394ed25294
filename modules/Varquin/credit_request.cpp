#include "modules/Varquin/credit_request.h"

#include "core/crypto/registry_crypt.h"
#include "core/db/dbperm.h"
#include "platform/http_client.h"
#include "platform/settings_store.h"

#include <QUrl>

namespace ht::varquin {

namespace {

constexpr int kRequestTimeoutMs = 120000;
constexpr qint64 kLargestReport = 50'000'000;
const QString kPasswordSection = QStringLiteral("Credit");
const QString kPasswordEntry = QStringLiteral("Password");
const QString kSharedPassword = QStringLiteral("credit_password");

}  // namespace

CreditBureau creditBureau(const DBPERM& session)
{
    CreditBureau bureau;
    bureau.url = session.options.value(QStringLiteral("CreditBureauUrl")).trimmed();
    bureau.caFile = SettingsStore::readString(SettingsStore::optionsKey(), QStringLiteral("CreditBureauCAFile"))
                        .value_or(QString());
    return bureau;
}

QString savedCreditPassword(const DBPERM& session)
{
    const QString shared = session.options.value(kSharedPassword);
    if (!shared.isEmpty())
        return shared;
    // Where an earlier version had moved the office's password to this user's
    // own settings and emptied the row, this user finds it there still.
    return DecryptRegistry(kPasswordSection, kPasswordEntry);
}

CreditAnswer requestCreditReport(const CreditBureau& bureau, const CreditInquiry& inquiry)
{
    CreditAnswer answer;
    if (bureau.url.isEmpty()) {
        answer.message = QStringLiteral("The credit bureau's address is not set up (the setting CreditBureauUrl).");
        return answer;
    }
    if (!HttpClient::secureForSecrets(bureau.url)) {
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
