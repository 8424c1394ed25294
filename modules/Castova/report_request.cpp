/*
 * Posts a problem report as a web form and tells the user how it went. sendProblemReport is the
 * outer step: it calls postProblemReport, which takes the address from the options, builds the
 * body from the session and the report, and reduces the reply to one of three outcomes. Exceptions
 * raised on the way end in sendProblemReport and count as a failure.
 */
#include "modules/Castova/report_request.h"

#include "core/db/dbperm.h"
#include "platform/http_client.h"
#include "platform/prompt_service.h"
#include "platform/settings_store.h"

namespace castova {

namespace {

constexpr int kReportTimeoutMs = 10000;

// Takes a copy, so the report keeps its own text; "a", a line break and "b" become "a<BR>b".
QString reportLines(QString text) { return text.replace(QLatin1Char('\n'), QStringLiteral("<BR>")); }

}  // namespace

// Returns an empty string when the setting is missing or holds only blanks, which
// postProblemReport reports as NoAddress.
QString problemReportUrl()
{
    QString base = ht::SettingsStore::readString(ht::SettingsStore::optionsKey(), problemReportAddressSetting())
                       .value_or(QString())
                       .trimmed();
    if (base.isEmpty())
        return QString();
    // Removes all trailing slashes so that the path joins with exactly one: "host//" gives
    // "host/bugreports/index.php".
    while (base.endsWith(u'/'))
        base.chop(1);
    return base + QStringLiteral("/bugreports/index.php");
}

// The login goes out under two field names, "user" and "username", with the same value.
QByteArray problemReportBody(DBPERM& session, const ProblemReport& report)
{
    const QString user = session.GetUser();
    ht::HttpClient::Form form{
        {QStringLiteral("email"), report.email},
        {QStringLiteral("name"), report.name},
        {QStringLiteral("serverversion"), session.GetServerVersion()},
        {QStringLiteral("db"), session.GetDatabase()},
        {QStringLiteral("user"), user},
        {QStringLiteral("username"), user},
        {QStringLiteral("server"), session.GetHost()},
        {QStringLiteral("ht_version"), session.options.value(QStringLiteral("version"))},
        {QStringLiteral("doing"), reportLines(report.doing)},
    };
    // A ticket's error text is only the marker that made it a ticket, so the field is left out.
    if (!report.ticket)
        form.emplace_back(QStringLiteral("error"), reportLines(report.error));
    return ht::HttpClient::formBody(form);
}

// The address is checked first, so without one no body is built and nothing is sent. Only a 2xx
// status counts as accepted: 204 does, 302 and 500 do not.
ReportOutcome postProblemReport(DBPERM& session, const ProblemReport& report)
{
    const QString url = problemReportUrl();
    if (url.isEmpty())
        return ReportOutcome::NoAddress;
    const int status = ht::HttpClient::post(url, QStringLiteral("Habitrack"), problemReportBody(session, report),
                                            kReportTimeoutMs);
    return status >= 200 && status < 300 ? ReportOutcome::Accepted : ReportOutcome::Failed;
}

// Without a session it returns without a message, since the body needs the session's details.
// Failures are shown even for a report that sent itself, while success is confirmed only when
// there is a description.
void sendProblemReport(DBPERM* session, const ProblemReport& report)
{
    if (!session)
        return;
    ReportOutcome outcome = ReportOutcome::Failed;
    try {
        outcome = postProblemReport(*session, report);
    } catch (...) {
        // A report is sent after something already went wrong: never make it worse.
        outcome = ReportOutcome::Failed;
    }
    switch (outcome) {
    case ReportOutcome::Accepted:
        // An empty description is a report nobody wrote (the form sent itself
        // when its time was up): nobody is there to read a confirmation.
        if (!report.doing.isEmpty())
            ht::PromptService::show(QStringLiteral("Report Successfully sent."));
        break;
    case ReportOutcome::NoAddress:
        ht::PromptService::show(QStringLiteral("No problem-report address is set in the options, so the report "
                                               "was not sent."),
                                ht::PromptButtons::Ok, ht::PromptIcon::Warning);
        break;
    case ReportOutcome::Failed:
        ht::PromptService::show(QStringLiteral("The report could not be sent: the problem-report service did not "
                                               "accept it or could not be reached."),
                                ht::PromptButtons::Ok, ht::PromptIcon::Warning);
        break;
    }
}

}  // namespace castova
