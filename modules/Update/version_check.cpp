/*
 * Asks the service for its latest version, cuts the reply down to one version text and compares
 * that with the database's. It also supplies the database's and the client's own version for such
 * comparisons.
 */
#include "modules/Update/version_check.h"

#include "core/db/dbperm.h"
#include "core/db/result_set.h"
#include "core/db/server_version.h"
#include "core/records/sql_statement.h"
#include "core/text/number.h"
#include "core/update/update_names.h"
#include "core/update/update_settings.h"
#include "modules/Update/update_service.h"
#include "platform/http_client.h"

#include "ht_client_version.h"

#include <QDebug>

namespace update {

int CVersionCheck::Check()
{
    const ht::HttpClient::Fetched answer = fetchFromService(QStringLiteral("/cur_version3.php"));
    // Set before the early returns, so a reply with status 500 counts as answered although Check
    // returns kNotAsked.
    answered = answer.status != 0;
    // Tested before ok(), so that an unresolved name gives 0 and not -1.
    if (answer.hostNotFound)
        return kNotNewer;
    if (!answer.ok())
        return kNotAsked;
    // Takes the first line, or the whole body when there is no line break. The trim below removes
    // a carriage return: "3.01.00\r\nmore text" becomes "3.01.00".
    QByteArray line = answer.body.left(answer.body.indexOf('\n') < 0 ? answer.body.size() : answer.body.indexOf('\n'));
    const QString text = QString::fromLatin1(line).trimmed();
    if (!ht::update::isVersionText(text)) {
        qWarning().noquote() << "The update service's latest version is no version:" << text.left(40);
        return kNotAsked;
    }
    latest_version = text;
    return IsNewerVersion(databaseVersion(*session), latest_version) ? kNewer : kNotNewer;
}

QString databaseVersion(DBPERM& session) { return session.GetHTVersion(); }

QString storedDatabaseVersion(DBPERM& session)
{
    const ht::SqlFragment query = ht::sql("SELECT value FROM options WHERE name = 'version3'");
    session.ForgetLastQuery();
    session.PerformQuickQuery(query);
    CResultSet result = session.GetResult(query);
    // Without a result an empty row stands in, and the function returns an empty string.
    CRow row = result ? result.GetNextRow() : CRow();
    return row ? row(0).str().trimmed() : QString();
}

QString clientVersion(DBPERM& session)
{
    const QString major = session.options.value(QStringLiteral("client_version_major"));
    if (major.isEmpty())
        return QStringLiteral(HT_CLIENT_VERSION);
    // The major part alone decides that the login's version is used. Parts are joined as numbers,
    // so 3, 09 and 40 give "3.9.40".
    return QStringLiteral("%1.%2.%3")
        .arg(CNumber::parseLong(major))
        .arg(CNumber::parseLong(session.options.value(QStringLiteral("client_version_minor"))))
        .arg(CNumber::parseLong(session.options.value(QStringLiteral("client_version_revision"))));
}

bool IsNewerVersion(const QString& local, const QString& version)
{
    return ht::update::isVersionText(version) && ht::compareVersions(version, local) > 0;
}

int versionCheck(DBPERM& session, QString* latest)
{
    // A missing option reads as empty, so the check is on by default. This return leaves `latest`
    // as it was.
    if (session.options.value(QStringLiteral("automatic_updates")) == QLatin1String("0"))
        return kSwitchedOff;
    CVersionCheck check(&session);
    const int result = check.Check();
    if (latest)
        *latest = check.latest_version;
    return result;
}

}  // namespace update
