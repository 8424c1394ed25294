#pragma once
// The usage reports: a form posted to the maker's service after every login
// ("/version_report.php", with the screen size) and at exit while connected
// ("/disconnect.php"). The service's address is a setting ("UsageReportAddress"
// under Options) that is empty by default: nothing is sent then. Every failure
// is silent, and no report holds the program up for more than a few seconds.

#include <QByteArray>
#include <QString>

class DBPERM;

namespace ht {

class UsageReport {
public:
    static constexpr int kTimeoutMs = 3000;

    static QString addressSetting() { return QStringLiteral("UsageReportAddress"); }

    // The body of a report; `withScreen` adds the screen size.
    static QByteArray body(DBPERM& session, bool withScreen);
    // Sent before the start-up goes on; waits for the timeout at most.
    static void sendVersionReport(DBPERM& session);
    // Sent before the session ends; waits for the timeout at most.
    static void sendDisconnectReport(DBPERM& session);

    // One line: distribution, processor and kernel, ended by a line feed.
    static QString systemDescription();
    // The line from an os-release file's text, QSysInfo's architecture name and the kernel's release.
    static QString systemDescription(const QString& osRelease, const QString& architecture, const QString& kernel);
};

}  // namespace ht
