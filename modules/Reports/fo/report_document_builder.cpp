#include "modules/Reports/fo/report_document_builder.h"

#include "core/db/dbperm.h"
#include "core/db/result_set.h"
#include "core/db/row.h"
#include "modules/Reports/fo/report_pictures.h"

#include <QFileInfo>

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

QString joinedQuery(const QString& query, const QString& joinColumn, const QString& parentId)
{
    const QString condition = (findAfterFirst(query, QStringLiteral("WHERE")) >= 0 ? QStringLiteral(" AND ")
                                                                                   : QStringLiteral(" WHERE ")) +
                              joinColumn + QStringLiteral(" = ") + parentId + u' ';
    QString joined = query;
    const qsizetype groupBy = findAfterFirst(query, QStringLiteral("GROUP BY"));
    if (groupBy >= 0)
        joined.insert(groupBy, condition);
    else
        joined += condition;
    return joined;
}

QString ReportDocumentBuilder::tableOf(int kind)
{
    static const char* const tables[] = {
        "Buildings",       "Apts",       "TenantInfo",      "People",     "TenantHistory",   "Parking",
        "FutureItems",     "People",     "Apts",            "TenantInfo", "TenantHistory",   "Notes",
        "UnitFeature",     "UnitFeatureList", "Contacts",   "Bills",      "companies",       "chartofaccounts",
        "expenseentry",    "vendors",    "payments",        "invoices",   "generalledger",   "deposits",
        "bank_information", "chargetenant", "cam_information", "cheque_style_alignment"};
    if (kind < 0 || kind >= kReportKinds)
        return QString();
    return QString::fromLatin1(tables[std::min(kind, 27)]);
}

QString ReportDocumentBuilder::elementOf(int kind)
{
    static const char* const elements[] = {
        "Building",   "Unit",      "TenantInformation", "Occupants", "Transaction", "Parking",        "FutureItem",
        "Occupants",  "Unit",      "TenantInformation", "Transaction", "LegalForm", "FeatureDesc",    "Features",
        "Contact",    "WorkOrder", "Company",           "Account",   "expenseentry", "Vendor",        "Payment",
        "Invoice",    "GenJournal", "Deposit",          "Bank",      "Charge",      "CamInformation", "size"};
    if (kind < 0 || kind >= kReportKinds)
        return QString();
    return QString::fromLatin1(elements[std::min(kind, 27)]);
}

const QString* ReportDocumentBuilder::token(const QString& name) const
{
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
    QString& kept = m_queries[size_t(kind)];
    std::vector<QString>& fields = m_fields[size_t(kind)];
    if (!kept.isEmpty() || fields.empty())
        return kept;
    const QString table = tableOf(kind);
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

void ReportDocumentBuilder::Emit(int kind, const std::vector<QString>& parents, const QString& joinColumn, bool noJoin)
{
    QString q = query(kind);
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
        const qsizetype building = q.indexOf(QStringLiteral("[BuildingTable ID]"));
        if (building >= 0)
            q.replace(building, qsizetype(sizeof("[BuildingTable ID]") - 1), parents.back());
    }

    // The report's own statement, from its stored field file.
    CResultSet result = m_session->MakeResultSet(q);
    const CColumnList& columns = result.GetColumnList();
    while (const CRow row = result.GetNextRow()) {
        StartTag(elementOf(kind));
        for (int column = 0; column < row.GetCount(); ++column)
            writeColumn(columns(column), row.GetLength(column) == 0 ? QByteArray() : row.GetMBS(column),
                        row(column).str());
        std::vector<QString> chain = parents;
        switch (kind) {
        case 0:
            chain.push_back(row(0).str());
            Emit(1, chain, QStringLiteral("Apts.ID"), true);
            break;
        case 1:
            chain.push_back(row(0).str());
            Emit(2, chain, QStringLiteral("Apts.ID"), false);
            break;
        case 2:
            Emit(3, chain, QStringLiteral("Apts.ID"), false);
            Emit(4, chain, QStringLiteral("Apts.ID"), false);
            break;
        default:
            break;
        }
        EndTag();
    }
}

void ReportDocumentBuilder::writeColumn(const QString& name, const QByteArray& bytes, const QString& text)
{
    if (bytes.isEmpty()) {
        AddElement(name, QString());
        return;
    }
    if (name.startsWith(kPicturePrefix)) {
        // The stylesheet finds the picture by its bare name in the run's folder.
        const QString file = reportPictureFile(bytes, QStringLiteral("pic"));
        AddElement(name.mid(kPicturePrefix.size()), file.isEmpty() ? QString() : QFileInfo(file).fileName());
        return;
    }
    AddElement(name, text);
}

}  // namespace ht::reports
