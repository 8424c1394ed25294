/*
 * Turns a report folder into the values of a row in table reports, and into the statements that
 * store it. readShippedLayout() reads report.txt first, because it names the other two files, then
 * has fieldFileOf() convert the field list to its binary form. The readers return empty bytes on
 * failure and put the reason in the layout's problem text, so ok() must be checked before the
 * content is used.
 */
#include "modules/Reports/tests/cheque_layout_fixture.h"

#include "core/records/sql_statement.h"
#include "modules/Reports/fo/report_field_file.h"
#include "modules/Reports/tests/fo_test_support.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <vector>

namespace reports::test {

namespace {

QByteArray fileBytes(const QString& path, QString* problem)
{
    // An empty file and an unreadable one both give empty bytes; only the problem text tells them
    // apart.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *problem = QStringLiteral("\"%1\" cannot be read").arg(path);
        return {};
    }
    return file.readAll();
}

// fields.txt: "<kind>|<text>" under "columns:" and "clauses:", each list in
// the order the statement reads it; the field file keeps each the other way round.
QByteArray fieldFileOf(const QByteArray& text, QString* problem)
{
    std::vector<QByteArray> texts[2];
    std::vector<int> kinds[2];
    // Stays -1 until a heading is met, so a record before the first heading is refused.
    int section = -1;
    int number = 0;
    for (const QByteArray& line : text.split('\n')) {
        // Blank lines and comments are counted too, so the number in the message is the line's
        // place in the file.
        ++number;
        const QByteArray trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith('#'))
            continue;
        if (trimmed == "columns:" || trimmed == "clauses:") {
            section = trimmed == "columns:" ? 0 : 1;
            continue;
        }
        const qsizetype bar = line.indexOf('|');
        bool isNumber = false;
        const int kind = bar > 0 ? line.left(bar).trimmed().toInt(&isNumber) : -1;
        // Taken from the untrimmed line, since blanks around the text belong to the record; only a
        // final carriage return goes. Further bars stay in the text: "0|a|b" is kind 0 with "a|b".
        const QByteArray record = line.mid(bar + 1).chopped(line.endsWith('\r') ? 1 : 0);
        // The limit counts bytes, not characters: a text of 255 bytes is accepted, one of 256 is
        // not.
        if (section < 0 || !isNumber || kind < 0 || kind >= ht::reports::kReportKinds || record.size() > 255) {
            *problem = QStringLiteral("fields.txt line %1 is no record").arg(number);
            return {};
        }
        texts[section].push_back(record);
        kinds[section].push_back(kind);
    }
    FieldRecords records[2];
    for (int s = 0; s < 2; ++s)
        for (size_t i = texts[s].size(); i-- > 0;)
            records[s].emplace_back(kinds[s][i], texts[s][i].constData());
    return fieldFile(records[0], records[1]);
}

}  // namespace

QString shippedChequeFolder() { return QStringLiteral(HT_SHIPPED_REPORTS "/cheque"); }

ShippedLayout readShippedLayout(const QString& folder)
{
    ShippedLayout layout;
    QHash<QByteArray, QByteArray> entries;
    // Only the first "=" separates, so a value may contain more of them. When a key is repeated,
    // its last line counts.
    for (const QByteArray& line : fileBytes(folder + QStringLiteral("/report.txt"), &layout.problem).split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (!line.startsWith('#') && equals > 0)
            entries.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    if (!layout.ok())
        return layout;
    layout.name = QString::fromUtf8(entries.value("name"));
    // A missing or non-numeric type becomes 0 and is not reported as a problem.
    layout.type = entries.value("type").toInt();
    layout.stylesheet = fileBytes(folder + u'/' + QString::fromUtf8(entries.value("stylesheet")), &layout.problem);
    // Read even if the stylesheet failed; when both fail, the problem names this file.
    const QByteArray fields = fileBytes(folder + u'/' + QString::fromUtf8(entries.value("fields")), &layout.problem);
    if (layout.ok())
        layout.fieldFile = fieldFileOf(fields, &layout.problem);
    if (layout.ok() && (layout.name.isEmpty() || layout.stylesheet.isEmpty() || layout.fieldFile.isEmpty()))
        layout.problem = QStringLiteral("\"%1\" holds no whole layout").arg(folder);
    return layout;
}

QStringList installStatements(const ShippedLayout& layout)
{
    // The statements must run in this order: the delete clears a row of the same name, so
    // repeating the installation leaves one row, not two.
    return {ht::sql("DELETE FROM reports WHERE Name = ?", layout.name),
            ht::sql("INSERT INTO reports (Name, IndividualRecord, xsltfo, ReportFile, LastUpdate) VALUES (?, ?, ?, ?, "
                    "NOW())",
                    layout.name, layout.type, layout.stylesheet, layout.fieldFile)};
}

}  // namespace reports::test
