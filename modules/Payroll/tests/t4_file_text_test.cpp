// The T4 return file: its bytes, padding that counts escaped characters,
// amounts, the contact phone, optional elements and saving it.

#include "modules/Payroll/t4/t4_file_text.h"
#include "modules/Payroll/tests/xsd_check.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

using namespace payroll;

// Builds T4 return files from fixed people and compares the text with what the layout expects,
// first as one complete document and then rule by rule. The functions transmitter(), employer(),
// brown() and green() return fresh values, so a test can alter its copy without touching the
// others. t4FileText() is given the submission reference and so gives repeatable output, while
// saveT4File() picks its own, which the save test reads back from the file. Several results are
// also checked against the schema, where an empty error text means valid.
T4Transmitter transmitter()
{
    T4Transmitter t;
    t.number = QStringLiteral("MM123456");
    t.name = QStringLiteral("Lake Filing");
    t.address1 = QStringLiteral("1 Bay St");
    t.address2 = QStringLiteral("Suite 5");
    t.city = QStringLiteral("Toronto");
    t.provinceCode = QStringLiteral("ON");
    t.postal = QStringLiteral("M5J 2N8");
    t.contactName = QStringLiteral("Ann Lee");
    t.contactAreaCode = QStringLiteral("416");
    t.contactPhone = QStringLiteral("555-0100");
    t.contactExtension = QStringLiteral("12");
    t.contactEmail = QStringLiteral("ann@example.com");
    return t;
}

// The second name and second address line stay empty, so their elements must be absent from the
// file. The ampersand in the name tests escaping, and the ten bare digits of the phone have to be
// split into area code and number.
T4SUMMARY employer()
{
    T4SUMMARY e;
    e.businessNumber = QStringLiteral("123456789RP0001");
    e.name1 = QStringLiteral("Smith & Jones");
    e.address1 = QStringLiteral("10 King St");
    e.city = QStringLiteral("Ottawa");
    e.provinceCode = QStringLiteral("ON");
    e.postal = QStringLiteral("K1A 0B1");
    e.contactName = QStringLiteral("Pat O'Neil");
    e.contactPhone = QStringLiteral("6135551234");
    e.year = 2014;
    return e;
}

// No initial and no second address line.
T4SLIP brown()
{
    T4SLIP s;
    s.employeeId = 1;
    s.lastName = QStringLiteral("Brown");
    s.firstName = QStringLiteral("Ann");
    s.address1 = QStringLiteral("5 Elm St");
    s.city = QStringLiteral("Ottawa");
    s.provinceCode = QStringLiteral("ON");
    s.postal = QStringLiteral("K2P 1A1");
    s.sin = QStringLiteral("123456782");
    s.businessNumber = QStringLiteral("123456789RP0001");
    s.income = 45000;
    // Has one decimal on purpose: it must come out as 2000.50.
    s.cpp = 2000.5;
    s.ei = 800;
    s.tax = 9000;
    return s;
}

// The counterpart of brown(): it has an initial and a second address line, so both optional
// elements appear. It is CPP exempt with no CPP amount, which gives the exemption code 1 and a
// contribution written as 000.00.
T4SLIP green()
{
    T4SLIP s;
    s.employeeId = 2;
    s.lastName = QStringLiteral("Green");
    s.firstName = QStringLiteral("Bob");
    s.initial = QStringLiteral("C");
    s.address1 = QStringLiteral("7 Oak Ave");
    s.address2 = QStringLiteral("Apt 3");
    s.city = QStringLiteral("Kanata");
    s.provinceCode = QStringLiteral("ON");
    s.postal = QStringLiteral("K2K 2K2");
    s.sin = QStringLiteral("987654321");
    s.businessNumber = QStringLiteral("123456789RP0001");
    s.cppExempt = true;
    s.income = 30000;
    s.ei = 700;
    s.tax = 5000;
    return s;
}

// The T619 block is indented with tabs and line breaks while everything from Return on is one
// unbroken line, and the blank after the opening Submission tag counts as well. Names are
// right-aligned: Brown gets 15 blanks to fill 20 characters, and the employer's name gets 13
// before its 17 escaped characters to fill 30. The totals follow from the two slips: income 45000
// + 30000 = 75000, employee EI 800 + 700 = 1500, and employer EI 1500 * 1.4 = 2100, while employer
// CPP equals the employee's 2000.50.
const char* const kExpected =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Submission xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xsi:noNamespaceSchemaLocation=\"layout-topologie.xsd\"> \n"
    "\t<T619>\n"
    "\t\t<sbmt_ref_id>abcdefgh</sbmt_ref_id>\n"
    "\t\t<rpt_tcd>O</rpt_tcd>\n"
    "\t\t<trnmtr_nbr>MM123456</trnmtr_nbr>\n"
    "\t\t<trnmtr_tcd>4</trnmtr_tcd>\n"
    "\t\t<summ_cnt>1</summ_cnt>\n"
    "\t\t<lang_cd>E</lang_cd>\n"
    "\t\t<TRNMTR_NM>\n"
    "\t\t\t<l1_nm>Lake Filing</l1_nm>\n"
    "\t\t</TRNMTR_NM>\n"
    "\t\t<TRNMTR_ADDR>\n"
    "\t\t<addr_l1_txt>1 Bay St</addr_l1_txt>\n"
    "\t\t<addr_l2_txt>Suite 5</addr_l2_txt>\n"
    "\t\t<cty_nm>Toronto</cty_nm>\n"
    "\t\t<prov_cd>ON</prov_cd>\n"
    "\t\t<cntry_cd>CAN</cntry_cd>\n"
    "\t\t<pstl_cd>M5J 2N8</pstl_cd>\n"
    "\t\t</TRNMTR_ADDR>\n"
    "\t\t<CNTC>\n"
    "\t\t\t<cntc_nm>Ann Lee</cntc_nm>\n"
    "\t\t\t<cntc_area_cd>416</cntc_area_cd>\n"
    "\t\t\t<cntc_phn_nbr>555-0100</cntc_phn_nbr>\n"
    "\t\t\t<cntc_extn_nbr>12</cntc_extn_nbr>\n"
    "\t\t\t<cntc_email_area>ann@example.com</cntc_email_area>\n"
    "\t\t</CNTC>\n"
    "\t</T619>"
    "<Return><T4>"
    "<T4Slip><EMPE_NM><snm>               Brown</snm><gvn_nm>Ann</gvn_nm></EMPE_NM>"
    "<EMPE_ADDR><addr_l1_txt>5 Elm St</addr_l1_txt><cty_nm>Ottawa</cty_nm><prov_cd>ON</prov_cd>"
    "<cntry_cd>CAN</cntry_cd><pstl_cd>K2P 1A1</pstl_cd></EMPE_ADDR>"
    "<sin>123456782</sin><bn>123456789RP0001</bn><cpp_qpp_xmpt_cd>0</cpp_qpp_xmpt_cd><ei_xmpt_cd>0</ei_xmpt_cd>"
    "<rpt_tcd>O</rpt_tcd><empt_prov_cd>ON</empt_prov_cd>"
    "<T4_AMT><empt_incamt>00045000.00</empt_incamt><cpp_cntrb_amt>2000.50</cpp_cntrb_amt>"
    "<empe_eip_amt>800.00</empe_eip_amt><itx_ddct_amt>00009000.00</itx_ddct_amt>"
    "<ei_insu_ern_amt>45000.00</ei_insu_ern_amt></T4_AMT></T4Slip>"
    "<T4Slip><EMPE_NM><snm>               Green</snm><gvn_nm>Bob</gvn_nm><init>C</init></EMPE_NM>"
    "<EMPE_ADDR><addr_l1_txt>7 Oak Ave</addr_l1_txt><addr_l2_txt>Apt 3</addr_l2_txt><cty_nm>Kanata</cty_nm>"
    "<prov_cd>ON</prov_cd><cntry_cd>CAN</cntry_cd><pstl_cd>K2K 2K2</pstl_cd></EMPE_ADDR>"
    "<sin>987654321</sin><bn>123456789RP0001</bn><cpp_qpp_xmpt_cd>1</cpp_qpp_xmpt_cd><ei_xmpt_cd>0</ei_xmpt_cd>"
    "<rpt_tcd>O</rpt_tcd><empt_prov_cd>ON</empt_prov_cd>"
    "<T4_AMT><empt_incamt>00030000.00</empt_incamt><cpp_cntrb_amt>000.00</cpp_cntrb_amt>"
    "<empe_eip_amt>700.00</empe_eip_amt><itx_ddct_amt>00005000.00</itx_ddct_amt>"
    "<ei_insu_ern_amt>30000.00</ei_insu_ern_amt></T4_AMT></T4Slip>"
    "<T4Summary><bn>123456789RP0001</bn><EMPR_NM><l1_nm>             Smith &amp; Jones</l1_nm></EMPR_NM>"
    "<EMPR_ADDR><addr_l1_txt>10 King St</addr_l1_txt><cty_nm>Ottawa</cty_nm><prov_cd>ON</prov_cd>"
    "<cntry_cd>CAN</cntry_cd><pstl_cd>K1A 0B1</pstl_cd></EMPR_ADDR>"
    "<CNTC><cntc_nm>            Pat O'Neil</cntc_nm><cntc_area_cd>613</cntc_area_cd>"
    "<cntc_phn_nbr>555-1234</cntc_phn_nbr></CNTC>"
    "<tx_yr>2014</tx_yr><slp_cnt>0000002</slp_cnt><rpt_tcd>O</rpt_tcd>"
    "<T4_TAMT><tot_empt_incamt>0000075000.00</tot_empt_incamt><tot_empe_cpp_amt>00002000.50</tot_empe_cpp_amt>"
    "<tot_empe_eip_amt>00001500.00</tot_empe_eip_amt><tot_itx_ddct_amt>0000014000.00</tot_itx_ddct_amt>"
    "<tot_empr_cpp_amt>00002000.50</tot_empr_cpp_amt><tot_empr_eip_amt>00002100.00</tot_empr_eip_amt></T4_TAMT>"
    "</T4Summary></T4></Return></Submission>";

// HT_PAYROLL_TEST_DATA has to expand to a plain string literal, because it is joined to the file
// name at compile time.
QString layoutSchema() { return QStringLiteral(HT_PAYROLL_TEST_DATA "/t4_layout.xsd"); }

// Returns the employer's contact element from a file without slips, or an empty string if there is
// none.
QString summaryContact(const QString& phone)
{
    T4SUMMARY e = employer();
    e.contactPhone = phone;
    const QString text = t4FileText(transmitter(), QStringLiteral("abcdefgh"), {}, e);
    // The transmitter has a CNTC element of its own earlier in the file, so the search starts at
    // the summary.
    const int start = text.indexOf(QStringLiteral("<T4Summary>"));
    const QRegularExpression contact(QStringLiteral("<CNTC>.*</CNTC>"));
    return contact.match(text, start).captured();
}

TEST(T4FileText, TwoSlipsGiveTheExpectedBytes)
{
    EXPECT_EQ(t4FileText(transmitter(), QStringLiteral("abcdefgh"), {brown(), green()}, employer()).toUtf8(),
              QByteArray(kExpected));
    // Validates the constant itself, so the expected text and the schema cannot drift apart
    // unnoticed. A null QString compares equal to an empty one.
    EXPECT_EQ(ht::test::xsdErrors(QByteArray(kExpected), layoutSchema()), QString());
}

// An empty slip list is valid input. The count and the totals are still written, filled with zeros
// to their full width: seven digits for the count, thirteen characters for total income and eleven
// for employer EI.
TEST(T4FileText, NoSlipsGiveAZeroSummary)
{
    const QString text = t4FileText(transmitter(), QStringLiteral("abcdefgh"), {}, employer());
    EXPECT_FALSE(text.contains(QStringLiteral("<T4Slip>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<slp_cnt>0000000</slp_cnt>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<tot_empt_incamt>0000000000.00</tot_empt_incamt>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<tot_empr_eip_amt>00000000.00</tot_empr_eip_amt>")));
}

TEST(T4FileText, ContactPhoneSplitsIntoAreaNumberAndExtension)
{
    struct Case {
        const char* phone;
        const char* contact;
    };
    // Characters 1 to 3 are the area code and 4 to 10 the number. In the longer phones the
    // eleventh character is passed over as a separator and the rest is the extension: "x205" gives
    // 205, while a lone "9" gives an extension element with nothing in it. With exactly ten digits
    // there is no extension element.
    const Case cases[] = {
        {"6135551234", "<cntc_area_cd>613</cntc_area_cd><cntc_phn_nbr>555-1234</cntc_phn_nbr></CNTC>"},
        {"6135551234x205",
         "<cntc_area_cd>613</cntc_area_cd><cntc_phn_nbr>555-1234</cntc_phn_nbr><cntc_extn_nbr>205</cntc_extn_nbr></CNTC>"},
        {"61355512349", "<cntc_area_cd>613</cntc_area_cd><cntc_phn_nbr>555-1234</cntc_phn_nbr><cntc_extn_nbr></cntc_extn_nbr></CNTC>"},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(summaryContact(QString::fromLatin1(c.phone)).endsWith(QString::fromLatin1(c.contact)))
            << c.phone << ": " << summaryContact(QString::fromLatin1(c.phone)).toStdString();
}

TEST(T4FileText, AmountsArePaddedToTheirWidthOrWrittenWhole)
{
    struct Case {
        double value;
        int width;
        const char* text;
    };
    // The width counts the point and both decimals. 45000 is "45000.00", eight characters, so
    // width 11 adds three zeros and width 8 adds none. 123456789.5 needs twelve characters and is
    // written whole in a width of 11, because cutting it would change the amount. 1500 * 1.4
    // checks that a computed product is rounded to two decimals.
    const Case cases[] = {
        {45000, 11, "00045000.00"}, {2000.5, 6, "2000.50"},    {800, 6, "800.00"},
        {45000, 8, "45000.00"},     {1500, 11, "00001500.00"}, {1500 * 1.4, 11, "00002100.00"},
        {0, 13, "0000000000.00"},   {123456789.5, 11, "123456789.50"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(t4Amount(c.value, c.width), QString::fromLatin1(c.text)) << c.value << " in " << c.width;
}

// "&", "<" and ">" become entities and the padding counts them as written, as
// the employer's first line is padded after its "&" became "&amp;"; quotes
// need none and stay as typed, so "O'Neil" is right-aligned in 20 as read.
TEST(T4FileText, MarkupIsEscapedQuotesStayAndPaddingCountsTheTextAsWritten)
{
    T4SLIP slip = brown();
    slip.address1 = QStringLiteral("1 \"A\" & B St");
    T4Transmitter t = transmitter();
    t.name = QStringLiteral("Lake & Co");
    T4SUMMARY e = employer();
    e.name2 = QStringLiteral("c/o <Payroll>");
    const QString text = t4FileText(t, QStringLiteral("abcdefgh"), {slip}, e);
    EXPECT_TRUE(text.contains(QStringLiteral("<addr_l1_txt>1 \"A\" &amp; B St</addr_l1_txt>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<l1_nm>Lake &amp; Co</l1_nm>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<l2_nm>c/o &lt;Payroll&gt;</l2_nm>")));

    // The field is 20 characters wide as written. "A&B" becomes seven characters and gets 13
    // blanks, and "O'Neil <Jr>" becomes 17 and gets three. The last name grows to 30, so it gets
    // no blanks and is not cut, which could otherwise split an entity.
    const struct {
        const char* lastName;
        const char* written;
    } names[] = {
        {"O'Neil", "<snm>              O'Neil</snm>"},
        {"A&B", "<snm>             A&amp;B</snm>"},
        {"O'Neil <Jr>", "<snm>   O'Neil &lt;Jr&gt;</snm>"},
        {"Van Der Berg-O'Hara <Jr>", "<snm>Van Der Berg-O'Hara &lt;Jr&gt;</snm>"},
    };
    for (const auto& n : names) {
        slip.lastName = QString::fromUtf8(n.lastName);
        const QByteArray file = t4FileText(t, QStringLiteral("abcdefgh"), {slip}, e).toUtf8();
        EXPECT_TRUE(file.contains(n.written)) << n.lastName;
        // Checks that the layout accepts each written form, including the name that runs past the
        // padding width.
        EXPECT_EQ(ht::test::xsdErrors(file, layoutSchema()), QString()) << n.lastName;
    }
}

TEST(T4FileText, TransmitterNumberIsTwoLettersAndSixDigits)
{
    struct Case {
        const char* number;
        bool valid;
    };
    // "M1234567", "12345678" and "MM12 456" all have eight characters, so length alone does not
    // decide. Letter case does not matter.
    const Case cases[] = {{"MM123456", true}, {"mm123456", true},  {"M1234567", false}, {"MM12345", false},
                          {"MM1234567", false}, {"12345678", false}, {"", false},      {"MM12 456", false}};
    for (const Case& c : cases)
        EXPECT_EQ(isValidTransmitterNumber(QString::fromLatin1(c.number)), c.valid) << c.number;
}

TEST(T4FileText, SubmissionReferenceIsEightLettersNewEachTime)
{
    const QString first = newSubmissionReference();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[a-z]{8}$")).match(first).hasMatch()) << first.toStdString();
    // References are random, so two of them may coincide by chance. The test asks just for more
    // than one distinct value among five, which fails by accident only if all five are the same.
    QSet<QString> seen{first};
    for (int i = 0; i < 4; ++i)
        seen.insert(newSubmissionReference());
    EXPECT_GT(seen.size(), 1);
}

TEST(T4FileSave, WritesUtf8WithoutByteOrderMarkReplacingAnOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("payroll.xml"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(20000, 'x'));
    }
    T4SLIP slip = brown();
    // The accented letter takes two bytes in UTF-8, which tells that encoding apart from a
    // one-byte one.
    slip.firstName = QStringLiteral("Zoë");
    QString error;
    ASSERT_TRUE(saveT4File(path, transmitter(), {slip}, employer(), &error)) << error.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Starting right at the XML declaration rules out a byte order mark.
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Submission"));
    // The save chooses a new reference each time, so it is taken from the written file and used to
    // rebuild the text that the file should hold.
    const QRegularExpression reference(QStringLiteral("<sbmt_ref_id>([a-z]{8})</sbmt_ref_id>"));
    const QString ref = reference.match(QString::fromUtf8(bytes)).captured(1);
    ASSERT_FALSE(ref.isEmpty());
    EXPECT_EQ(bytes, t4FileText(transmitter(), ref, {slip}, employer()).toUtf8());
    EXPECT_TRUE(bytes.contains("<gvn_nm>Zo\xc3\xab</gvn_nm>"));
    EXPECT_EQ(ht::test::xsdErrors(bytes, layoutSchema()), QString());
}

TEST(T4FileSave, RefusalsLeaveNoFile)
{
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QString path;
        QString number;
        const char* message;
    };
    // Each case fails for one reason alone: the bad number comes with a folder that can be written
    // to, so the missing file there is due to the refusal, and the missing folder comes with a
    // valid number.
    const Case cases[] = {
        {"bad transmitter", dir.filePath(QStringLiteral("a.xml")), QStringLiteral("M1234567"), "two letters and six digits"},
        {"missing folder", dir.filePath(QStringLiteral("no/such/folder/a.xml")), QStringLiteral("MM123456"),
         "could not be written"},
    };
    for (const Case& c : cases) {
        T4Transmitter t = transmitter();
        t.number = c.number;
        QString error;
        EXPECT_FALSE(saveT4File(c.path, t, {brown()}, employer(), &error)) << c.name;
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.message))) << c.name << ": " << error.toStdString();
        EXPECT_FALSE(QFile::exists(c.path)) << c.name;
    }
}

}  // namespace
