// The unit details view: a record with features, units and pictures made,
// saved, reopened, its picture changed and deleted, as the frame's list pane
// and its Save and Delete commands drive it.

#include "controls/documents/html_edit_ctrl_ex.h"
#include "controls/gridkit/grid_ctrl.h"
#include "controls/grids/custom_fields_grid.h"
#include "controls/picture_ctrl.h"
#include "controls/wnd_hyperlink.h"
#include "core/menu/export_menu.h"
#include "modules/Castova/custom_fields_tab.h"
#include "modules/Castova/tests/castova_test_support.h"
#include "modules/Castova/unit_details_pictures.h"
#include "modules/Castova/unit_details_view.h"
#include "modules/Castova/unit_features_tab.h"
#include "platform/desktop_services.h"
#include "tests/support/menu_script.h"
#include "tests/support/resource_limit.h"
#include "tests/support/scripted_files.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

// The format is passed to save() by name, so a file name needs no extension: the size cases use
// plain names such as "p1024x768" and still get a PNG or a BMP.
QString unitDetailsPicture(const QTemporaryDir& dir, const QString& name, int width, int height, const char* format)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    const QString path = dir.filePath(name);
    image.save(path, format);
    return path;
}

// QImageReader opens the buffer itself and finds the size from the picture's own data. Bytes that
// are no picture give an invalid size, which fails a comparison with a real one.
QSize unitDetailsSizeOf(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    return QImageReader(&buffer).size();
}

TEST(UnitDetailsPictures, LargePicturesBecomeScaledJpegsAndSmallOnesStayAsTheyAre)
{
    QTemporaryDir dir;
    // The limit that shows in these cases is 640 for the longer side, with the proportions kept.
    // 1024x768 is scaled by 640/1024 = 0.625 to 640x480, and 500x800 by 0.8 to 400x640. 600x600
    // fits, and 640x200 sits exactly on the limit, so both keep their size and their format.
    const struct {
        int width;
        int height;
        const char* format;
        QSize stored;
        QByteArray storedFormat;
    } cases[] = {
        {1024, 768, "PNG", {640, 480}, "jpeg"},
        {500, 800, "PNG", {400, 640}, "jpeg"},
        {600, 600, "PNG", {600, 600}, "png"},
        {640, 200, "BMP", {640, 200}, "bmp"},
    };
    for (const auto& c : cases) {
        const QString chosen = unitDetailsPicture(dir, QStringLiteral("p%1x%2").arg(c.width).arg(c.height), c.width,
                                                  c.height, c.format);
        const CUnitDetailsItem::Picture picture = castova::pictureForChosenFile(chosen);
        EXPECT_TRUE(picture.changed);
        EXPECT_FALSE(picture.deleted);
        EXPECT_LE(picture.id, 0);
        QImageReader reader(picture.path);
        EXPECT_EQ(c.stored, reader.size()) << c.width << "x" << c.height;
        EXPECT_EQ(c.storedFormat, reader.format()) << c.width << "x" << c.height;
        // A scaled picture has to live in a file of its own, since the user's file must not be
        // overwritten. One that fits is passed on under the path that was chosen.
        EXPECT_EQ(c.storedFormat != "jpeg", picture.path == chosen);
    }
}

// Runs a real view against the test database. SetUp fills the tables, opens the view and stands on
// the <Add New> row. The helpers then fill in the form through its widgets and commands, and the
// tests read the result back with SQL. The list pane belongs to the fixture and not to the frame,
// so after a save it has to be refilled before a record can be picked from it.
class UnitDetailsViewTest : public castova::test::CastovaSessionTest {
protected:
    void SetUp() override
    {
        // The base class goes first because the sql() calls below need its session.
        CastovaSessionTest::SetUp();
        for (const char* table :
             {"unit_details", "unit_details_features", "unit_details_units", "unit_details_building_pictures",
              "unit_details_unit_pictures", "UnitFeature", "Apts", "buildings", "unit_style"})
            sql(QStringLiteral("DELETE FROM ") + table);
        sql("DELETE FROM labels WHERE recordtype IN (4, 9)");
        sql("DELETE FROM custom_fields WHERE recordtype IN (4, 9)");
        // Record type 9 is the one the unit details write. The label of type 4 is there to show a
        // mix-up: it must not appear on the page, and no value may be stored under its type.
        sql("INSERT INTO labels (recordtype, recordid, label, field_type, extra_data) VALUES (9, 1, 'Lease', 1, ''), "
            "(4, 1, 'Unit lease', 1, '')");
        sql("INSERT INTO buildings (ID, Name, InDatabase) VALUES (71, 'Elm Court', 1), (72, 'Oak Row', 1)");
        sql("INSERT INTO unit_style (ID, Name, short_name) VALUES (1, 'One Bedroom', '1BR'), (2, 'Two Bedroom', "
            "'2BR')");
        // Elm Court has 1A with one bedroom and 1B with two, Oak Row has only 2A with two. The row
        // counts in the tests follow from this: a header and two units for Elm Court make 3, a
        // header and one unit for Oak Row make 2.
        sql("INSERT INTO Apts (ID, Name, BuildingID, Bedroom, InDatabase) VALUES (301, '1A', 71, 1, 1), "
            "(302, '1B', 71, 2, 1), (303, '2A', 72, 2, 1)");
        // Type 0 fills the amenities list and type 1 the included list. Pos sets the order, so
        // Balcony is item 0 and Pool item 1.
        sql("INSERT INTO UnitFeature (ID, Name, Pos, Type) VALUES (11, 'Balcony', 1, 0), (12, 'Pool', 2, 0), "
            "(21, 'Heat', 1, 1)");
        // One picture is above the size limit and gets scaled on its way to the table, the other
        // is below it and is stored byte for byte.
        large = unitDetailsPicture(dir, "large.png", 1024, 768, "PNG");
        small = unitDetailsPicture(dir, "small.png", 120, 90, "PNG");
        // Records the path in place of starting a desktop program. The handler holds this
        // fixture's address, so it must not outlive the test; TearDown takes it out.
        ht::DesktopServices::setHandler([this](ht::DesktopServices::Action, const QString& path) {
            opened << path;
            return true;
        });
        openView();
    }
    void TearDown() override
    {
        ht::DesktopServices::setHandler({});
        // The view was handed the address of the session, so it goes before the base class tears
        // down.
        view.reset();
        CastovaSessionTest::TearDown();
    }
    // Also called in the middle of a test to get a blank form, as it replaces the earlier view.
    // The hints come in a fixed order: the property first, then the session, and only then the
    // list pane, which is filled from the stored records.
    void openView()
    {
        view = std::make_unique<CUnitDetailsView>();
        view->resize(900, 650);
        view->show();
        EXPORTMENU entry;
        // Only the frame's property is set and building_id is left alone, so the view falls back
        // on 71, Elm Court.
        entry.context_building_id = 71;
        view->OnUpdate(ht::ViewInterface::OpenedHint, nullptr, &entry);
        view->OnUpdate(ht::ViewInterface::SessionHint, &session, nullptr);
        refillPane();
        // -1 is the value that the <Add New> row carries, so this is the same as picking that row.
        view->OnListPane(1, -1);
    }
    void refillPane()
    {
        pane.clear();
        view->FillList(&pane);
    }
    // Hands the view the value stored in the named row, as the frame does on a click. The pane
    // must have been refilled since the record was saved.
    void pick(const QString& name) { view->OnListPane(1, paneValue(pane, name)); }
    void chooseBuilding(const QString& name)
    {
        const int row = view->buildingBox->findText(name);
        view->buildingBox->setCurrentIndex(row);
        // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the
        // user, so the signal is sent by hand.
        emit view->buildingBox->activated(row);
    }
    static void tick(QTreeWidget* list, const QString& text)
    {
        // The text must be in the list: with no match value(0) is a null item.
        list->findItems(text, Qt::MatchExactly).value(0)->setCheckState(0, Qt::Checked);
    }
    // Looks from row 1 on, as row 0 is the header, and gives -1 for a unit that the present
    // property and style do not show.
    int unitRow(const QString& name)
    {
        for (int row = 1; row < view->unitsGrid->GetRowCount(); ++row)
            if (view->unitsGrid->GetItemText(row, 0) == name)
                return row;
        return -1;
    }
    // Kind 0 is a building picture and kind 1 a unit picture; position counts the boxes of that
    // kind from 0. The file is queued and the box selected beforehand, because the command asks
    // for the file while it runs and works on the selected box.
    void changePicture(int kind, int position, const QString& file)
    {
        files.chooseNext(file);
        view->selectPictureBox(kind, position);
        view->OnPictureCommand(CUnitDetailsView::kChangePicture);
    }
    // Builds the menu without opening it. The box stays selected afterwards, so a picture command
    // that follows applies to it.
    QStringList menuOf(int kind, int position)
    {
        view->selectPictureBox(kind, position);
        QMenu menu;
        view->buildPictureMenu(menu);
        return ht::test::menuOutline(menu);
    }
    // True means that the command was handled, not that a record was stored: the tests of refused
    // saves go through here too and check the tables themselves.
    void save() { EXPECT_TRUE(view->OnCommand(CUnitDetailsView::kSaveCommand)); }
    // Types `text` into the custom field `label` as a user does, ending with Enter.
    void typeCustomField(const QString& label, const QString& text)
    {
        view->tabs->setCurrentWidget(view->customFieldsTab);
        CCustomFieldsGrid* grid = view->customFieldsTab->grid;
        int row = -1;
        for (int r = grid->GetFixedRowCount(); r < grid->GetRowCount(); ++r)
            if (grid->GetItemText(r, 0) == label)
                row = r;
        // A failed assertion leaves only this helper, and the calling test runs on.
        ASSERT_GE(row, 0) << label.toStdString();
        // The first character opens the editor, as typing on a cell does, and the rest goes into
        // it: for "Yearly" the grid gets 'Y' and the editor "early". The text must therefore not
        // be empty.
        grid->EditCell(row, 1, text.at(0).toLatin1());
        ASSERT_TRUE(grid->IsEditing());
        QTest::keyClicks(grid->GetEditWnd(), text.mid(1));
        QTest::keyClick(grid->GetEditWnd(), Qt::Key_Return);
    }
    // A whole record: name, property, features, a unit, a description and two pictures.
    void makeRecord()
    {
        QTest::keyClicks(view->nameEdit, "Two bedroom");
        // The property comes before the units, as unit 1B is looked up among the rows that the
        // grid shows for it.
        chooseBuilding("Elm Court");
        tick(view->featuresTab->amenities, "Pool");
        tick(view->featuresTab->included, "Heat");
        view->unitsGrid->SetCheck(unitRow("1B"), 0, true);
        view->description->setHtml("<p>Bright <b>corner</b> unit</p>");
        changePicture(0, 0, large);
        changePicture(1, 0, small);
        typeCustomField("Lease", "Yearly");
    }
    // The blob travels as hex so that it passes through the text result unharmed. The answer is
    // empty unless the table has exactly one row, so a leftover second picture fails the
    // comparison as well.
    QByteArray picture(const QString& kind)
    {
        const auto r = rows("SELECT HEX(picture) FROM unit_details_" + kind);
        return r.size() == 1 ? QByteArray::fromHex(r[0][0].toLatin1()) : QByteArray();
    }
    // Counts in a fixed order: records, features, units, building pictures, unit pictures, custom
    // fields. What makeRecord() enters comes to 1, 2, 1, 1, 1, 1.
    QStringList tableCounts()
    {
        QStringList counts;
        for (const char* table : {"unit_details", "unit_details_features", "unit_details_units",
                                  "unit_details_building_pictures", "unit_details_unit_pictures"})
            counts << value(QStringLiteral("SELECT count(*) FROM ") + table);
        counts << value("SELECT count(*) FROM custom_fields WHERE recordtype = 9");
        return counts;
    }

    QTemporaryDir dir;
    QString large;
    QString small;
    QStringList opened;
    ht::test::ScriptedFiles files;
    QTreeWidget pane;
    std::unique_ptr<CUnitDetailsView> view;
};

TEST_F(UnitDetailsViewTest, CustomFieldsPageWritesItsOwnRecordTypeAndTellsAFailedWrite)
{
    // The failing round comes first, so that the count of 0 cannot be blurred by the row which the
    // second round writes.
    for (const bool failing : {true, false}) {
        SCOPED_TRACE(failing ? "failing" : "written");
        CCustomFieldsTab page(9, nullptr);
        page.show();
        page.SetData(&session, 55);
        // A header and "Lease" make two rows; the label of record type 4 is left out.
        ASSERT_EQ(2, page.grid->GetRowCount());
        EXPECT_EQ(QStringLiteral("Lease"), page.grid->GetItemText(1, 0));
        if (failing)
            failOn("custom_fields", "INSERT");
        // Nothing has been typed, yet a good write leaves one row: an untouched field is stored
        // too.
        EXPECT_EQ(!failing, page.WriteData(55));
        clearFailures();
        EXPECT_EQ(failing ? "0" : "1",
                  value("SELECT count(*) FROM custom_fields WHERE recordtype = 9 AND recordid2 = 55"));
        EXPECT_EQ("0", value("SELECT count(*) FROM custom_fields WHERE recordtype = 4"));
    }
}

TEST_F(UnitDetailsViewTest, OpensOnAddNewWithTheFeaturesStylesAndThePropertysUnits)
{
    EXPECT_TRUE(frame.calls.contains("fillListPane 0"));
    EXPECT_EQ(QStringLiteral("<Add New>"), pane.topLevelItem(0)->text(0));
    EXPECT_EQ(-1, pane.topLevelItem(0)->data(0, Qt::UserRole).toInt());
    EXPECT_EQ(2, view->featuresTab->amenities->topLevelItemCount());
    EXPECT_EQ(QStringLiteral("Balcony"), view->featuresTab->amenities->topLevelItem(0)->text(0));
    EXPECT_EQ(QStringLiteral("[All Unit Styles]"), view->styleBox->itemText(0));
    EXPECT_EQ(QStringLiteral("Elm Court"), view->buildingBox->currentText());
    EXPECT_EQ(3, view->unitsGrid->GetRowCount());  // header, 1A, 1B
    EXPECT_FALSE(view->isCommandEnabled(CUnitDetailsView::kDeleteCommand));
    EXPECT_TRUE(view->isCommandEnabled(CUnitDetailsView::kSaveCommand));
    EXPECT_EQ(QStringList({"Change"}), menuOf(0, 0));

    // The style narrows the units further: of Elm Court's two only 1B has two bedrooms, which
    // leaves the header and one row.
    view->styleBox->setCurrentIndex(view->styleBox->findText("Two Bedroom"));
    emit view->styleBox->activated(view->styleBox->currentIndex());
    EXPECT_EQ(2, view->unitsGrid->GetRowCount());
    EXPECT_EQ(QStringLiteral("2BR"), view->unitsGrid->GetItemText(1, 1));
    // With no property chosen the units of both are listed, each with its property's name behind
    // it. The style still applies, so 1A stays out.
    view->buildingBox->setCurrentIndex(-1);
    emit view->buildingBox->activated(-1);
    EXPECT_EQ(QStringList({"1B-Elm Court", "2A-Oak Row"}),
              QStringList({view->unitsGrid->GetItemText(1, 0), view->unitsGrid->GetItemText(2, 0)}));
}

// A picture's menu opens on its click, the left button's; other buttons open nothing.
TEST_F(UnitDetailsViewTest, APicturesMenuOpensOnItsLeftClickOnly)
{
    view->show();
    const struct {
        Qt::MouseButton button;
        bool opens;
    } cases[] = {{Qt::LeftButton, true}, {Qt::RightButton, false}, {Qt::MiddleButton, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        QStringList shown;
        // Queued before the click because an open menu may hold the click call in an event loop of
        // its own. The timer then fires inside that loop, notes the entries and closes the menu.
        QTimer::singleShot(0, view.get(), [&shown] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                shown = ht::test::menuOutline(*menu);
                menu->close();
            }
        });
        QTest::mouseClick(view->pictureBoxes[1][2], c.button);
        // Lets the timer run in the rounds where no menu opens. It writes to this round's list, so
        // it must not be left pending when the round ends.
        QCoreApplication::processEvents();
        EXPECT_EQ(c.opens ? QStringList({"Change"}) : QStringList(), shown);
    }
}

// The "In Building" box and the units follow the property the view was opened
// for, else the frame's, and the frame's when it changes; the active view also
// has its list pane filled again.
TEST_F(UnitDetailsViewTest, TheUnitsFollowTheViewsPropertyAndTheFramesChoice)
{
    // In the third case the view's own property 72 wins over the frame's 71; in the fourth it is 0
    // and the frame's counts. A non-zero icon id is what gets the pane filled. Every case moves
    // away from the property shown before it, starting from Elm Court, so a hint without effect
    // would be noticed.
    const struct {
        ht::ViewInterface::Hint hint;
        int buildingId;
        int frameBuilding;
        int iconId;
        const char* shown;
        int rows;
        bool paneFilled;
    } cases[] = {
        {ht::ViewInterface::PropertyHint, 0, 72, 0, "Oak Row", 2, false},
        {ht::ViewInterface::PropertyHint, 0, 71, 7, "Elm Court", 3, true},
        {ht::ViewInterface::OpenedHint, 72, 71, 0, "Oak Row", 2, false},
        {ht::ViewInterface::OpenedHint, 0, 71, 0, "Elm Court", 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.hint) + " " + c.shown);
        // Opening the view has already asked for the pane once, and that call must not count here.
        frame.calls.clear();
        EXPORTMENU entry;
        entry.building_id = c.buildingId;
        entry.context_building_id = c.frameBuilding;
        entry.icon_id = c.iconId;
        view->OnUpdate(c.hint, nullptr, &entry);
        EXPECT_EQ(QString::fromLatin1(c.shown), view->buildingBox->currentText());
        EXPECT_EQ(c.rows, view->unitsGrid->GetRowCount());
        EXPECT_EQ(c.paneFilled, frame.calls.contains("fillListPane 0"));
    }
}

TEST_F(UnitDetailsViewTest, RecordIsSavedWholeAndShowsAgainWhenReopened)
{
    makeRecord();
    EXPECT_EQ(QStringList({"Remove", "Change", "View"}), menuOf(0, 0));
    view->OnPictureCommand(CUnitDetailsView::kViewPicture);
    EXPECT_EQ(1, opened.size());
    castova::test::screenshot(view.get(), "unit_details_view");
    // Forgets the earlier requests, so the one found below can only come from the save.
    frame.calls.clear();
    save();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join('\n').toStdString();
    EXPECT_TRUE(frame.calls.contains("fillListPane 0"));
    // A successful save leaves a blank form, which is why the record has to be picked again
    // further down.
    EXPECT_EQ(QString(), view->nameEdit->text());
    const QString id = value("SELECT ID FROM unit_details WHERE Name = 'Two bedroom'");
    EXPECT_EQ("71", value("SELECT buildingid FROM unit_details WHERE ID = " + id));
    EXPECT_EQ((std::vector<QStringList>{{"12", "0"}, {"21", "1"}}),
              rows("SELECT feature_id, feature_type FROM unit_details_features ORDER BY feature_id"));
    EXPECT_EQ((std::vector<QStringList>{{"302"}}), rows("SELECT unit_id FROM unit_details_units"));
    const QByteArray building = picture("building_pictures");
    // FF D8 opens a JPEG: the large PNG was converted, and its size below is the scaled one.
    EXPECT_TRUE(building.startsWith("\xFF\xD8"));
    EXPECT_EQ(QSize(640, 480), unitDetailsSizeOf(building));
    QFile smallFile(small);
    ASSERT_TRUE(smallFile.open(QIODevice::ReadOnly));
    // A picture within the limit is not encoded again, so the stored bytes equal the file's.
    EXPECT_EQ(smallFile.readAll(), picture("unit_pictures"));
    EXPECT_TRUE(value("SELECT HEX(LEFT(description, 2)) FROM unit_details").startsWith("504B"));  // a zip package
    // The new record's ID must reach the custom fields as well, although it is not known until the
    // record is inserted.
    EXPECT_EQ((std::vector<QStringList>{{id, "Yearly"}}),
              rows("SELECT recordid2, value FROM custom_fields WHERE recordtype = 9"));
    EXPECT_EQ("0", value("SELECT count(*) FROM custom_fields WHERE recordtype = 4"));

    refillPane();
    pick("Two bedroom");
    EXPECT_EQ(QStringLiteral("Two bedroom"), view->nameEdit->text());
    EXPECT_TRUE(view->description->toPlainText().contains("Bright corner unit"));
    EXPECT_EQ(Qt::Checked, view->featuresTab->amenities->topLevelItem(1)->checkState(0));
    EXPECT_EQ(Qt::Unchecked, view->featuresTab->amenities->topLevelItem(0)->checkState(0));
    EXPECT_EQ(Qt::Checked, view->featuresTab->included->topLevelItem(0)->checkState(0));
    EXPECT_TRUE(view->unitsGrid->GetCheck(unitRow("1B"), 0));
    EXPECT_FALSE(view->unitsGrid->GetCheck(unitRow("1A"), 0));
    EXPECT_TRUE(view->pictureBoxes[0][0]->IsLoaded());
    EXPECT_TRUE(view->pictureBoxes[1][0]->IsLoaded());
    EXPECT_FALSE(view->pictureBoxes[0][1]->IsLoaded());
    EXPECT_FALSE(view->allBuildingsCheck->isChecked());
    EXPECT_TRUE(view->isCommandEnabled(CUnitDetailsView::kDeleteCommand));
    EXPECT_EQ(QStringLiteral("Yearly"), view->customFieldsTab->grid->GetItemText(1, 1));
    EXPECT_EQ(QStringList({"Features", "Custom Fields"}),
              QStringList({view->tabs->tabText(0), view->tabs->tabText(1)}));
}

TEST_F(UnitDetailsViewTest, ChangedPictureReplacesTheStoredOneAndNoneClearsTheUnits)
{
    makeRecord();
    save();
    const QString oldRow = value("SELECT id FROM unit_details_building_pictures");
    refillPane();
    pick("Two bedroom");
    changePicture(0, 0, large);  // changed twice before the save: only the second is stored
    changePicture(0, 0, small);
    view->selectPictureBox(1, 0);
    view->OnPictureCommand(CUnitDetailsView::kRemovePicture);
    EXPECT_EQ(QStringList({"Change"}), menuOf(1, 0));
    // Sends the signal of the "none" link by hand in place of a click; it has to clear the tick on
    // 1B.
    emit view->selectNone->notifyParent(1);
    save();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join('\n').toStdString();
    const auto pictures = rows("SELECT id FROM unit_details_building_pictures");
    ASSERT_EQ(1u, pictures.size());
    // The new picture gets a row of its own and the old row goes, so the id differs.
    EXPECT_NE(oldRow, pictures[0][0]);
    EXPECT_EQ(QSize(120, 90), unitDetailsSizeOf(picture("building_pictures")));
    EXPECT_EQ("0", value("SELECT count(*) FROM unit_details_unit_pictures"));
    EXPECT_EQ("0", value("SELECT count(*) FROM unit_details_units"));
}

TEST_F(UnitDetailsViewTest, DeleteAsksInATaskDialogAndOnlyDeleteItemDeletes)
{
    makeRecord();
    save();
    refillPane();
    pick("Two bedroom");
    // Queued ahead, since the command asks and takes its answer within the one call.
    prompts.answerNext(ht::IDCANCEL);
    EXPECT_TRUE(view->OnCommand(CUnitDetailsView::kDeleteCommand));
    ASSERT_EQ(1u, prompts.shown().size());
    // A copy, because the ids of its choices are still needed for the second prompt.
    const ht::PromptRequest asked = prompts.shown()[0];
    EXPECT_EQ(QStringLiteral("Would you like to delete this item?"), asked.mainInstruction);
    EXPECT_EQ(QStringLiteral("This deletion cannot be undone!"), asked.text);
    EXPECT_EQ(QStringLiteral("Delete Item?"), asked.caption);
    ASSERT_EQ(2u, asked.choices.size());
    EXPECT_EQ(QStringLiteral("&Delete Item"), asked.choices[0].text);
    // The default is the other choice, so deleting takes a deliberate pick.
    EXPECT_EQ(asked.choices[1].id, asked.defaultAnswer);
    EXPECT_EQ("1", value("SELECT count(*) FROM unit_details"));
    EXPECT_EQ(QStringLiteral("Two bedroom"), view->nameEdit->text());

    prompts.answerNext(asked.choices[0].id);
    view->OnCommand(CUnitDetailsView::kDeleteCommand);
    EXPECT_EQ("0", value("SELECT count(*) FROM unit_details"));
    EXPECT_EQ(QString(), view->nameEdit->text());
    EXPECT_FALSE(view->isCommandEnabled(CUnitDetailsView::kDeleteCommand));
}

TEST_F(UnitDetailsViewTest, ARefusedSaveChangesNothingIsToldAndKeepsTheRecord)
{
    // Each table refuses its insert in turn. All six counts must be 0 whichever one it is, so rows
    // written before the failure have to be taken back.
    for (const char* table : {"unit_details", "unit_details_features", "unit_details_units",
                              "unit_details_building_pictures", "unit_details_unit_pictures", "custom_fields"}) {
        SCOPED_TRACE(table);
        // The view still holds the record of the round before, and makeRecord() types into the
        // fields without emptying them.
        openView();
        prompts.clear();
        makeRecord();
        failOn(table, "INSERT");
        save();
        clearFailures();
        EXPECT_EQ(QStringList({"The unit details could not be saved."}), prompts.texts());
        EXPECT_EQ(QStringList({"0", "0", "0", "0", "0", "0"}), tableCounts());
        EXPECT_EQ(QStringLiteral("Two bedroom"), view->nameEdit->text());
        // The record still counts as new, so the next save inserts it and does not look for a row
        // to update.
        EXPECT_EQ(-1, view->current().ID);
    }
    prompts.clear();
    // Nothing is typed again: the full set of counts shows that the form kept the features, the
    // unit, the pictures and the custom field through the refusal.
    save();
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ(QStringList({"1", "2", "1", "1", "1", "1"}), tableCounts());
}

TEST_F(UnitDetailsViewTest, ADescriptionThatCannotBeWrittenIsToldAndNothingIsStored)
{
    makeRecord();
    {
        // No file can be opened: the description's package cannot be made.
        const ht::test::ResourceLimit noFiles(RLIMIT_NOFILE, 0);
        // A limit of 0 refuses new file handles, while those already open go on working. The block
        // ends right after the save, so that the checks below run without the limit.
        save();
    }
    EXPECT_EQ(QStringList({"The description could not be written; the unit details were not saved."}), prompts.texts());
    EXPECT_EQ(QStringList({"0", "0", "0", "0", "0", "0"}), tableCounts());
    EXPECT_EQ(QStringLiteral("Two bedroom"), view->nameEdit->text());
    prompts.clear();
    save();
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ("1", value("SELECT count(*) FROM unit_details"));
}

TEST_F(UnitDetailsViewTest, APictureGoneBeforeTheSaveIsToldAndNothingIsStored)
{
    const QString doomed = unitDetailsPicture(dir, "doomed.png", 100, 100, "PNG");
    QTest::keyClicks(view->nameEdit, "Studio");
    changePicture(1, 2, doomed);
    // At 100x100 the picture is within the limit and is kept as a path to this very file, so its
    // bytes are still to be read when the save comes.
    QFile::remove(doomed);
    save();
    ASSERT_EQ(1, prompts.texts().size());
    EXPECT_TRUE(prompts.texts()[0].contains("cannot be read"));
    EXPECT_EQ(QStringList({"0", "0", "0", "0", "0", "0"}), tableCounts());
    EXPECT_EQ(QStringLiteral("Studio"), view->nameEdit->text());
}

TEST_F(UnitDetailsViewTest, EmptyNameSavesNothingAndAllPropertiesListAsAll)
{
    // With no name the save is passed over in silence: no prompt and no row.
    save();
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ("0", value("SELECT count(*) FROM unit_details"));
    QTest::keyClicks(view->nameEdit, "Any building");
    view->allBuildingsCheck->setChecked(true);
    save();
    // A record for all properties is stored with -1 in place of a property's ID, and the pane
    // shows that as "[All]".
    EXPECT_EQ("-1", value("SELECT buildingid FROM unit_details"));
    refillPane();
    EXPECT_EQ(QStringLiteral("[All]"), pane.topLevelItem(paneRow(pane, "Any building"))->text(1));
    pick("Any building");
    EXPECT_TRUE(view->allBuildingsCheck->isChecked());
}

}  // namespace
