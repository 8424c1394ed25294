/*
 * Checks the one-page PDF made from a building's stored signature picture. A test stores the
 * picture with building(), calls MakeSignatureStamp with that row's ID as text, and has the qpdf
 * program turn the resulting file into JSON, where page size, image, mask and page name are looked
 * up by object reference. Where there is no usable picture or no session, the path must be empty
 * and no new stamp file may appear.
 */
#include "core/util/temp_directory.h"
#include "modules/Pelmira/forms/signature_stamp.h"
#include "modules/Pelmira/tests/form_pdfs.h"
#include "tests/support/sql_session_test.h"
#include "tests/support/test_picture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

class SignatureStampTest : public ht::test::SqlSessionTest {
protected:
    // The signature goes into the statement as it stands, so callers pass SQL: NULL, '' or a 0x
    // literal from hex(). The new row is taken to be the one with the highest ID.
    int building(const QString& signature)
    {
        // Property names are unique within the suite's database.
        sql(QString("INSERT INTO buildings (Name, Signature) VALUES ('Elm Court %1', %2)")
                .arg(++m_buildings)
                .arg(signature));
        return value("SELECT MAX(ID) FROM buildings").toInt();
    }
    static QString hex(const QByteArray& bytes) { return "0x" + QString::fromLatin1(bytes.toHex()); }
    static QStringList stamps() { return QDir(GetTempDirectory()).entryList({"stamp_*"}, QDir::Files); }

private:
    // Static because gtest builds a new fixture for each test; a plain member would start the
    // names over.
    static inline int m_buildings = 0;
};

// The PDF as qpdf reads it: its objects by reference ("2 0 R") and its pages.
struct PdfRead {
    QJsonObject objects;
    QJsonArray pages;
    // qpdf puts plain objects under "value" and streams under "stream". A reference that is
    // missing gives an empty object, so it shows as a failed comparison and not as a crash.
    QJsonObject object(const QString& ref) const
    {
        return objects.value("obj:" + ref).toObject().value("value").toObject();
    }
    QJsonObject streamDict(const QString& ref) const
    {
        return objects.value("obj:" + ref).toObject().value("stream").toObject().value("dict").toObject();
    }
};

PdfRead readWithQpdf(const QString& path)
{
    QProcess qpdf;
    // Needs qpdf on the search path. It exits with 3 for mere warnings, so a file it reads only
    // with complaints fails as well.
    qpdf.start("qpdf", {"--json", "--json-key=pages", "--json-key=qpdf", path});
    EXPECT_TRUE(qpdf.waitForFinished(30000));
    EXPECT_EQ(qpdf.exitCode(), 0) << qpdf.readAllStandardError().toStdString();
    const QJsonObject json = QJsonDocument::fromJson(qpdf.readAllStandardOutput()).object();
    return {json.value("qpdf").toArray().at(1).toObject(), json.value("pages").toArray()};
}

TEST_F(SignatureStampTest, OnePageAsLargeAsThePictureNamedFace1)
{
    // A clear picture with a single line across it, so the stamp has transparency to carry over.
    QImage picture(300, 100, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    for (int x = 20; x < 280; ++x)
        picture.setPixelColor(x, 50, QColor(0, 0, 128));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");

    const int id = building(hex(png));
    const QString path = pelmira::MakeSignatureStamp(QString::number(id), &session);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(GetTempDirectory()).absolutePath());
    const PdfRead pdf = readWithQpdf(path);
    ASSERT_EQ(pdf.pages.size(), 1);
    const QString pageRef = pdf.pages.at(0).toObject().value("object").toString();
    // One pixel becomes one unit of the page.
    EXPECT_EQ(pdf.object(pageRef).value("/MediaBox").toArray(), QJsonArray({0, 0, 300, 100}));

    const QJsonArray images = pdf.pages.at(0).toObject().value("images").toArray();
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(images.at(0).toObject().value("width").toInt(), 300);
    EXPECT_EQ(images.at(0).toObject().value("height").toInt(), 100);
    // Its transparency goes with it as a soft mask of the same size.
    const QJsonObject image = pdf.streamDict(images.at(0).toObject().value("object").toString());
    const QJsonObject mask = pdf.streamDict(image.value("/SMask").toString());
    EXPECT_EQ(mask.value("/ColorSpace").toString(), "/DeviceGray");
    EXPECT_EQ(mask.value("/Width").toInt(), 300);

    // The catalog is reached through the trailer, and its name tree for pages lists name and page
    // in turn. The "u:" is qpdf's mark for a text string, so the name itself is face1.
    QString rootRef;
    for (auto it = pdf.objects.begin(); it != pdf.objects.end(); ++it)
        if (it.key() == "trailer")
            rootRef = it.value().toObject().value("value").toObject().value("/Root").toString();
    const QJsonArray names =
        pdf.object(rootRef).value("/Names").toObject().value("/Pages").toObject().value("/Names").toArray();
    EXPECT_EQ(names, QJsonArray({"u:face1", pageRef}));

    // A second form of the same building gets a stamp of its own.
    const QByteArray first = pelmira::test::fileBytes(path);
    const QString second = pelmira::MakeSignatureStamp(QString::number(id), &session);
    EXPECT_NE(second, path);
    EXPECT_EQ(pelmira::test::fileBytes(path), first);
    QFile::remove(path);
    QFile::remove(second);
}

TEST_F(SignatureStampTest, NoSignatureGivesNoStampAndNoFile)
{
    // Taken beforehand because the temporary folder may already hold stamps; only a new one
    // counts.
    const QStringList before = stamps();
    const struct {
        const char* what;
        int building;
    } cases[] = {
        {"no such building", 999999},
        {"NULL", building("NULL")},
        {"empty", building("''")},
        {"no picture", building(hex("not a picture, only words"))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pelmira::MakeSignatureStamp(QString::number(c.building), &session), QString()) << c.what;
    // The picture is good here, so the empty result can come only from the missing session.
    EXPECT_EQ(pelmira::MakeSignatureStamp(QString::number(building(hex(ht::test::pngBytes(30, 10, Qt::black)))),
                                          nullptr),
              QString());
    EXPECT_EQ(stamps(), before);
}

}  // namespace
