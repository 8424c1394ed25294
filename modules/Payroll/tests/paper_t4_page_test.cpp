// The paper T4 pages: the FDF bytes of a page, the slip twice on the
// employee's page, exemptions, address and employer name lines, and the
// escapes the form reader needs.

#include "core/pdf/fdf_writer.h"
#include "modules/Payroll/t4/paper_t4_page.h"

#include <gtest/gtest.h>

#include <QBuffer>

namespace {

using namespace payroll;

// Checks how T4 slips become a filled form page: t4PageFields turns one or two slips and an
// employer into a map of field names to texts, and WriteT4Fdf writes a page as FDF bytes. The two
// builders give a baseline slip and employer, which the tests change where a case needs it, and
// paperPage writes into memory so that the bytes can be compared whole. Fields of the second slip
// carry the suffix "-a".
T4SLIP paperSlip()
{
    T4SLIP s;
    s.employeeId = 7;
    s.lastName = QStringLiteral("Smith (Jr.)");
    s.firstName = QStringLiteral("Ann");
    s.initial = QStringLiteral("B");
    s.address1 = QStringLiteral("12 Main St");
    s.city = QStringLiteral("Kingston");
    s.provinceCode = QStringLiteral("ON");
    s.postal = QStringLiteral("K7L 1A1");
    s.sin = QStringLiteral("046454286");
    s.income = 45000;
    s.eiEarnings = 45000;
    s.tax = 9000;
    s.ei = 800;
    s.cpp = 2000.5;
    s.cppExempt = true;
    return s;
}

// The province QC differs from the slip's ON, so the "Prov emp" field is seen to come from the
// employer. The name holds a single backslash, written twice here only for C++.
T4SUMMARY paperEmployer()
{
    T4SUMMARY e;
    e.businessNumber = QStringLiteral("123456789RP0001");
    e.name1 = QStringLiteral("Back\\Slash Ltd");
    e.name2 = QStringLiteral("c/o Payroll");
    e.provinceCode = QStringLiteral("QC");
    e.year = 2014;
    return e;
}

// A null second slip asks for a page with one slip. A write that fails is recorded as a test
// failure, and the bytes written so far are still returned.
QByteArray paperPage(const T4SLIP& first, const T4SLIP* second, const T4SUMMARY& e, const QString& form)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ht::FdfWriter writer(buffer);
    EXPECT_TRUE(WriteT4Fdf(writer, first, second, e, form));
    return buffer.data();
}

TEST(PaperT4Page, APageIsItsFieldsInNameOrderWithEscapesAndTheFormDoubled)
{
    T4SLIP none;  // a second position without a last name stays empty
    none.firstName = QStringLiteral("Nobody");
    const QByteArray expected = "%FDF-1.2\r\n"
                                "1 0 obj <<\r\n"
                                "/FDF << /Fields [\r\n"
                                "<< /V (12 Main St\r\nKingston, ON\r\nK7L 1A1)/T (Address)>>\r\n"
                                "<< /V (123456789RP0001)/T (BN)>>\r\n"
                                "<< /V (Yes)/T (CPP Exempt)>>\r\n"
                                "<< /V (45000.00)/T (CPP/QPP earnings)>>\r\n"
                                "<< /V (45000.00)/T (EI Earnings)>>\r\n"
                                "<< /V (Back\\\\Slash Ltd\r\nc/o Payroll)/T (Employer name)>>\r\n"
                                "<< /V (Ann)/T (Firstname)>>\r\n"
                                "<< /V (B)/T (Initial)>>\r\n"
                                "<< /V (Smith \\(Jr.\\))/T (Lastname)>>\r\n"
                                "<< /V (QC)/T (Prov emp)>>\r\n"
                                "<< /V (45000.00)/T (line 101)>>\r\n"
                                "<< /V (2000.50)/T (line 308 CPP)>>\r\n"
                                "<< /V (800.00)/T (line 312)>>\r\n"
                                "<< /V (9000.00)/T (line 437)>>\r\n"
                                "<< /V (046454286)/T (sin)>>\r\n"
                                "<< /V (2014)/T (year)>>\r\n"
                                "]/F (C:\\\\Temp\\\\Habitrac\\\\abcdefghij.pdf)>>\r\n"
                                ">> \r\n"
                                "endobj\r\n"
                                "trailer\r\n"
                                "<<\r\n"
                                "/Root 1 0 R \r\n"
                                ">>\r\n"
                                "%%EOF\r\n";
    EXPECT_EQ(paperPage(paperSlip(), &none, paperEmployer(), QStringLiteral("C:\\Temp\\Habitrac\\abcdefghij.pdf")), expected);
    // No second slip and a second slip without a last name have to give the same bytes, so
    // Nobody's first name must not appear.
    EXPECT_EQ(paperPage(paperSlip(), nullptr, paperEmployer(), QStringLiteral("C:\\Temp\\Habitrac\\abcdefghij.pdf")), expected);
}

TEST(PaperT4Page, TheEmployeePageHoldsTheSlipTwiceAndTheEmployerPageTwoSlips)
{
    const T4SLIP ann = paperSlip();
    const QMap<QString, QString> twice = t4PageFields(ann, &ann, paperEmployer());
    const QMap<QString, QString> once = t4PageFields(ann, nullptr, paperEmployer());
    // Fifteen fields, and "CPP Exempt" for this slip.
    ASSERT_EQ(once.size(), 16);
    // The whole page is doubled, employer fields included: 16 names and the same 16 with "-a". The
    // loop below then checks that each copy has the value of its original.
    EXPECT_EQ(twice.size(), 32);
    for (auto it = once.cbegin(); it != once.cend(); ++it)
        EXPECT_EQ(twice.value(it.key() + QStringLiteral("-a")), it.value()) << it.key().toStdString();

    // The exemptions are crossed, CPP for Ann and EI for Bo, so a flag read from the wrong slip
    // shows up as a field on the wrong half of the page.
    T4SLIP bo = paperSlip();
    bo.lastName = QStringLiteral("Cole");
    bo.cppExempt = false;
    bo.eiExempt = true;
    bo.income = 30000;
    const QMap<QString, QString> pair = t4PageFields(ann, &bo, paperEmployer());
    EXPECT_EQ(pair.value(QStringLiteral("Lastname")), QStringLiteral("Smith (Jr.)"));
    EXPECT_EQ(pair.value(QStringLiteral("Lastname-a")), QStringLiteral("Cole"));
    EXPECT_EQ(pair.value(QStringLiteral("line 101-a")), QStringLiteral("30000.00"));
    EXPECT_TRUE(pair.contains(QStringLiteral("CPP Exempt")));
    EXPECT_FALSE(pair.contains(QStringLiteral("CPP Exempt-a")));
    EXPECT_FALSE(pair.contains(QStringLiteral("EI Exempt")));
    EXPECT_EQ(pair.value(QStringLiteral("EI Exempt-a")), QStringLiteral("Yes"));
}

TEST(PaperT4Page, ExemptionsAddressAndEmployerNameLines)
{
    // The expected texts join their lines with "\n"; the CR LF of the FDF bytes comes in only when
    // the page is written. A null cppField or eiField means the field must be absent, which is not
    // the same as empty.
    struct Case {
        const char* what;
        bool cppExempt, eiExempt;
        const char* address2;
        const char* name2;
        const char* name3;
        const char* cppField;  // null: no field
        const char* eiField;
        const char* address;
        const char* employerName;
    };
    const Case cases[] = {
        {"CPP exempt alone", true, false, "", "", "", "Yes", nullptr, "12 Main St\nKingston, ON\nK7L 1A1", "Back\\Slash Ltd"},
        {"EI exempt alone", false, true, "", "", "", nullptr, "Yes", "12 Main St\nKingston, ON\nK7L 1A1", "Back\\Slash Ltd"},
        {"both", true, true, "", "", "", "Yes", "Yes", "12 Main St\nKingston, ON\nK7L 1A1", "Back\\Slash Ltd"},
        {"neither, second address line", false, false, "Unit 4", "", "", nullptr, nullptr,
         "12 Main St\nUnit 4\nKingston, ON\nK7L 1A1", "Back\\Slash Ltd"},
        {"name lines 1 and 3", false, false, "", "", "Payroll Dept", nullptr, nullptr, "12 Main St\nKingston, ON\nK7L 1A1",
         "Back\\Slash Ltd\nPayroll Dept"},
        {"three name lines", false, false, "", "Two", "Three", nullptr, nullptr, "12 Main St\nKingston, ON\nK7L 1A1",
         "Back\\Slash Ltd\nTwo\nThree"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        T4SLIP s = paperSlip();
        s.cppExempt = c.cppExempt;
        s.eiExempt = c.eiExempt;
        s.address2 = QString::fromLatin1(c.address2);
        T4SUMMARY e = paperEmployer();
        // Replaces the "c/o Payroll" of the baseline employer, so the cases with empty strings
        // expect the first name line alone.
        e.name2 = QString::fromLatin1(c.name2);
        e.name3 = QString::fromLatin1(c.name3);
        const QMap<QString, QString> fields = t4PageFields(s, nullptr, e);
        // Tested with contains, because value() returns an empty string for a missing key and
        // could not tell an absent field from an empty one.
        EXPECT_EQ(fields.contains(QStringLiteral("CPP Exempt")), c.cppField != nullptr);
        EXPECT_EQ(fields.contains(QStringLiteral("EI Exempt")), c.eiField != nullptr);
        if (c.cppField) {
            EXPECT_EQ(fields.value(QStringLiteral("CPP Exempt")), QString::fromLatin1(c.cppField));
        }
        if (c.eiField) {
            EXPECT_EQ(fields.value(QStringLiteral("EI Exempt")), QString::fromLatin1(c.eiField));
        }
        EXPECT_EQ(fields.value(QStringLiteral("Address")), QString::fromLatin1(c.address));
        EXPECT_EQ(fields.value(QStringLiteral("Employer name")), QString::fromLatin1(c.employerName));
    }
}

}  // namespace
