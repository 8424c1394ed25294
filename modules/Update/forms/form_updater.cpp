/*
 * Brings legal forms from an UpdateSource into the database in two passes joined by `items`.
 * GetNewForms reads the province list and lets checkProvince append an entry for each usable PDF
 * it finds listed. WriteForms takes the marked entries, whether that pass or a caller supplied
 * them, and has writeForm download, check and store them one by one. Trouble is gathered in
 * m_problems and told when a pass ends, with m_told counting what was told before. A failed
 * transfer ends a pass, while a bad name or signature costs only its own entry.
 */
#include "modules/Update/forms/form_updater.h"

#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_statement.h"
#include "core/update/update_names.h"
#include "core/update/update_settings.h"
#include "core/util/month_arithmetic.h"
#include "modules/Update/service/newer_files.h"
#include "modules/Update/service/service_names.h"
#include "modules/Update/service/signed_file.h"
#include "modules/Update/service/update_notices.h"
#include "modules/Update/service/update_source.h"

#include <QCryptographicHash>

#include <map>

namespace ht::update {

namespace {

const QString kFormExtension = QStringLiteral(".pdf");
const QString kListingSuffix = QStringLiteral(": Error updating legalforms: Error 98");

QString formPath(const CHECK& item)
{
    return QStringLiteral("pub/legalforms/") + item.province + u'/' + item.name + kFormExtension;
}

}  // namespace

CFormUpdater::CFormUpdater(DBPERM& session, QWidget* window, UpdateSource& source)
    : m_session(session), m_window(window), m_source(source)
{
}

// The match is exact, case included: "bc" gives 3, "BC" gives 0. Both passes take 0 as unknown and
// skip the entry, so 0 cannot serve as a real province id.
int CFormUpdater::provinceId(const QString& folder)
{
    static const std::map<QString, int> ids = {{QStringLiteral("ontario"), 1},
                                               {QStringLiteral("alberta"), 4},
                                               {QStringLiteral("bc"), 3}};
    const auto found = ids.find(folder);
    return found == ids.end() ? 0 : found->second;
}

QString CFormUpdater::writtenText(int count)
{
    return QStringLiteral("Congratulations! Habitrack has successfully updated %1 legal forms").arg(count);
}

bool CFormUpdater::GetNewForms()
{
    const Transfer list = m_source.get(QStringLiteral("/legalforms/provinces.txt"));
    // Not reached: the caller ends its run; nothing to tell.
    if (list.notConnected)
        return false;
    if (!list.ok()) {
        noteTransferProblem(list, kListingSuffix, false, &m_problems);
        tellNewProblems(m_problems, &m_told);
        return true;
    }
    for (const QString& line : serviceLines(list.bytes)) {
        if (line.isEmpty())
            continue;
        if (!isSafeName(line)) {
            m_problems << skippedNameText(QStringLiteral("province folder"), line);
            continue;
        }
        const int id = provinceId(line);
        if (id == 0) {
            m_problems << QStringLiteral("The legal forms of the province folder \"%1\" were skipped: Habitrack "
                                         "does not know that province.")
                              .arg(line);
            continue;
        }
        // A transfer that failed ends the listing; what was found so far stays.
        if (!checkProvince(line, id))
            break;
    }
    tellNewProblems(m_problems, &m_told);
    return true;
}

// False when the listing failed.
bool CFormUpdater::checkProvince(const QString& province, int id)
{
    std::vector<RemoteFile> files;
    const Transfer listed = m_source.list(QStringLiteral("/pub/legalforms/") + province, kFormExtension, ftpPassword(),
                                          &files);
    if (!listed.ok()) {
        noteTransferProblem(listed, kListingSuffix, false, &m_problems);
        return false;
    }
    // The entries of this province start here. If Ontario left 12 entries, Alberta's begin at
    // index 12, and the query and markStored below see only those, so a form name used in both
    // provinces is compared with the row of its own province.
    const size_t first = items.size();
    for (const RemoteFile& file : files) {
        // The last four characters are cut unseen, "lease.pdf" to "lease"; this relies on the
        // listing having been asked for kFormExtension only. formPath puts the extension back for
        // the download.
        const QString name = file.name.left(file.name.size() - kFormExtension.size());
        if (!isSafeName(name)) {
            m_problems << skippedNameText(QStringLiteral("legal form"), file.name);
            continue;
        }
        CHECK item;
        item.server_date = file.modified;
        item.name = name;
        // Marked for now; markStored settles the mark once the stored days are known.
        item.update = true;
        item.province = province;
        items.push_back(item);
    }
    // Each day as the user's short date, read back the same way.
    const QString query =
        sql("SELECT PDFName, DATE_FORMAT(LastUpdate, ?) AS LastUpdate FROM LegalForms WHERE PDFName IN (?) AND "
            "province = ? ORDER BY PDFName DESC",
            GetShortDateFormat(u'/'), itemNames(items.begin() + std::ptrdiff_t(first), items.end()), id);
    // An empty optional means that the query failed, which is taken for the missing column. There
    // is one retry only; if that fails too, markStored is handed the empty optional.
    std::optional<StoredDays> stored = storedDays(m_session, query);
    if (!stored) {
        // An older database has no LastUpdate column: added with a day before any form, every form counts as old.
        m_session.PerformQuickQuery(sql("ALTER TABLE LegalForms ADD COLUMN LastUpdate DATE DEFAULT '2005-01-01'"));
        stored = storedDays(m_session, query);
    }
    markStored(stored, items.begin() + std::ptrdiff_t(first), items.end(), CompareBy::Moment);
    return true;
}

void CFormUpdater::WriteForms()
{
    // By reference, since writeForm changes the entry itself and the export hands the changed list
    // back to its caller.
    for (CHECK& item : items) {
        if (!item.update)
            continue;
        // Items may come from the export's caller: the names make paths and rows.
        if (!isSafeName(item.name) || !isSafeName(item.province)) {
            m_problems << skippedNameText(QStringLiteral("legal form"), item.province + u'/' + item.name);
            continue;
        }
        // An entry carries the folder name only, so the id is looked up again here rather than
        // taken from the listing pass.
        const int id = provinceId(item.province);
        if (id == 0) {
            m_problems << QStringLiteral("The legal form \"%1\" was skipped: Habitrack does not know the province "
                                         "folder \"%2\".")
                              .arg(item.name, item.province);
            continue;
        }
        if (!writeForm(item, id))
            break;
    }
    tellNewProblems(m_problems, &m_told);
    if (m_written > 0 && m_window)
        tellNotice(writtenText(m_written));
}

// False when a transfer failed, which ends the run.
bool CFormUpdater::writeForm(CHECK& item, int id)
{
    const QString what = QStringLiteral("the legal form \"%1\" (%2)").arg(item.name, item.province);
    const SignedFile download = retrieveSigned(m_source, formPath(item), ftpPassword(), kMaxFormBytes);
    if (!download.transfer.ok()) {
        noteTransferProblem(download.transfer, QStringLiteral(": Error 115"), true, &m_problems);
        return false;
    }
    // From here on a failure concerns this form alone: it is noted and true is returned, so that
    // WriteForms goes on with the next one.
    if (!download.check.ok()) {
        noteSignatureProblem(download.check, what, &m_problems);
        return true;
    }
    const QByteArray& pdf = download.transfer.bytes;
    // A form already stored keeps its row and its id. VALUE(PDFFile) refers to the bytes given for
    // the insert, so the PDF stands in the statement once. LastUpdate becomes the time of writing,
    // not the file's date on the service.
    const SqlFragment form = sql("INSERT INTO LegalForms SET LastUpdate = NOW(), PDFFile = ?, PDFName = ?, "
                                 "province = ? ON DUPLICATE KEY UPDATE id = id, PDFFile = VALUE(PDFFile), "
                                 "LastUpdate = NOW()",
                                 pdf, item.name, id);
    // The cache key is the hash of the PDF as it came, before COMPRESS, in upper-case hex. A
    // changed form therefore gets another file_hash, and the row of its former content is not
    // removed here.
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(pdf, QCryptographicHash::Sha1).toHex().toUpper());
    const SqlFragment cache = sql("REPLACE INTO legalform_cache SET file_hash = ?, file = COMPRESS(?)", digest, pdf);
    // Each statement carries the whole PDF, so both are measured before the transaction opens and
    // an oversized form is skipped with nothing written.
    const QString tooLarge = statementTooLargeText(m_session, {form, cache}, what);
    if (!tooLarge.isEmpty()) {
        m_problems << tooLarge;
        return true;
    }
    TransactionScope scope(m_session);
    scope.run(form);
    scope.run(cache);
    if (!scope.commit()) {
        m_problems << QStringLiteral("Habitrack could not store %1; the database keeps the form it had.").arg(what);
        return true;
    }
    // Only after the commit: on every earlier return the entry keeps its mark and its old date, so
    // the caller can see that it is still to be written.
    item.update = false;
    item.stored_date = COleDateTime::GetCurrentTime();
    ++m_written;
    return true;
}

}  // namespace ht::update
