// The appliance editor and its placement history: moving, storing and
// discarding an appliance changes the record in memory, and the grid that
// owns it writes the appliance first, then its changed placements.

#include "controls/db_list.h"
#include "controls/grids/appliance_grid.h"
#include "core/property/appliance_unit.h"
#include "modules/Appliances/appliance_date_grid.h"
#include "modules/Appliances/appliance_details_dlg.h"
#include "modules/Appliances/appliance_unit_dlg.h"
#include "modules/Appliances/tests/appliances_fixture.h"
#include "tests/support/screenshot.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using ht::test::AppliancesTest;

// What the user does in the location dialog.
struct Move {
    QString property;  // empty: left as it opened
    QString unit;      // a unit's name, "Storage" or "[None]"
    // Goes into the dialog's moved-out field, and becomes the end of the placement the appliance
    // leaves. An appliance that stands nowhere has none to close, so the date is then not shown.
    QDate out;
    // Start of the new placement. With discard set there is no new placement, and this date goes
    // unused.
    QDate in;
    bool discard = false;
};

// Fills the location dialog, whichever copy of the module made it, and
// presses OK; closes it when it does not offer what the move names.
void answerLocation(QWidget* dialog, const Move& move)
{
    // Returns false at the first thing it cannot find and does not assert, so that the code below
    // still gets to close the dialog. A modal dialog left open would keep the click that opened it
    // from returning.
    const auto give = [&] {
        auto* property = dialog->findChild<CDBList*>(QStringLiteral("property"));
        auto* unit = dialog->findChild<CDBList*>(QStringLiteral("unit"));
        if (!property || !unit)
            return false;
        if (!move.property.isEmpty()) {
            const int row = property->findText(move.property);
            if (row < 0)
                return false;
            // setCurrentIndex does not send activated, which Qt keeps for a choice made by the
            // user, so it is emitted by hand. The property comes before the unit because the
            // unit's name is looked up in the list as it stands after this choice: "201" is a unit
            // of Side Road, not of the Main Street the dialog may have opened on.
            property->setCurrentIndex(row);
            emit property->activated(row);
        }
        if (!move.unit.isEmpty()) {
            const int row = unit->findText(move.unit);
            if (row < 0)
                return false;
            unit->setCurrentIndex(row);
        }
        dialog->findChild<QDateEdit*>(QStringLiteral("movedOut"))->setDate(move.out);
        dialog->findChild<QDateEdit*>(QStringLiteral("movedIn"))->setDate(move.in);
        // Comes last because ticking the box greys out the property, the unit and the date in.
        // click() toggles, so this relies on the box being clear when the dialog opens.
        if (move.discard)
            dialog->findChild<QCheckBox*>(QStringLiteral("discarded"))->click();
        return true;
    };
    const bool given = give();
    // An expectation and not an assertion: the failure is noted, and the function goes on to press
    // Cancel.
    EXPECT_TRUE(given) << "the location dialog does not offer " << move.property.toStdString() << " / "
                       << move.unit.toStdString();
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == (given ? QLatin1String("&OK") : QLatin1String("&Cancel")))
            button->click();
}

// Drives the real editor and location dialog against the seeded database. A test usually reads a
// record with stored(), copies it into an editor, moves it, takes editor.record() after Save and
// passes that to write(), since the editor itself stores nothing.
class ApplianceEditorTest : public AppliancesTest {
protected:
    // Reads the appliance into a fresh record, so that what a test compares comes from the
    // database and not from a record it changed earlier. SetDB and the ID have to be set before
    // GetItem, which has nothing else to tell it what to load.
    APPLIANCES stored(int id)
    {
        APPLIANCES record;
        record.SetDB(&session);
        record.ID = id;
        CDBItem::GetItem(&record);
        return record;
    }

    // Opens the editor on `record` and moves the appliance, saying Yes when it
    // is asked to move the appliance out of where it stands; the grid's rows as texts.
    std::vector<QStringList> move(CApplianceDetailsDlg& editor, const Move& where)
    {
        editor.show();
        // Earlier prompts may still be in the list, so the check below compares with this count:
        // exactly one more question must have come up.
        const size_t before = prompts.shown().size();
        // The answer and the script for the location dialog must both be in place before the
        // click, because the question and the modal dialog run inside it.
        prompts.answerNext(ht::IDYES);
        const auto script = onNextModal("CApplianceUnitDlg", [&](QWidget* d) { answerLocation(d, where); });
        editor.changeLocationButton->click();
        EXPECT_EQ(before + 1, prompts.shown().size());
        return gridRows(*editor.dateGrid);
    }

    // Row 0 is the header, so the placements start at row 1. The three texts are the unit and
    // property, the date in and the date out; an empty date out means the appliance still stands
    // there.
    static std::vector<QStringList> gridRows(const CGridCtrl& grid)
    {
        std::vector<QStringList> texts;
        for (int row = 1; row < grid.GetRowCount(); ++row)
            texts.push_back({grid.GetItemText(row, 0), grid.GetItemText(row, 1), grid.GetItemText(row, 2)});
        return texts;
    }

    // Writes the record as the appliance list does.
    void write(APPLIANCES& record)
    {
        // Uses a grid of its own holding just this record, so nothing else is written. ASSERT_TRUE
        // leaves only this helper when the write fails; the calling test goes on and its own
        // checks then fail too.
        CApplianceGrid grid(&session);
        grid.Attach();
        grid.AddNewItem(record);
        ASSERT_TRUE(grid.WriteData());
    }
};

// Follows a new appliance from the empty editor to the database. On the way, two further editors
// work on copies of the saved but unwritten record and are cancelled, which must leave no trace in
// what is written at the end.
TEST_F(ApplianceEditorTest, ANewAppliancePlacedInAUnitIsWrittenWithItsPlacement)
{
    CApplianceDetailsDlg editor(&session);
    // An id of zero or less stands for an appliance the database does not hold yet.
    editor.record().ID = -1;
    editor.show();
    // One row is the header alone: there are no placements.
    EXPECT_EQ(1, editor.dateGrid->GetRowCount());
    EXPECT_EQ(QStringLiteral("Unit-Property"), editor.dateGrid->GetItemText(0, 0));
    EXPECT_EQ(QStringLiteral("Date In"), editor.dateGrid->GetItemText(0, 1));
    EXPECT_EQ(QStringLiteral("Date Out"), editor.dateGrid->GetItemText(0, 2));
    // A new appliance stands nowhere yet, and is asked about all the same.
    const auto shown =
        move(editor, {QStringLiteral("Main Street"), QStringLiteral("102"), QDate(2024, 3, 1), QDate(2024, 3, 2)});
    ASSERT_EQ(1u, shown.size());
    // The moved-out date of 1 March appears nowhere, as there was no earlier placement for it to
    // close.
    EXPECT_EQ((QStringList{"102-Main Street", "2024-03-02", ""}), shown[0]);
    ASSERT_EQ(1u, prompts.shown().size());
    EXPECT_EQ(QStringLiteral("Are you sure you would like to move this item out of its current property/unit?"),
              prompts.shown()[0].text);
    EXPECT_EQ(QStringLiteral("Question!"), prompts.shown()[0].caption);
    prompts.clear();
    editor.typeCombo->setCurrentText(QStringLiteral("Heater"));
    ht::test::saveScreenshot(&editor, QStringLiteral("appliance_editor"));
    editor.saveButton->click();
    EXPECT_EQ(ht::Dialog::IDOK, editor.result());
    APPLIANCES record = editor.record();
    // flag2 marks the record as changed, which is how its owner knows there is something to write.
    EXPECT_TRUE(record.flag2);
    EXPECT_EQ(QStringLiteral("102-Main Street"), record.location);
    // The editor's Save hands the record back; its owner writes it.
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM appliances WHERE name='Heater'")));
    // No: the item stays where it stands and nothing is offered.
    {
        CApplianceDetailsDlg again(&session);
        again.record().Copy(&record);
        again.show();
        prompts.answerNext(ht::IDNO);
        bool offered = false;
        const auto script = onNextModal("CApplianceUnitDlg", [&](QWidget* d) {
            offered = true;
            d->close();
        });
        again.changeLocationButton->click();
        EXPECT_FALSE(offered);
        // The one row is the placement from the first editor. It exists only in memory so far and
        // came along with Copy.
        EXPECT_EQ(1u, gridRows(*again.dateGrid).size());
        prompts.clear();
        again.cancelButton->click();
    }
    {
        CApplianceDetailsDlg again(&session);
        again.record().Copy(&record);
        EXPECT_EQ(2u,
                  move(again,
                       {QStringLiteral("Side Road"), QStringLiteral("201"), QDate(2024, 3, 5), QDate(2024, 3, 5)})
                      .size());
        ASSERT_EQ(1u, prompts.shown().size());
        EXPECT_EQ(QStringLiteral("Are you sure you would like to move this item out of its current property/unit?"),
                  prompts.shown()[0].text);
        EXPECT_EQ(QStringLiteral("Question!"), prompts.shown()[0].caption);
        // The second placement goes with this editor's copy. If it reached the record, the query
        // at the end would find two rows and not one.
        again.cancelButton->click();
    }
    write(record);
    // Looked up by name because the id is given by the database on insert.
    const QString id = value(QStringLiteral("SELECT id FROM appliances WHERE name='Heater'"));
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ((std::vector<QStringList>{{id, "1", "8", "2024-03-02", ""}}),
              rows(QStringLiteral("SELECT appliance_id, building_id, unit_id, date_start, IFNULL(date_end, '') "
                                  "FROM appliance_unit WHERE appliance_id=")
                   + id));
}

// Both dates are the ones entered in the dialog: the old placement ends on the moved-out date, 31
// May, and the new one starts on the moved-in date, 1 June. The grid lists the newest placement
// first.
TEST_F(ApplianceEditorTest, AMoveClosesTheCurrentPlacementTheDayBeforeTheNewOne)
{
    CApplianceDetailsDlg editor(&session);
    const APPLIANCES stove = stored(1);
    editor.record().Copy(&stove);
    const auto shown =
        move(editor, {QStringLiteral("Side Road"), QStringLiteral("201"), QDate(2024, 5, 31), QDate(2024, 6, 1)});
    EXPECT_EQ((std::vector<QStringList>{{"201-Side Road", "2024-06-01", ""},
                                        {"101-Main Street", "2020-01-10", "2024-05-31"}}),
              shown);
    editor.saveButton->click();
    APPLIANCES record = editor.record();
    write(record);
    // Units 9 and 7 are 201 and 101. The descending order matches the grid's, so the same two
    // placements can be compared in the same sequence.
    EXPECT_EQ((std::vector<QStringList>{{"9", "2024-06-01", ""}, {"7", "2020-01-10", "2024-05-31"}}),
              rows(QStringLiteral("SELECT unit_id, date_start, IFNULL(date_end, '') FROM appliance_unit WHERE "
                                  "appliance_id=1 ORDER BY date_start DESC")));
    // The location read back follows the open placement, not the one that was closed.
    EXPECT_EQ(QStringLiteral("201-Side Road"), stored(1).location);
}

// Runs each kind of destination through dialog, grid, record and database. Appliance 1 starts in
// unit 101 of Main Street and so ends with a closed placement as well; appliance 5 starts nowhere
// and ends with just the new one.
TEST_F(ApplianceEditorTest, WhereTheApplianceGoes)
{
    struct Case {
        const char* what;
        int appliance;
        Move move;
        std::vector<QStringList> shown;
        QString location;  // of the record, and as read back once written
        QString stored;    // the new placement's building and unit, or none
    };
    // The stored text is building, then unit. Storage at Side Road is "2,-1" and Side Road without
    // a unit is "2,0", so the two stay apart although neither names a real unit. A discarded
    // appliance has no open placement, hence the empty text.
    const Case cases[] = {
        {"discarded",
         1,
         {QString(), QString(), QDate(2024, 2, 1), QDate(2024, 2, 1), true},
         {{"101-Main Street", "2020-01-10", "2024-02-01"}},
         "",
         ""},
        {"to storage",
         1,
         {"Side Road", "Storage", QDate(2024, 2, 1), QDate(2024, 2, 2)},
         {{"Storage-Side Road", "2024-02-02", ""}, {"101-Main Street", "2020-01-10", "2024-02-01"}},
         "Storage-Side Road",
         "2,-1"},
        {"no unit",
         1,
         {"Side Road", "[None]", QDate(2024, 2, 1), QDate(2024, 2, 2)},
         {{"Side Road", "2024-02-02", ""}, {"101-Main Street", "2020-01-10", "2024-02-01"}},
         "Side Road",
         "2,0"},
        {"from nowhere",
         5,
         {"Main Street", "101", QDate(2024, 2, 1), QDate(2024, 2, 2)},
         {{"101-Main Street", "2024-02-02", ""}},
         "101-Main Street",
         "1,7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Three of the cases move appliance 1 and write it, so each case needs the starting data
        // back before it reads the record.
        seed();
        prompts.clear();
        CApplianceDetailsDlg editor(&session);
        const APPLIANCES appliance = stored(c.appliance);
        editor.record().Copy(&appliance);
        // The discarded one keeps the property the dialog opened with: the appliance left it.
        Move where = c.move;
        if (where.discard)
            where.property = QStringLiteral("Main Street");
        EXPECT_EQ(c.shown, move(editor, where));
        editor.saveButton->click();
        APPLIANCES record = editor.record();
        EXPECT_EQ(c.location, record.location);
        write(record);
        EXPECT_EQ(c.location, stored(c.appliance).location);
        // Only the open placement has no end date. For the discarded appliance the query finds no
        // row, and value() gives an empty text.
        EXPECT_EQ(c.stored,
                  value(QStringLiteral("SELECT CONCAT(building_id, ',', unit_id) FROM appliance_unit WHERE "
                                       "date_end IS NULL AND appliance_id=")
                        + QString::number(c.appliance)));
        // As many rows as the grid showed: the old placement was updated in place and not written
        // a second time.
        EXPECT_EQ(QString::number(c.shown.size()),
                  value(QStringLiteral("SELECT COUNT(*) FROM appliance_unit WHERE appliance_id=")
                        + QString::number(c.appliance)));
    }
}

// The storage box can be ticked only while the date in is later than the date out and the
// appliance is not discarded. With 5 January out, 5 January in leaves it grey and 6 January in
// enables it.
TEST_F(ApplianceEditorTest, TheStorageIntervalOnlyWhenTheApplianceComesBackLater)
{
    CApplianceUnitDlg dialog(&session, 1, 7);
    dialog.show();
    EXPECT_EQ(QStringLiteral("Main Street"), dialog.buildingCombo()->currentText());
    EXPECT_EQ(QStringLiteral("101"), dialog.unitCombo()->currentText());
    EXPECT_EQ(QStringLiteral("[None]"), dialog.unitCombo()->itemText(0));
    EXPECT_EQ(QStringLiteral("Storage"), dialog.unitCombo()->itemText(1));
    EXPECT_FALSE(dialog.storageCheck()->isEnabled());
    dialog.movedOutEdit()->setDate(QDate(2024, 1, 5));
    dialog.movedInEdit()->setDate(QDate(2024, 1, 5));
    EXPECT_FALSE(dialog.storageCheck()->isEnabled());
    dialog.movedInEdit()->setDate(QDate(2024, 1, 6));
    EXPECT_TRUE(dialog.storageCheck()->isEnabled());
    ht::test::saveScreenshot(&dialog, QStringLiteral("appliance_location"));
    dialog.discardedCheck()->click();
    EXPECT_FALSE(dialog.storageCheck()->isEnabled());
    EXPECT_FALSE(dialog.buildingCombo()->isEnabled());
    EXPECT_FALSE(dialog.unitCombo()->isEnabled());
    EXPECT_FALSE(dialog.movedInEdit()->isEnabled());
    // The dates alone would now allow storage, 5 January to 9 January, but a date change must not
    // bring the box back while the appliance is discarded.
    dialog.movedInEdit()->setDate(QDate(2024, 1, 9));
    EXPECT_FALSE(dialog.storageCheck()->isEnabled());
    // The second click clears the box, and the state is worked out again from the dates as they
    // are now.
    dialog.discardedCheck()->click();
    EXPECT_TRUE(dialog.storageCheck()->isEnabled());
    EXPECT_TRUE(dialog.buildingCombo()->isEnabled());
    // Without a property OK keeps the dialog open.
    dialog.buildingCombo()->setCurrentIndex(dialog.buildingCombo()->findText(QStringLiteral("[None]")));
    dialog.okButton()->click();
    EXPECT_TRUE(dialog.isVisible());
    dialog.cancelButton()->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(ht::Dialog::IDCANCEL, dialog.result());
}

// A discarded appliance stands nowhere, but the dialog still gives the unit
// chosen in its list: the unit it left, or 0 for "[None]" and "Storage".
TEST_F(ApplianceEditorTest, DiscardingStillGivesTheUnitChosenInTheList)
{
    const struct {
        const char* unit;  // empty: as the dialog opened, on the appliance's unit
        int given;
    } cases[] = {{"", 7}, {"Storage", 0}, {"[None]", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        CApplianceUnitDlg dialog(&session, 1, 7);
        dialog.show();
        // The unit is chosen before the discard box is ticked, as a user has to do it, because the
        // list is greyed out afterwards.
        if (*c.unit)
            dialog.unitCombo()->setCurrentIndex(dialog.unitCombo()->findText(QString::fromLatin1(c.unit)));
        dialog.discardedCheck()->click();
        dialog.okButton()->click();
        ASSERT_EQ(ht::Dialog::IDOK, dialog.result());
        EXPECT_TRUE(dialog.m_bDiscarded);
        // Building and text are blank whichever unit was chosen; only the unit number differs
        // between the cases.
        EXPECT_EQ(0, dialog.GetBuilding());
        EXPECT_EQ(c.given, dialog.GetUnit());
        EXPECT_EQ(QString(), dialog.m_sResult);
    }
}

// A unit that happens to be named "Storage" is that unit; the list's own
// "Storage" entry is the storage mark.
TEST_F(ApplianceEditorTest, AUnitNamedStorageIsAUnit)
{
    // Side Road's list now shows "Storage" twice: the fixed entry in row 1, after "[None]", and
    // this unit further down.
    sql("INSERT INTO apts (ID, Name, BuildingID) VALUES (12, 'Storage', 2)");
    for (const bool real : {true, false}) {
        SCOPED_TRACE(real ? "the unit" : "the storage entry");
        CApplianceUnitDlg dialog(&session, 2, 0);
        dialog.show();
        CDBList* units = dialog.unitCombo();
        int row = 1;
        // The search runs for the real unit alone and stops above row 1, so it can never settle on
        // the fixed entry. In the other round the row stays 1.
        for (int i = units->count() - 1; real && i > 1; --i)
            if (units->itemText(i) == QLatin1String("Storage"))
                row = i;
        ASSERT_EQ(real, row > 1);
        ASSERT_EQ(QStringLiteral("Storage"), units->itemText(row));
        units->setCurrentIndex(row);
        dialog.okButton()->click();
        ASSERT_EQ(ht::Dialog::IDOK, dialog.result());
        // The text checked next is the same in both rounds, so the unit number is the only thing
        // that tells the two apart.
        EXPECT_EQ(real ? 12 : APPLIANCE_UNIT::kStorage, dialog.GetUnit());
        EXPECT_EQ(QStringLiteral("Storage-Side Road"), dialog.m_sResult);
    }
}

// The caller's record is copied into the editor, so moves made there touch only the copy. The
// caller gets them only by copying the record back, which nobody does after Cancel.
TEST_F(ApplianceEditorTest, CancelThrowsTheMoveAway)
{
    APPLIANCES caller = stored(1);
    CApplianceDetailsDlg editor(&session);
    editor.record().Copy(&caller);
    EXPECT_EQ(2u,
              move(editor, {QStringLiteral("Side Road"), QStringLiteral("201"), QDate(2024, 5, 31), QDate(2024, 6, 1)})
                  .size());
    // The location question answered No changes nothing either.
    prompts.answerNext(ht::IDNO);
    // No script for the location dialog is set up, since the answer No keeps it from opening.
    editor.changeLocationButton->click();
    EXPECT_EQ(2, editor.dateGrid->GetRowCount() - 1);
    editor.cancelButton->click();
    EXPECT_EQ(ht::Dialog::IDCANCEL, editor.result());
    // The export copies back only after a save: the caller's record is untouched.
    EXPECT_FALSE(caller.flag2);
    // Still empty because the editor loaded the placements into its own copy; the record as read
    // from the database comes without them.
    EXPECT_TRUE(caller.placements.empty());
    EXPECT_EQ(QStringLiteral("101-Main Street"), caller.location);
}

}  // namespace
