/*
 * Writes the two XML datasets the viewer reads: query results and the report's parameters.
 * BuildResultDatasetUtf8 turns a result set into rows of typed columns, working in bytes
 * throughout. parameterDataset first updates the shared report variables from the session, then
 * has buildParameterDataset write them as a single row, with default dates added. It does all this
 * inside ReportVariables::update, so the text matches one state of the table.
 */
#include "modules/Reports/server/report_dataset.h"

#include "core/accounting/lookups.h"
#include "core/db/dbperm.h"
#include "core/db/result_set.h"
#include "core/text/string_printf.h"
#include "modules/Reports/request/report_variables.h"
#include "modules/Reports/server/report_company.h"

namespace ht::reports {

namespace {

// Starts both kinds of dataset.
const QString kDeclaration = QStringLiteral("<?xml version=\"1.0\"?>\r\n");

// A value inside CDATA: a "]]>" in it ends one section and starts the next.
void appendCdata(QString& text, const QString& value)
{
    text += QLatin1String("<![CDATA[");
    if (value.contains(QLatin1String("]]>"))) {
        QString split = value;
        // The value "a]]>b" becomes "a]]]]><![CDATA[>b", which an XML reader joins back to
        // "a]]>b". The replacement works on a copy, as the caller's value is const.
        text += split.replace(QLatin1String("]]>"), QLatin1String("]]]]><![CDATA[>"));
    } else {
        text += value;
    }
    text += QLatin1String("]]>");
}

// The name a variable is written under; empty for one left out.
QString writtenName(const QString& name)
{
    // Maps the names used in requests to the ones the viewer gets. The lookup is exact, so a
    // different case or an extra blank leaves a name unmapped.
    static const std::map<QString, QString> renamed{
        {QStringLiteral("Work Orders"), QStringLiteral("HT_WorkorderID")},
        {QStringLiteral("Item ID"), QStringLiteral("HT_ItemID")},
        {QStringLiteral("Item Type"), QStringLiteral("HT_ItemType")},
        {QStringLiteral("Building ID"), QStringLiteral("HT_BuildingList")},
        {QStringLiteral("Apt List"), QStringLiteral("HT_TenantID")},
        {QStringLiteral("Company ID"), QStringLiteral("HT_CompanyList")},
        {QStringLiteral("Account List"), QStringLiteral("HT_AccountList")},
    };
    QString blanksOut = name;
    blanksOut.remove(QLatin1Char(' ')).remove(QLatin1Char('\t'));
    // A request piece without "=" is stored under the empty name and drops out here. "HT_ItemID"
    // is skipped because "Item ID" is written under that very name, and an element must not come
    // twice.
    if (blanksOut.isEmpty() || name == QLatin1String("HT_WorkOrderID") || name == QLatin1String("HT_ItemID"))
        return {};
    const auto found = renamed.find(name);
    QString written = found == renamed.end() ? name : found->second;
    // An XML element name cannot hold a blank: "Report Name" is written as "Report_Name".
    written.replace(QLatin1Char(' '), QLatin1Char('_'));
    return written;
}

// The type follows from the start of the written name alone, never from the value, so a new text
// variable needs the "HT_String" prefix to be sent as a string. Names with neither prefix count as
// "long".
QString variableType(const QString& written)
{
    if (written.startsWith(QLatin1String("HT_Date")))
        return QStringLiteral("date");
    if (written.startsWith(QLatin1String("HT_String")))
        return QStringLiteral("string");
    return QStringLiteral("long");
}

// A date as every report writes it, year-month-day with two-digit months and
// days, whoever gave it ("2026-12-1" from the reconciliation). A value
// that is no such date goes as it came.
QString reportDateText(const QString& value)
{
    // The single M and d accept one or two digits, so "2026-12-1" and "2026-12-01" both come out
    // as "2026-12-01".
    const QDate day = QDate::fromString(value.trimmed(), QStringLiteral("yyyy-M-d"));
    return day.isValid() ? day.toString(QStringLiteral("yyyy-MM-dd")) : value;
}

// Needs no CDATA, as the text holds only digits and hyphens.
QString dateElement(const QString& name, const QDate& day)
{
    const QString text = day.toString(QStringLiteral("yyyy-MM-dd"));
    return QStringLiteral("<%1 length='%2' type='date'>%3</%1>\r\n").arg(name).arg(text.size()).arg(text);
}

}  // namespace

// Codes that share a name are treated alike by the viewer's dataset. A code not listed gives an
// empty name, which datasetTypeIsBinary relies on.
QString datasetTypeName(int typeCode)
{
    switch (typeCode) {
    case 0: case 4: case 5:
        return QStringLiteral("double");
    case 1: case 2:
        return QStringLiteral("short");
    case 3: case 8: case 9: case 13:
        return QStringLiteral("long");
    case 7: case 10: case 11: case 12:
        return QStringLiteral("date");
    case 247: case 253: case 254:
        return QStringLiteral("string");
    case 252:
        return QStringLiteral("object");
    case 6:
        return QStringLiteral("null");
    default:
        return {};
    }
}

// Columns whose type is unknown, "object" or "null" go as base64, because their bytes may not be
// valid XML text.
bool datasetTypeIsBinary(int typeCode)
{
    const QString name = datasetTypeName(typeCode);
    return name.isEmpty() || name == QLatin1String("object") || name == QLatin1String("null");
}

QByteArray Base64Encode(const QByteArray& bytes) { return bytes.toBase64(); }

// Reads the result set from its first row to its last and writes each value with its length and
// type. A NULL and an empty value look the same in the output: length 0 and no content.
QByteArray BuildResultDatasetUtf8(const CResultSet& source)
{
    CResultSet result = source;
    // The caller may have read rows already; without this they would be missing although the row
    // count includes them.
    result.Rewind();
    // A failed result gives 0 rows and 0 columns, so the viewer still gets a well-formed, empty
    // dataset.
    const int rows = result ? result.GetRowCount() : 0;
    const int columns = result ? result.GetColumnCount() : 0;
    QByteArray text = kDeclaration.toUtf8();
    text += QStringLiteral("<dataset rows='%1' version='2' columns='%2'>\r\n").arg(rows).arg(columns).toUtf8();
    // Each column's start tag up to its length, its type and its end tag.
    struct Column {
        QByteArray open;
        QByteArray typed;
        QByteArray close;
        bool binary;
    };
    // The tags are the same in each row, so they are put together once per column and only the
    // length and value are added per cell.
    std::vector<Column> layout;
    qsizetype tagsSize = 0;
    for (int i = 0; i < columns; ++i) {
        const COLUMN column = result.GetColumnList().GetColumnInformation(i);
        const bool binary = datasetTypeIsBinary(column.type);
        const QByteArray name = column.name.toUtf8();
        layout.push_back({'<' + name + " length='",
                          "' type='" + datasetTypeName(column.type).toLatin1() + "' " +
                              (binary ? QByteArrayLiteral("b='base64'") : QByteArray()) + '>',
                          "</" + name + ">\r\n", binary});
        tagsSize += layout.back().open.size() + layout.back().typed.size() + layout.back().close.size() + 16;
    }
    // Only an estimate to save reallocations: the tags are counted but not the values, so the text
    // may still grow.
    text.reserve(text.size() + qsizetype(rows) * (tagsSize + 24));
    static const QByteArray kSplitEnd = QByteArrayLiteral("]]]]><![CDATA[>");
    for (int r = 0; r < rows; ++r) {
        const CRow row = result.GetNextRow();
        text += "  <data>\r\n";
        for (int i = 0; i < columns; ++i) {
            const Column& column = layout[size_t(i)];
            const bool null = row.IsNull(i);
            text += column.open;
            // The length comes from the row, not from the text written: three bytes in base64 take
            // four characters, and a split CDATA section is longer than its value.
            text += QByteArray::number(qulonglong(null ? 0 : row.GetLength(i)));
            text += column.typed;
            const QByteArray bytes = null ? QByteArray() : row.GetMBS(i);
            if (column.binary) {
                text += Base64Encode(bytes);
            } else {
                text += "<![CDATA[";
                // The connection's text is UTF-8 already; anything else goes as the session reads it.
                QByteArray value = QByteArrayView(bytes).isValidUtf8() ? bytes : row(i).str().toUtf8();
                text += value.contains("]]>") ? value.replace("]]>", kSplitEnd) : value;
                text += "]]>";
            }
            text += column.close;
        }
        text += "  </data>\r\n";
    }
    text += "</dataset>";
    return text;
}

// For callers that need a QString; it decodes the whole dataset again, so the byte form is cheaper
// for sending.
QString BuildResultDataset(const CResultSet& result) { return QString::fromUtf8(BuildResultDatasetUtf8(result)); }

// Writes the variables in name order and then those of the three standard dates that are not there
// yet. It changes nothing outside its own text.
QString buildParameterDataset(const std::map<QString, QString>& variables, const QDate& today)
{
    QString text = kDeclaration;
    text += QStringLiteral("<dataset rows='1' version='2' columns='%1'>\r\n<data>\r\n").arg(variables.size() + 3);
    int position = 0;
    for (const auto& [name, value] : variables) {
        ++position;
        StringPrintfCout(QStringLiteral("going through params, at %d of %d"), position, int(variables.size()));
        const QString written = writtenName(name);
        if (written.isEmpty())
            continue;
        const QString type = variableType(written);
        // The length written next is that of the reformatted date, so this has to come first.
        const QString shown = type == QLatin1String("date") ? reportDateText(value) : value;
        text += QStringLiteral("<%1 length='%2' type='%3'>").arg(written).arg(shown.size()).arg(type);
        appendCdata(text, shown);
        text += QStringLiteral("</%1>\r\n").arg(written);
    }
    // The defaults cover the current month: for 2024-02-15 they run from 2024-02-01 to 2024-02-29,
    // and "HT_Date_As_Of" takes the last day.
    const QDate first(today.year(), today.month(), 1);
    const QDate last(today.year(), today.month(), today.daysInMonth());
    // A date the request gave stands alone: written twice, the viewer would read the default the last.
    for (const auto& [name, day] : {std::pair{QStringLiteral("HT_Date_As_Of"), last},
                                    std::pair{QStringLiteral("HT_Date_Start_Date"), first},
                                    std::pair{QStringLiteral("HT_Date_End_Date"), last}})
        if (!text.contains(name))
            text += dateElement(name, day);
    text += QLatin1String("</data></dataset>");
    return text;
}

// Runs under the variables' lock from start to end, lookups included, so other users of the table
// wait meanwhile. The change must work on the map it is given; calling ReportVariables from it
// would deadlock.
QString parameterDataset(DBPERM* session, ReportVariables& variables, const QDate& today,
                         const std::function<void(std::map<QString, QString>&)>& change)
{
    QString text;
    variables.update([&](std::map<QString, QString>& values) {
        // The caller's change goes first, so the session's settings below win over a value it
        // gives for the same name.
        if (change)
            change(values);
        if (session) {
            for (const char* name : {"bank_password", "hide_buildings", "unit_order", "show_hidden_buildings",
                                     "use_periods"}) {
                const QString setting = QString::fromLatin1(name);
                values[setting] = session->options.value(setting);
            }
            // The same order as "unit_order" with the column renamed: "Apts.Name" becomes
            // "Unit_Name". The session's own option stays as it is.
            values[QStringLiteral("fix_unit_order")] = session->options.value(QStringLiteral("unit_order"))
                                                           .replace(QLatin1String("Apts.Name"),
                                                                    QLatin1String("Unit_Name"));
            values[QStringLiteral("user")] = session->GetUser();
            values[QStringLiteral("show_by_period")] = session->options.value(QStringLiteral("posting_period"));
            // Whose report it is, and the period and day a statement opens with.
            const auto given = values.find(QStringLiteral("HT_CompanyList"));
            // An absent list is passed as empty, which makes reportCompany use the session's
            // current company.
            const ReportCompany company =
                reportCompany(*session, given == values.end() ? QString() : given->second, today);
            // These values stay in the shared variables after the dataset is sent and are worked
            // out again for the next one.
            values[QStringLiteral("HT_String_Company_Name")] = company.name;
            values[QStringLiteral("HT_Date_Year_Start")] = company.yearStart.toString(Qt::ISODate);
            values[QStringLiteral("HT_Date_Year_End")] = company.yearEnd.toString(Qt::ISODate);
            values[QStringLiteral("HT_Date_Today")] = today.toString(Qt::ISODate);
        }
        const QString companyList = QStringLiteral("HT_CompanyList");
        // Presence decides, not content: an empty list given by the request is written as it is.
        if (values.count(companyList)) {
            text = buildParameterDataset(values, today);
            return;
        }
        // The current company answers for this dataset only: the variables keep no company.
        std::map<QString, QString> withCompany = values;
        // Added to the copy, so a later dataset asks again and follows a change of the current
        // company.
        withCompany[companyList] = QString::number(GetCurrentCompany(session));
        text = buildParameterDataset(withCompany, today);
    });
    return text;
}

}  // namespace ht::reports
