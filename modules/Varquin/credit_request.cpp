/*
 * Turns the office's settings into one POST of a credit inquiry, and the reply into either a
 * report or a message for the user. creditBureau gathers host, CA file, scheme and port;
 * requestCreditReport has creditBureauUrl build the address from them and returns a message before
 * anything is encoded or sent when that fails. The tests' scheme and port sit in two file-level
 * variables that creditBureau reads, so they must be set before it is called.
 */
#include "modules/Varquin/credit_request.h"

#include "core/crypto/registry_crypt.h"
#include "core/db/dbperm.h"
#include "platform/http_client.h"
#include "platform/settings_store.h"

#include <QRegularExpression>
#include <QUrl>

namespace ht::varquin {

namespace {

constexpr int kRequestTimeoutMs = 120000;
constexpr qint64 kLargestReport = 50'000'000;
const QString kPasswordSection = QStringLiteral("Credit");
const QString kPasswordEntry = QStringLiteral("Password");
const QString kSharedPassword = QStringLiteral("credit_password");
const QString kHostSetting = QStringLiteral("CreditBureauHost");
const QString kInquiryPath = QStringLiteral("/newdb/STS/processInquiry.asp");

// Where tests put the bureau's stand-in; https on 443 otherwise.
QString g_testScheme;
int g_testPort = 0;

}  // namespace

CreditBureau creditBureau(const DBPERM& session)
{
    CreditBureau bureau;
    bureau.host = session.options.value(kHostSetting).trimmed();
    bureau.caFile = SettingsStore::readString(SettingsStore::optionsKey(), QStringLiteral("CreditBureauCAFile"))
                        .value_or(QString());
    // The scheme alone switches the override on; a test port with an empty scheme is ignored.
    if (!g_testScheme.isEmpty()) {
        bureau.scheme = g_testScheme;
        bureau.port = g_testPort;
    }
    return bureau;
}

QString creditBureauUrl(const CreditBureau& bureau)
{
    QUrl address;
    address.setScheme(bureau.scheme);
    // Strict parsing leaves the host empty when the text is no host name, which the test below
    // turns into an empty address.
    address.setHost(bureau.host, QUrl::StrictMode);
    address.setPort(bureau.port);
    address.setPath(kInquiryPath);
    // A host with a scheme, port or path of its own does not make a host alone.
    if (bureau.host.isEmpty() || !address.isValid() || address.host().isEmpty()
        || bureau.host.contains(QRegularExpression(QStringLiteral("[/:@?#\\s]"))))
        return QString();
    return address.toString();
}

void reachCreditBureauForTests(const QString& scheme, int port)
{
    g_testScheme = scheme;
    g_testPort = port;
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
    if (bureau.host.isEmpty()) {
        answer.message = QStringLiteral("The credit bureau's host is not set up (the setting CreditBureauHost).");
        return answer;
    }
    const QString url = creditBureauUrl(bureau);
    if (url.isEmpty()) {
        answer.message = QStringLiteral("The setting CreditBureauHost must hold the credit bureau's host name alone, "
                                        "as bureau.example.com.");
        return answer;
    }
    if (!HttpClient::secureForSecrets(url)) {
        answer.message = QStringLiteral("The credit bureau is reached over https only.");
        return answer;
    }
    HttpClient::AnswerLimits limits;
    limits.timeoutMs = kRequestTimeoutMs;
    limits.maxBody = kLargestReport;
    limits.caFile = bureau.caFile;
    const HttpClient::Answer reply = HttpClient::postForAnswer(url, QStringLiteral("Habitrack/2.0"),
                                                               HttpClient::formBody(creditInquiryForm(inquiry)),
                                                               limits);
    // Status 0 means no HTTP reply came. An unknown host returns with done false and no message;
    // other failures show at most 500 characters of the error.
    if (reply.status == 0) {
        if (!reply.hostNotFound)
            answer.message = QStringLiteral("Error while trying to get a credit report: \n") + reply.error.left(500);
        return answer;
    }
    // A 404 or 500 page has a body too, but it is dropped here so that it cannot pass for a
    // report.
    if (reply.status < 200 || reply.status > 299) {
        answer.message = QStringLiteral("There was a problem pulling up the credit report.");
        return answer;
    }
    answer.done = true;
    answer.report = reply.body;
    return answer;
}

}  // namespace ht::varquin
