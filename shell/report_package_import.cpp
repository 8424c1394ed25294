/*
 * Loads a report package into the Reports table or passes its update entry to the Update module.
 * importReportPackage checks the user's right and the entry names, picks one of three importers by
 * the entries and the comment, and shows the text it returns. An importer reports failure by
 * throwing or by returning an error text; an empty text means nothing more is to be shown. The two
 * report importers write inside a TransactionScope and return the success text only after commit()
 * succeeds.
 */
#include "shell/report_package_import.h"

#include "core/db/dbperm.h"
#include "core/db/function_rights.h"
#include "core/db/result_set.h"
#include "core/db/transaction_scope.h"
#include "core/modules/module_call.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "core/text/number.h"
#include "core/update/update_exports.h"
#include "core/util/temp_directory.h"
#include "platform/host_frame.h"
#include "platform/ole_date_time.h"
#include "platform/zip_package.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryFile>
#include <vector>

namespace ht {

namespace {

// A required entry that is not in the package.
struct MissingEntry {};

// Without a host frame the text is dropped and the import's result stands unchanged.
void importNotify(const QString& text)
{
    if (HostFrame* frame = hostFrame())
        frame->showNotification(text);
}

// Accepts both line endings: "a\r\nb" gives "a" and "b". A final line break leaves an empty last
// item, which callers have to allow for.
QStringList importLines(const QByteArray& bytes)
{
    QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    for (QString& line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    return lines;
}

// Throws its own type, not ZipError, so that a missing entry ends in the Habitrack error text and
// not the zip one. Optional entries are read with zip.read directly.
QByteArray requiredEntry(const ZipPackage& zip, const char* name)
{
    if (!zip.contains(name))
        throw MissingEntry{};
    return zip.read(name);
}

// Entry names are never paths of this computer; one that climbs out of its
// folder or starts at the root marks a package made to do harm.
void checkEntryNames(const ZipPackage& zip)
{
    for (const QByteArray& name : zip.names())
        if (!ZipPackage::isSafeName(name))
            throw ZipError("unsafe entry name " + name.toStdString());
}

// Former names of the report, quoted: '' first, so the list is never empty.
SqlFragment oldNamesList(const QByteArray& bytes)
{
    std::vector<SqlFragment> names{sqlText(QString())};
    for (const QString& line : importLines(bytes))
        if (!line.isEmpty())
            names.push_back(sqlText(line));
    return joined(names, ",");
}

// The first line of the options entry is the individualrecord number and the second the building
// type; both are read before the transaction opens.
QString importClassic(DBPERM& session, const ZipPackage& zip, const QString& name)
{
    const SqlFragment oldNames = oldNamesList(requiredEntry(zip, "old names.txt"));
    const QStringList options = importLines(requiredEntry(zip, "reportoptions.txt"));
    const int individual = CNumber::parseInt(options.value(0));
    const int buildingType = CNumber::parseInt(options.value(1));

    TransactionScope scope(session);
    const CResultSet existing = scope.select(sql("SELECT Name from reports where name = ?", name));
    if (existing.GetRowCount() == 0)
        scope.run(sql("INSERT INTO Reports SET Name = ?, lastupdate=NOW(), individualrecord=?", name, individual));
    else
        scope.run(sql("UPDATE Reports set Name = ? WHERE Name IN(?) AND individualrecord=?", name, oldNames,
                      individual));
    scope.run(sql("UPDATE Reports set LastUpdate=NOW(),BuildingType=? WHERE Name = ? AND individualrecord=?",
                  buildingType, name, individual));
    // A missing layout throws here, in the middle of the transaction, so commit() is not reached.
    scope.run(sql("UPDATE Reports Set xsltfo = ? WHERE Name = ?", requiredEntry(zip, "report.xsl"), name));
    scope.run(sql("UPDATE Reports Set ReportFile = ? WHERE Name = ?", zip.read("report.xml"), name));
    // Replaces the database server's NOW() written above with this computer's clock.
    scope.run(sql("UPDATE Reports SET LastUpdate = ? WHERE Name = ?", dateTime(COleDateTime::GetCurrentTime()), name));
    if (!scope.commit())
        return habitrackErrorText();
    return reportLoadedText(name);
}

// An empty result tells the caller to stay silent, because the user has already been told why
// nothing was imported.
QString importUpdate(DBPERM& session, const ZipPackage& zip)
{
    const QByteArray update = zip.read("updater");
    // The module stays loaded; the binding has told the user when it is missing.
    BoundExport process(QString::fromLatin1(update::kModule), update::kProcessUpdateFile);
    if (!process)
        return QString();
    process.keepLoaded();
    QTemporaryFile file(GetTempDirectory() + QStringLiteral("updater-XXXXXX"));
    // The flush matters: the file is read back through a second handle, which would not see bytes
    // still in this one's buffer. A short write counts as a failure.
    if (!file.open() || file.write(update) != update.size() || !file.flush())
        throw ZipError("cannot write the update file");
    // A separate read-only handle starts at the first byte. The temporary file is deleted when
    // `file` goes out of scope, so it has to outlive the module's call.
    QFile reader(file.fileName());
    if (!reader.open(QIODevice::ReadOnly))
        throw ZipError("cannot read the update file");
    const int applied = process(&reader, &session);
    reader.close();
    // A file that did not apply whole has been told by the module; nothing to congratulate.
    return applied ? dataImportedText() : QString();
}

QString importJasper(DBPERM& session, ZipPackage& zip, const QString& comment, const QStringList& lines)
{
    const QString file = comment.endsWith(QLatin1String("jasper")) ? comment : lines.value(0);
    // Cuts the 7 characters of ".jasper" and turns underscores into spaces: "Rent_Roll.jasper"
    // becomes "Rent Roll".
    const QString name = file.left(file.size() - 7).replace(u'_', u' ');
    QString individual = lines.size() >= 2 ? lines.at(1) : QString();
    if (individual.isEmpty() && zip.contains(comment.toUtf8()))
        individual = comment;
    // The number may come wrapped as a Java expression: "new Integer(2)" is reduced to "2". With
    // nothing left, 3 is used.
    individual.remove(QStringLiteral("new Integer(")).remove(u')');
    if (individual.isEmpty())
        individual = QStringLiteral("3");
    // The package as it came, comment and every entry.
    const SqlFragment archive = sqlBinary(zip.close());
    // The table name goes in as SQL, not as a quoted value, so it is chosen from two constants and
    // never built from the package.
    const SqlFragment table = session.GetUser() == QLatin1String("demo") ? trustedSql("demo.reports")
                                                                         : trustedSql("reports");
    TransactionScope scope(session);
    // A report already stored under the same key keeps its id and individualrecord; only the
    // archive and the date are replaced. The archive is passed twice, once for each branch of the
    // statement.
    scope.run(sql("INSERT INTO ? set name = ?, individualrecord=?,lastupdate=NOW(), reportfile = ? "
                  "ON DUPLICATE KEY UPDATE id=id, reportfile=?,lastupdate=NOW()",
                  table, name, CNumber::parseInt(individual), archive, archive));
    if (!scope.commit())
        return habitrackErrorText();
    return reportLoadedText(name);
}

}  // namespace

QString reportLoadedText(const QString& name)
{
    return QStringLiteral("Congratulations! Report '") + name + QStringLiteral("' loaded successfully.");
}

QString dataImportedText() { return QStringLiteral("Congratulations! Successfully imported data into Habitrack."); }

QString zipErrorText(const QString& message)
{
    // Only the message is cut to 500 characters; the fixed text before it is not counted.
    return QStringLiteral("Error Loading the report with zip error ") + message.left(500);
}

QString habitrackErrorText() { return QStringLiteral("Error Loading the report with Habitrack error"); }

void importReportPackage(DBPERM* session, const QString& path)
{
    if (!ht::hasRight(session, ht::Right::Settings))
        return;
    QString outcome;
    try {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw ZipError(file.errorString().toStdString());
        ZipPackage zip(file.readAll());
        checkEntryNames(zip);
        const QString comment = QString::fromUtf8(zip.comment());
        const QStringList lines = comment.split(u'\n');
        // The order decides when a package fits several kinds: former names win over an update,
        // and an update over a jasper comment. The last branch is reached only without "old
        // names.txt", so importClassic throws MissingEntry at once and the user gets the Habitrack
        // error text.
        if (zip.contains("old names.txt"))
            outcome = importClassic(*session, zip, comment);
        else if (zip.contains("updater"))
            outcome = importUpdate(*session, zip);
        else if (comment.endsWith(QLatin1String("jasper")) || lines.value(0).endsWith(QLatin1String("jasper")))
            outcome = importJasper(*session, zip, comment, lines);
        else
            outcome = importClassic(*session, zip, comment);
    } catch (const MissingEntry&) {
        // MissingEntry does not derive from std::exception, so the handler below would not catch
        // it.
        outcome = habitrackErrorText();
    } catch (const std::exception& error) {
        // Any other standard exception gets the zip wording, whether or not the archive caused it.
        outcome = zipErrorText(QString::fromUtf8(error.what()));
    }
    if (!outcome.isEmpty())
        importNotify(outcome);
}

}  // namespace ht
