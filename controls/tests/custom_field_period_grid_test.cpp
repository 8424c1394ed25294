/*
 * Tests a grid that takes its columns from the custom_unit table and its rows from one unit's
 * periods, ordered by start date. The tests show the grid, edit through its cell editors, save
 * with WriteData and compare the table by SQL. The last row is a placeholder: an edit there turns
 * it into a new period and adds a fresh placeholder below. Saving deletes the unit's stored
 * periods and writes back those the grid holds, so a failed write has to undo the delete. The
 * fixture restores the same columns and rows before each test.
 */
#include "controls/gridkit/grid_cell_combo.h"
#include "controls/gridkit/grid_cell_date_time.h"
#include "controls/gridkit/grid_cell_parsed_edit.h"
#include "controls/grids/custom_field_period_grid.h"
#include "controls/parsed_edit.h"
#include "tests/support/admin_connection.h"
#include "tests/support/locale_scope.h"
#include "tests/support/session_test.h"

#include <QDate>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <iterator>

using namespace gridkit;
using ht::test::SessionTest;
using Kind = CCustomFieldPeriodGrid::ColumnKind;

namespace {

// The unit most tests work on; unit 4 has a period of its own to show that other units are left
// alone.
constexpr int kPeriodUnit = 3;

// Prepares the table and offers helpers to load a grid and to read back what was stored.
class CustomFieldPeriodGridTest : public SessionTest {
protected:
    // The trigger is dropped before the inserts because a test that stopped halfway could have
    // left it behind, and it refuses every insert. Columns are added only if absent, so the set-up
    // can be repeated. Unit 3's later period is inserted first, so the order by start has to come
    // from the grid.
    void SetUp() override
    {
        SessionTest::SetUp();
        session.options[QStringLiteral("use_last_query")] = QStringLiteral("0");
        recordProblemReports();
        // `order` is a reserved word: only a quoted name can be written.
        // The suite's tests share its database: each starts from the same rows.
        db().execAll({
            QStringLiteral("DROP TRIGGER IF EXISTS period_refuse"),
            QStringLiteral(
                "ALTER TABLE custom_unit ADD COLUMN IF NOT EXISTS rent decimal(10,2), ADD COLUMN IF NOT EXISTS "
                "note varchar(40), ADD COLUMN IF NOT EXISTS rooms int(11), ADD COLUMN IF NOT EXISTS area "
                "double, ADD COLUMN IF NOT EXISTS kind enum('flat','house'), ADD COLUMN IF NOT EXISTS "
                "remarks text, ADD COLUMN IF NOT EXISTS `order` int, ADD COLUMN IF NOT EXISTS ends date, ADD "
                "COLUMN IF NOT EXISTS code varchar(8) NOT NULL DEFAULT ''"),
            QStringLiteral("DELETE FROM custom_unit"),
            QStringLiteral("INSERT INTO custom_unit (recordid, start, rent, note, rooms, kind, `order`) VALUES "
                           "(3, '2024-06-01', 950.00, 'raised', 2, 'house', 7), (3, '2023-01-01', 900.00, 'first', 2, "
                           "'flat', 5), (4, '2023-01-01', 500.00, 'other unit', 1, 'flat', 1)"),
        });
    }

    // Loads the grid by showing it, since a grid never shown holds no rows. It waits for the
    // window to become active because the tests type into editors, which need the keyboard focus.
    void show(CCustomFieldPeriodGrid& grid)
    {
        grid.resize(700, 300);
        grid.show();
        grid.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
        grid.Flush();
    }

    // Ordered by start and then id, so periods of the same day keep a fixed order. Index 2 in each
    // row is the note.
    std::vector<QStringList> storedRows(int unit)
    {
        return db().rows(QStringLiteral("SELECT start, rent, note, `order` FROM custom_unit WHERE recordid=%1 "
                                        "ORDER BY start, id")
                             .arg(unit));
    }
};

// Looks at the placeholder's cells, since they carry the editor, the flags and the choices a new
// period gets.
TEST_F(CustomFieldPeriodGridTest, ColumnsComeFromTheTable)
{
    struct Case {
        const char* name;
        Kind kind;
        const CGridCellBase* cell;
        unsigned long flags;
        QStringList choices;
    };
    // Listed in the table's own order. Decimal, int and double columns all get an amount editor,
    // an enum gets a list of its values, and a date gets a picker that may be left empty. The keys
    // id and recordid have no column in the grid.
    const Case cases[] = {
        {"start", Kind::Date, CGridCellDateTime::Class(), CGridCellDateTime::DTS_SHOWNONE, {}},
        {"rent", Kind::TypedEdit, CGridCellParsedEdit::Class(), CParsedEdit::Amount, {}},
        {"note", Kind::Text, CGridCell::Class(), 0, {}},
        {"rooms", Kind::TypedEdit, CGridCellParsedEdit::Class(), CParsedEdit::Amount, {}},
        {"area", Kind::TypedEdit, CGridCellParsedEdit::Class(), CParsedEdit::Amount, {}},
        {"kind", Kind::Choice, CGridCellCombo::Class(), 0, {"flat", "house"}},
        {"remarks", Kind::Text, CGridCell::Class(), 0, {}},  // no rule for text: edited as text
        {"order", Kind::TypedEdit, CGridCellParsedEdit::Class(), CParsedEdit::Amount, {}},
        {"ends", Kind::Date, CGridCellDateTime::Class(), CGridCellDateTime::DTS_SHOWNONE, {}},
        {"code", Kind::Text, CGridCell::Class(), 0, {}},
    };
    CCustomFieldPeriodGrid grid(kPeriodUnit, &session);
    show(grid);
    // Asserted because the loop uses the case's index for the column names too.
    ASSERT_EQ(grid.ColumnNames().size(), qsizetype(std::size(cases)));
    const int placeholder = grid.GetRowCount() - 1;
    for (int c = 0; c < int(std::size(cases)); ++c) {
        const Case& expected = cases[c];
        EXPECT_EQ(grid.ColumnNames()[c], QString::fromLatin1(expected.name));
        // Row 0 is the heading, which shows the names as the table has them.
        EXPECT_EQ(grid.GetItemText(0, c), QString::fromLatin1(expected.name));
        EXPECT_EQ(grid.KindOf(c), expected.kind) << expected.name;
        const GridCell* cell = grid.GetCell(placeholder, c);
        // A cell without a type is a plain text cell, so null is read as CGridCell's class before
        // comparing.
        EXPECT_EQ(cell->type ? cell->type : CGridCell::Class(), expected.cell) << expected.name;
        EXPECT_EQ(cell->flags(), expected.flags) << expected.name;
        EXPECT_EQ(cell->textColor(), QColor(128, 128, 128)) << expected.name;
        // A cell may have no options at all, which here means the same as no choices.
        const GridOptions* options = grid.GetOptions(placeholder, c);
        EXPECT_EQ(options ? options->choices : QStringList(), expected.choices) << expected.name;
    }
    // New rows start today and are taller.
    EXPECT_EQ(grid.GetTime(placeholder, 0).GetYear(), QDate::currentDate().year());
    EXPECT_EQ(grid.GetRowHeight(placeholder), grid.GetDefaultRowHeight() + 5);
}

TEST_F(CustomFieldPeriodGridTest, ShowsTheUnitsPeriodsByStartAndThePlaceholder)
{
    CCustomFieldPeriodGrid grid(kPeriodUnit, &session);
    show(grid);
    // The heading, two periods and the placeholder.
    ASSERT_EQ(grid.GetRowCount(), 4);
    // Rows() counts stored periods alone, without the heading or the placeholder.
    ASSERT_EQ(grid.Rows().size(), 2u);
    EXPECT_EQ(grid.GetTime(1, 0), COleDateTime(2023, 1, 1, 0, 0, 0));
    EXPECT_EQ(grid.GetItemText(1, 1), QStringLiteral("900.00"));
    EXPECT_EQ(grid.GetItemText(1, 2), QStringLiteral("first"));
    EXPECT_EQ(grid.GetItemText(1, 5), QStringLiteral("flat"));
    EXPECT_EQ(grid.GetTime(2, 0), COleDateTime(2024, 6, 1, 0, 0, 0));
    // A row's data is the number its first value starts with: the start's year.
    EXPECT_EQ(grid.GetItemData(1, 0), 2023);
    EXPECT_EQ(grid.GetItemData(2, 0), 2024);
    EXPECT_EQ(grid.GetItemText(3, 0), CAddBottomGrid::PlaceholderText());
    // A real period is written in black, unlike the grey placeholder.
    EXPECT_EQ(grid.GetCell(2, 2)->textColor(), QColor(Qt::black));
}

TEST_F(CustomFieldPeriodGridTest, ANewPeriodTypedIntoThePlaceholderIsWritten)
{
    CCustomFieldPeriodGrid grid(kPeriodUnit, &session);
    show(grid);
    // A note typed into the placeholder's note cell, then the order.
    grid.SetFocusCell(3, 2);
    // With the edit timer stopped, it is the key press below that opens the editor.
    grid.KillTimer(kEditTimerId);
    QTest::keyClicks(grid.viewport(), QStringLiteral("n"));
    ASSERT_TRUE(grid.IsEditing());
    // The key that opened the editor is also its first character. The keys that follow go to the
    // editor itself, not to the viewport.
    EXPECT_EQ(qobject_cast<QLineEdit*>(grid.GetEditWnd())->text(), QStringLiteral("n"));
    QTest::keyClicks(grid.GetEditWnd(), QStringLiteral("ew"));
    QTest::keyClick(grid.GetEditWnd(), Qt::Key_Return);
    // The edited placeholder is now period row 3, and a new placeholder has been added as row 4.
    ASSERT_EQ(grid.GetRowCount(), 5);
    EXPECT_EQ(grid.GetItemText(4, 0), CAddBottomGrid::PlaceholderText());
    // Column 7 is `order`. The character passed to EditCell starts the text, so Return alone
    // finishes the value 9.
    grid.EditCell(3, 7, '9');
    QTest::keyClick(grid.GetEditWnd(), Qt::Key_Return);
    // Editing an existing period.
    grid.EditCell(1, 2, 'F');
    QTest::keyClick(grid.GetEditWnd(), Qt::Key_Return);
    ASSERT_EQ(grid.Rows().size(), 3u);

    ASSERT_TRUE(grid.WriteData(kPeriodUnit));
    const std::vector<QStringList> rows = storedRows(kPeriodUnit);
    ASSERT_EQ(rows.size(), 3u);
    // The opening key replaced "first" with "F" instead of being added to it, and the rent and
    // order survived the rewrite of the whole period.
    EXPECT_EQ(rows[0],
              (QStringList{QStringLiteral("2023-01-01"), QStringLiteral("900.00"), QStringLiteral("F"),
                           QStringLiteral("5")}));
    EXPECT_EQ(rows[1][2], QStringLiteral("raised"));
    // The new period starts today, as its row shows.
    EXPECT_EQ(rows[2],
              (QStringList{QDate::currentDate().toString(Qt::ISODate), QString(), QStringLiteral("new"),
                           QStringLiteral("9")}));
    EXPECT_EQ(storedRows(4).size(), 1u);  // another unit's periods stay
}

// What a period stores is what its row shows: a new period its dates as shown (the start the placeholder's
// editor opens on, a further date column's today), NULL for the cells that show nothing, and '' where the column
// takes no NULL. NULLs loaded stay NULL.
TEST_F(CustomFieldPeriodGridTest, PeriodsStoreWhatTheyShowAndNullForNothing)
{
    // Puts a NULL into a loaded row, so that the test can tell NULL from an empty string after the
    // rewrite.
    db().exec(QStringLiteral("UPDATE custom_unit SET note = NULL WHERE recordid = 3 AND start = '2024-06-01'"));
    CCustomFieldPeriodGrid grid(kPeriodUnit, &session);
    show(grid);
    const int placeholder = grid.GetRowCount() - 1;
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    EXPECT_EQ(grid.GetTime(placeholder, 8).Format(QStringLiteral("%Y-%m-%d")), today);  // shown in "ends"
    grid.SetFocusCell(placeholder, 2);
    grid.KillTimer(kEditTimerId);
    QTest::keyClicks(grid.viewport(), QStringLiteral("n"));
    ASSERT_TRUE(grid.IsEditing());
    QTest::keyClicks(grid.GetEditWnd(), QStringLiteral("ew"));
    QTest::keyClick(grid.GetEditWnd(), Qt::Key_Return);
    // The index now names the new period, since the next placeholder was added below it.
    EXPECT_EQ(grid.GetTime(placeholder, 0).Format(QStringLiteral("%Y-%m-%d")), today);
    EXPECT_EQ(grid.GetItemText(placeholder, 0), grid.GetItemText(placeholder, 8));  // the new start shows
    ASSERT_TRUE(grid.WriteData(kPeriodUnit));

    // IFNULL turns a NULL into the word NULL, which keeps it apart from the empty string expected
    // in the last column.
    const auto stored = db().rows(QStringLiteral(
        "SELECT IFNULL(start, 'NULL'), IFNULL(rent, 'NULL'), IFNULL(note, 'NULL'), IFNULL(rooms, 'NULL'), "
        "IFNULL(area, 'NULL'), IFNULL(kind, 'NULL'), IFNULL(remarks, 'NULL'), IFNULL(`order`, 'NULL'), "
        "IFNULL(ends, 'NULL'), IFNULL(code, 'NULL') FROM custom_unit WHERE recordid = 3 ORDER BY start, id"));
    // The loaded periods keep NULL in "ends", while the new one stores today there because its row
    // showed that date.
    const std::vector<QStringList> expected{
        {"2023-01-01", "900.00", "first", "2", "NULL", "flat", "NULL", "5", "NULL", ""},
        {"2024-06-01", "950.00", "NULL", "2", "NULL", "house", "NULL", "7", "NULL", ""},
        {today, "NULL", "new", "NULL", "NULL", "NULL", "NULL", "NULL", today, ""},
    };
    EXPECT_EQ(stored, expected);
}

// A date cell's edit started by a digit keeps that digit: the date typed
// whole, with or without separators, is the cell's date.
TEST_F(CustomFieldPeriodGridTest, ADateTypedIntoADateCellKeepsItsFirstDigit)
{
    // British dates put the day first, so 01122026 is 1 December 2026; with the month first it
    // would be 12 January.
    ht::test::UserLocale british(QStringLiteral("en_GB"));
    // Forgets earlier messages, so the last check sees only those raised by this test's typing.
    prompts.clear();
    CCustomFieldPeriodGrid grid(kPeriodUnit, &session);
    show(grid);
    for (const char* typed : {"01122026", "01/12/2026"}) {
        SCOPED_TRACE(typed);
        const QString text = QString::fromLatin1(typed);
        // The first digit opens the editor and the rest is typed into it. If the opening 0 were
        // lost, the editor would hold 1122026 instead of 01122026.
        grid.EditCell(1, 0, text.at(0).unicode());
        ASSERT_NE(nullptr, grid.GetEditWnd());
        QTest::keyClicks(grid.GetEditWnd(), text.mid(1));
        QTest::keyClick(grid.GetEditWnd(), Qt::Key_Return);
        EXPECT_EQ(COleDateTime(2026, 12, 1, 0, 0, 0), grid.GetTime(1, 0));
        // Puts the old date back, so the second spelling cannot pass on the result of the first.
        grid.SetTime(1, 0, COleDateTime(2023, 1, 1, 0, 0, 0));
    }
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(u'\n').toStdString();
}

// The trigger refuses inserts but lets deletes through, so WriteData fails when the old rows are
// already deleted. Only a rollback can bring them back.
TEST_F(CustomFieldPeriodGridTest, AFailedRewriteLosesNothing)
{
    CCustomFieldPeriodGrid grid(kPeriodUnit, &session);
    show(grid);
    grid.EditCell(1, 2, 'z');
    QTest::keyClick(grid.GetEditWnd(), Qt::Key_Return);
    db().exec(QStringLiteral("CREATE TRIGGER period_refuse BEFORE INSERT ON custom_unit FOR EACH ROW "
                             "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'"));
    EXPECT_FALSE(grid.WriteData(kPeriodUnit));
    EXPECT_EQ(problemReports().size(), 1);
    // The delete was undone with the failed rewrite.
    const std::vector<QStringList> before = storedRows(kPeriodUnit);
    // Both periods are back, with the note as it was before the edit.
    ASSERT_EQ(before.size(), 2u);
    EXPECT_EQ(before[0][2], QStringLiteral("first"));
    // The grid still holds the edit: the next save writes it.
    db().exec(QStringLiteral("DROP TRIGGER period_refuse"));
    ASSERT_TRUE(grid.WriteData(kPeriodUnit));
    const std::vector<QStringList> after = storedRows(kPeriodUnit);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0][2], QStringLiteral("z"));
}

TEST_F(CustomFieldPeriodGridTest, WithoutRowsWriteDataOnlyDeletes)
{
    // Never shown, so nothing loaded.
    CCustomFieldPeriodGrid grid(kPeriodUnit, &session);
    // SetData changes the unit but loads nothing by itself.
    grid.SetData(&session, 4);
    EXPECT_TRUE(grid.Rows().empty());
    // A save replaces the stored periods with those held. With none held, what remains of it is
    // the delete, and the filter on the unit keeps unit 3's rows.
    ASSERT_TRUE(grid.WriteData(4));
    EXPECT_TRUE(storedRows(4).empty());
    EXPECT_EQ(storedRows(kPeriodUnit).size(), 2u);
}

// For a grid already on screen, SetData names the new unit and SetInfo then fills the rows, so the
// two calls belong together in this order.
TEST_F(CustomFieldPeriodGridTest, SetDataShowsAnotherUnit)
{
    CCustomFieldPeriodGrid grid(kPeriodUnit, &session);
    show(grid);
    grid.SetData(&session, 4);
    grid.SetInfo();
    // The heading, unit 4's single period and the placeholder; nothing of unit 3 is left.
    ASSERT_EQ(grid.GetRowCount(), 3);
    EXPECT_EQ(grid.GetItemText(1, 2), QStringLiteral("other unit"));
    EXPECT_EQ(grid.GetItemText(2, 0), CAddBottomGrid::PlaceholderText());
}

// With HT_SCREENSHOTS set to a folder, a period grid (an add-row grid) is saved there to look at.
TEST_F(CustomFieldPeriodGridTest, Screenshot)
{
    const QString folder = qEnvironmentVariable("HT_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "HT_SCREENSHOTS is not set";
    // Saving an image does not create folders, so the path is made first.
    QDir().mkpath(folder);
    CCustomFieldPeriodGrid grid(kPeriodUnit, &session);
    show(grid);
    grid.SetFocusCell(1, 2);
    // Keeps the timer from opening an editor over the focused cell in the picture.
    grid.KillTimer(kEditTimerId);
    grid.Refresh();
    EXPECT_TRUE(grid.grab().save(QDir(folder).filePath(QStringLiteral("add_row_grid.png"))));
}

}  // namespace
