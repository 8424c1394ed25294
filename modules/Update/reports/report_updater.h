#pragma once
// Brings report packages up to date from the update service: the folders
// named by the service's list are listed by FTP, each package newer than the
// day the database last received its report is downloaded, checked against
// its signature and handed to a window, which imports it.

#include "core/update/update_check.h"

#include <QStringList>

#include <vector>

class DBPERM;
class QWidget;

namespace ht::update {

class UpdateSource;

class CReportUpdater {
public:
    // A package larger than this is not taken.
    static constexpr qint64 kMaxPackageBytes = 50'000'000;

    // `window` takes each package (ReportPackageEvent) and is told the run's
    // notice and problems; with none, packages are fetched and checked but
    // handed to no one, and nothing is told.
    CReportUpdater(DBPERM& session, QWidget* window, UpdateSource& source);

    // Lists the packages of every folder and marks those newer than the
    // database's reports. False when the update service was not reached.
    bool GetNewReports();
    // Downloads and hands over the marked packages; each one handed over is
    // unmarked and counted. Tells the count when any was handed over.
    void WriteReports();

    std::vector<CHECK> items;

    int handedOver() const { return m_handedOver; }
    // What was skipped or went wrong, each named.
    const QStringList& problems() const { return m_problems; }

    // The notice of a run that handed over `count` packages.
    static QString handedOverText(int count);

private:
    void checkFolder(const QString& folder, int individual);
    bool handOver(CHECK& item);

    DBPERM& m_session;
    QWidget* m_window;
    UpdateSource& m_source;
    int m_handedOver = 0;
    QStringList m_problems;
    qsizetype m_told = 0;  // problems told so far
};

}  // namespace ht::update
