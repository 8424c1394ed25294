#pragma once
// The builder of a print-ready report's document: the columns and clauses of
// each kind of record read from the report's field file, the statements made
// from them, and the records they select written as nested XML elements
// (building, unit, tenant with its occupants and transactions).

#include "modules/Reports/fo/report_field_file.h"
#include "modules/Reports/fo/report_xml_out.h"

#include <QString>

#include <array>
#include <map>
#include <vector>

class DBPERM;

namespace ht::reports {

class ReportDocumentBuilder : public ReportXmlOut {
public:
    explicit ReportDocumentBuilder(DBPERM* session) : m_session(session) {}

    DBPERM* session() const { return m_session; }

    // Token ("[Date From]") to the request's value. In the report's statements
    // a value is escaped; in the document it stands as it is.
    std::map<QString, QString> tokens;

    // The token's value, or nullptr when there is no such token.
    const QString* token(const QString& name) const;

    // Takes a record of the field file, its tokens replaced.
    void addRecord(const FieldRecord& record);

    // The statement of `kind` without its join, made from its columns and
    // clauses on the first call and kept; empty when the kind has no columns.
    QString query(int kind);

private:
    friend class ReportSection;
    void writeColumn(const QString& name, const QByteArray& bytes, const QString& text);

    DBPERM* m_session = nullptr;
    std::array<std::vector<QString>, kReportKinds> m_fields;
    std::array<std::vector<QString>, kReportKinds> m_clauses;
    std::array<QString, kReportKinds> m_queries;
};

// One kind of record of the document: its table and element, and the writing
// of its records, with their children, through the builder.
class ReportSection {
public:
    explicit ReportSection(ReportDocumentBuilder& builder) : m_builder(builder) {}

    // The table and element of `kind`; both empty for a kind outside 0 to 39.
    void SetKind(int kind);
    QString table;
    QString element;

    // Writes the records of `kind` under the parent records `parents` (ids,
    // oldest first), joined on `joinColumn` unless `noJoin`, and their children.
    void Emit(int kind, const std::vector<QString>& parents, const QString& joinColumn, bool noJoin);

private:
    ReportDocumentBuilder& m_builder;
};

// A request value as it goes into the report's SQL: escaped for use inside a
// quoted literal (lists of numbers and dates hold nothing the escaping changes).
QString sqlTokenValue(const QString& value);

// The statement `query` joined to its parent: "<column> = <id>" added with
// WHERE or AND, before the first GROUP BY when there is one.
QString joinedQuery(const QString& query, const QString& joinColumn, const QString& parentId);

}  // namespace ht::reports
