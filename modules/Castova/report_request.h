#pragma once
// A problem report or support ticket as the maker's service takes it: a form
// posted to "/bugreports/index.php" at the address of the setting
// "ProblemReportAddress" under Options. The setting is empty by default, and
// nothing is sent then.

#include <QByteArray>
#include <QString>

class DBPERM;

namespace castova {

struct ProblemReport {
    QString email;
    QString name;
    QString doing;
    QString error;  // not sent for a ticket
    bool ticket = false;
};

enum class ReportOutcome { NoAddress, Accepted, Failed };

inline QString problemReportAddressSetting() { return QStringLiteral("ProblemReportAddress"); }

// The full address of the form, or empty when no service is set.
QString problemReportUrl();
// The form's body: every value URL-encoded as UTF-8, line feeds of the
// description and the error as "<BR>".
QByteArray problemReportBody(DBPERM& session, const ProblemReport& report);
// Posts the report; Accepted only when the service answered with success.
ReportOutcome postProblemReport(DBPERM& session, const ProblemReport& report);
// Posts the report and tells the user how it went; never throws.
void sendProblemReport(DBPERM* session, const ProblemReport& report);

}  // namespace castova
