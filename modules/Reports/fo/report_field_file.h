#pragma once
// The field file of a print-ready report (column ReportFile of table
// Reports): for each kind of record, the columns to select and the rest of
// the statement. Records are a kind byte (signed), a length byte and that
// many one-byte characters; the first section holds columns and ends with
// the single byte 0xFF, the second, to the end, holds clauses.

#include <QByteArray>
#include <QString>

#include <optional>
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

// The bytes of the field file holding `records`: the columns in their order,
// the end mark, the clauses in theirs. Each text is at most 255 characters of
// Latin-1 (as readFieldText leaves them).
QByteArray writeFieldFile(const std::vector<FieldRecord>& records);

// A field file written out as text, as the report's folder keeps it
// ("fields.txt"): lines "<kind>|<text>" under a line "columns:" and a line
// "clauses:", each list in the order the statement reads it; blank lines and
// lines that begin with "#" are notes. "{invoice text of <id>}" and
// "{waiting invoice text of <id>}" in a text stand for the program's own
// naming of an invoice (core/accounting/invoice_text_sql.h) by the id <id>. The records in the order the field
// file keeps them, each list the other way round; none, with the line at
// fault in `problem`, when a line is no record of kind 0 to 39 with a text of
// at most 255 Latin-1 characters.
std::optional<std::vector<FieldRecord>> readFieldText(const QByteArray& text, QString* problem);

}  // namespace ht::reports
