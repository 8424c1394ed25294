#include "controls/grids/appliance_grid.h"
#include "controls/tests/grid_text_fit.h"
#include "core/tests/plugins/ht_test_appliance_editor.h"
#include "core/tests/plugins/recorded_call.h"
#include "tests/support/admin_connection.h"
#include "tests/support/recording_stand_in.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/session_test.h"
#include "tests/support/test_modules.h"
#include "core/db/function_rights.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace gridkit;
using ht::test::SessionTest;

namespace {

class ApplianceGridTest : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        session.options[QStringLiteral("use_last_query")] = QStringLiteral("0");
        recordProblemReports();
        // The suite's tests share its database: each starts from the same rows.
        db().execAll({
            QStringLiteral("DROP TRIGGER IF EXISTS appliance_refuse"),
            QStringLiteral("DELETE FROM buildings"),
            QStringLiteral("DELETE FROM apts"),
            QStringLiteral("DELETE FROM appliances"),
            QStringLiteral("DELETE FROM appliance_unit"),
            QStringLiteral("INSERT INTO buildings (ID, Name) VALUES (1, 'Main Street')"),
            QStringLiteral("INSERT INTO apts (ID, Name, BuildingID) VALUES (7, '101', 1), (8, '102', 1)"),
            QStringLiteral("INSERT INTO appliances (id, name, date_bought) VALUES (1, 'Stove', '2020-01-10'), "
                           "(2, 'Fridge', '2021-05-03'), (3, 'Washer', '2022-07-04'), (4, 'Dryer', '2022-07-04')"),
            QStringLiteral("INSERT INTO appliance_unit (appliance_id, building_id, unit_id, date_start) VALUES "
                           "(1, 1, 7, '2020-01-10'), (2, 1, 7, '2021-05-03'), (3, 1, 7, '2022-07-04'), "
                           "(4, 1, 8, '2022-07-04')"),
        });
        ASSERT_TRUE(m_editor);
        calls = &m_editor.calls();
        answers = m_editor.get(ht::test::kHtTestApplianceEditorAnswers)();
        calls->clear();
        answers->clear();
    }

    // Shows and activates the grid before filling it, so that simulated mouse clicks reach a real
    // window. After SetUp's rows the grid has 4 rows: the header and three appliances. If the
    // window never becomes active, the assertion leaves only this helper and the test goes on with
    // an unfilled grid.
    void load(CApplianceGrid& grid)
    {
        grid.resize(420, 240);
        grid.show();
        grid.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
        APPLIANCES filter;
        filter.SetDB(&session);
        filter.unitFilter = 7;
        grid.SetData(filter);
        grid.Flush();
    }

    // Finds the first data row whose first column shows the name, starting at 1 to skip the
    // header. A result of -1 means not shown, so a caller that goes on to click the row depends on
    // the name being there.
    static int rowOf(const CApplianceGrid& grid, const QString& name)
    {
        for (int row = 1; row < grid.GetRowCount(); ++row)
            if (grid.GetItemText(row, 0) == name)
                return row;
        return -1;
    }

    // Selects the row by clicking the middle of its first cell; DeleteSelected and
    // GetSelectedAppliance then work on that row.
    static void click(CApplianceGrid& grid, int row)
    {
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(row, 0).center());
    }

    // Opens the editor on the row and returns after it has closed, so the grid can be checked
    // straight away.
    static void doubleClick(CApplianceGrid& grid, int row)
    {
        // A click, then the double click.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(row, 0).center());
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(row, 0).center());
    }

    // The stove of unit 7 as SetUp made it, whatever a case before did to it.
    void restoreStove()
    {
        // REPLACE brings the row back whether it was renamed or deleted. The placement is inserted
        // only if none is left, so calling this twice does not give the stove a second one.
        db().execAll(
            {QStringLiteral("REPLACE INTO appliances (id, name, date_bought) VALUES (1, 'Stove', '2020-01-10')"),
             QStringLiteral("INSERT INTO appliance_unit (appliance_id, building_id, unit_id, date_start) SELECT "
                            "1, 1, 7, '2020-01-10' FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM appliance_unit "
                            "WHERE appliance_id=1)")});
    }

    // Counts matching rows in the table, not in the grid. The text is pasted into the SQL as it
    // is, so it must be a complete condition such as "id=1".
    int stored(const QString& where)
    {
        return db().value(QStringLiteral("SELECT COUNT(*) FROM appliances WHERE ") + where).toInt();
    }

    // Lists the appliances the grid hands out, not its cell texts, and sorts them so that a
    // comparison does not depend on row order.
    QStringList names(const CApplianceGrid& grid)
    {
        std::vector<APPLIANCES> all;
        grid.GetAllAppliances(all);
        QStringList list;
        for (APPLIANCES& a : all)
            list << a.GetName();
        list.sort();
        return list;
    }

public:
    // The cases' steps reach them too.
    ht::test::ScriptedPrompts prompts;
    std::vector<RecordedCall>* calls = nullptr;
    std::deque<QString>* answers = nullptr;

private:
    const ht::test::RecordingStandIn m_editor{QStringLiteral("Appliances"), QStringLiteral("ht_test_appliance_editor")};
};

TEST_F(ApplianceGridTest, ShowsTheUnitsAppliances)
{
    CApplianceGrid grid(&session);
    load(grid);
    ASSERT_EQ(grid.GetRowCount(), 4);
    EXPECT_EQ(grid.GetItemText(0, 0), QStringLiteral("Appliance"));
    EXPECT_EQ(grid.GetItemText(0, 1), QStringLiteral("Bought"));
    EXPECT_EQ(grid.GetItemText(0, 2), QStringLiteral("Location"));
    const int stove = rowOf(grid, QStringLiteral("Stove"));
    ASSERT_GT(stove, 0);
    EXPECT_EQ(grid.GetItemText(stove, 2), QStringLiteral("101-Main Street"));
    EXPECT_FALSE(grid.GetItemText(stove, 1).isEmpty());
    // The dryer is in unit 8, so the filter has to leave it out.
    EXPECT_EQ(rowOf(grid, QStringLiteral("Dryer")), -1);
    // Cells are not edited in place; a change goes through the editor that a double click opens.
    EXPECT_FALSE(grid.IsCellEditable(stove, 0));
}

TEST_F(ApplianceGridTest, DeletingTheFirstOfThree)
{
    // SetUp runs once for both passes, and the first one really deletes the stove, hence the
    // restore and the clearing at the top of the loop.
    for (const bool immediately : {true, false}) {
        SCOPED_TRACE(immediately ? "written at once" : "written on save");
        restoreStove();
        prompts.clear();
        calls->clear();
        CApplianceGrid grid(&session);
        grid.m_bWriteImmediately = immediately;
        load(grid);
        click(grid, rowOf(grid, QStringLiteral("Stove")));
        prompts.answerNext(ht::IDYES);
        grid.DeleteSelected();
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("Are you sure you would like to delete the selected item?"));
        EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("Are you sure?"));
        EXPECT_EQ(prompts.shown()[0].buttons, ht::PromptButtons::YesNo);
        EXPECT_EQ(prompts.shown()[0].icon, ht::PromptIcon::Question);
        EXPECT_EQ(grid.GetRowCount(), 3);
        EXPECT_EQ(rowOf(grid, QStringLiteral("Stove")), -1);
        EXPECT_EQ(names(grid), (QStringList{"Fridge", "Washer"}));
        // Written at once, the row is already gone here; otherwise it stays in the table until
        // WriteData, and m_bModified tells the host that a save is due.
        EXPECT_EQ(stored(QStringLiteral("id=1")), immediately ? 0 : 1);
        EXPECT_EQ(grid.m_bModified, !immediately);
        if (!immediately) {
            EXPECT_TRUE(grid.WriteData());
            EXPECT_EQ(stored(QStringLiteral("id=1")), 0);
            // The host that saved clears it.
            EXPECT_TRUE(grid.m_bModified);
        }
        // Once the delete is written, the grid lets go of the deleted appliance as well: three
        // were loaded, two remain.
        EXPECT_EQ(grid.HeldCount(), 2);
        // The other rows still open their own appliances (the editor cancels).
        for (const auto& [name, id] : {std::pair{"Fridge", 2}, std::pair{"Washer", 3}}) {
            calls->clear();
            doubleClick(grid, rowOf(grid, QString::fromLatin1(name)));
            ASSERT_EQ(calls->size(), 1u) << name;
            // Removing the first row moves the others up. If a row kept a stale link to its
            // appliance, Fridge would open with an id other than 2.
            EXPECT_EQ(calls->front().recordId, id) << name;
            EXPECT_EQ(calls->front().texts, QStringList{QString::fromLatin1(name)}) << name;
        }
        EXPECT_EQ(stored(QStringLiteral("id IN (2, 3)")), 2);
    }
}

TEST_F(ApplianceGridTest, NothingSelectedOrNoAnswerDeletesNothing)
{
    CApplianceGrid grid(&session);
    grid.m_bWriteImmediately = true;
    load(grid);
    // Without a selection the call ends before it asks anything, so no prompt may appear.
    grid.DeleteSelected();
    EXPECT_TRUE(prompts.shown().empty());
    click(grid, rowOf(grid, QStringLiteral("Fridge")));
    prompts.answerNext(ht::IDNO);
    grid.DeleteSelected();
    EXPECT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(grid.GetRowCount(), 4);
    EXPECT_EQ(stored(QStringLiteral("id=2")), 1);
    EXPECT_FALSE(grid.m_bModified);
}

TEST_F(ApplianceGridTest, ANewApplianceDeletedBeforeTheSaveIsDropped)
{
    CApplianceGrid grid(&session);
    load(grid);
    answers->push_back(QStringLiteral("Heater"));
    grid.AddNew();
    ASSERT_EQ(calls->size(), 1u);
    // An id of zero or less marks an appliance that has no row in the table yet.
    EXPECT_LE(calls->front().recordId, 0);
    const int heater = rowOf(grid, QStringLiteral("Heater"));
    ASSERT_GT(heater, 0);
    EXPECT_TRUE(grid.m_bModified);
    click(grid, heater);
    EXPECT_EQ(grid.GetSelectedAppliance().GetName(), QStringLiteral("Heater"));
    prompts.answerNext(ht::IDYES);
    grid.DeleteSelected();
    // The heater never had a row, so the save has neither an insert nor a delete to do for it. It
    // still succeeds, and the grid is back to the three loaded appliances.
    EXPECT_TRUE(grid.WriteData());
    EXPECT_EQ(stored(QStringLiteral("name='Heater'")), 0);
    EXPECT_EQ(grid.HeldCount(), 3);
    EXPECT_TRUE(problemReports().isEmpty());
}

TEST_F(ApplianceGridTest, AddingAndEditing)
{
    CApplianceGrid grid(&session);
    grid.m_bWriteImmediately = true;
    load(grid);
    // Cancelled: nothing changes.
    grid.AddNew();
    EXPECT_EQ(grid.GetRowCount(), 4);
    // Saved with a new placement: both are written at once.
    answers->push_back(QStringLiteral("Heater+placement"));
    grid.AddNew();
    EXPECT_EQ(grid.GetRowCount(), 5);
    const QString id = db().value(QStringLiteral("SELECT id FROM appliances WHERE name='Heater'"));
    // A null value means that no row matched, so the heater was not written.
    ASSERT_FALSE(id.isNull());
    EXPECT_EQ(db().value(QStringLiteral("SELECT unit_id FROM appliance_unit WHERE appliance_id=") + id),
              QStringLiteral("9"));
    EXPECT_FALSE(grid.m_bModified);
    // An edit replaces the appliance and its row.
    answers->push_back(QStringLiteral("Oven"));
    doubleClick(grid, rowOf(grid, QStringLiteral("Stove")));
    EXPECT_GT(rowOf(grid, QStringLiteral("Oven")), 0);
    // The id stays 1: the edit updates the stored row instead of adding another.
    EXPECT_EQ(db().value(QStringLiteral("SELECT name FROM appliances WHERE id=1")), QStringLiteral("Oven"));
    // A second save writes the placement once only.
    EXPECT_TRUE(grid.WriteData());
    EXPECT_EQ(db().value(QStringLiteral("SELECT COUNT(*) FROM appliance_unit WHERE appliance_id=") + id),
              QStringLiteral("1"));
}

// A rebuild fits the columns to every name, those added and edited since the load too.
TEST_F(ApplianceGridTest, ARebuildFitsTheColumnsToTheNames)
{
    CApplianceGrid grid(&session);
    grid.m_bWriteImmediately = true;
    load(grid);
    const QString added = QStringLiteral("Refrigerator with ice maker and water dispenser");
    const QString edited = QStringLiteral("Stove with a convection oven and a warming drawer");
    answers->push_back(added);
    grid.AddNew();
    ASSERT_GT(rowOf(grid, added), 0);
    answers->push_back(edited);
    doubleClick(grid, rowOf(grid, QStringLiteral("Stove")));
    ASSERT_GT(rowOf(grid, edited), 0);
    // Rebuilds the grid from the appliances it holds, which by now include the long names.
    grid.SetGrid();
    grid.Flush();
    // cutTexts lists the texts that do not fit their cells, so an empty list is a pass, and a
    // failure prints the offending texts.
    EXPECT_EQ(QStringList(), gridtest::cutTexts(grid));
    restoreStove();
}

// Makes a change without writing it, lets a trigger refuse the save, then removes the trigger and
// saves again without any new user action. The second save can only succeed if the grid kept the
// change after the first one failed.
TEST_F(ApplianceGridTest, AFailedWriteKeepsWhatFailedForTheNextSave)
{
    struct Case {
        const char* what;
        const char* trigger;
        // A plain function pointer, so the lambdas cannot capture anything; the fixture comes in
        // as an argument to give them its answers and prompts.
        void (*change)(ApplianceGridTest&, CApplianceGrid&);
        const char* kept;   // holds for one row until the save succeeds
        const char* saved;  // how many rows hold this after the save
        int savedCount;
    };
    const Case cases[] = {
        {"an edit", "BEFORE UPDATE",
         [](ApplianceGridTest& t, CApplianceGrid& grid) {
             t.answers->push_back(QStringLiteral("Oven"));
             doubleClick(grid, rowOf(grid, QStringLiteral("Stove")));
         },
         "id=1 AND name='Stove'", "id=1 AND name='Oven'", 1},
        {"a delete", "BEFORE DELETE",
         [](ApplianceGridTest& t, CApplianceGrid& grid) {
             click(grid, rowOf(grid, QStringLiteral("Stove")));
             t.prompts.answerNext(ht::IDYES);
             grid.DeleteSelected();
         },
         "id=1", "id=1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restoreStove();
        CApplianceGrid grid(&session);
        load(grid);
        c.change(*this, grid);
        EXPECT_TRUE(grid.m_bModified);
        // SIGNAL raises an SQL error, so each UPDATE or DELETE on the table fails while the
        // trigger exists. It is created after the change, which is still only in the grid.
        db().exec(QStringLiteral("CREATE TRIGGER appliance_refuse %1 ON appliances FOR EACH ROW "
                                 "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'")
                      .arg(QString::fromLatin1(c.trigger)));
        EXPECT_FALSE(grid.WriteData());
        EXPECT_EQ(problemReports().size(), 1);
        EXPECT_EQ(stored(QString::fromLatin1(c.kept)), 1);
        EXPECT_TRUE(grid.m_bModified);
        // In the delete case the row is no longer shown, but the appliance stays held until its
        // delete is written, so the count is 3 in both cases.
        EXPECT_EQ(grid.HeldCount(), 3);
        db().exec(QStringLiteral("DROP TRIGGER appliance_refuse"));
        EXPECT_TRUE(grid.WriteData());
        // After the second save one row is named Oven in the edit case, and no row with id 1 is
        // left in the delete case.
        EXPECT_EQ(stored(QString::fromLatin1(c.saved)), c.savedCount);
        // The host that saved clears it.
        EXPECT_TRUE(grid.m_bModified);
    }
}

TEST_F(ApplianceGridTest, ANewApplianceAndItsPlacementStandOrFallTogether)
{
    CApplianceGrid grid(&session);
    load(grid);
    answers->push_back(QStringLiteral("Heater+placement"));
    grid.AddNew();
    // Only the placement's insert is refused, not the appliance's own. Finding no Heater
    // afterwards therefore shows that the appliance was undone along with its placement.
    db().exec(QStringLiteral("CREATE TRIGGER appliance_refuse BEFORE INSERT ON appliance_unit FOR EACH ROW "
                             "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'"));
    EXPECT_FALSE(grid.WriteData());
    EXPECT_EQ(stored(QStringLiteral("name='Heater'")), 0);
    EXPECT_TRUE(grid.m_bModified);
    // The appliance is new again, its placement too: the next save writes both.
    const int heater = rowOf(grid, QStringLiteral("Heater"));
    ASSERT_GT(heater, 0);
    const APPLIANCES* held = grid.ApplianceOfRow(heater);
    ASSERT_NE(held, nullptr);
    // An id handed out during the failed save must not stay behind: with a positive id the heater
    // would pass for a stored appliance although its row is gone.
    EXPECT_LE(held->GetID(), 0);
    EXPECT_TRUE(held->flag2);
    ASSERT_EQ(held->placements.size(), 1u);
    EXPECT_LE(held->placements[0].GetID(), 0);
    EXPECT_TRUE(held->placements[0].flag2);
    db().exec(QStringLiteral("DROP TRIGGER appliance_refuse"));
    EXPECT_TRUE(grid.WriteData());
    const QString id = db().value(QStringLiteral("SELECT id FROM appliances WHERE name='Heater'"));
    ASSERT_FALSE(id.isNull());
    // Exactly one placement proves that the failed attempt left nothing behind and that the retry
    // wrote it once.
    EXPECT_EQ(db().value(QStringLiteral("SELECT COUNT(*) FROM appliance_unit WHERE appliance_id=") + id),
              QStringLiteral("1"));
    EXPECT_EQ(stored(QStringLiteral("name='Heater'")), 1);
}

// The appliances module's own editor, loaded by name as the program loads it.
TEST_F(ApplianceGridTest, OneEditWithTheRealEditor)
{
    session.rights[size_t(ht::Right::Appliances)] = 1;
    ht::test::setModuleStandIn(QStringLiteral("Appliances"), QString());
    CApplianceGrid grid(&session);
    load(grid);
    QString title;
    // The double click does not return while the modal editor is open. The timer fires inside the
    // editor's event loop and works the dialog from there.
    QTimer script;
    script.setInterval(5);
    QObject::connect(&script, &QTimer::timeout, [&] {
        QWidget* editor = QApplication::activeModalWidget();
        // The editor's type is not included here, so it is recognised by its class name. Until it
        // is the active modal window, each tick returns and the next one looks again.
        if (!editor || qstrcmp(editor->metaObject()->className(), "CApplianceDetailsDlg") != 0)
            return;
        // Stopped before the dialog is touched, so that no later tick can fill it in and press the
        // button again.
        script.stop();
        title = editor->windowTitle();
        editor->findChild<QComboBox*>(QStringLiteral("type"))->setCurrentText(QStringLiteral("Oven"));
        for (QPushButton* button : editor->findChildren<QPushButton*>())
            if (button->text() == QLatin1String("&Save"))
                button->click();
    });
    // Has to run before the double click; started afterwards, it would never get to close the
    // dialog.
    script.start();
    doubleClick(grid, rowOf(grid, QStringLiteral("Stove")));
    ht::test::setModuleStandIn(QStringLiteral("Appliances"), QStringLiteral("ht_test_appliance_editor"));
    EXPECT_EQ(title, QStringLiteral("Inventory Item"));
    EXPECT_TRUE(calls->empty());
    EXPECT_GT(rowOf(grid, QStringLiteral("Oven")), 0);
    // This grid does not write at once, so the new name is only held until WriteData.
    EXPECT_TRUE(grid.m_bModified);
    EXPECT_TRUE(grid.WriteData());
    EXPECT_EQ(db().value(QStringLiteral("SELECT name FROM appliances WHERE id=1")), QStringLiteral("Oven"));
    restoreStove();
}

}  // namespace
