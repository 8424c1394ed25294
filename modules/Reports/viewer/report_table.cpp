#include "modules/Reports/viewer/report_table.h"

#include <QDate>
#include <QDateTime>

namespace ht::reports {

namespace {

enum class Kind { Text, Integer, Decimal, Amount, Date, DateTime, Boolean };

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
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    switch (kindOf(className)) {
    case Kind::Amount: return QString::number(value.toDouble(), 'f', 2);
    case Kind::Decimal: return QString::number(value.toDouble(), 'g', 15);
    case Kind::Date: return value.toDate().toString(Qt::ISODate);
    case Kind::DateTime: return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case Kind::Boolean: return value.toBool() ? QStringLiteral("Yes") : QStringLiteral("No");
    default: return value.toString();
    }
}

ReportTable buildReportTable(const JrxmlReport& report, const std::vector<DatasetRow>& rows)
{
    ReportTable table;
    table.title = report.title();
    const bool ownHeaders = report.columnHeaders.size() == qsizetype(report.fields.size());
    for (size_t column = 0; column < report.fields.size(); ++column) {
        table.headers << (ownHeaders ? report.columnHeaders.at(qsizetype(column)) : report.fields[column].name);
        table.numeric.push_back(isNumeric(kindOf(report.fields[column].className)));
    }
    for (const DatasetRow& row : rows) {
        std::vector<QVariant> values;
        QStringList texts;
        for (size_t column = 0; column < report.fields.size(); ++column) {
            const JrxmlDeclaration& field = report.fields[column];
            const DatasetValue* found = nullptr;
            for (const DatasetValue& value : row)
                if (value.name.compare(field.name, Qt::CaseInsensitive) == 0) {
                    found = &value;
                    break;
                }
            if (!found && column < row.size())
                found = &row[column];
            values.push_back(typedValue(field.className, found ? found->text : QString()));
            texts << valueText(field.className, values.back());
        }
        table.values.push_back(std::move(values));
        table.texts.push_back(std::move(texts));
    }
    return table;
}

}  // namespace ht::reports
