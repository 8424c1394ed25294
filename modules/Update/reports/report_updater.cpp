/*
 * Finds report packages newer than the database's reports and passes them to a window that imports
 * them. GetNewReports reads the service's list, and checkFolder turns the packages of a listed
 * folder into marked items, then has those the database already holds unmarked. WriteReports goes
 * through the items still marked, and handOver downloads, checks and sends one of them. Problems
 * collect in m_problems along the way and are told together at the end of either step, with m_told
 * keeping count so that the second step does not repeat those of the first.
 */
#include "modules/Update/reports/report_updater.h"

#include "core/records/sql_statement.h"
#include "core/update/report_package_event.h"
#include "core/update/update_names.h"
#include "core/update/update_settings.h"
#include "core/util/temp_directory.h"
#include "modules/Update/service/newer_files.h"
#include "modules/Update/service/service_names.h"
#include "modules/Update/service/signed_file.h"
#include "modules/Update/service/update_notices.h"
#include "modules/Update/service/update_source.h"
#include "platform/ui_thread.h"

#include <QCoreApplication>
#include <QTemporaryFile>
#include <QThread>
#include <QWidget>

namespace ht::update {

namespace {

const QString kPackageExtension = QStringLiteral(".htr");

// Imports the package before returning, on the window's own thread.
void sendPackage(QWidget* window, const QString& path)
{
    // `path` is captured by reference, so the lambda must have run by the time sendPackage
    // returns.
    const auto send = [window, &path] {
        ReportPackageEvent event(path);
        QCoreApplication::sendEvent(window, &event);
    };
    // Qt allows sendEvent only for a receiver that lives in the current thread, so a call from
    // another thread goes through the UI thread.
    if (window->thread() == QThread::currentThread())
        send();
    else
        runOnUiThread(send);
}

}  // namespace

CReportUpdater::CReportUpdater(DBPERM& session, QWidget* window, UpdateSource& source)
    : m_session(session), m_window(window), m_source(source)
{
}

QString CReportUpdater::handedOverText(int count)
{
    return QStringLiteral("Congratulations! Habitrack has successfully updated %1 reports").arg(count);
}

bool CReportUpdater::GetNewReports()
{
    const Transfer list = m_source.get(QStringLiteral("/reports/reports.xml"));
    if (!list.ok()) {
        noteTransferProblem(list, QStringLiteral(" in updating modules : Error 166"), true, &m_problems);
        tellNewProblems(m_problems, &m_told);
        return false;
    }
    for (const QString& line : serviceLines(list.bytes)) {
        if (line.trimmed().isEmpty())
            continue;
        const QStringList fields = line.split(u',');
        // The line "Labs,2" gives the folder "Labs" and the number 2. split returns at least one
        // field, so at(0) is valid even without a comma; the missing second field then reads as
        // empty text, fails toInt and the line is skipped.
        const QString& folder = fields.at(0);
        if (!isSafeName(folder)) {
            m_problems << skippedNameText(QStringLiteral("report folder"), folder);
            continue;
        }
        bool isNumber = false;
        const int individual = fields.value(1).trimmed().toInt(&isNumber);
        if (!isNumber) {
            m_problems << QStringLiteral("A report folder of the service's list was skipped, as its line does not "
                                         "give the kind of record its reports are for: %1")
                              .arg(folder);
            continue;
        }
        checkFolder(folder, individual);
    }
    tellNewProblems(m_problems, &m_told);
    return true;
}

void CReportUpdater::checkFolder(const QString& folder, int individual)
{
    std::vector<RemoteFile> files;
    const Transfer listed = m_source.list(QStringLiteral("pub/reports/") + folder, kPackageExtension,
                                          ftpListingPassword(), &files);
    // A folder that cannot be listed is noted and left out; the other folders are still checked
    // and GetNewReports still returns true.
    if (!listed.ok()) {
        noteTransferProblem(listed, QStringLiteral(": Error 84"), false, &m_problems);
        return;
    }
    // An index and not an iterator, as push_back may move the vector's contents. It also confines
    // the comparison below to this folder's items, so a report of the same name in another folder,
    // perhaps with another `individual`, is not touched.
    const size_t first = items.size();
    for (const RemoteFile& file : files) {
        // Cuts the extension by length: "Blood_Count.htr" gives "Blood_Count", and the item is
        // then named "Blood Count", the form in which the database is asked for it.
        const QString fileName = file.name.left(file.name.size() - kPackageExtension.size());
        if (!isSafeName(fileName) || !isServicePath(file.path)) {
            m_problems << skippedNameText(QStringLiteral("report package"), file.path);
            continue;
        }
        CHECK item;
        item.server_date = file.modified;
        item.name = QString(fileName).replace(u'_', u' ');
        // Marked until the database shows otherwise, so a package it holds no report for stays
        // marked.
        item.update = true;
        item.remote_path = file.path;
        item.server = m_source.ftpHost();
        items.push_back(item);
    }
    // A folder without packages asks the database nothing.
    if (items.size() == first)
        return;
    if (!ensureLastUpdateColumn(m_session, QStringLiteral("Reports"), trustedSql("Date")))
        return;
    const SqlFragment names = itemNames(items.begin() + std::ptrdiff_t(first), items.end());
    const auto stored =
        storedDays(m_session,
                   sql("SELECT Name, DATE_FORMAT(LastUpdate, '%Y-%m-%d') FROM Reports WHERE Name IN (?) "
                       "AND individualrecord IN (?) ORDER BY Name DESC",
                       names, individual));
    // The query gives a day without a time, so the server's time is reduced to its day as well. A
    // package of 5 March 14:30 counts as stored when the report came on 5 March; compared by the
    // moment it would look newer than that day's midnight.
    markStored(stored, items.begin() + std::ptrdiff_t(first), items.end(), CompareBy::Day);
}

void CReportUpdater::WriteReports()
{
    for (CHECK& item : items) {
        if (!item.update)
            continue;
        // Items may come from the export's caller: the path is fetched.
        if (!isServicePath(item.remote_path) || !item.remote_path.endsWith(kPackageExtension)) {
            m_problems << skippedNameText(QStringLiteral("report package"), item.remote_path);
            continue;
        }
        // Only a failed transfer ends the loop, and the items after it stay marked. A bad
        // signature or a temporary file that cannot be written costs just the one package.
        if (!handOver(item))
            break;
    }
    tellNewProblems(m_problems, &m_told);
    if (m_handedOver > 0 && m_window)
        tellNotice(handedOverText(m_handedOver));
}

// False when a transfer failed, which ends the run. Alike the form writer up to
// the check, then apart on purpose: a package goes to the window, not into rows.
bool CReportUpdater::handOver(CHECK& item)
{
    const QString what = QStringLiteral("the report package \"%1\"").arg(item.remote_path);
    const SignedFile download = retrieveSigned(m_source, item.remote_path, ftpPassword(), kMaxPackageBytes);
    // The transfer is looked at before the check, since after a failed download no signature was
    // verified. When there is no public key, retrieveSigned reports the transfer as done and the
    // check as failed, so that case is noted as a signature problem below.
    if (!download.transfer.ok()) {
        noteTransferProblem(download.transfer, QStringLiteral(": Error 109"), true, &m_problems);
        return false;
    }
    if (!download.check.ok()) {
        noteSignatureProblem(download.check, what, &m_problems);
        return true;
    }
    // Owner-only, under a name of our own, removed once the window is done with it.
    QTemporaryFile file(GetTempDirectory() + QStringLiteral("report-XXXXXX") + kPackageExtension);
    // The window opens the file by its name, so the bytes must have left the buffer: a short write
    // or a failed flush would give it a cut-off package.
    if (!file.open() || file.write(download.transfer.bytes) != download.transfer.bytes.size() || !file.flush()) {
        m_problems
            << QStringLiteral("Habitrack could not keep %1 in its temporary folder: %2").arg(what, file.errorString());
        return true;
    }
    // Sending has to stay synchronous, because the temporary file is deleted when this function
    // returns.
    if (m_window)
        sendPackage(m_window, file.fileName());
    item.update = false;
    // Changes the item alone; this function writes no date to the database.
    item.stored_date = COleDateTime::GetCurrentTime();
    ++m_handedOver;
    return true;
}

}  // namespace ht::update
