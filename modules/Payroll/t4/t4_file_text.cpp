/*
 * Turns slips, employer and transmitter into one XML string and writes it to disk. The element
 * helpers take plain text, while group takes children that are already markup, so the two must not
 * be swapped. t4FileText puts the transmitter block first, then the slips, then a summary computed
 * from the same list, which keeps count and totals in step with the slips in the file. saveT4File
 * checks the transmitter number before it builds or opens anything.
 */
#include "modules/Payroll/t4/t4_file_text.h"

#include "modules/Payroll/xml_text.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>

namespace payroll {

namespace {

const QString kCountry = QStringLiteral("CAN");

QString tag(const QString& name) { return QLatin1Char('<') + name + QLatin1Char('>'); }
QString endTag(const QString& name) { return QLatin1String("</") + name + QLatin1Char('>'); }

QString element(const char* name, const QString& text) { return escapedElement(QString::fromLatin1(name), text); }

// Padding counts the characters as written, entities included.
QString rightAligned(const char* name, const QString& text, int width)
{
    // Escaping comes before padding: an ampersand grows to five characters, so the name A&B counts
    // as seven and gets 13 spaces at width 20. Text longer than the width is not cut.
    const QString n = QString::fromLatin1(name);
    return tag(n) + xmlEscaped(text).rightJustified(width, QLatin1Char(' ')) + endTag(n);
}

// Empty text yields nothing, so the element is missing from the file rather than empty.
QString optional(const char* name, const QString& text) { return text.isEmpty() ? QString() : element(name, text); }

QString group(const char* name, const QString& children)
{
    const QString n = QString::fromLatin1(name);
    return tag(n) + children + endTag(n);
}

QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// Line breaks and tabs are written in this block only; slips and summary follow without them.
// Blank fields go through element, not optional, so a second address line is not left out here as
// it is in a slip.
QString transmitterBlock(const T4Transmitter& t, const QString& reference)
{
    const QString two = QStringLiteral("\n\t\t");
    const QString three = QStringLiteral("\n\t\t\t");
    QString out = QStringLiteral("\n\t<T619>");
    out += two + element("sbmt_ref_id", reference);
    out += two + element("rpt_tcd", QStringLiteral("O"));
    out += two + element("trnmtr_nbr", t.number);
    out += two + element("trnmtr_tcd", QStringLiteral("4"));
    out += two + element("summ_cnt", QStringLiteral("1"));
    out += two + element("lang_cd", QStringLiteral("E"));
    out += two + QStringLiteral("<TRNMTR_NM>") + three + element("l1_nm", t.name) + two + QStringLiteral("</TRNMTR_NM>");
    out += two + QStringLiteral("<TRNMTR_ADDR>");
    out += two + element("addr_l1_txt", t.address1);
    out += two + element("addr_l2_txt", t.address2);
    out += two + element("cty_nm", t.city);
    out += two + element("prov_cd", t.provinceCode);
    out += two + element("cntry_cd", kCountry);
    out += two + element("pstl_cd", t.postal);
    out += two + QStringLiteral("</TRNMTR_ADDR>");
    out += two + QStringLiteral("<CNTC>");
    out += three + element("cntc_nm", t.contactName);
    out += three + element("cntc_area_cd", t.contactAreaCode);
    out += three + element("cntc_phn_nbr", t.contactPhone);
    out += three + element("cntc_extn_nbr", t.contactExtension);
    out += three + element("cntc_email_area", t.contactEmail);
    out += two + QStringLiteral("</CNTC>");
    out += QStringLiteral("\n\t</T619>");
    return out;
}

// businessNumber is written as the slip holds it. loadT4Slips does not fill it, so the caller has
// to set it on each slip before the file is built.
QString slipElement(const T4SLIP& s)
{
    QString out = group("EMPE_NM", rightAligned("snm", s.lastName, 20) + element("gvn_nm", s.firstName)
                                       + optional("init", s.initial));
    out += group("EMPE_ADDR", element("addr_l1_txt", s.address1) + optional("addr_l2_txt", s.address2)
                                  + element("cty_nm", s.city) + element("prov_cd", s.provinceCode)
                                  + element("cntry_cd", kCountry) + element("pstl_cd", s.postal));
    out += element("sin", s.sin) + element("bn", s.businessNumber) + element("cpp_qpp_xmpt_cd", flag(s.cppExempt))
           + element("ei_xmpt_cd", flag(s.eiExempt)) + element("rpt_tcd", QStringLiteral("O"))
           + element("empt_prov_cd", s.provinceCode);
    out += group("T4_AMT", element("empt_incamt", t4Amount(s.income, 11)) + element("cpp_cntrb_amt", t4Amount(s.cpp, 6))
                               + element("empe_eip_amt", t4Amount(s.ei, 6)) + element("itx_ddct_amt", t4Amount(s.tax, 11))
                               + element("ei_insu_ern_amt", t4Amount(s.income, 8)));
    return group("T4Slip", out);
}

QString summaryElement(const T4SUMMARY& e, const QList<T4SLIP>& slips)
{
    double income = 0, cpp = 0, ei = 0, tax = 0;
    for (const T4SLIP& s : slips) {
        income += s.income;
        cpp += s.cpp;
        ei += s.ei;
        tax += s.tax;
    }
    const QString& phone = e.contactPhone;
    // The phone is cut by position: 4165551234x12 gives area code 416, number 555-1234 and
    // extension 12, with the character after the tenth dropped. Punctuation within the first ten
    // characters would shift these cuts.
    QString contact = rightAligned("cntc_nm", e.contactName, 22) + element("cntc_area_cd", phone.left(3))
                      + element("cntc_phn_nbr", phone.mid(3, 3) + QLatin1Char('-') + phone.mid(6, 4));
    if (phone.size() > 10)
        contact += element("cntc_extn_nbr", phone.mid(11));

    QString out = element("bn", e.businessNumber);
    out += group("EMPR_NM", rightAligned("l1_nm", e.name1, 30) + optional("l2_nm", e.name2) + optional("l3_nm", e.name3));
    out += group("EMPR_ADDR", element("addr_l1_txt", e.address1) + optional("addr_l2_txt", e.address2)
                                  + element("cty_nm", e.city) + element("prov_cd", e.provinceCode)
                                  + element("cntry_cd", kCountry) + element("pstl_cd", e.postal));
    out += group("CNTC", contact);
    out += element("tx_yr", QString::number(e.year));
    // Seven digits with leading zeros: 3 slips give 0000003.
    out += element("slp_cnt", QString::number(slips.size()).rightJustified(7, QLatin1Char('0')));
    out += element("rpt_tcd", QStringLiteral("O"));
    // The employer's CPP share is written equal to the employees' and the EI share as 1.4 times
    // theirs: 100.00 withheld gives 140.00, written 00000140.00 at width 11.
    out += group("T4_TAMT", element("tot_empt_incamt", t4Amount(income, 13)) + element("tot_empe_cpp_amt", t4Amount(cpp, 11))
                                + element("tot_empe_eip_amt", t4Amount(ei, 11)) + element("tot_itx_ddct_amt", t4Amount(tax, 13))
                                + element("tot_empr_cpp_amt", t4Amount(cpp, 11))
                                + element("tot_empr_eip_amt", t4Amount(ei * 1.4, 11)));
    return group("T4Summary", out);
}

}  // namespace

bool isValidTransmitterNumber(const QString& number)
{
    // Static, so the pattern is built once and reused. It is anchored at both ends: AB123456
    // passes, while AB1234567 fails although its first eight characters fit.
    static const QRegularExpression form(QStringLiteral("^[A-Za-z]{2}[0-9]{6}$"));
    return form.match(number).hasMatch();
}

// The dialog, the run and saveT4File share this test and its text, so they cannot disagree on the
// form. An empty number is refused too, which stops a run until one has been entered.
QString transmitterNumberRefusal(const QString& number)
{
    if (isValidTransmitterNumber(number))
        return QString();
    return QStringLiteral("The transmitter number %1 is not two letters and six digits. Set it in \"T4 Transmitter\".")
        .arg(number);
}

QString newSubmissionReference()
{
    QString out;
    // bounded(26) gives 0 to 25, so each letter lies between a and z; eight of them make about 209
    // billion combinations.
    for (int i = 0; i < 8; ++i)
        out += QChar(u'a' + QRandomGenerator::system()->bounded(26));
    return out;
}

QString t4Amount(double value, int width)
{
    // width counts the point and the decimals: 1234.5 at width 11 becomes 00001234.50, and at
    // width 6 the seven characters of 1234.50 are kept whole.
    return QString::number(value, 'f', 2).rightJustified(width, QLatin1Char('0'));
}

QString t4FileText(const T4Transmitter& transmitter, const QString& reference, const QList<T4SLIP>& slips,
                   const T4SUMMARY& employer)
{
    // The declaration names UTF-8, so the text has to be encoded that way when it is saved, as
    // saveT4File does.
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                 "<Submission xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                                 "xsi:noNamespaceSchemaLocation=\"layout-topologie.xsd\"> ");
    out += transmitterBlock(transmitter, reference);
    out += QStringLiteral("<Return><T4>");
    for (const T4SLIP& slip : slips)
        out += slipElement(slip);
    out += summaryElement(employer, slips);
    out += QStringLiteral("</T4></Return></Submission>");
    return out;
}

bool saveT4File(const QString& path, const T4Transmitter& transmitter, const QList<T4SLIP>& slips,
                const T4SUMMARY& employer, QString* error)
{
    *error = transmitterNumberRefusal(transmitter.number);
    // An accepted number has set *error to empty, which is how it stays on success; error must not
    // be null.
    if (!error->isEmpty())
        return false;
    const QByteArray bytes = t4FileText(transmitter, newSubmissionReference(), slips, employer).toUtf8();
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and puts it in place at commit, so a failed open or a
    // short write leaves an older file at path as it was. The order matters: commit is tried only
    // after the full byte count was taken.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = QStringLiteral("The T4 file could not be written to %1 (%2).").arg(path, file.errorString());
        return false;
    }
    return true;
}

}  // namespace payroll
