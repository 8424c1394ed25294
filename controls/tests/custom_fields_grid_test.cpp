/*
 * Runs a custom fields grid against a real test database, from loading a record's fields through
 * editing them with keys and clicks to writing them back. The fixture seeds one label row per
 * field type and the values of record 5. A test shows a grid, calls SetData() to fill it, and
 * finds rows by label. Edits are first checked in the grid's own data, since they reach the
 * database only through WriteData(), and then by reading the table. Failures are provoked with a
 * broken choice query or a trigger that refuses inserts, and show up as counted problem reports.
 */
#include "controls/gridkit/grid_cell_check.h"
#include "controls/gridkit/grid_cell_combo.h"
#include "controls/gridkit/grid_cell_date_time.h"
#include "controls/gridkit/grid_cell_parsed_edit.h"
#include "controls/grids/custom_fields_grid.h"
#include "controls/parsed_edit.h"
#include "tests/support/admin_connection.h"
#include "tests/support/locale_scope.h"
#include "tests/support/session_test.h"

#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <iterator>

using namespace gridkit;
using ht::test::SessionTest;

namespace {

// The seed SQL and stored() spell out 77 and 5 as literals, so a change to either constant has to
// be made there too.
constexpr int kFieldsRecordType = 77;
constexpr int kFieldsRecord = 5;

// In the seeded tables labels.recordid is the field number. In custom_fields the field number is
// recordid and the owning record is recordid2, so (77, 1, 6, 'red') is field 1 of record 6. Field
// 11 has a label but no value, and fields 12 and 13 lack a label or a type. The trigger is dropped
// before the inserts because a test may leave it behind, and it would refuse the seed rows.
class CustomFieldsGridTest : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        session.options[QStringLiteral("use_last_query")] = QStringLiteral("0");
        // Collecting begins before any grid loads, so a test can expect an exact number of
        // reports.
        recordProblemReports();
        // The suite's tests share its database: each starts from the same rows.
        db().execAll({
            QStringLiteral("DROP TRIGGER IF EXISTS fields_refuse"),
            QStringLiteral("DELETE FROM labels WHERE recordtype=77"),
            QStringLiteral("DELETE FROM custom_fields WHERE recordtype=77"),
            QStringLiteral(
                "INSERT INTO labels (recordtype, recordid, label, field_type, extra_data) VALUES "
                "(77, 1, 'Colour', 1, ''), (77, 2, 'Rooms', 2, ''), (77, 3, 'Deposit', 3, ''), "
                "(77, 4, 'Painted', 4, ''), (77, 5, 'Pets', 5, ''), (77, 6, 'Postal', 6, ''), "
                "(77, 7, 'Phone', 7, ''), (77, 8, 'Parking', 8, '1:Yes;2:No'), (77, 9, 'Notes', 9, '3'), "
                "(77, 10, 'Field', 10, 'SELECT label AS name FROM labels WHERE recordtype=77 AND recordid<3 "
                "ORDER BY recordid'), (77, 11, 'Other', 12, ''), (77, 12, '', 1, ''), (77, 13, 'Off', 0, '')"),
            QStringLiteral("INSERT INTO custom_fields (recordtype, recordid, recordid2, value) VALUES "
                           "(77, 1, 5, 'blue'), (77, 2, 5, '123'), (77, 3, 5, '45.50'), (77, 4, 5, '2024-03-15'), "
                           "(77, 5, 5, '1'), (77, 6, 5, 'K1A0B1'), (77, 7, 5, '6135550100'), (77, 8, 5, 'No'), "
                           "(77, 9, 5, 'long'), (77, 10, 5, 'Rooms'), (77, 1, 6, 'red')"),
        });
    }

    // ASSERT_TRUE needs a function returning void, and its failure leaves only this helper: the
    // calling test carries on.
    void show(CCustomFieldsGrid& grid)
    {
        grid.resize(420, 460);
        grid.show();
        grid.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
        grid.Flush();
    }

    // The row of a field by its label.
    static int rowOf(const CCustomFieldsGrid& grid, const QString& label)
    {
        // Row 0 holds the column headings, so the search starts at 1 and a result of -1 can't be
        // confused with a field.
        for (int row = 1; row < grid.GetRowCount(); ++row)
            if (grid.GetItemText(row, 0) == label)
                return row;
        return -1;
    }

    static QString valueOf(const CCustomFieldsGrid& grid, int fieldNumber)
    {
        for (const CUSTOM_DATA& field : grid.GetData())
            if (field.fieldNumber == fieldNumber)
                return field.value;
        return QStringLiteral("<none>");
    }

    QString stored(int fieldNumber)
    {
        return db().value(QStringLiteral("SELECT value FROM custom_fields WHERE recordtype=77 AND recordid2=5 AND "
                                         "recordid=%1")
                              .arg(fieldNumber));
    }
};

TEST_F(CustomFieldsGridTest, EachFieldTypeGetsItsCell)
{
    // A null cell stands for the plain cell class. The type picks how the value is checked: dates
    // and check boxes are compared through GetTime() and GetCheck(), so their text is left empty
    // here. The choices show what becomes of the extra data: "1:Yes;2:No" offers Yes and No
    // without the numbers, and the query with recordid<3 offers Colour and Rooms.
    struct Case {
        const char* label;
        int type;
        const CGridCellBase* cell;
        unsigned long flags;
        QString text;
        QStringList choices;
    };
    const Case cases[] = {
        {"Colour", 1, CGridCell::Class(), 0, "blue", {}},
        {"Rooms", 2, CGridCellParsedEdit::Class(), CParsedEdit::NineChars, "123", {}},
        {"Deposit", 3, CGridCellParsedEdit::Class(), CParsedEdit::Amount, "45.50", {}},
        {"Painted", 4, CGridCellDateTime::Class(), CGridCellDateTime::DTS_SHOWNONE, "", {}},
        {"Pets", 5, CGridCellCheck::Class(), 0, "", {}},
        {"Postal", 6, CGridCellParsedEdit::Class(), CParsedEdit::PostalCode, "K1A0B1", {}},
        {"Phone", 7, CGridCellParsedEdit::Class(), CParsedEdit::Phone, "6135550100", {}},
        {"Parking", 8, CGridCellCombo::Class(), 0, "No", {"Yes", "No"}},
        {"Notes", 9, CGridCell::Class(), 0, "long", {}},
        {"Field", 10, CGridCellCombo::Class(), 0, "Rooms", {"Colour", "Rooms"}},
        {"Other", 12, nullptr, 0, "", {}},
    };
    CCustomFieldsGrid grid(kFieldsRecordType, &session);
    show(grid);
    grid.SetData(&session, kFieldsRecord);
    // No label or no type: not a field.
    ASSERT_EQ(grid.GetData().size(), std::size(cases));
    EXPECT_EQ(grid.GetItemText(0, 0), QStringLiteral("Name"));
    EXPECT_EQ(grid.GetItemText(0, 1), QStringLiteral("Value"));
    for (const Case& c : cases) {
        const int row = rowOf(grid, QString::fromLatin1(c.label));
        ASSERT_GT(row, 0) << c.label;
        const GridCell* cell = grid.GetCell(row, 1);
        // A cell with no type of its own counts as a plain CGridCell, so null is replaced on both
        // sides before comparing.
        EXPECT_EQ(cell->type ? cell->type : CGridCell::Class(), c.cell ? c.cell : CGridCell::Class()) << c.label;
        EXPECT_EQ(cell->flags(), c.flags) << c.label;
        // The seed numbers each field like its type, except Other, which is field 11 with type 12.
        EXPECT_EQ(grid.GetItemData(row, 0), c.type == 12 ? 11 : c.type) << c.label;  // the field number
        EXPECT_FALSE(grid.IsCellEditable(row, 0)) << c.label;
        if (c.type == 4) {
            EXPECT_EQ(grid.GetTime(row, 1), COleDateTime(2024, 3, 15, 0, 0, 0)) << c.label;
        } else if (c.type == 5) {
            EXPECT_TRUE(grid.GetCheck(row, 1)) << c.label;
        } else {
            EXPECT_EQ(grid.GetItemText(row, 1), c.text) << c.label;
        }
        const GridOptions* options = grid.GetOptions(row, 1);
        // A cell without options passes as one with no choices.
        EXPECT_EQ(options ? options->choices : QStringList(), c.choices) << c.label;
    }
}

TEST_F(CustomFieldsGridTest, TallTextRowsFollowTheExtraData)
{
    struct Case {
        const char* extra;
        int lines;
    };
    const Case cases[] = {{"3", 3}, {"0", 1}, {"", 1}, {"000", 1}, {"2", 2}};
    for (const Case& c : cases) {
        // The label is changed before the grid is built, so each case loads its own extra data.
        db().exec(QStringLiteral("UPDATE labels SET extra_data='%1' WHERE recordtype=77 AND recordid=9").arg(c.extra));
        CCustomFieldsGrid grid(kFieldsRecordType, &session);
        show(grid);
        grid.SetData(&session, kFieldsRecord);
        const int one = grid.GetRowHeight(rowOf(grid, QStringLiteral("Colour")));
        EXPECT_EQ(one, grid.GetDefaultRowHeight() + 3) << c.extra;
        // Heights are compared as multiples of a one-line row. Were the default height 20, one
        // line would be 23 and "3" would give 69; "0", "000" and an empty text stay at 23.
        EXPECT_EQ(grid.GetRowHeight(rowOf(grid, QStringLiteral("Notes"))), one * c.lines) << c.extra;
    }
}

TEST_F(CustomFieldsGridTest, AFailingChoiceQueryOffersNothing)
{
    db().exec(QStringLiteral("UPDATE labels SET extra_data='SELECT name FROM no_such_table' WHERE recordtype=77 AND "
                             "recordid=10"));
    CCustomFieldsGrid grid(kFieldsRecordType, &session);
    show(grid);
    grid.SetData(&session, kFieldsRecord);
    const GridOptions* options = grid.GetOptions(rowOf(grid, QStringLiteral("Field")), 1);
    // The cell still has its options when the query fails; only the list in them is empty. The
    // failure is told once.
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(options->choices.isEmpty());
    EXPECT_EQ(problemReports().size(), 1);
}

TEST_F(CustomFieldsGridTest, EditsWithKeysAndClicksReachTheDatabase)
{
    CCustomFieldsGrid grid(kFieldsRecordType, &session);
    show(grid);
    grid.SetData(&session, kFieldsRecord);

    // Unticking the box stores "0".
    const int pets = rowOf(grid, QStringLiteral("Pets"));
    // The click has to land on the box itself, so its rectangle is worked out from the cell's.
    const QRect box = CGridCellCheck::CheckRect(grid.CellRect(pets, 1));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, box.center());
    EXPECT_FALSE(grid.GetCheck(pets, 1));
    EXPECT_EQ(valueOf(grid, 5), QStringLiteral("0"));

    // Typed text.
    grid.SetFocusCell(rowOf(grid, QStringLiteral("Colour")), 1);
    grid.KillTimer(kEditTimerId);
    // The first letter goes to the grid, opens the editor and is kept as its first character. The
    // rest must go to the editor: "g" and "reen" replace "blue" with "green".
    QTest::keyClicks(grid.viewport(), QStringLiteral("g"));
    ASSERT_TRUE(grid.IsEditing());
    QTest::keyClicks(grid.GetEditWnd(), QStringLiteral("reen"));
    QTest::keyClick(grid.GetEditWnd(), Qt::Key_Return);
    EXPECT_EQ(valueOf(grid, 1), QStringLiteral("green"));

    // An amount typed into its typed cell, padded when the edit ends.
    grid.EditCell(rowOf(grid, QStringLiteral("Deposit")), 1, '1');
    ASSERT_TRUE(grid.IsEditing());
    QTest::keyClicks(grid.GetEditWnd(), QStringLiteral("2"));
    QTest::keyClick(grid.GetEditWnd(), Qt::Key_Return);
    EXPECT_EQ(valueOf(grid, 3), QStringLiteral("12.00"));

    // The date emptied with Delete: no date.
    grid.EditCell(rowOf(grid, QStringLiteral("Painted")), 1, VK_RETURN);
    ASSERT_TRUE(grid.IsEditing());
    QTest::keyClick(grid.GetEditWnd(), Qt::Key_Delete);
    QTest::keyClick(grid.GetEditWnd(), Qt::Key_Return);
    // QString treats null and empty as equal, so either passes.
    EXPECT_EQ(valueOf(grid, 4), QString());

    // A choice picked from the list with the keys.
    grid.EditCell(rowOf(grid, QStringLiteral("Parking")), 1, VK_RETURN);
    auto* list = qobject_cast<CInPlaceList*>(grid.GetEditWnd());
    ASSERT_NE(list, nullptr);
    // The list opens on the current choice, No, which is second; one step up reaches Yes.
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(valueOf(grid, 8), QStringLiteral("Yes"));

    ASSERT_TRUE(grid.WriteData(kFieldsRecord));
    EXPECT_EQ(stored(1), QStringLiteral("green"));
    EXPECT_EQ(stored(3), QStringLiteral("12.00"));
    EXPECT_EQ(stored(4), QString(""));
    EXPECT_EQ(stored(5), QStringLiteral("0"));
    EXPECT_EQ(stored(8), QStringLiteral("Yes"));
    EXPECT_EQ(stored(11), QString(""));  // the field without a value got one
    // Another record's values are left alone.
    EXPECT_EQ(db().value(QStringLiteral("SELECT value FROM custom_fields WHERE recordtype=77 AND recordid2=6")),
              QStringLiteral("red"));
}

TEST_F(CustomFieldsGridTest, ADateTakenFromTheEditorIsWrittenAsTheDatabaseWritesDates)
{
    // Set before the editor opens, because the order of the date's parts follows the locale. In
    // en_US the month comes first, so one Up turns March 15 into April 15, and the value is still
    // written year first as 2024-04-15.
    ht::test::UserLocale locale(QStringLiteral("en_US"));
    CCustomFieldsGrid grid(kFieldsRecordType, &session);
    show(grid);
    grid.SetData(&session, kFieldsRecord);
    grid.EditCell(rowOf(grid, QStringLiteral("Painted")), 1, VK_RETURN);
    ASSERT_TRUE(grid.IsEditing());
    QTest::keyClick(grid.GetEditWnd(), Qt::Key_Up);  // the month
    QTest::keyClick(grid.GetEditWnd(), Qt::Key_Return);
    EXPECT_EQ(valueOf(grid, 4), QStringLiteral("2024-04-15"));
}

TEST_F(CustomFieldsGridTest, WriteDataWithoutFieldsRunsNothing)
{
    // Record type 78 has no labels in the seed, so only the heading row remains.
    CCustomFieldsGrid grid(kFieldsRecordType + 1, &session);
    show(grid);
    grid.SetData(&session, kFieldsRecord);
    EXPECT_TRUE(grid.GetData().empty());
    EXPECT_EQ(grid.GetRowCount(), 1);
    // With each insert refused, a true result and no report show that WriteData() tried none. The
    // trigger outlives this test and is dropped by the next SetUp().
    db().exec(QStringLiteral("CREATE TRIGGER fields_refuse BEFORE INSERT ON custom_fields FOR EACH ROW "
                             "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'"));
    EXPECT_TRUE(grid.WriteData(kFieldsRecord));
    EXPECT_TRUE(problemReports().isEmpty());
}

TEST_F(CustomFieldsGridTest, AFailedWriteReturnsFalseAndKeepsTheValues)
{
    CCustomFieldsGrid grid(kFieldsRecordType, &session);
    show(grid);
    grid.SetData(&session, kFieldsRecord);
    grid.EditCell(rowOf(grid, QStringLiteral("Colour")), 1, 'x');
    QTest::keyClick(grid.GetEditWnd(), Qt::Key_Return);
    // Created after the seed rows are in and the edit is done, so that the refusal strikes the
    // write alone.
    db().exec(QStringLiteral("CREATE TRIGGER fields_refuse BEFORE INSERT ON custom_fields FOR EACH ROW "
                             "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'"));
    EXPECT_FALSE(grid.WriteData(kFieldsRecord));
    EXPECT_EQ(problemReports().size(), 1);
    // The failed write leaves the stored row as it was while the grid keeps the edit, so the same
    // WriteData() call succeeds once the trigger is gone, with nothing typed again.
    EXPECT_EQ(stored(1), QStringLiteral("blue"));
    EXPECT_EQ(valueOf(grid, 1), QStringLiteral("x"));
    db().exec(QStringLiteral("DROP TRIGGER fields_refuse"));
    EXPECT_TRUE(grid.WriteData(kFieldsRecord));
    EXPECT_EQ(stored(1), QStringLiteral("x"));
}

// With HT_SCREENSHOTS set to a folder, a grid with every field type is saved there to look at.
TEST_F(CustomFieldsGridTest, Screenshot)
{
    const QString folder = qEnvironmentVariable("HT_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "HT_SCREENSHOTS is not set";
    // Saving an image doesn't create folders, so the path is made first.
    QDir().mkpath(folder);
    CCustomFieldsGrid grid(kFieldsRecordType, &session);
    show(grid);
    grid.SetData(&session, kFieldsRecord);
    grid.Refresh();
    EXPECT_TRUE(grid.grab().save(QDir(folder).filePath(QStringLiteral("custom_fields_grid.png"))));
}

}  // namespace
