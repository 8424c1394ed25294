/*
 * Turns the rows of a dataset into the finished table of a report, with typed values beside the
 * texts shown. TableBuilder does the work in one pass: each row is typed by the fields' classes,
 * its group keys are compared with those of the row before, and footers, headers and the detail
 * row are added accordingly. Variables are running states, reset when their group begins and read
 * by whichever band is written at that moment, so the order of steps in build() decides the totals
 * shown. typedValue and valueText convert between dataset text, typed value and displayed text.
 */
#include "modules/Reports/viewer/report_table.h"

#include "modules/Reports/viewer/report_expression.h"
#include "modules/Reports/viewer/report_query.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <functional>

namespace ht::reports {

namespace {

enum class Kind { Text, Integer, Decimal, Amount, Date, DateTime, Boolean };

// Any class not listed here is handled as text.
Kind kindOf(const QString& className)
{
    static const QStringList integers = {QStringLiteral("java.lang.Integer"), QStringLiteral("java.lang.Long"),
                                         QStringLiteral("java.lang.Short"), QStringLiteral("java.lang.Byte"),
                                         QStringLiteral("java.math.BigInteger")};
    if (integers.contains(className))
        return Kind::Integer;
    if (className == QLatin1String("java.lang.Double") || className == QLatin1String("java.lang.Float"))
        return Kind::Decimal;
    if (className == QLatin1String("java.math.BigDecimal"))
        return Kind::Amount;
    if (className == QLatin1String("java.util.Date") || className == QLatin1String("java.sql.Date"))
        return Kind::Date;
    if (className == QLatin1String("java.sql.Timestamp"))
        return Kind::DateTime;
    if (className == QLatin1String("java.lang.Boolean"))
        return Kind::Boolean;
    return Kind::Text;
}

bool isNumeric(Kind kind) { return kind == Kind::Integer || kind == Kind::Decimal || kind == Kind::Amount; }

}  // namespace

// Blank input gives a null value for every class but text, so an absent amount stays empty instead
// of becoming 0. Input that cannot be read stays a string: "12.0" for an Integer field is kept as
// "12.0".
QVariant typedValue(const QString& className, const QString& text)
{
    const Kind kind = kindOf(className);
    if (kind != Kind::Text && text.trimmed().isEmpty())
        return QVariant();
    bool ok = true;
    QVariant value;
    switch (kind) {
    case Kind::Integer: value = text.trimmed().toLongLong(&ok); break;
    case Kind::Decimal:
    case Kind::Amount: value = text.trimmed().toDouble(&ok); break;
    case Kind::Date: {
        // The first ten characters are enough, so "2024-03-05 10:00:00" reads as 2024-03-05.
        const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
        ok = date.isValid();
        value = date;
        break;
    }
    case Kind::DateTime: {
        const QDateTime time = QDateTime::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        ok = time.isValid();
        value = time;
        break;
    }
    // This never fails: whatever is neither "1" nor "true" is false.
    case Kind::Boolean: value = text.trimmed() == QLatin1String("1") || text.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0; break;
    case Kind::Text: value = text; break;
    }
    // A value its class cannot read is shown as it came.
    return ok ? value : QVariant(text);
}

QString valueText(const QString& className, const QVariant& value)
{
    if (value.isNull())
        return QString();
    // Strings skip the formatting by class, which lets text that typedValue could not read come
    // out unchanged.
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    switch (kindOf(className)) {
    case Kind::Amount: return QString::number(value.toDouble(), 'f', 2);
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 is written 0.3.
    case Kind::Decimal: return QString::number(value.toDouble(), 'g', 15);
    case Kind::Date: return value.toDate().toString(Qt::ISODate);
    case Kind::DateTime: return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case Kind::Boolean: return value.toBool() ? QStringLiteral("Yes") : QStringLiteral("No");
    default: return value.toString();
    }
}

namespace {

// Builds the table row by row: the groups' headers and footers where their
// values change, the variables counted over the rows.
class TableBuilder {
public:
    // Parses the variables' and groups' expressions once, because build() evaluates them for each
    // row. The parsed lists and m_states follow the order of the report's declarations and are
    // read by the same index.
    TableBuilder(const JrxmlReport& report, const std::map<QString, QString>& variables)
        : m_report(report), m_variables(variables), m_states(report.variables.size())
    {
        for (const JrxmlVariable& variable : report.variables)
            m_variableExpressions.push_back(parsed(variable.expression));
        for (const JrxmlGroup& group : report.groups)
            m_groupExpressions.push_back(parsed(group.expression));
        placeColumns();
    }

    // Can be called once for each builder, since it moves the table out and leaves the variable
    // states as the last row left them.
    ReportTable build(const std::vector<DatasetRow>& rows)
    {
        m_table.title = m_report.title();
        m_table.documentName = m_table.title;
        m_table.page = m_report.page;
        for (const JrxmlElement& element : m_report.titleBand)
            if (element.isTextField())
                m_table.subtitles << evaluate(element.expression, nullptr);
        // The heading, the numeric flag and each detail cell of a column are all taken through
        // m_columns, which keeps them in step.
        for (size_t column = 0; column < m_columns.size(); ++column) {
            const JrxmlDeclaration& field = m_report.fields[m_columns[column]];
            m_table.headers << m_headers[column];
            m_table.numeric.push_back(isNumeric(kindOf(field.className)));
        }

        const size_t groups = m_report.groups.size();
        std::vector<QString> keys(groups);
        std::vector<QVariant> previous;
        bool first = true;
        for (const DatasetRow& row : rows) {
            const std::vector<QVariant> values = rowValues(row);
            // The index of the outermost group that changed; the value `groups` means none did.
            // With groups region and city, a new city in the same region gives 1, and a new region
            // gives 0, which also restarts city even if its key is the same. The first row starts
            // at 0 to open all the groups.
            size_t broken = first ? 0 : groups;
            for (size_t g = 0; g < groups; ++g) {
                const QString key = evaluateExpression(m_groupExpressions[g], resolver(&values));
                if (broken == groups && key != keys[g])
                    broken = g;
                // Every key is stored, also after a break was found, so the next row is compared
                // with this one throughout.
                keys[g] = key;
            }
            // Footers close from the innermost group outwards. They come before the resets and
            // before count(), so their variables still hold the totals of the group that ended,
            // and their fields read its last row.
            if (!first)
                for (size_t g = groups; g > broken; --g)
                    addPlacedRow(m_report.groups[g - 1].footer, ReportRowKind::GroupFooter, &previous);
            // Headers open from the outermost group inwards. Each group is reset before its header
            // is written, so a count belonging to that group reads 0 there; the new row is counted
            // only afterwards.
            for (size_t g = broken; g < groups; ++g) {
                resetGroup(m_report.groups[g].name);
                addHeaderRow(m_report.groups[g].header, values);
            }
            count(values);
            addDetailRow(values);
            previous = values;
            first = false;
        }
        // The last row has no successor to close its groups, so they are closed here. Without rows
        // there are no footers, and the summary is written with its fields empty.
        if (!first)
            for (size_t g = groups; g > 0; --g)
                addPlacedRow(m_report.groups[g - 1].footer, ReportRowKind::GroupFooter, &previous);
        addPlacedRow(m_report.summaryBand, ReportRowKind::Summary, first ? nullptr : &previous);
        return std::move(m_table);
    }

private:
    // The running values of one variable since its last reset; variableText picks the one its
    // calculation calls for.
    struct VariableState {
        double sum = 0;
        qlonglong count = 0;
        QString last;
    };

    static Expression parsed(const QString& text)
    {
        // Reading the report refused expressions the viewer does not know.
        return parseExpression(text).value_or(Expression{});
    }

    // The columns: the fields the detail band shows, left to right, each headed by the column header's
    // static text that begins where it does; without such text fields every field, in order, headed by
    // the column header's texts when there is one for each.
    void placeColumns()
    {
        // A field becomes a column only when an element's whole expression is $F{name}; one that
        // joins it with other text adds no column.
        std::vector<std::pair<int, size_t>> shown;  // place, field
        for (const JrxmlElement& element : m_report.detailBand)
            for (size_t field = 0; field < m_report.fields.size(); ++field)
                if (element.expression == QStringLiteral("$F{%1}").arg(m_report.fields[field].name))
                    shown.emplace_back(element.x, field);
        // The stable sort keeps the band's order for elements that begin at the same place.
        std::stable_sort(shown.begin(), shown.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        if (!shown.empty()) {
            for (const auto& [x, field] : shown) {
                m_columns.push_back(field);
                m_places.push_back(x);
                // The field's name is the heading unless a static text begins at exactly the same
                // x; of several such texts the last one counts.
                QString header = m_report.fields[field].name;
                for (const JrxmlElement& element : m_report.columnHeaderBand)
                    if (!element.isTextField() && element.x == x)
                        header = element.text;
                m_headers << header;
            }
            return;
        }
        const bool ownHeaders = m_report.columnHeaders.size() == qsizetype(m_report.fields.size());
        const bool byHeader = m_report.columnHeaderBand.size() == m_report.fields.size();
        for (size_t field = 0; field < m_report.fields.size(); ++field) {
            m_columns.push_back(field);
            // A place is known only when the header band has one element for each field. With -1
            // throughout, columnAt puts everything in the first column.
            m_places.push_back(byHeader ? m_report.columnHeaderBand[field].x : -1);
            m_headers << (ownHeaders ? m_report.columnHeaders.at(qsizetype(field)) : m_report.fields[field].name);
        }
    }

    // Finds the column an element stands in: the one that begins furthest right without passing x.
    // With columns at 0, 100 and 250, x = 180 gives the second; an x left of them all gives the
    // first.
    size_t columnAt(int x) const
    {
        size_t chosen = 0;
        int best = -1;
        for (size_t column = 0; column < m_places.size(); ++column)
            if (m_places[column] >= 0 && m_places[column] <= x && m_places[column] > best) {
                best = m_places[column];
                chosen = column;
            }
        return chosen;
    }

    // Gives one value for each declared field, in the order of the declarations, so other methods
    // can index it by field.
    std::vector<QVariant> rowValues(const DatasetRow& row) const
    {
        std::vector<QVariant> values;
        for (size_t column = 0; column < m_report.fields.size(); ++column) {
            const JrxmlDeclaration& field = m_report.fields[column];
            const DatasetValue* found = nullptr;
            for (const DatasetValue& value : row)
                if (value.name.compare(field.name, Qt::CaseInsensitive) == 0) {
                    found = &value;
                    break;
                }
            // When no name matches, the value at the field's own position is taken; if the row is
            // too short for that, the field is read as blank.
            if (!found && column < row.size())
                found = &row[column];
            values.push_back(typedValue(field.className, found ? found->text : QString()));
        }
        return values;
    }

    // Count and Sum read their running values; any other calculation shows the value of the last
    // row counted.
    QString variableText(size_t at) const
    {
        const JrxmlVariable& variable = m_report.variables[at];
        const VariableState& state = m_states[at];
        if (variable.calculation == QLatin1String("Count"))
            return QString::number(state.count);
        if (variable.calculation == QLatin1String("Sum")) {
            const Kind kind = kindOf(variable.className);
            // A sum of amounts that comes to nothing is written 0.00, not -0.00.
            const double sum = std::abs(state.sum) < 0.000001 ? 0.0 : state.sum;
            // Rounding to the nearest whole keeps a sum such as 2.9999999 from being cut to 2.
            const QVariant value = kind == Kind::Integer ? QVariant(qlonglong(std::llround(sum))) : QVariant(sum);
            return valueText(variable.className, value);
        }
        // Passing the text through typedValue gives it the format of the variable's own class:
        // "12.5" is shown as 12.50 for a BigDecimal.
        return valueText(variable.className, typedValue(variable.className, state.last));
    }

    // The function returned keeps `this` and the row pointer, so it must not outlive either;
    // callers use it up within one evaluation. A null row makes the fields read as empty, and so
    // does a name that is not declared.
    std::function<QString(ExpressionTerm::Kind, const QString&)> resolver(const std::vector<QVariant>* row) const
    {
        return [this, row](ExpressionTerm::Kind kind, const QString& name) {
            switch (kind) {
            case ExpressionTerm::Kind::Parameter: return reportParameterValue(m_report, m_variables, name);
            case ExpressionTerm::Kind::Field:
                for (size_t column = 0; row && column < m_report.fields.size(); ++column)
                    if (m_report.fields[column].name == name)
                        return valueText(m_report.fields[column].className, (*row)[column]);
                return QString();
            case ExpressionTerm::Kind::Variable:
                for (size_t at = 0; at < m_report.variables.size(); ++at)
                    if (m_report.variables[at].name == name)
                        return variableText(at);
                return QString();
            case ExpressionTerm::Kind::Text: break;
            }
            return QString();
        };
    }

    QString evaluate(const QString& expression, const std::vector<QVariant>* row) const
    {
        return evaluateExpression(parsed(expression), resolver(row));
    }

    // Variables whose resetGroup names none of the groups are not touched and run on to the
    // summary.
    void resetGroup(const QString& group)
    {
        for (size_t at = 0; at < m_states.size(); ++at)
            if (m_report.variables[at].resetGroup == group)
                m_states[at] = VariableState();
    }

    // Adds one row to each variable. They are taken in the order declared, so an expression that
    // names an earlier variable sees this row included, and one that names a later variable does
    // not.
    void count(const std::vector<QVariant>& values)
    {
        for (size_t at = 0; at < m_states.size(); ++at) {
            const QString value = evaluateExpression(m_variableExpressions[at], resolver(&values));
            VariableState& state = m_states[at];
            // Stored before the blank check, so a blank value also replaces the last one.
            state.last = value;
            if (value.trimmed().isEmpty())
                continue;
            // Texts that are not numbers are counted but not added: "5", "" and "x" give a count
            // of 2 and a sum of 5. Amounts arrive as the text valueText writes, so 1.234 adds
            // 1.23.
            ++state.count;
            bool number = false;
            const double amount = value.trimmed().toDouble(&number);
            if (number)
                state.sum += amount;
        }
    }

    // Kinds, values and texts grow together here, which keeps one index valid for all three.
    void addRow(ReportRowKind kind, std::vector<QVariant> values, QStringList texts)
    {
        m_table.kinds.push_back(kind);
        m_table.values.push_back(std::move(values));
        m_table.texts.push_back(std::move(texts));
    }

    void addDetailRow(const std::vector<QVariant>& values)
    {
        QStringList texts;
        std::vector<QVariant> shown;
        for (const size_t field : m_columns) {
            texts << valueText(m_report.fields[field].className, values[field]);
            shown.push_back(values[field]);
        }
        addRow(ReportRowKind::Detail, std::move(shown), texts);
    }

    // The band's texts in the order of their places, one text over the row.
    void addHeaderRow(const std::vector<JrxmlElement>& band, const std::vector<QVariant>& values)
    {
        // Without a column there is no first cell to write to below.
        if (band.empty() || m_columns.empty())
            return;
        std::vector<const JrxmlElement*> ordered;
        for (const JrxmlElement& element : band)
            ordered.push_back(&element);
        // Sorts from top to bottom, then from left to right, so the joined text reads as the band
        // is laid out.
        std::stable_sort(ordered.begin(), ordered.end(), [](const JrxmlElement* a, const JrxmlElement* b) {
            return a->y != b->y ? a->y < b->y : a->x < b->x;
        });
        QStringList parts;
        for (const JrxmlElement* element : ordered) {
            const QString text = element->isTextField() ? evaluate(element->expression, &values) : element->text;
            if (!text.isEmpty())
                parts << text;
        }
        QStringList texts(qsizetype(m_columns.size()));
        texts[0] = parts.join(QStringLiteral("  "));
        // The values stay null but match the number of columns, so header rows are as wide as the
        // others.
        addRow(ReportRowKind::GroupHeader, std::vector<QVariant>(m_columns.size()), texts);
    }

    // Writes a footer or summary with each element under the column it stands in. A null `row`
    // leaves the field references empty.
    void addPlacedRow(const std::vector<JrxmlElement>& band, ReportRowKind kind, const std::vector<QVariant>* row)
    {
        if (band.empty() || m_columns.empty())
            return;
        QStringList texts(qsizetype(m_columns.size()));
        for (const JrxmlElement& element : band) {
            const QString text = element.isTextField() ? evaluate(element.expression, row) : element.text;
            QString& cell = texts[qsizetype(columnAt(element.x))];
            // Elements that fall in the same column share its cell, in the band's order: "Total"
            // and "12.00" become "Total 12.00".
            cell = cell.isEmpty() ? text : cell + u' ' + text;
        }
        // These rows carry their displayed texts as values, not numbers, and null where a cell is
        // empty.
        std::vector<QVariant> values;
        for (const QString& text : texts)
            values.push_back(text.isEmpty() ? QVariant() : QVariant(text));
        addRow(kind, std::move(values), texts);
    }

    // The report and the variables are referred to, not copied, and must outlive the builder.
    const JrxmlReport& m_report;
    const std::map<QString, QString>& m_variables;
    std::vector<VariableState> m_states;
    std::vector<Expression> m_variableExpressions;
    std::vector<Expression> m_groupExpressions;
    std::vector<size_t> m_columns;  // the field each column shows
    std::vector<int> m_places;      // where each column begins; -1 unknown
    QStringList m_headers;
    ReportTable m_table;
};

}  // namespace

// Each call gets a builder of its own, so no totals carry over from one table to the next.
ReportTable buildReportTable(const JrxmlReport& report, const std::vector<DatasetRow>& rows,
                             const std::map<QString, QString>& variables)
{
    return TableBuilder(report, variables).build(rows);
}

}  // namespace ht::reports
