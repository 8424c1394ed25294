#include "modules/Varquin/credit_request.h"

#include "core/crypto/registry_crypt.h"
#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"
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

QString savedCreditPassword(DBPERM& session)
{
    const QString shared = session.options.value(kSharedPassword);
    if (!shared.isEmpty()) {
        // Moved only once it is safely kept: a failed write leaves it where it was.
        const QString own = DecryptRegistry(kPasswordSection, kPasswordEntry);
        if (!own.isEmpty() || EncryptRegistry(kPasswordSection, kPasswordEntry, shared)) {
            if (session.PerformQuickQuery(ht::sql("UPDATE options SET value = '' WHERE name = ?", kSharedPassword)))
                session.options[kSharedPassword] = QString();
            return own.isEmpty() ? shared : own;
        }
        return shared;
    }
    return DecryptRegistry(kPasswordSection, kPasswordEntry);
}

void keepCreditPassword(const QString& password)
{
    if (password != DecryptRegistry(kPasswordSection, kPasswordEntry))
        EncryptRegistry(kPasswordSection, kPasswordEntry, password);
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
