/*
 * Turns the records of a report's field file into SQL statements and writes the rows they select
 * as nested XML. The tokens must be filled first, because addRecord replaces them in each text as
 * it sorts the texts by kind into columns and clauses. Emit then asks query for the kind's
 * statement, joins it to the parent record, writes one element per row and calls itself for the
 * children: building, unit, tenant, then occupants and transactions. The builder keeps the
 * statements, so a child kind's statement is put together once and joined anew for each parent.
 */
#include "modules/Reports/fo/report_document_builder.h"

#include "core/db/dbperm.h"
#include "core/db/result_set.h"
#include "core/db/row.h"
#include "core/util/temp_file.h"
#include "modules/Reports/fo/report_pictures.h"

#include <QFileInfo>

#include <algorithm>
#include <iterator>

namespace ht::reports {

namespace {

const QString kPicturePrefix = QStringLiteral("Picture_");

// A text's first `word` after its first character, as the report's statements are searched.
qsizetype findAfterFirst(const QString& text, const QString& word) { return text.indexOf(word, 1); }

}  // namespace

QString sqlTokenValue(const QString& value)
{
    QString escaped = value;
    DBPERM::EscapeString(escaped);
    return escaped;
}

// The id goes in unquoted, so it must be a number. For a query ending in "FROM TenantInfo GROUP BY
// TenantInfo.ID ", the column "Apts.ID" and the parent "7", the condition " WHERE Apts.ID = 7 "
// lands before GROUP BY; had the query a WHERE already, the condition would begin with AND.
QString joinedQuery(const QString& query, const QString& joinColumn, const QString& parentId)
{
    const QString condition = (findAfterFirst(query, QStringLiteral("WHERE")) >= 0 ? QStringLiteral(" AND ")
                                                                                   : QStringLiteral(" WHERE "))
        + joinColumn + QStringLiteral(" = ") + parentId + u' ';
    QString joined = query;
    const qsizetype groupBy = findAfterFirst(query, QStringLiteral("GROUP BY"));
    if (groupBy >= 0)
        joined.insert(groupBy, condition);
    else
        joined += condition;
    return joined;
}

namespace {

struct KindNames {
    const char* table;
    const char* element;
};

// Kinds 0 to 27; 28 to 39 are those of 27.
constexpr KindNames kKindNames[] = {
    {"Buildings", "Building"},
    {"Apts", "Unit"},
    {"TenantInfo", "TenantInformation"},
    {"People", "Occupants"},
    {"TenantHistory", "Transaction"},
    {"Parking", "Parking"},
    {"FutureItems", "FutureItem"},
    {"People", "Occupants"},
    {"Apts", "Unit"},
    {"TenantInfo", "TenantInformation"},
    {"TenantHistory", "Transaction"},
    {"Notes", "LegalForm"},
    {"UnitFeature", "FeatureDesc"},
    {"UnitFeatureList", "Features"},
    {"Contacts", "Contact"},
    {"Bills", "WorkOrder"},
    {"companies", "Company"},
    {"chartofaccounts", "Account"},
    {"expenseentry", "expenseentry"},
    {"vendors", "Vendor"},
    {"payments", "Payment"},
    {"invoices", "Invoice"},
    {"generalledger", "GenJournal"},
    {"deposits", "Deposit"},
    {"bank_information", "Bank"},
    {"chargetenant", "Charge"},
    {"cam_information", "CamInformation"},
    {"cheque_style_alignment", "size"},
};

const KindNames* namesOf(int kind)
{
    if (kind < 0 || kind >= kReportKinds)
        return nullptr;
    // The last entry of the table serves the higher kinds: kind 33 gives min(33, 27) = 27.
    return &kKindNames[std::min<size_t>(size_t(kind), std::size(kKindNames) - 1)];
}

}  // namespace

void ReportSection::SetKind(int kind)
{
    const KindNames* names = namesOf(kind);
    table = names ? QString::fromLatin1(names->table) : QString();
    element = names ? QString::fromLatin1(names->element) : QString();
}

const QString* ReportDocumentBuilder::token(const QString& name) const
{
    // The pointer leads into the map, so it holds only while that token stays there. A token with
    // an empty value still gives a pointer.
    const auto found = tokens.find(name);
    return found == tokens.end() ? nullptr : &found->second;
}

void ReportDocumentBuilder::addRecord(const FieldRecord& record)
{
    QString text = record.text;
    for (const auto& [name, value] : tokens)
        text.replace(name, sqlTokenValue(value));
    (record.clause ? m_clauses : m_fields)[size_t(record.kind)].push_back(text);
}

QString ReportDocumentBuilder::query(int kind)
{
    // A reference into the kept statements, so the text built below is stored as it grows. Records
    // added to a kind after its statement was made have no effect on it.
    QString& kept = m_queries[size_t(kind)];
    std::vector<QString>& fields = m_fields[size_t(kind)];
    if (!kept.isEmpty() || fields.empty())
        return kept;
    ReportSection section(*this);
    section.SetKind(kind);
    const QString& table = section.table;
    // The ID comes first because Emit reads a record's id from column 0. For kind 1 with the
    // columns "Rent" and " 1 AS One" in file order, the loop adds the second as it stands and then
    // ", Apts.Rent": a leading space marks a text that gets no table name.
    kept = QStringLiteral("SELECT DISTINCT ") + table + QStringLiteral(".ID");
    // The file lists them the other way round.
    for (auto field = fields.rbegin(); field != fields.rend(); ++field)
        kept += field->startsWith(u' ') ? QStringLiteral(", ") + *field : QStringLiteral(", ") + table + u'.' + *field;
    kept += QStringLiteral(" FROM ") + table + u' ';
    std::vector<QString>& clauses = m_clauses[size_t(kind)];
    for (auto clause = clauses.rbegin(); clause != clauses.rend(); ++clause)
        kept += *clause + u' ';
    fields.clear();
    clauses.clear();
    return kept;
}

void ReportSection::Emit(int kind, const std::vector<QString>& parents, const QString& joinColumn, bool noJoin)
{
    SetKind(kind);
    QString q = m_builder.query(kind);
    // A kind without columns writes nothing, and the kinds below it are not reached either.
    if (q.isEmpty())
        return;
    if (!parents.empty() && !noJoin) {
        q = joinedQuery(q, joinColumn, parents.back());
    } else if (kind == 11) {
        // Only the forms sent to a tenant's file.
        q += findAfterFirst(q, QStringLiteral("WHERE")) >= 0 ? QStringLiteral(" AND") : QStringLiteral(" WHERE");
        q += QStringLiteral(" TableID IN(5001) ");
    }
    if (!parents.empty()) {
        // Units are emitted under their building with noJoin, so this placeholder is how their
        // statement can name the building: the last parent id takes its place.
        const qsizetype building = q.indexOf(QStringLiteral("[BuildingTable ID]"));
        if (building >= 0)
            q.replace(building, qsizetype(sizeof("[BuildingTable ID]") - 1), parents.back());
    }

    // The report's own statement, from its stored field file.
    CResultSet result = m_builder.session()->MakeResultSet(q);
    const CColumnList& columns = result.GetColumnList();
    while (const CRow row = result.GetNextRow()) {
        m_builder.StartTag(element);
        for (int column = 0; column < row.GetCount(); ++column)
            m_builder.writeColumn(columns(column), row.GetLength(column) == 0 ? QByteArray() : row.GetMBS(column),
                                  row(column).str());
        std::vector<QString> chain = parents;
        ReportSection children(m_builder);
        switch (kind) {
        case 0:
            chain.push_back(row(0).str());
            children.Emit(1, chain, QStringLiteral("Apts.ID"), true);
            break;
        case 1:
            chain.push_back(row(0).str());
            children.Emit(2, chain, QStringLiteral("Apts.ID"), false);
            break;
        case 2:
            // The chain is not extended with the tenant's id: occupants and transactions are
            // joined on the same parent id as the tenant itself.
            children.Emit(3, chain, QStringLiteral("Apts.ID"), false);
            children.Emit(4, chain, QStringLiteral("Apts.ID"), false);
            break;
        default: break;
        }
        m_builder.EndTag();
    }
}

void ReportDocumentBuilder::writeColumn(const QString& name, const QByteArray& bytes, const QString& text)
{
    // An empty value still gets its element, and an empty picture makes no file.
    if (bytes.isEmpty()) {
        AddElement(name, QString());
        return;
    }
    if (name.startsWith(kPicturePrefix)) {
        // The stored bytes as they are; the stylesheet finds them by the file's bare name in the run's folder.
        const NewFile file = makeLetterNamedTempFile(QStringLiteral(".png"), bytes);
        // The column "Picture_Logo" becomes the element "Logo", left empty when the file could not
        // be made.
        AddElement(name.mid(kPicturePrefix.size()), file.ok() ? QFileInfo(file.path).fileName() : QString());
        return;
    }
    AddElement(name, text);
}

}  // namespace ht::reports
