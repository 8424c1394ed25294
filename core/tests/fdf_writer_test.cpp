/*
 * Drives ht::FdfWriter and checks the exact bytes it produces, mostly in a QBuffer. The order of
 * calls is fixed: the constructor writes the header, addField, addState and addSignature each
 * append a line, and finish() adds the form name and the closing. One test reads the result back
 * with ht::parseFdf, and the last one uses real files in the temporary folder.
 */
#include "core/pdf/fdf_names.h"
#include "core/pdf/fdf_reader.h"
#include "core/pdf/fdf_writer.h"
#include "core/util/temp_directory.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <tuple>

namespace {

// Makes one whole file: header, whatever fill adds, then the closing for the given form.
QByteArray written(const std::function<void(ht::FdfWriter&)>& fill, const QString& form = "kqzvmxnbta.pdf")
{
    // Declared before the writer, so the device outlives the writer that uses it.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ht::FdfWriter writer(buffer);
    fill(writer);
    // ASSERT_TRUE cannot be used here, since it returns without a value and this function returns
    // the bytes.
    EXPECT_TRUE(writer.finish(form));
    return buffer.data();
}

// Literal bytes, zero bytes included.
template <std::size_t N>
QByteArray raw(const char (&bytes)[N])
{
    // The length is given explicitly because the UTF-16 cases contain zero bytes; N - 1 leaves out
    // the terminating one.
    return QByteArray(bytes, N - 1);
}

const QByteArray kHeader = "%FDF-1.2\r\n1 0 obj <<\r\n/FDF << /Fields [\r\n";
// Starts after the "]/F (form)>>" line, which the tests write themselves because it varies with
// the form name.
const QByteArray kClosing = ">> \r\nendobj\r\ntrailer\r\n<<\r\n/Root 1 0 R \r\n>>\r\n%%EOF\r\n";

TEST(FdfWriterTest, TwoFieldsByteForByte)
{
    const QByteArray file = written([](ht::FdfWriter& w) {
        w.addField("b12c96nmstreet_addr", "4 VICTORIA ST");
        w.addField("b12c96nfeffective_date_incr", "1 June 2014");
    });
    EXPECT_EQ(file,
              QByteArray("%FDF-1.2\r\n"
                         "1 0 obj <<\r\n"
                         "/FDF << /Fields [\r\n"
                         "<< /V (4 VICTORIA ST)/T (b12c96nmstreet_addr)>>\r\n"
                         "<< /V (1 June 2014)/T (b12c96nfeffective_date_incr)>>\r\n"
                         "]/F (kqzvmxnbta.pdf)>>\r\n"
                         ">> \r\n"
                         "endobj\r\n"
                         "trailer\r\n"
                         "<<\r\n"
                         "/Root 1 0 R \r\n"
                         ">>\r\n"
                         "%%EOF\r\n"));
}

// Looks at the buffer before finish() is called: the header and each field must reach the device
// at once, not be held back until the end.
TEST(FdfWriterTest, HeaderIsWrittenWhenTheWriterIsMade)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ht::FdfWriter writer(buffer);
    EXPECT_EQ(buffer.data(), kHeader);
    writer.addField("a", "b");
    EXPECT_EQ(buffer.data(), kHeader + "<< /V (b)/T (a)>>\r\n");
}

// Pairs a value with its escaped form, without the parentheses that enclose it in the file.
struct ValueCase {
    const char* what;
    QString value;
    QByteArray bytes;  // between "<< /V (" and ")/T ("
};

TEST(FdfWriterTest, ValuesAsPdfStrings)
{
    // A value that fits Latin-1 is written one byte per character, and its line break becomes CR
    // LF. Otherwise it is UTF-16BE after the mark FE FF, with escapes applied to single bytes:
    // U+0429 is 04 29, and 29 is a closing parenthesis, so it is written 04 \). There a line break
    // is the unit 000A, written 00 \n, with no CR added.
    const ValueCase cases[] = {
        {"empty", "", ""},
        {"blanks kept", " Jane Doe ", " Jane Doe "},
        {"line break inside the value", "first line\nsecond line", "first line\r\nsecond line"},
        {"Latin-1 one byte each", QString::fromUtf8("é ç"), "\xE9 \xE7"},
        {"closing parenthesis", "Unit 4)", "Unit 4\\)"},
        {"both parentheses", "(A) B", "\\(A\\) B"},
        {"backslash", "C:\\x", "C:\\\\x"},
        {"beyond Latin-1", QString::fromUtf8("Жо"), raw("\xFE\xFF\x04\x16\x04\x3E")},
        // Units whose bytes are a parenthesis, a backslash, LF or CR.
        {"unit bytes that need escapes", QString::fromUtf8("Щ(ЊЍ") + QChar(0x045C),
         raw("\xFE\xFF\x04\\)\x00\\(\x04\\n\x04\\r\x04\\\\")},
        {"mixed with a line break", QString::fromUtf8("Ж\n"), raw("\xFE\xFF\x04\x16\x00\\n")},
    };
    for (const auto& c : cases) {
        const QByteArray file = written([&](ht::FdfWriter& w) { w.addField("f", c.value); });
        // Compares the whole file, so a stray byte before or after the value also fails the case.
        EXPECT_EQ(file, kHeader + "<< /V (" + c.bytes + ")/T (f)>>\r\n]/F (kqzvmxnbta.pdf)>>\r\n" + kClosing) << c.what;
    }
}

// The third argument of addState decides the blank after the state name: "/PL /T" by default,
// "/AGI/T" with false. The second addSignature adds nothing, and fields added after a signature
// still follow in call order.
TEST(FdfWriterTest, StatesAndSignature)
{
    const QByteArray file = written([](ht::FdfWriter& w) {
        w.addState("b12c96nfsigned_by", "PL");
        w.addState("b12c96nfn1_reason", "AGI", false);
        w.addSignature("qwhkzmtpra.pdf");
        w.addSignature("other.pdf");  // at most one signature line
        w.addField("b12c96nmagent_name", " Jo ");
    });
    EXPECT_EQ(file,
              kHeader
                  + "<< /V /PL /T (b12c96nfsigned_by)>>\r\n"
                    "<< /V /AGI/T (b12c96nfn1_reason)>>\r\n"
                    "<< /T (button1)/APRef << /N << /F (qwhkzmtpra.pdf)/Name (face1)>> >> >>\r\n"
                    "<< /V ( Jo )/T (b12c96nmagent_name)>>\r\n"
                    "]/F (kqzvmxnbta.pdf)>>\r\n"
                  + kClosing);
}

TEST(FdfWriterTest, FailedWriteIsReported)
{
    QBuffer buffer;
    // A read-only device refuses the header already in the constructor, so ok() is false before
    // any field is added, and finish() must report the failure as well.
    buffer.open(QIODevice::ReadOnly);
    ht::FdfWriter writer(buffer);
    EXPECT_FALSE(writer.ok());
    EXPECT_FALSE(writer.finish("form.pdf"));
}

// What the PDF view fills into the form is what was written.
TEST(FdfWriterTest, ReadBackAsWritten)
{
    // Contains letters whose low bytes are a closing parenthesis, CR and LF (U+0429, U+040D,
    // U+040A), so an escape missed on either side changes the text.
    const QString cyrillic = QString::fromUtf8("Щербаков Ѝ(Њ)");
    const QByteArray file = written([&](ht::FdfWriter& w) {
        w.addField("unit", "Unit 4)");
        // The trailing backslash must be doubled, or it would escape the parenthesis that closes
        // the value.
        w.addField("folder", "C:\\x\\");
        w.addField("name", cyrillic);
        w.addField("note", QString::fromUtf8("first (line)\nsecond é ç"));
        w.addField("empty", "");
        w.addState("b12c96nfsigned_by", "RA");
        w.addSignature("stamp_x1.pdf");
    });
    const ht::FdfData read = ht::parseFdf(file);
    EXPECT_TRUE(read.complete);
    EXPECT_EQ(read.form, "kqzvmxnbta.pdf");
    // Five texts, one state and one signature. Fatal, since the checks below index up to
    // fields[6].
    ASSERT_EQ(read.fields.size(), 7u);
    const std::pair<const char*, QString> texts[] = {
        {"unit", "Unit 4)"}, {"folder", "C:\\x\\"},
        {"name", cyrillic},  {"note", QString::fromUtf8("first (line)\nsecond é ç")},
        {"empty", ""},
    };
    // Matches by position, so the order of the fields is checked along with their content.
    for (size_t i = 0; i < std::size(texts); ++i) {
        EXPECT_EQ(read.fields[i].name, texts[i].first);
        EXPECT_EQ(read.fields[i].value, texts[i].second) << texts[i].first;
        EXPECT_FALSE(read.fields[i].isState);
    }
    EXPECT_EQ(read.fields[5].name, "b12c96nfsigned_by");
    EXPECT_EQ(read.fields[5].value, "RA");
    EXPECT_TRUE(read.fields[5].isState);
    EXPECT_EQ(read.fields[6].name, "button1");
    EXPECT_EQ(read.fields[6].appearanceFile, "stamp_x1.pdf");
    EXPECT_EQ(read.fields[6].appearancePage, "face1");
}

// Two forms filled at the same moment never share a file.
TEST(FdfWriterTest, FilesOfTheirOwnInTheRunsFolder)
{
    QString error;
    const auto first = ht::FdfWriter::createInTempFolder(&error);
    const auto second = ht::FdfWriter::createInTempFolder(&error);
    ASSERT_TRUE(first && second) << error.toStdString();
    EXPECT_NE(first->path(), second->path());
    // Both sides go through absolutePath(), so a trailing separator in the folder's name makes no
    // difference.
    EXPECT_EQ(QFileInfo(first->path()).absolutePath(), QDir(GetTempDirectory()).absolutePath());
    EXPECT_TRUE(first->path().endsWith(".fdf"));
    // The PDF reader must take both for FDF files.
    EXPECT_TRUE(ht::isFdfPath(first->path()) && ht::isFdfPath(second->path()));
    // The calls alternate between the two writers, so a shared file or buffer would mix their
    // contents.
    first->addField("a", "first");
    second->addField("a", "second");
    EXPECT_TRUE(first->finish("one.pdf"));
    EXPECT_TRUE(second->finish("two.pdf"));
    // The tuples hold plain pointers from get(); first and second keep ownership and outlive the
    // loop.
    for (const auto& [writer, value, form] :
         {std::tuple{first.get(), "first", "one.pdf"}, std::tuple{second.get(), "second", "two.pdf"}}) {
        // Both writers still exist here, so finish() itself must have brought the bytes to disk.
        QFile file(writer->path());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), kHeader + "<< /V (" + value + ")/T (a)>>\r\n]/F (" + form + ")>>\r\n" + kClosing);
        file.remove();
    }
}

}  // namespace
