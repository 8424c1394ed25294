/*
 * Converts a report's field records between the stored bytes and the text form. readFieldText
 * fills in the shared SQL texts and checks each line, writeFieldFile makes bytes of such records,
 * and readFieldFile takes the bytes apart again. The list order matters throughout: the text
 * stands in statement order, the records and the bytes in reverse.
 */
#include "modules/Reports/fo/report_field_file.h"

#include "core/accounting/invoice_text_sql.h"

#include <QRegularExpression>

namespace ht::reports {

std::vector<FieldRecord> readFieldFile(const QByteArray& bytes)
{
    std::vector<FieldRecord> records;
    bool clauses = false;
    qsizetype at = 0;
    while (at < bytes.size()) {
        // Signed, so that the byte 0xFF reads as -1. Only the first one ends the columns; after
        // that it counts as a kind out of range.
        const int kind = static_cast<signed char>(bytes[at]);
        ++at;
        if (!clauses && kind == -1) {
            clauses = true;
            continue;
        }
        if (at >= bytes.size())
            break;
        const int length = static_cast<unsigned char>(bytes[at]);
        ++at;
        if (at + length > bytes.size())
            break;
        // A record of another kind is still stepped over by its length, or the next record would
        // be read from the wrong byte.
        if (kind >= 0 && kind < kReportKinds)
            records.push_back({kind, clauses, QString::fromLatin1(bytes.constData() + at, length)});
        at += length;
    }
    return records;
}

QByteArray writeFieldFile(const std::vector<FieldRecord>& records)
{
    QByteArray bytes;
    for (const bool clauses : {false, true}) {
        if (clauses)
            bytes += char(0xFF);
        for (const FieldRecord& record : records) {
            if (record.clause != clauses)
                continue;
            const QByteArray text = record.text.toLatin1();
            bytes += char(record.kind);
            // The length has a single byte, so a longer text than 255 characters would put the
            // reader out of step.
            bytes += char(text.size());
            bytes += text;
        }
    }
    return bytes;
}

namespace {

// The shared texts a field text names, filled with the id it gives them.
QByteArray withSharedTexts(const QByteArray& record)
{
    static const QRegularExpression named(QStringLiteral("\\{(waiting )?invoice text of ([A-Za-z0-9_.]+)\\}"));
    QString text = QString::fromLatin1(record);
    // The search starts afresh after each replacement, as the positions of the old match no longer
    // fit the changed text.
    for (QRegularExpressionMatch match = named.match(text); match.hasMatch(); match = named.match(text)) {
        const char* shared = match.hasCaptured(1) ? kWaitingInvoiceTextSql : kInvoiceTextSql;
        text.replace(match.capturedStart(), match.capturedLength(),
                     QString::fromLatin1(shared).replace(QLatin1Char('?'), match.captured(2)));
    }
    return text.toLatin1();
}

}  // namespace

std::optional<std::vector<FieldRecord>> readFieldText(const QByteArray& text, QString* problem)
{
    std::vector<FieldRecord> lists[2];
    int section = -1;
    int number = 0;
    for (QByteArray line : text.split('\n')) {
        ++number;
        if (line.endsWith('\r'))
            line.chop(1);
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
        // Taken from the untrimmed line, because a leading space tells the query builder to leave
        // out the table name. The limit of 255 below applies after the shared texts are filled in.
        const QByteArray record = withSharedTexts(line.mid(bar + 1));
        if (section < 0 || !isNumber || kind < 0 || kind >= kReportKinds || record.size() > 255) {
            if (problem)
                *problem = QStringLiteral("line %1 is no record of the field file").arg(number);
            return std::nullopt;
        }
        lists[section].push_back({kind, section == 1, QString::fromLatin1(record)});
    }
    std::vector<FieldRecord> records;
    // Lines a, b, c become records c, b, a; the query builder walks them backwards and gets a, b,
    // c again.
    for (std::vector<FieldRecord>& list : lists)
        records.insert(records.end(), list.rbegin(), list.rend());
    return records;
}

}  // namespace ht::reports
