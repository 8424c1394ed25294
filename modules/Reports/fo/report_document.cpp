/*
 * Builds the pair of files the XSL-FO processor reads: the stylesheet stored with the report and
 * an XML document of its data. WriteReportDocument reads the report's row, reserves a file name,
 * writes the stylesheet, and then fills the builder with the options and report sections before
 * saving it. The builder carries the session, tokens and field records that the steps share, so
 * the caller sets the tokens first. The result is the common start of the file names, or an empty
 * string on failure.
 */
#include "modules/Reports/fo/report_document.h"

#include "core/db/dbperm.h"
#include "core/db/result_set.h"
#include "core/db/row.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/util/temp_file.h"
#include "modules/Reports/fo/report_document_builder.h"
#include "modules/Reports/fo/report_pictures.h"

#include <QFile>
#include <QRegularExpression>

namespace ht::reports {

namespace {

// An unknown selector gives an empty text, and writeOptions then leaves the element out. Selector
// 2, which the cheque print uses, gives "10".
QString fontSizeText(int selector)
{
    switch (selector) {
    case 0: return QStringLiteral("14");
    case 1: return QStringLiteral("12");
    case 2: return QStringLiteral("10");
    case 3: return QStringLiteral("8");
    default: return QString();
    }
}

QString sortText(int selector)
{
    // -1 and 0 both sort by unit. Selectors 4 and 5 give a direction instead of a field.
    switch (selector) {
    case -1:
    case 0: return QStringLiteral("Unit");
    case 1: return QStringLiteral("Balance");
    case 2: return QStringLiteral("IncreaseMonth");
    case 3: return QStringLiteral("LastName");
    case 4: return QStringLiteral("ascending");
    case 5: return QStringLiteral("descending");
    default: return QString();
    }
}

// The company's logo of the paid items, else the manager's; empty when neither.
QString writeLogo(ReportDocumentBuilder& b)
{
    // Both logos come in one row. Without an item token itemIds gives NULL, which matches no
    // payment, so the manager's logo is used. Payments of several companies still yield one logo
    // because of the limit.
    CResultSet result = b.session()->MakeResultSet(
        sql("SELECT (SELECT distinct c.logo from companies c, payments p WHERE p.id in(?) and p.companyid=c.id limit 1)"
            " as company_logo, (SELECT value from options where name='manager_logo') as manager_logo",
            itemIds(b.token(QStringLiteral("[Item ID]")))));
    const CRow row = result.GetNextRow();
    if (!row)
        return QString();
    const QByteArray company = row.GetMBS(QStringLiteral("company_logo"));
    const QByteArray logo = company.isEmpty() ? row.GetMBS(QStringLiteral("manager_logo")) : company;
    return logo.isEmpty() ? QString() : reportLogoFile(logo);
}

void writeOptions(ReportDocumentBuilder& b, int sort, int fontSize)
{
    const auto setting = [&](const QString& name) { return b.session()->options.value(name); };
    const auto tokenText = [&](const char* name) {
        // A missing token becomes an empty text, so DateFrom and DateTo are written in any case,
        // while ItemID and ItemType below are left out when their tokens are missing.
        const QString* value = b.token(QString::fromLatin1(name));
        return value ? *value : QString();
    };
    b.StartTag(QStringLiteral("Options"));
    b.AddElement(QStringLiteral("DateFrom"), tokenText("[Date From]"));
    for (const char* name : {"cheque_signature", "cheque_address", "aso_on_cheque", "cheque_gray_box"})
        b.AddElement(QString::fromLatin1(name), setting(QString::fromLatin1(name)));
    b.AddElement(QStringLiteral("DateTo"), tokenText("[Date To]"));
    if (const QString* item = b.token(QStringLiteral("[Item ID]")))
        b.AddElement(QStringLiteral("ItemID"), *item);
    if (const QString* type = b.token(QStringLiteral("[Item Type]")))
        b.AddElement(QStringLiteral("ItemType"), *type);
    if (const QString size = fontSizeText(fontSize); !size.isEmpty())
        b.AddElement(QStringLiteral("FontSize"), size);
    if (const QString order = sortText(sort); !order.isEmpty())
        b.AddElement(QStringLiteral("Sort"), order);
    // CChequePrint::Print stores the payroll labels under these names in the session's options
    // before the document is written, so that order must hold.
    for (int i = 0; i < 8; ++i) {
        const QString name = QStringLiteral("payroll_label_%1").arg(i);
        b.AddElement(name, setting(name));
    }
    for (const char* name : {"cheque_amount_top", "cheque_amount_left"})
        b.AddElement(QString::fromLatin1(name), setting(QString::fromLatin1(name)));
    if (const QString logo = writeLogo(b); !logo.isEmpty())
        b.AddElement(QStringLiteral("use_logo"), logo);
    b.EndTag();
}

// A new file only: a file of that name is another's.
bool writeNewFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    // Flushing brings out a write error, such as a full disk, while it can still be reported. The
    // half-written file is then removed, which is allowed because NewOnly proved it was made here.
    if (file.write(bytes) == bytes.size() && file.flush())
        return true;
    file.remove();
    return false;
}

}  // namespace

QString WriteReportDocument(ReportDocumentBuilder& b, int reportId, int sort, int fontSize, QString* unwritten)
{
    // Sets the reason and returns an empty base. The plain empty returns below, for no session or
    // no report, set no reason, and CChequePrint::Print tells "cannot be found" from "could not be
    // made" by that.
    const auto fail = [unwritten](const QString& why) {
        if (unwritten)
            *unwritten = why.isEmpty() ? QStringLiteral("No file could be made in the temporary folder.") : why;
        return QString();
    };
    b.Erase();
    if (!b.session())
        return QString();
    CResultSet result =
        b.session()->MakeResultSet(sql("SELECT xsltfo, ReportFile FROM Reports WHERE ID = ?", reportId));
    const CRow row = result.GetNextRow();
    if (!row)
        return QString();

    // The document's file is made first and exclusively: its name gives the base
    // the stylesheet and the processor's PDF share, which no other run can hold.
    const NewFile document = makeLetterNamedTempFile(QStringLiteral(".xml"));
    if (!document.ok())
        return fail(document.error);
    // Cuts "xml" but keeps the dot: "abc.xml" gives "abc.", to which "xsl" and later "pdf" are
    // added.
    const QString base = document.path.chopped(3);
    if (!writeNewFile(base + QStringLiteral("xsl"), row.GetMBS(0))) {
        // The reserved document file is already on disk, so it has to go when its stylesheet
        // cannot be written.
        QFile::remove(document.path);
        return fail(QStringLiteral("\"%1\" cannot be written.").arg(base + QStringLiteral("xsl")));
    }

    // The second column holds the report's field records. They go into the builder before the
    // sections below are emitted.
    for (const FieldRecord& record : readFieldFile(row.GetMBS(1)))
        b.addRecord(record);

    b.StartTag(QStringLiteral("Habitrack2"));
    writeOptions(b, sort, fontSize);
    // Starts kind 0 and then kinds 5 up to kReportKinds; kinds 1 to 4 are not started from here.
    ReportSection(b).Emit(0, {}, QString(), false);
    for (int kind = 5; kind < kReportKinds; ++kind)
        ReportSection(b).Emit(kind, {}, QString(), false);
    b.EndTag();
    if (!b.WriteToFile(document.path)) {
        // Neither file is of use without the other, so both are removed.
        QFile::remove(document.path);
        QFile::remove(base + QStringLiteral("xsl"));
        return fail(QStringLiteral("\"%1\" cannot be written.").arg(document.path));
    }
    return base;
}

// Turns free text into the list for an SQL IN clause by picking out whole numbers: "12, 15;x7"
// gives 12, 15 and 7. A minus sign directly before digits counts, so "5-8" gives 5 and -8.
// Duplicates are kept.
SqlFragment itemIds(const QString* item)
{
    std::vector<int> ids;
    if (item) {
        static const QRegularExpression number(QStringLiteral("-?\\d+"));
        for (const QRegularExpressionMatch& match : number.globalMatch(*item)) {
            bool ok = false;
            const int id = match.captured().toInt(&ok);
            // A number too large for an int, such as 99999999999, is skipped and not cut down to
            // some other id.
            if (!ok)
                continue;
            ids.push_back(id);
        }
    }
    // An empty IN list would be a syntax error in SQL. IN (NULL) is valid and matches no row.
    return ids.empty() ? trustedSql("NULL") : idList(ids);
}

}  // namespace ht::reports
