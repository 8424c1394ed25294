/*
 * Maps T4 slips to the named fields of a paper form page and passes them to an FDF writer.
 * t4PageFields gathers both slip positions in one map, WriteT4Fdf writes that map out and closes
 * the file, and WriteT4FdfForEmployee reuses it with one slip in both places.
 */
#include "modules/Payroll/t4/paper_t4_page.h"

#include "core/pdf/fdf_writer.h"

namespace payroll {

namespace {

QString paperAmount(double value) { return QString::number(value, 'f', 2); }

// Empty second and third names are skipped, so the field has no blank lines between names.
QString paperEmployerName(const T4SUMMARY& e)
{
    QString name = e.name1;
    for (const QString& line : {e.name2, e.name3})
        if (!line.isEmpty())
            name += QLatin1Char('\n') + line;
    return name;
}

QString paperAddress(const T4SLIP& s)
{
    QString address = s.address1;
    if (!s.address2.isEmpty())
        address += QLatin1Char('\n') + s.address2;
    return address + QLatin1Char('\n') + s.city + QStringLiteral(", ") + s.provinceCode + QLatin1Char('\n') + s.postal;
}

// Both positions share one map, so the suffix must differ between calls; with the same suffix the
// second slip would replace the first one's values.
void addPaperPosition(QMap<QString, QString>& fields, const T4SLIP& s, const T4SUMMARY& e, const QString& suffix)
{
    const auto put = [&](const char* name, const QString& value) { fields.insert(QLatin1String(name) + suffix, value); };
    put("year", QString::number(e.year));
    put("line 101", paperAmount(s.income));
    put("EI Earnings", paperAmount(s.eiEarnings));
    put("CPP/QPP earnings", paperAmount(s.income));
    put("line 437", paperAmount(s.tax));
    put("line 308 CPP", paperAmount(s.cpp));
    put("line 312", paperAmount(s.ei));
    put("Prov emp", e.provinceCode);
    put("BN", e.businessNumber);
    put("sin", s.sin);
    // An exemption that does not apply adds no field at all, rather than one saying "No".
    if (s.cppExempt)
        put("CPP Exempt", QStringLiteral("Yes"));
    if (s.eiExempt)
        put("EI Exempt", QStringLiteral("Yes"));
    put("Lastname", s.lastName);
    put("Firstname", s.firstName);
    put("Initial", s.initial);
    put("Employer name", paperEmployerName(e));
    put("Address", paperAddress(s));
}

}  // namespace

QMap<QString, QString> t4PageFields(const T4SLIP& first, const T4SLIP* second, const T4SUMMARY& employer)
{
    QMap<QString, QString> fields;
    addPaperPosition(fields, first, employer, QString());
    // A null pointer or an empty last name leaves the second position without fields, which is how
    // a page with a single slip is made.
    if (second && !second->lastName.isEmpty())
        addPaperPosition(fields, *second, employer, QStringLiteral("-a"));
    return fields;
}

bool WriteT4Fdf(ht::FdfWriter& writer, const T4SLIP& first, const T4SLIP* second, const T4SUMMARY& employer,
                const QString& formFileName)
{
    const QMap<QString, QString> fields = t4PageFields(first, second, employer);
    // QMap iterates in key order, so the fields come out sorted by name and not in the order they
    // were put in.
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        writer.addField(it.key(), it.value());
    return writer.finish(formFileName);
}

bool WriteT4FdfForEmployee(ht::FdfWriter& writer, const T4SLIP& slip, const T4SUMMARY& employer,
                           const QString& formFileName)
{
    return WriteT4Fdf(writer, slip, &slip, employer, formFileName);
}

}  // namespace payroll
