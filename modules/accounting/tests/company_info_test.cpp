// "Company Information" on the test server, as the main frame opens it: the
// company's data shown and saved (phones as digits), the provinces of the
// chosen country, and the logo stored as the scaled picture's own bytes.

#include "controls/country_list.h"
#include "controls/parsed_edit.h"
#include "controls/province.h"
#include "core/accounting/accounting_exports.h"
#include "core/db/dbperm.h"
#include "core/image/gd_codec.h"
#include "core/image/image_convert.h"
#include "core/menu/export_menu.h"
#include "core/util/temp_directory.h"
#include "modules/accounting/frame/accounting_ribbon.h"
#include "modules/accounting/setup/company_info_dlg.h"
#include "modules/accounting/setup/company_logo.h"
#include "platform/ribbon_bar.h"
#include "shell/tests/recording_host_frame.h"
#include "tests/support/screenshot.h"
#include "tests/support/scripted_files.h"
#include "tests/support/sql_session_test.h"
#include "tests/support/test_picture.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

// Declared here because the last fixture test calls the exported entry directly, with a building
// of -1, and checks the request that reaches the recording frame.
HT_MODULE_EXPORT void CompanyInfo(DBPERM* session, QWidget*, int building, int record);

namespace {

// Seeds one company, number 3, with two countries and five provinces, so a test can change fields
// through the real widgets and read the result back by SQL. The session, the recorded prompts and
// the forced SQL failures come from the base class; the view, the scripted file dialog and the
// picture folder belong to the fixture.
class CompanyInfoTest : public ht::test::SqlSessionTest {
protected:
    void SetUp() override
    {
        // The base goes first: the lines below already use its session and its SQL connection.
        SqlSessionTest::SetUp();
        grantEverything(session);
        // Must match the ID inserted below and the default argument of open(); the test for a
        // missing company overrides both.
        session.options[QStringLiteral("AccountingCompany")] = QStringLiteral("3");
        // The old rows go before the new ones, as the inserts use fixed IDs that the tests rely
        // on: 5 is Ontario, 6 Quebec, country 2 the United States. The states are inserted as VT,
        // ME, OH on purpose, so a list showing ME, OH, VT proves that it is sorted and not in ID
        // order.
        for (const char* statement :
             {"DELETE FROM companies", "DELETE FROM provinces", "DELETE FROM countries",
              "INSERT INTO countries (ID, Name) VALUES (1, 'Canada'), (2, 'United States')",
              "INSERT INTO provinces (ID, Name, ShortForm, CountryID) VALUES (5, 'Ontario', 'ON', 1), (6, 'Quebec', "
              "'QC', 1), (9, 'Vermont', 'VT', 2), (10, 'Maine', 'ME', 2), (11, 'Ohio', 'OH', 2)",
              "INSERT INTO companies (ID, Name, LegalName, address, city, postal, province, country, phone, fax, "
              "email, website, business_number) VALUES (3, 'North Office', 'North Office Ltd.', '12 King St', "
              "'Ottawa', 'K1A0B1', 6, 1, '6135550199', '', 'office@example.org', 'example.org', '12345 6789')"})
            sql(QString::fromLatin1(statement));
    }

    void TearDown() override
    {
        // The view was handed a pointer to the session, so it is destroyed before the base class
        // tears down.
        view.reset();
        SqlSessionTest::TearDown();
    }

    // As the frame opens it: the request, then the session.
    CCompanyInfoDlg& open(int frameCompany = 3)
    {
        // Replaces any view opened earlier in the same test, so a reference returned by a previous
        // open() dangles from here on.
        view = std::make_unique<CCompanyInfoDlg>();
        EXPORTMENU opened;
        // The request carries the company's ID in this field; 0 names no company.
        opened.parent_icon_id = frameCompany;
        opened.view_lock = true;
        view->OnUpdate(ht::ViewInterface::OpenedHint, nullptr, &opened);
        view->OnUpdate(ht::ViewInterface::SessionHint, &session, nullptr);
        view->resize(560, 480);
        view->show();
        return *view;
    }

    // Keeps the order shown on screen, so comparing the result checks the sorting as well as the
    // content.
    static QStringList rowsOf(const QComboBox* list)
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->itemText(i);
        return texts;
    }

    // IFNULL makes a missing logo the text 'NULL', which keeps it apart from an empty blob, whose
    // HEX is an empty string. HEX gives capitals, so whatever is compared with it must be upper
    // case too.
    QString storedLogoHex()
    {
        return value(QStringLiteral("SELECT IFNULL(HEX(logo), 'NULL') FROM companies WHERE ID = 3"));
    }

    // The stored logo's size as libgd reads it.
    QSize storedLogoSize()
    {
        // The bytes go through a file because imageSize takes a path. The name has no extension to
        // hint at the format. When the file can't be written or read, the result is an invalid
        // QSize, which equals none of the expected sizes.
        const QString path = pictures.filePath(QStringLiteral("stored"));
        if (!ht::writeWholeFile(path, QByteArray::fromHex(storedLogoHex().toLatin1())))
            return {};
        int width = 0;
        int height = 0;
        return imageSize(path, &width, &height) ? QSize(width, height) : QSize();
    }

    // EXPECT and not ASSERT, since gtest's ASSERT macros can't be used in a function that returns
    // a value. After a failed write the path is still returned.
    QString picture(const QString& name, const QByteArray& bytes)
    {
        const QString path = pictures.filePath(name);
        EXPECT_TRUE(ht::writeWholeFile(path, bytes));
        return path;
    }

    // Needs an open view. The file is queued before the click because the click is what asks for
    // it, and the prompts are cleared so that they hold this click's messages alone.
    void setLogo(const QString& path)
    {
        files.chooseNext(path);
        prompts.clear();
        view->setLogoButton->click();
    }

    QTemporaryDir pictures;
    ht::test::ScriptedFiles files;
    ht::test::RecordingHostFrame frame;
    std::unique_ptr<CCompanyInfoDlg> view;
};

TEST_F(CompanyInfoTest, TheCompanyIsShownAndSavedWithItsPhonesAsDigits)
{
    CCompanyInfoDlg& v = open();
    // Comes from the view_lock set in the request that open() sends.
    EXPECT_EQ(1, v.viewLock());
    EXPECT_EQ(QStringLiteral("North Office"), v.nameLabel->text());
    EXPECT_EQ(QStringLiteral("North Office Ltd."), v.legalNameEdit->text());
    EXPECT_EQ(QStringLiteral("Ottawa"), v.cityEdit->text());
    // The company stores province 6; the list shows its short form, not the name Quebec.
    EXPECT_EQ(QStringLiteral("QC"), v.provinceList->currentText());
    EXPECT_EQ(QStringLiteral("Canada"), v.countryList->currentText());
    EXPECT_EQ(QStringLiteral("(613) 555-0199"), v.phoneEdit->text().trimmed());
    EXPECT_EQ(QStringLiteral("12345 6789"), v.businessNumberEdit->text());
    ht::test::saveScreenshot(&v, QStringLiteral("company_information"));

    v.legalNameEdit->setText(QStringLiteral("Nord Bureau Ltée"));
    // The two numbers are typed in different styles, and both must come out as ten plain digits:
    // 613-555-0101 is stored as 6135550101.
    v.phoneEdit->setText(QStringLiteral("(613) 555-0100"));
    v.faxEdit->setText(QStringLiteral("613-555-0101"));
    v.provinceList->SetCurSelData(5, 0);
    v.okButton->click();
    // Lets any queued close run before the visibility is checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(v.isVisible());
    // The name is shown in a label and stays as it was; the province is stored by its ID, 5, and
    // the accented letter must survive the round trip.
    EXPECT_EQ((std::vector<QStringList>{{"North Office", "Nord Bureau Ltée", "6135550100", "6135550101", "5"}}),
              rows(QStringLiteral("SELECT Name, LegalName, phone, fax, province FROM companies WHERE ID = 3")));
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(CompanyInfoTest, TheUnitedStatesHaveStatesAndZipCodes)
{
    CCompanyInfoDlg& v = open();
    EXPECT_EQ((QStringList{"ON", "QC"}), rowsOf(v.provinceList));
    EXPECT_EQ(QStringLiteral("Province"), v.provinceLabel->text());
    v.countryList->SetCurSelData(2, 0);
    EXPECT_EQ((QStringList{"ME", "OH", "VT"}), rowsOf(v.provinceList));
    EXPECT_EQ(QStringLiteral("State"), v.provinceLabel->text());
    EXPECT_EQ(QStringLiteral("Zip"), v.postalLabel->text());
    // Going back to Canada shows that the labels follow the choice both ways and aren't changed
    // just once.
    v.countryList->SetCurSelData(1, 0);
    EXPECT_EQ(QStringLiteral("Province"), v.provinceLabel->text());
    EXPECT_EQ(QStringLiteral("Postal"), v.postalLabel->text());
}

// A failed save is told and the view stays; OK again saves.
TEST_F(CompanyInfoTest, AFailedSaveIsToldAndTheViewStays)
{
    CCompanyInfoDlg& v = open();
    v.cityEdit->setText(QStringLiteral("Gatineau"));
    // Makes UPDATE on the companies table fail until clearFailures(); the SELECT further down is
    // not affected.
    failOn(QStringLiteral("companies"), QStringLiteral("UPDATE"));
    v.okButton->click();
    clearFailures();
    QCoreApplication::processEvents();
    // Checked after the events have run, so a close that was merely queued would be noticed.
    EXPECT_TRUE(v.isVisible());
    EXPECT_TRUE(prompts.texts().contains(QStringLiteral("The company information could not be saved.")))
        << prompts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(QStringLiteral("Ottawa"), value(QStringLiteral("SELECT city FROM companies WHERE ID = 3")));
    // Nothing is typed again: the second OK saves Gatineau from the box, which shows that the
    // failed save kept the user's input.
    v.okButton->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(v.isVisible());
    EXPECT_EQ(QStringLiteral("Gatineau"), value(QStringLiteral("SELECT city FROM companies WHERE ID = 3")));
}

// Enter in any box of the form presses OK: the company is saved and the view closes.
TEST_F(CompanyInfoTest, EnterSavesAndClosesAsOKDoes)
{
    CCompanyInfoDlg& v = open();
    v.activateWindow();
    v.cityEdit->setFocus();
    v.cityEdit->setText(QStringLiteral("Gatineau"));
    // The key goes to the city box and not to the button, so the form itself has to turn it into
    // OK.
    QTest::keyClick(v.cityEdit, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_FALSE(v.isVisible());
    EXPECT_EQ(QStringLiteral("Gatineau"), value(QStringLiteral("SELECT city FROM companies WHERE ID = 3")));
}

// A company that is not there is told, and the view closes without writing.
TEST_F(CompanyInfoTest, WithoutACompanyTheViewClosesAfterSayingSo)
{
    // No row has ID 99, and open(0) names no company in the request either, so neither source
    // leads to a company.
    session.options[QStringLiteral("AccountingCompany")] = QStringLiteral("99");
    CCompanyInfoDlg& v = open(0);
    QCoreApplication::processEvents();
    // open() calls show() after the session hint, so the view ends up hidden only if its close
    // takes effect after that.
    EXPECT_FALSE(v.isVisible());
    EXPECT_EQ(QStringList{"You must select an accounting company first."}, prompts.texts());
}

// A company stored without a name is still a company: it is shown and saved like any other.
TEST_F(CompanyInfoTest, ACompanyWithoutANameIsShownAndSaved)
{
    // These are SQL literals put into the statement as they stand: a NULL name and an empty one.
    for (const char* name : {"NULL", "''"}) {
        SCOPED_TRACE(name);
        // The city is reset too, as the first pass leaves Gatineau behind and the second would
        // then prove nothing.
        sql(QStringLiteral("UPDATE companies SET Name = %1, city = 'Ottawa' WHERE ID = 3").arg(QLatin1String(name)));
        prompts.clear();
        CCompanyInfoDlg& v = open();
        QCoreApplication::processEvents();
        // Stops here if the view closed itself as it does for a missing company; the checks below
        // would make no sense.
        ASSERT_TRUE(v.isVisible());
        EXPECT_TRUE(v.nameLabel->text().isEmpty());
        EXPECT_EQ(QStringLiteral("North Office Ltd."), v.legalNameEdit->text());
        v.cityEdit->setText(QStringLiteral("Gatineau"));
        v.okButton->click();
        QCoreApplication::processEvents();
        EXPECT_FALSE(v.isVisible());
        EXPECT_EQ(QStringLiteral("Gatineau"), value(QStringLiteral("SELECT city FROM companies WHERE ID = 3")));
        EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    }
}

TEST_F(CompanyInfoTest, ALogoIsStoredAsTheScaledPicturesOwnBytes)
{
    open();
    // One case for each path: too high (1000 to 480, so 2000 becomes 960), low enough but too wide
    // (1000 to 640, so 400 becomes 256), and within both limits, which keeps its size.
    const struct {
        int width;
        int height;
        QSize stored;
    } cases[] = {{2000, 1000, {960, 480}}, {1000, 400, {640, 256}}, {600, 400, {600, 400}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        setLogo(picture(QStringLiteral("logo%1.png").arg(c.width), ht::test::pngBytes(c.width, c.height, Qt::darkRed)));
        EXPECT_EQ(QStringList{"Company logo successfully set."}, prompts.texts());
        // A name typed without extension is looked for as a bitmap.
        EXPECT_EQ(QStringLiteral("bmp"), files.asked().back().defaultSuffix);
        EXPECT_EQ(c.stored, storedLogoSize());
    }
    // Byte for byte the scaled file, bytes above 0x7F included (PNG begins with 0x89).
    QByteArray scaled;
    // The file left by the last pass, the 600 by 400 picture. Despite its .jpg name it holds PNG
    // data, as the next check confirms.
    ASSERT_TRUE(ht::readWholeFile(GetTempDirectory() + QStringLiteral("tempsize.jpg"), &scaled));
    ASSERT_TRUE(scaled.startsWith('\x89'));
    EXPECT_EQ(QString::fromLatin1(scaled.toHex().toUpper()), storedLogoHex());

    // The file dialog returns no path here: nothing is said and the stored logo stays.
    files.chooseNext(QString());
    prompts.clear();
    view->setLogoButton->click();
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ(QString::fromLatin1(scaled.toHex().toUpper()), storedLogoHex());

    prompts.clear();
    view->removeLogoButton->click();
    EXPECT_EQ(QStringList{"Company logo successfully removed."}, prompts.texts());
    // Removing writes SQL NULL; an empty blob would give an empty string here.
    EXPECT_EQ(QStringLiteral("NULL"), storedLogoHex());
}

// Pictures libgd does not read, and a failed write, leave the logo as it was.
TEST_F(CompanyInfoTest, APictureThatCannotBeStoredLeavesTheLogo)
{
    open();
    // A good logo is stored first, so that each refusal below has something it could wrongly
    // overwrite.
    setLogo(picture(QStringLiteral("logo.png"), ht::test::pngBytes(300, 200, Qt::blue)));
    const QString before = storedLogoHex();
    // An ordinary Windows bitmap ("BM") is no picture the logo takes either.
    QByteArray bitmap;
    QBuffer bitmapFile(&bitmap);
    ASSERT_TRUE(bitmapFile.open(QIODevice::WriteOnly));
    ASSERT_TRUE(QImage(40, 20, QImage::Format_RGB32).save(&bitmapFile, "BMP"));
    ASSERT_TRUE(bitmap.startsWith("BM"));
    const char* const refused = "The logo must be a PNG, JPEG or GIF picture. The logo was not changed.";
    // The TIFF and icon headers contain zero bytes, so their lengths are given; without them
    // QByteArray would stop at the first zero. broken.png has a valid PNG signature followed by
    // text, so it is taken for a PNG and fails only when read, hence its different message.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* told;
    } cases[] = {
        {"logo.tif", QByteArray("II*\0\x08\0\0\0\0\0\0\0", 12), refused},
        {"logo.ico", QByteArray("\0\0\1\0\1\0\x10\x10\0\0", 10), refused},
        {"logo.bmp", bitmap, refused},
        {"broken.png", QByteArray("\x89PNG\r\n\x1a\nnot a picture at all"),
         "The picture could not be read. The logo was not changed."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setLogo(picture(QString::fromLatin1(c.name), c.bytes));
        EXPECT_EQ(QStringList{QString::fromUtf8(c.told)}, prompts.texts());
        EXPECT_EQ(before, storedLogoHex());
    }

    failOn(QStringLiteral("companies"), QStringLiteral("UPDATE"));
    // This picture is readable, so only the failing UPDATE can stop it.
    setLogo(picture(QStringLiteral("other.png"), ht::test::pngBytes(100, 100, Qt::green)));
    EXPECT_TRUE(prompts.texts().contains(QStringLiteral("The logo could not be saved. The logo was not changed.")))
        << prompts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(prompts.texts().contains(QStringLiteral("Company logo successfully set.")));
    prompts.clear();
    view->removeLogoButton->click();
    // Only messages that mention the logo are compared, as the failed statement may bring prompts
    // of its own. The exact match also rules out the success message.
    EXPECT_EQ(QStringList{"The logo could not be removed."}, prompts.texts().filter(QStringLiteral("logo")));
    clearFailures();
    // Covers both failed writes at once, the new logo and the removal.
    EXPECT_EQ(before, storedLogoHex());
}

TEST_F(CompanyInfoTest, TheExportAsksTheFrameForTheView)
{
    CompanyInfo(&session, nullptr, -1, 0);
    // ASSERT, because the lines below index the first request.
    ASSERT_EQ(1u, frame.requests.size());
    EXPECT_EQ(QStringLiteral("Accounting"), frame.requests[0].module);
    EXPECT_EQ(QStringLiteral("CompanyInfo"), frame.requests[0].view_name);
    EXPECT_TRUE(frame.requests[0].view_lock);
    // The building passed in was -1; the request carries 0.
    EXPECT_EQ(0, frame.requests[0].building_id);
    EXPECT_TRUE(frame.requests[0].function.isEmpty());

    // Without right 63 the call asks the frame for nothing, so the count stays at 1.
    session.rights[63] = 0;
    CompanyInfo(&session, nullptr, -1, 0);
    EXPECT_EQ(1u, frame.requests.size());
}

// The set-up entries of the ribbon are switched on; the view entry opens this view.
TEST(SetupRibbonTest, TheSetUpEntriesArePlacedUnderTheirRights)
{
    DBPERM rights;
    // All rights start at zero and three are switched on, so the entries must appear with just
    // these.
    rights.rights.assign(600, 0);
    for (int right : {46, 63, 65})
        rights.rights[size_t(right)] = 1;
    ht::RibbonBar ribbon;
    CommandMap commands;
    accounting::addMenuItems(&rights, &ribbon, &commands, 300, nullptr);
    QStringList labels;
    for (const auto& [id, entry] : commands) {
        labels << entry.label;
        if (entry.label == QLatin1String("Company Information")) {
            // Compares addresses: the entry must point at the dialog's own class object. If the
            // entry were missing, this check would be skipped, but the label check below would
            // fail.
            EXPECT_EQ(&CCompanyInfoDlg::kViewClass, entry.view_class);
        }
    }
    for (const char* label : {"Company Information", "Settings", "Tax Accounts Setup", "Fix GL Entries"})
        EXPECT_TRUE(labels.contains(QString::fromLatin1(label))) << label;
}

// Height is tested first, and width only when the height already fits. The limits aren't combined,
// so a 2000 by 1000 picture ends up 960 wide, beyond 640.
TEST(CompanyLogoTest, PicturesAreScaledToAtMost480HighElse640Wide)
{
    EXPECT_EQ(QSize(960, 480), accounting::logoSize(2000, 1000));
    EXPECT_EQ(QSize(640, 256), accounting::logoSize(1000, 400));
    EXPECT_EQ(QSize(600, 400), accounting::logoSize(600, 400));
    // 400 * 480 / 901 is about 213.1, which gives the whole number 213.
    EXPECT_EQ(QSize(213, 480), accounting::logoSize(400, 901));
    // Exactly on both limits, so nothing is scaled.
    EXPECT_EQ(QSize(640, 480), accounting::logoSize(640, 480));
}

}  // namespace
