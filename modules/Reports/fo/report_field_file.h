#pragma once
// The field file of a print-ready report (column ReportFile of table
// Reports): for each kind of record, the columns to select and the rest of
// the statement. Records are a kind byte (signed), a length byte and that
// many one-byte characters; the first section holds columns and ends with
// the single byte 0xFF, the second, to the end, holds clauses.

#include <QByteArray>
#include <QString>

#include <vector>

namespace ht::reports {

inline constexpr int kReportKinds = 40;  // kinds 0 to 39; others are skipped

struct FieldRecord {
    int kind = 0;
    bool clause = false;  // second section: a clause, not a column
    QString text;         // each byte the character of the same value
};

// The records of kinds 0 to 39 in file order. A record cut short by the end
// of the file is dropped.
std::vector<FieldRecord> readFieldFile(const QByteArray& bytes);

}  // namespace ht::reports
