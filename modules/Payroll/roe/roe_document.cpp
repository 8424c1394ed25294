/*
 * Turns one employee, one issuer's entries and a set of pay periods into the XML text of a record
 * of employment, returned as bytes. List indexes and the pay frequency become codes through three
 * tables that share one bounds-checked lookup; dates and amounts have their own formatters, and
 * free text goes through xmlEscaped. The totals written are those RoePayPeriods::append has kept,
 * and nothing here adds them up again. The name lists and the code tables depend on each other's
 * order, because one index picks from both.
 */
#include "modules/Payroll/roe/roe_document.h"

#include <iterator>

namespace payroll {

namespace {

// Runs parallel to roeReturnNames(): index 1 is "Unknown" there and "U" here. An entry added or
// moved in one list needs the same change in the other.
const char* const kRoeReturnCodes[] = {"N", "U", "S"};
// Runs parallel to roeReasonNames(). The letters have gaps, so a code cannot be computed from its
// index: index 8, "Apprentice Training", gives "J" and index 10, "Dismissal", gives "M".
const char* const kRoeReasonCodes[] = {"A", "B", "C", "D", "E", "F", "G", "H", "J", "K", "M", "N", "P", "Z"};
const char* const kRoePeriodTypes[] = {"W", "B", "S", "M", "O"};

// N is deduced from the table, so the bounds check follows when an entry is added. An index of -1,
// which a combo box reports without a selection, gives an empty string instead of reading before
// the array.
template <std::size_t N>
QString roeCodeAt(const char* const (&codes)[N], int index)
{
    return index >= 0 && index < int(N) ? QString::fromLatin1(codes[index]) : QString();
}

// Day, month and four-digit year, each with leading zeros; empty without a date.
QString roeDate(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("ddMMyyyy")) : QString();
}

// Fixed notation keeps large sums out of exponent form, and QString::number ignores the user's
// locale: 1234.5 becomes "1234.50" with a point.
QString roeAmount(double value) { return QString::number(value, 'f', 2); }

}  // namespace

// Periods have to enter through here: a direct push into the vector would leave both totals
// behind. The order of the calls is the order of the list, as nothing sorts it afterwards.
void RoePayPeriods::append(const RoePayPeriod& period)
{
    periods.push_back(period);
    totalHours += period.hours;
    totalEarnings += period.earnings;
}

const QStringList& roeReturnNames()
{
    static const QStringList names = {QStringLiteral("Not returning"), QStringLiteral("Unknown"),
                                      QStringLiteral("Unspecified")};
    return names;
}

const QStringList& roeReasonNames()
{
    static const QStringList names = {
        QStringLiteral("Shortage of Work"),   QStringLiteral("Strike or Lockout"),   QStringLiteral("Return to School"),
        QStringLiteral("Illness or Injury"),  QStringLiteral("Quit"),                QStringLiteral("Maternity"),
        QStringLiteral("Retirement"),         QStringLiteral("Work sharing"),        QStringLiteral("Apprentice Training"),
        QStringLiteral("Other"),              QStringLiteral("Dismissal"),           QStringLiteral("Leave of Absence"),
        QStringLiteral("Parental"),           QStringLiteral("Compassionate Care")};
    return names;
}

QString roeReturnCode(int index) { return roeCodeAt(kRoeReturnCodes, index); }
QString roeReasonCode(int index) { return roeCodeAt(kRoeReasonCodes, index); }
QString roePayPeriodType(int frequency) { return roeCodeAt(kRoePeriodTypes, frequency); }

// An unknown index, an unknown frequency or a missing date leaves its element in place but empty,
// so the layout has the same elements for each employee. Without pay periods B15C has no lines and
// the totals read 0 and 0.00.
QByteArray roeDocument(const RoeEmployee& employee, const RoeIssuer& issuer, const RoePayPeriods& pay)
{
    const auto e = xmlEscaped;
    QString lines;
    for (std::size_t i = 0; i < pay.periods.size(); ++i)
        lines += QStringLiteral("\t\t\t<PP nbr=\"%1\"><AMT>%2</AMT></PP>\n").arg(i).arg(roeAmount(pay.periods[i].earnings));

    QString doc;
    doc += QStringLiteral("<ROEHEADER  Application=\"RoeWeb\" FileVersion=\"1.00\">\n");
    doc += QStringLiteral("\t<Roe PrintingLanguage=\"E\" Issue=\"D\">\n");
    doc += QStringLiteral("\t\t<B3></B3>\n");
    doc += QStringLiteral("\t\t<B5>%1</B5>\n").arg(e(issuer.businessNumber));
    doc += QStringLiteral("\t\t<B6>%1</B6>\n").arg(roePayPeriodType(employee.frequency));
    doc += QStringLiteral("\t\t<B8>%1</B8>\n").arg(e(employee.sin));
    doc += QStringLiteral("\t\t<B9>\n");
    doc += QStringLiteral("\t\t\t<FN>%1</FN>\n").arg(e(employee.firstName));
    doc += QStringLiteral("\t\t\t<LN>%1</LN>\n").arg(e(employee.lastName));
    doc += QStringLiteral("\t\t\t<A1>%1</A1>\n").arg(e(employee.address1 + employee.address2));
    doc += QStringLiteral("\t\t\t<A2>%1</A2>\n").arg(e(employee.city));
    // Both values go into one arg call, which replaces them in a single pass; with two chained
    // calls a "%2" inside the province name would be taken for the postal code's place.
    doc += QStringLiteral("\t\t\t<A3>%1, Canada, %2</A3>\n").arg(e(employee.provinceName), e(employee.postal));
    doc += QStringLiteral("\t\t</B9>\n");
    doc += QStringLiteral("\t\t<B10>%1</B10>\n").arg(roeDate(employee.hired));
    doc += QStringLiteral("\t\t<B11>%1</B11>\n").arg(roeDate(employee.lastPayment));
    doc += QStringLiteral("\t\t<B12>%1</B12>\n").arg(roeDate(employee.lastPayment));
    doc += QStringLiteral("\t\t<B13>%1</B13>\n").arg(e(employee.position));
    doc += QStringLiteral("\t\t<B14>\n");
    doc += QStringLiteral("\t\t\t<CD>%1</CD>\n").arg(roeReturnCode(issuer.returnIndex));
    doc += QStringLiteral("\t\t</B14>\n");
    // The hours are an int and so appear without decimals, unlike the earnings below.
    doc += QStringLiteral("\t\t<B15A>%1</B15A>\n").arg(pay.totalHours);
    doc += QStringLiteral("\t\t<B15B>%1</B15B>\n").arg(roeAmount(pay.totalEarnings));
    doc += QStringLiteral("\t\t<B15C>\n") + lines + QStringLiteral("\t\t</B15C>\n");
    doc += QStringLiteral("\t\t<B16>\n");
    doc += QStringLiteral("\t\t\t<CD>%1</CD>\n").arg(roeReasonCode(issuer.reasonIndex));
    doc += QStringLiteral("\t\t\t<FN>%1</FN>\n").arg(e(issuer.contactFirstName));
    doc += QStringLiteral("\t\t\t<LN>%1</LN>\n").arg(e(issuer.contactLastName));
    doc += QStringLiteral("\t\t\t<AC>%1</AC>\n").arg(e(issuer.areaCode));
    doc += QStringLiteral("\t\t\t<TEL>%1</TEL>\n").arg(e(issuer.phone));
    doc += QStringLiteral("\t\t\t<EXT>%1</EXT>\n").arg(e(issuer.extension));
    doc += QStringLiteral("\t\t</B16>\n");
    doc += QStringLiteral("\t\t<B20>E</B20>\n");
    doc += QStringLiteral("\t</Roe>\n");
    doc += QStringLiteral("</ROEHEADER>\n");
    return doc.toUtf8();
}

}  // namespace payroll
