// The options: what the page shows from each store, what OK saves where, what
// right 15 guards, and the two logos.

#include "core/db/result_set.h"
#include "core/db/row.h"
#include "core/modules/module_loader.h"
#include "core/property/unit_order.h"
#include "core/reports/viewer_folder.h"
#include "platform/settings_store.h"
#include "shell/options_dialog.h"
#include "shell/tests/dispatch_plugins/dispatch_log.h"
#include "tests/support/recording_stand_in.h"
#include "tests/support/scripted_files.h"
#include "tests/support/sql_session_test.h"
#include "tests/support/test_modules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using ht::SettingsStore;

// Opens the options sheet on the test session and drives it through its real controls. Results are
// then read back from where they belong: office settings from the options table, user settings
// from the SettingsStore, and messages from the recorded prompts.
class ShellOptions : public ht::test::SqlSessionTest {
protected:
    void SetUp() override
    {
        SqlSessionTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        session.options[QStringLiteral("use_last_query")] = QStringLiteral("0");
        // Right 15 is granted by default so that the office settings are open and OK saves them. A
        // test of the closed state must take it away before open().
        session.rights.at(15) = 1;
    }

    // Shows the sheet without running a modal loop, so the test keeps control and can click for
    // itself. Session options and stored settings that the page should display have to be set
    // before this call. The caller owns the sheet.
    std::unique_ptr<COptionsSheet> open()
    {
        auto sheet = std::make_unique<COptionsSheet>(&session);
        sheet->show();
        return sheet;
    }
    // Controls carry their numeric id as object name, so 1041 is found as "1041". A missing
    // control, or one of another type, is reported with its id and null is returned.
    template <class W>
    static W* control(COptionsSheet& sheet, int id)
    {
        W* widget = sheet.page()->findChild<W*>(QString::number(id));
        EXPECT_NE(nullptr, widget) << id;
        return widget;
    }
    static void ok(COptionsSheet& sheet)
    {
        // Clicks the real button, so that the sheet's own OK handling runs rather than a direct
        // call to a save method.
        sheet.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    }
    // Gives the row count and the value in one string: "1:10" is one row holding 10, "0:" is no
    // row, and a duplicate row would show as "2:". The count and MAX yield one result row even
    // when nothing matches, and IFNULL is needed because CONCAT with a NULL would itself be NULL.
    // The name goes into the SQL unescaped, so pass plain literals.
    QString option(const QString& name)
    {
        CResultSet result =
            session.MakeResultSet(QStringLiteral("SELECT CONCAT(count(*), ':', IFNULL(MAX(value), '')) FROM options "
                                                 "WHERE name='%1'")
                                      .arg(name));
        CRow row = result.GetNextRow();
        return QString(row(0));
    }
    // A picture file of `size` in the test's folder; empty when it could not be written.
    QString picture(QSize size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(200, 30, 90));
        const QString path = QDir(dir.path()).filePath(QStringLiteral("logo.png"));
        return image.save(path) ? path : QString();
    }
    // Empty when nothing is stored, which differs from a stored 0. Compared with a plain number,
    // an empty result is unequal, so a check for 0u also proves that the value was written.
    static std::optional<quint32> profile(const char* name)
    {
        return SettingsStore::readDword(SettingsStore::optionsKey(), QString::fromLatin1(name));
    }

    // Removed with the fixture, together with the picture written into it.
    QTemporaryDir dir;
    // Answers the file choices of the logo buttons with the paths queued by chooseNext, and
    // records each request in asked().
    ht::test::ScriptedFiles files;
};

TEST_F(ShellOptions, TheSheetAndItsPlainPageKeepTheSystemColours)
{
    const QColor dialogColour(0xE4, 0xE4, 0xF0);
    auto sheet = open();
    // Both pointers are cast to QWidget* because the braced list needs a single element type.
    for (QWidget* window : {static_cast<QWidget*>(sheet.get()), static_cast<QWidget*>(sheet->page())}) {
        EXPECT_NE(dialogColour, window->palette().color(QPalette::Window)) << window->metaObject()->className();
        EXPECT_FALSE(window->autoFillBackground()) << window->metaObject()->className();
    }
}

TEST_F(ShellOptions, ShowsEachStoreAndSavesEachSettingWhereItLives)
{
    // Entry 2 is used because an unknown order falls back to entry 0; showing index 2 below proves
    // that the stored text was recognised.
    session.options[QStringLiteral("unit_order")] = ht::unitOrders()[2].toString();
    session.options[QStringLiteral("n1_note")] = QStringLiteral("top");
    session.options[QStringLiteral("direct_lmr")] = QStringLiteral("1");
    session.options[QStringLiteral("work_order_report")] = QStringLiteral("Work Orders Alternate");
    SettingsStore::writeDword(SettingsStore::optionsKey(), QStringLiteral("Late Form Year"), 3);
    auto sheet = open();
    EXPECT_EQ(QStringLiteral("Habitrack Options"), sheet->windowTitle());
    // Nothing stored: the program folder's viewer folder, and the profile defaults.
    EXPECT_EQ(CMiscOptions::defaultViewerFolder(), control<QLineEdit>(*sheet, 1041)->text());
    EXPECT_TRUE(CMiscOptions::defaultViewerFolder().endsWith(QStringLiteral("/Viewer")));
    EXPECT_FALSE(control<QCheckBox>(*sheet, 33001)->isChecked());
    EXPECT_TRUE(control<QCheckBox>(*sheet, 1049)->isChecked());
    EXPECT_TRUE(control<QRadioButton>(*sheet, 1020)->isChecked());
    EXPECT_EQ(QStringLiteral("3"), control<QLineEdit>(*sheet, 1007)->text());
    EXPECT_EQ(2, control<QComboBox>(*sheet, 1056)->currentIndex());
    EXPECT_TRUE(control<QComboBox>(*sheet, 1056)->isEditable());
    EXPECT_EQ(QStringLiteral("top"), control<QLineEdit>(*sheet, 1009)->text());
    EXPECT_TRUE(control<QCheckBox>(*sheet, 1051)->isChecked());
    EXPECT_EQ(QStringLiteral("Work Orders Alternate"), control<QComboBox>(*sheet, 1060)->currentText());

    // The controls set from here on get values other than those they showed, so a value found
    // after OK must come from this edit. Box 1049, for example, was checked and must end as 0 in
    // "Add at Top".
    control<QLineEdit>(*sheet, 1041)->setText(QStringLiteral("/opt/viewer"));
    control<QCheckBox>(*sheet, 33001)->setChecked(true);
    control<QCheckBox>(*sheet, 1049)->setChecked(false);
    control<QComboBox>(*sheet, 1056)->setCurrentIndex(1);
    // The ampersand and the single quotes must come back unchanged from the table, which fails if
    // the value is not escaped on its way into the SQL.
    control<QLineEdit>(*sheet, 1010)->setText(QStringLiteral("bottom & 'quoted'"));
    control<QLineEdit>(*sheet, 1008)->setText(QStringLiteral("10"));
    control<QCheckBox>(*sheet, 1051)->setChecked(false);
    control<QCheckBox>(*sheet, 1059)->setChecked(true);
    // This box keeps free text as typed, unlike the unit-order box, which stores nothing but the
    // orders in its list.
    control<QComboBox>(*sheet, 1060)->setEditText(QStringLiteral("My Orders"));
    control<QLineEdit>(*sheet, 1007)->setText(QStringLiteral("2"));
    // A picture of the page for whoever asks for one.
    if (const QString folder = qEnvironmentVariable("HT_SCREENSHOT_DIR"); !folder.isEmpty())
        sheet->grab().save(QDir(folder).filePath(QStringLiteral("options_page.png")));
    ok(*sheet);

    EXPECT_EQ(QStringLiteral("/opt/viewer"),
              SettingsStore::readString(CMiscOptions::locationKey(), QStringLiteral("Viewer")).value_or(QString()));
    EXPECT_EQ(1u, profile("Show Wait Dialog"));
    EXPECT_EQ(0u, profile("Add at Top"));
    // The radio button was left alone, yet a stored 0 is expected: OK writes this setting even
    // when it was not changed.
    EXPECT_EQ(0u, profile("Late Form Type"));
    EXPECT_EQ(2u, profile("Late Form Year"));
    EXPECT_EQ(QStringLiteral("1:") + ht::unitOrders()[1].toString(), option(QStringLiteral("unit_order")));
    EXPECT_EQ(QStringLiteral("1:bottom & 'quoted'"), option(QStringLiteral("n1_bottom_note")));
    EXPECT_EQ(QStringLiteral("1:10"), option(QStringLiteral("eviction_grace_days")));
    EXPECT_EQ(QStringLiteral("1:0"), option(QStringLiteral("direct_lmr")));
    EXPECT_EQ(QStringLiteral("1:1"), option(QStringLiteral("warn_on_zero_rent")));
    EXPECT_EQ(QStringLiteral("1:My Orders"), option(QStringLiteral("work_order_report")));
    // OK also updates the session's own copy, so code that reads the order from the session sees
    // the new one without loading the options again.
    EXPECT_EQ(ht::unitOrders()[1].toString(), session.options.value(QStringLiteral("unit_order")));
}

// The folder the page offers and OK stores is where the program's viewer is:
// a report started after OK finds it and it runs.
TEST_F(ShellOptions, OkOnTheOfferedViewerFolderLeavesReportsTheirViewer)
{
    // With no stored folder the page offers the default one, and OK then has to write that default
    // out.
    SettingsStore::remove(CMiscOptions::locationKey(), QStringLiteral("Viewer"));
    auto sheet = open();
    ok(*sheet);
    EXPECT_EQ(ht::defaultViewerFolder(),
              SettingsStore::readString(CMiscOptions::locationKey(), QStringLiteral("Viewer")).value_or(QString()));
    // Asked for after OK, so the path is worked out with the folder that was just stored.
    const QString viewer = ht::reportViewerProgram();
    EXPECT_EQ(QDir(ht::defaultViewerFolder()).filePath(QStringLiteral("htviewer")), viewer);
    // Started without a report, the viewer says what it misses: it was found and its libraries too.
    QProcess process;
    process.start(viewer, {});
    ASSERT_TRUE(process.waitForStarted(30000)) << viewer.toStdString();
    ASSERT_TRUE(process.waitForFinished(30000));
    // Exit code 2 is the viewer's own answer; a program whose shared libraries cannot be loaded
    // ends before it could give it. The text after the check is evaluated on failure alone, so on
    // success the error output is still unread for the next check.
    EXPECT_EQ(2, process.exitCode()) << process.readAllStandardError().toStdString();
    EXPECT_TRUE(process.readAllStandardError().contains("no report file was named"));
}

// Typed into the unit-order box, an entry's name (any letter case) stores that entry's order; any other text
// stores the entry the list has selected, and never becomes an entry.
TEST_F(ShellOptions, ATypedUnitOrderStoresAnEntrysOrderNeverTheText)
{
    // Each round starts with entry 1 selected. "numbers, letters" names entry 2, so 2 is stored;
    // the SQL text matches no entry, so entry 1 stays, whether the sheet is closed by the button
    // or by Enter.
    const struct {
        const char* typed;
        bool enter;  // Enter in the box is the sheet's OK; else OK is clicked
        int stored;
    } cases[] = {
        {"numbers, letters", false, 2},
        {"Apts.ID; DELETE FROM apts", false, 1},
        {"Apts.ID; DELETE FROM apts", true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.enter ? " Enter" : " OK"));
        // Set again in each round, because OK changes the session's copy: the first round leaves
        // entry 2 there.
        session.options[QStringLiteral("unit_order")] = ht::unitOrders()[1].toString();
        auto sheet = open();
        auto* box = control<QComboBox>(*sheet, 1056);
        ASSERT_NE(nullptr, box->lineEdit());
        box->lineEdit()->setFocus();
        // Selects the shown name so that the typed characters replace it instead of being added to
        // it.
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), QString::fromLatin1(c.typed));
        if (c.enter) {
            QTest::keyClick(box->lineEdit(), Qt::Key_Return);
            // The closed sheet shows that Enter was taken as OK and did not stop at the box.
            EXPECT_FALSE(sheet->isVisible());
        } else {
            ok(*sheet);
        }
        // An editable combo box by default adds typed text to its list on Enter, so the count has
        // to stay at three.
        EXPECT_EQ(3, box->count());
        EXPECT_EQ(QStringLiteral("1:") + ht::unitOrders()[size_t(c.stored)].toString(),
                  option(QStringLiteral("unit_order")));
    }
}

TEST_F(ShellOptions, AnUnknownUnitOrderShowsAndSavesTheFirstAndAnEmptyViewerKeepsTheStoredOne)
{
    // No entry has this text, so the page selects index 0, and OK replaces the stored text with
    // entry 0 although nobody touched the box.
    session.options[QStringLiteral("unit_order")] = QStringLiteral("(SELECT 1)");
    SettingsStore::writeString(CMiscOptions::locationKey(), QStringLiteral("Viewer"), QStringLiteral("/kept"));
    auto sheet = open();
    EXPECT_EQ(QStringLiteral("/kept"), control<QLineEdit>(*sheet, 1041)->text());
    EXPECT_EQ(0, control<QComboBox>(*sheet, 1056)->currentIndex());
    // An emptied folder field means no change: OK leaves "/kept" in the store instead of
    // overwriting it with an empty path.
    control<QLineEdit>(*sheet, 1041)->clear();
    ok(*sheet);
    EXPECT_EQ(QStringLiteral("1:") + ht::unitOrders()[0].toString(), option(QStringLiteral("unit_order")));
    EXPECT_EQ(QStringLiteral("/kept"),
              SettingsStore::readString(CMiscOptions::locationKey(), QStringLiteral("Viewer")).value_or(QString()));
}

TEST_F(ShellOptions, WithoutRightFifteenOfficeSettingsAndLogosAreClosedAndOkSavesOnlyTheUser)
{
    session.rights.at(15) = 0;
    // Taken before the sheet opens, as count and value together, so the comparison holds whether
    // or not the table already has a row.
    const QString unitOrderBefore = option(QStringLiteral("unit_order"));
    const QString graceBefore = option(QStringLiteral("eviction_grace_days"));
    auto sheet = open();
    for (int id : {1056, 1049, 1051, 1020, 1007, 1009, 1010, 1058, 1059, 1055, 1004})
        EXPECT_FALSE(sheet->page()->findChild<QWidget*>(QString::number(id))->isEnabled()) << id;
    // Box 1008 stays open without the right, but its value belongs to the office; the check on
    // eviction_grace_days below shows that the 5 typed into it is not saved.
    for (int id : {1041, 33001, 1050, 1057, 1008, 1060})
        EXPECT_TRUE(sheet->page()->findChild<QWidget*>(QString::number(id))->isEnabled()) << id;
    control<QLineEdit>(*sheet, 1008)->setText(QStringLiteral("5"));
    control<QCheckBox>(*sheet, 1050)->setChecked(true);
    ok(*sheet);
    // A setting of the user, so it is saved without right 15.
    EXPECT_EQ(1u, profile("DebugMode"));
    EXPECT_EQ(graceBefore, option(QStringLiteral("eviction_grace_days")));
    EXPECT_EQ(unitOrderBefore, option(QStringLiteral("unit_order")));
}

TEST_F(ShellOptions, CancelWritesNothingAndExternalIpTellsAboutTheRestart)
{
    const QString unitOrderBefore = option(QStringLiteral("unit_order"));
    auto sheet = open();
    // Uses click() because setChecked() would not emit clicked, and a handler tied to that signal
    // would stay silent.
    control<QCheckBox>(*sheet, 1057)->click();
    EXPECT_EQ(QStringList{QStringLiteral("Please note that changes to this option only take effect upon reloading "
                                         "Habitrack.")},
              prompts.texts());
    sheet->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    // Absent, not 0: the box was changed, but Cancel must not write any value for it.
    EXPECT_FALSE(profile("Use External IP").has_value());
    EXPECT_EQ(unitOrderBefore, option(QStringLiteral("unit_order")));
}

TEST(ShellOptionsLogo, LogoSizeLimitsTheHeightFirstThenTheWidth)
{
    // Height is cut to 480 first: 1000x600 becomes 800x480, and 2000x600 becomes 1600x480 with no
    // second cut in width. The width limit of 640 applies when the height already fits: 1200x300
    // becomes 640x160. 500x400 meets both limits and stays as it is.
    const std::pair<QSize, QSize> cases[] = {{{1000, 600}, {800, 480}},
                                             {{1200, 300}, {640, 160}},
                                             {{500, 400}, {500, 400}},
                                             {{2000, 600}, {1600, 480}}};
    for (const auto& [picture, logo] : cases)
        EXPECT_EQ(logo, CMiscOptions::logoSize(picture)) << picture.width() << "x" << picture.height();
}

TEST_F(ShellOptions, SetLogoStoresTheScaledJpegBytesAndResetRemovesIt)
{
    const QString path = picture(QSize(1000, 600));
    ASSERT_FALSE(path.isEmpty());
    auto sheet = open();
    // The single message expected after the second click also proves that this cancelled choice
    // told nothing.
    files.chooseNext(QString());  // cancelled: nothing happens
    control<QPushButton>(*sheet, 1058)->click();
    files.chooseNext(path);
    control<QPushButton>(*sheet, 1058)->click();
    EXPECT_EQ(QStringList{QStringLiteral("Manager logo successfully set.")}, prompts.texts());

    // Read as hex because the value is binary picture data, which would not survive the conversion
    // to a QString.
    CResultSet result =
        session.MakeResultSet(QStringLiteral("SELECT HEX(value) FROM options WHERE name='manager_logo'"));
    ASSERT_EQ(1, result.GetRowCount());
    const QByteArray stored = QByteArray::fromHex(QString(result.GetNextRow()(0)).toLatin1());
    QImage logo;
    ASSERT_TRUE(logo.loadFromData(stored, "JPG"));
    // The 1000x600 picture was scaled before it was stored, by the height limit: 1000 * 480 / 600
    // = 800.
    EXPECT_EQ(QSize(800, 480), logo.size());

    prompts.clear();
    control<QPushButton>(*sheet, 1004)->click();
    // The second click finds nothing to remove and still reports success, hence the two equal
    // messages below.
    control<QPushButton>(*sheet, 1004)->click();
    EXPECT_EQ(QStringList(2, QStringLiteral("Manager logo successfully removed.")), prompts.texts());
    // The row itself is gone; a row with an emptied value would read "1:".
    EXPECT_EQ(QStringLiteral("0:"), option(QStringLiteral("manager_logo")));
}

// A logo that could not be written or removed is told as such, and what was stored stays.
TEST_F(ShellOptions, ALogoThatCannotBeSetOrRemovedIsToldAndTheStoredOneStays)
{
    const QString path = picture(QSize(100, 60));
    ASSERT_FALSE(path.isEmpty());
    auto sheet = open();
    files.chooseNext(path);
    control<QPushButton>(*sheet, 1058)->click();
    // A first logo is stored while the database still works, so each failing case below has
    // something to lose.
    const QString stored = option(QStringLiteral("manager_logo"));
    ASSERT_TRUE(stored.startsWith(QStringLiteral("1:")));

    const struct {
        const char* event;
        int button;
        const char* told;
    } cases[] = {
        {"INSERT", 1058, "The manager logo could not be set; the one stored before stays."},
        {"DELETE", 1004, "The manager logo could not be removed; it is still stored."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        prompts.clear();
        // Makes this one kind of statement on the options table fail: INSERT hits setting the
        // logo, DELETE hits removing it.
        failOn(QStringLiteral("options"), QString::fromLatin1(c.event));
        // Removing asks for no file, so a path is queued just for the button that will use it.
        if (c.button == 1058)
            files.chooseNext(path);
        control<QPushButton>(*sheet, c.button)->click();
        EXPECT_EQ(QStringList{QString::fromLatin1(c.told)}, prompts.texts());
        EXPECT_EQ(stored, option(QStringLiteral("manager_logo")));
        EXPECT_FALSE(problemReports().isEmpty());
        // Lifted after each case, so that the next one meets its own failure alone and the removal
        // after the loop can succeed.
        clearFailures();
    }
    prompts.clear();
    control<QPushButton>(*sheet, 1004)->click();
    EXPECT_EQ(QStringList{QStringLiteral("Manager logo successfully removed.")}, prompts.texts());
    // The same button works once the failure is gone, so a failed attempt leaves nothing behind
    // that blocks a later one.
    EXPECT_EQ(QStringLiteral("0:"), option(QStringLiteral("manager_logo")));
}

TEST_F(ShellOptions, ReceiptLogoGoesToThePrinterLibraryWhenItIsThere)
{
    auto sheet = open();
    // Without the library: the loader tells so, and nothing more happens.
    ht::test::setModuleStandIn(QStringLiteral("receipt_printer"), QStringLiteral("no_such_printer_library"));
    files.chooseNext(QStringLiteral("/tmp/logo.bmp"));
    control<QPushButton>(*sheet, 1055)->click();

    // Replaces the missing library with a test one that records its calls, so the same click can
    // now get through.
    const ht::test::RecordingStandIn printer(QStringLiteral("receipt_printer"), QStringLiteral("ht_test_links"));
    ASSERT_TRUE(printer);
    static constexpr ht::ModuleExport<DispatchLogFn> kPrinterLog{"ht_links_log"};
    DispatchLog* log = printer.get(kPrinterLog)();
    // Emptied so that the count below covers this click alone.
    log->calls.clear();
    files.chooseNext(QStringLiteral("/tmp/logo.bmp"));
    control<QPushButton>(*sheet, 1055)->click();
    ASSERT_EQ(1u, log->calls.size());
    EXPECT_EQ(QStringLiteral("NVDefine"), log->calls[0].what);
    // The library is handed the chosen path as text; the test never creates a picture there.
    EXPECT_EQ(QStringLiteral("/tmp/logo.bmp"), log->calls[0].text);
    // Two requests, so the first click asked for a file as well, even though its library could not
    // be loaded.
    ASSERT_EQ(2u, files.asked().size());
    EXPECT_EQ(QStringLiteral("logo"), files.asked()[1].directory);
}

}  // namespace
