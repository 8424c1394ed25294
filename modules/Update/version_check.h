#pragma once
// Asks the update service for the latest version and compares it with the
// database's, as numbers (3.10.02 is newer than 3.9.40).

#include <QString>

class DBPERM;

namespace update {

// What VersionCheck answers.
enum VersionCheckResult { kNotAsked = -1, kNotNewer = 0, kNewer = 1, kSwitchedOff = -2 };

class CVersionCheck {
public:
    explicit CVersionCheck(DBPERM* db) : session(db) {}

    // 1 when the service's latest version is newer than the database's; 0
    // when it is not, or when the service's host name does not resolve; -1
    // when the service did not answer, or answered no version.
    int Check();

    DBPERM* session;
    QString latest_version;  // the service's answer once asked; empty until then or when it was no version
    bool answered = false;   // the service gave an answer of any kind to the last Check
};

// The database's version as the client compares it: 'version3', else 'version'.
QString databaseVersion(DBPERM& session);
// The 'version3' row as the database holds it now; empty without one.
QString storedDatabaseVersion(DBPERM& session);
// The client's own version: the session's client_version_* settings, which
// the program sets at login, else the version it was built as.
QString clientVersion(DBPERM& session);
// Whether `version` is a version text newer than `local`, compared as numbers.
bool IsNewerVersion(const QString& local, const QString& version);

// VersionCheck without the window: -2 when the setting "automatic_updates" is
// "0", else the check's result; `latest` receives the service's version.
int versionCheck(DBPERM& session, QString* latest);

}  // namespace update
