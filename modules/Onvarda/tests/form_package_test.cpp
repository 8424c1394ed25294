// Saved-form packages: the blank form taken out for the form cache, and the
// repair of "options.txt" members written badly by an earlier converter.

#include "modules/Onvarda/form_package.h"
#include "modules/Onvarda/tests/zip_fixture.h"
#include "platform/zip_package.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

namespace ht::onvarda {
namespace {

using test::buildZip;
using test::readZip;
using test::savedFormPackage;

// The header followed by all 256 byte values, so a zero, a line end or a high byte that got lost
// or changed on the way through the package would show up in the comparison.
QByteArray everyByte()
{
    QByteArray bytes("%PDF-1.4\n");
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    return bytes;
}

// Forty upper-case hexadecimal characters. The detached form's digest and the first line of
// options.txt are both compared with this, so the case of the letters counts.
QByteArray upperSha1(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().toUpper();
}

TEST(DetachBlankForm, MovesThePdfOutAndNamesItInOptionsTxt)
{
    const QByteArray pdf = everyByte();
    const auto form =
        detachBlankForm(savedFormPackage(QStringLiteral("C:\\Program Files\\Habitrack\\Forms\\N4.pdf"), "N4.pdf", pdf));
    ASSERT_TRUE(form.has_value());
    EXPECT_EQ(pdf, form->pdf);
    EXPECT_EQ(QString::fromLatin1(upperSha1(pdf)), form->digest);
    EXPECT_EQ(QStringLiteral("N4.pdf"), form->pdfName);

    const test::ZipContent content = readZip(form->package);
    EXPECT_EQ(QByteArray("form.fdf"), content.comment);
    // Comparing the whole list of names shows two things at once: the PDF is gone, and options.txt
    // is the one member added.
    EXPECT_EQ((QList<QByteArray>{"form.fdf", "options.txt"}), content.members.keys());
    // The digest and the bare file name each end in CR LF; the folders of the path in the FDF are
    // dropped here, while the FDF itself keeps them.
    EXPECT_EQ(upperSha1(pdf) + "\r\nN4.pdf\r\n", content.members.value("options.txt"));
    EXPECT_EQ(test::fdfNaming(QStringLiteral("C:\\Program Files\\Habitrack\\Forms\\N4.pdf")),
              content.members.value("form.fdf"));
}

TEST(DetachBlankForm, ReadsPathsWithForwardSlashes)
{
    const auto form = detachBlankForm(savedFormPackage(QStringLiteral("/home/office/forms/L1.pdf"), "L1.pdf", "pdf"));
    ASSERT_TRUE(form.has_value());
    EXPECT_EQ(QStringLiteral("L1.pdf"), form->pdfName);
}

// Each of these packages can be read but has no blank form to take out. The answer is then an
// empty result, not an exception, which is kept for bytes that cannot be read.
TEST(DetachBlankForm, LeavesPackagesWithoutTheirFormUnchanged)
{
    // The FDF names a form the package does not hold.
    EXPECT_FALSE(detachBlankForm(savedFormPackage(QStringLiteral("C:\\Forms\\N4.pdf"), "N5.pdf", "pdf")));
    // Already converted: the form is gone, options.txt is there.
    EXPECT_FALSE(detachBlankForm(
        buildZip("form.fdf", {{"form.fdf", test::fdfNaming(QStringLiteral("N4.pdf"))}, {"options.txt", "x"}})));
    // The comment names no member.
    EXPECT_FALSE(detachBlankForm(buildZip("missing.fdf", {{"N4.pdf", "pdf"}})));
    // No comment at all.
    EXPECT_FALSE(detachBlankForm(buildZip("", {{"N4.pdf", "pdf"}})));
    // An FDF without a form reference.
    EXPECT_FALSE(detachBlankForm(buildZip("form.fdf", {{"form.fdf", "plain text"}, {"N4.pdf", "pdf"}})));
}

TEST(DetachBlankForm, RejectsBytesThatAreNoPackage)
{
    EXPECT_THROW(detachBlankForm(QByteArray("this is a letter, not a zip package")), ZipError);
}

// A damaged package whose FDF claims another size than it holds is no package
// this code can read; its claim must not decide how much memory is taken or
// written to.
TEST(DetachBlankForm, RejectsMembersThatClaimAFalseSize)
{
    const QByteArray fdf = test::fdfNaming(QStringLiteral("C:\\Forms\\N4.pdf"));
    // With the true size the same builder gives a readable package, so the failures below come
    // from the claimed size alone.
    ASSERT_NO_THROW(ZipPackage(test::packageDeclaringSize(fdf, quint64(fdf.size()))).read("form.fdf"));
    EXPECT_EQ(fdf, ZipPackage(test::packageDeclaringSize(fdf, quint64(fdf.size()))).read("form.fdf"));
    // One byte too few, one too many, 4 TiB, and two values that turn negative when held in a
    // signed 64-bit integer: the last one becomes -1.
    for (const quint64 claimed :
         {quint64(fdf.size()) - 1, quint64(fdf.size()) + 1, quint64(1) << 42, (quint64(1) << 63) + 5, ~quint64(0)}) {
        // Caught by hand so that a failure names the claim, and so that another exception, such as
        // a failed allocation, is told apart from the expected ZipError.
        try {
            detachBlankForm(test::packageDeclaringSize(fdf, claimed));
            ADD_FAILURE() << "read a member that claims " << claimed << " bytes";
        } catch (const ZipError&) {
        } catch (const std::exception& other) {
            ADD_FAILURE() << "claim of " << claimed << " bytes: " << other.what();
        }
    }
}

TEST(BlankFormPath, IsTheTextBetweenMarkerAndParenthesis)
{
    EXPECT_EQ(QStringLiteral("C:\\a\\b.pdf"), blankFormPath(test::fdfNaming(QStringLiteral("C:\\a\\b.pdf"))));
    // The marker is stored with two bytes to a character. The length 6 must be given, since
    // QByteArray would otherwise end the text at its first zero byte. Overwriting the marker with
    // as many other bytes leaves no path to find.
    EXPECT_FALSE(
        blankFormPath(test::fdfNaming(QString()).replace(QByteArray("]\0/\0F\0", 6), QByteArray("x\0x\0x\0", 6))));
}

const QByteArray kDigest = QByteArray(40, 'A');
// Handed to repairFormPackage as the name to look for; zip names separate folders with forward
// slashes.
const QByteArray kMisplaced = "tmp/Habitrac-office-1/options.txt";

struct RepairCase {
    const char* name;
    std::vector<std::pair<QByteArray, QByteArray>> members;
    bool repaired;
    QByteArray optionsAfter;  // when repaired
};

// GoogleTest finds this through the namespace of RepairCase, so it must stay beside the type;
// without it a failure would print the raw bytes of the object.
void PrintTo(const RepairCase& c, std::ostream* out) { *out << c.name; }

class RepairFormPackage : public ::testing::TestWithParam<RepairCase> {};

TEST_P(RepairFormPackage, RewritesOnlyBadOptions)
{
    const RepairCase& c = GetParam();
    const auto result = repairFormPackage(buildZip("form.fdf", c.members), kMisplaced);
    // Must be an ASSERT: it ends the test on any mismatch, so the return below is reached only by
    // cases that expect no repair, and the result is dereferenced only when there is one.
    ASSERT_EQ(c.repaired, result.has_value()) << c.name;
    if (!result)
        return;
    const test::ZipContent content = readZip(*result);
    EXPECT_EQ(QByteArray("form.fdf"), content.comment) << c.name;
    EXPECT_FALSE(content.members.contains(kMisplaced)) << c.name;
    EXPECT_EQ(c.optionsAfter, content.members.value("options.txt")) << c.name;
    EXPECT_EQ(QByteArray("fdf"), content.members.value("form.fdf")) << c.name;
}

// A path run on to the digest loses everything up to its last backslash and gets a lone line feed
// in front: digest + "C:\Temp\Forms\N4.pdf" becomes digest + "\nN4.pdf". A bare name counts as
// repaired although its bytes stay the same. The tests are named by index, 0 to 5, because
// GoogleTest allows no spaces in test names; a case inserted in the middle renumbers those after
// it.
INSTANTIATE_TEST_SUITE_P(
    Cases, RepairFormPackage,
    ::testing::Values(
        RepairCase{"misplaced member moves to options.txt",
                   {{"form.fdf", "fdf"}, {kMisplaced, kDigest + "\r\nN4.pdf\r\n"}},
                   true,
                   kDigest + "\r\nN4.pdf\r\n"},
        RepairCase{"no options.txt", {{"form.fdf", "fdf"}, {"N4.pdf", "pdf"}}, false, {}},
        RepairCase{"digest followed by its line end",
                   {{"form.fdf", "fdf"}, {"options.txt", kDigest + "\r\nN4.pdf\r\n"}},
                   false,
                   {}},
        RepairCase{"path with folders keeps its last part",
                   {{"form.fdf", "fdf"}, {"options.txt", kDigest + "C:\\Temp\\Forms\\N4.pdf\r\n"}},
                   true,
                   kDigest + "\nN4.pdf\r\n"},
        RepairCase{"name without folders is written back as it is",
                   {{"form.fdf", "fdf"}, {"options.txt", kDigest + "N4.pdf\r\n"}},
                   true,
                   kDigest + "N4.pdf\r\n"},
        RepairCase{"no line feed at all", {{"form.fdf", "fdf"}, {"options.txt", kDigest + "N4.pdf"}}, false, {}}),
    [](const ::testing::TestParamInfo<RepairCase>& param) { return std::to_string(param.index); });

}  // namespace
}  // namespace ht::onvarda
