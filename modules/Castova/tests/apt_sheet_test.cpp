// The unit editor as a user works it, hosted as the main frame hosts it:
// units made new, copied from another, edited, deleted, refused; its rights;
// a save that fails halfway writes nothing; the unit's work orders, appliances
// and payments; the merge fields of its letters; its size and position kept.

#include "controls/country_list.h"
#include "controls/documents/html_edit_ctrl_ex.h"
#include "controls/function_hyperlink.h"
#include "controls/gridkit/grid_ctrl.h"
#include "controls/grids/appliance_grid.h"
#include "controls/grids/custom_fields_grid.h"
#include "controls/grids/payment_grid.h"
#include "controls/notes/note_tab_ctrl.h"
#include "controls/notes/notes_list.h"
#include "controls/parsed_edit.h"
#include "controls/scheduled/future_list.h"
#include "controls/tests/rename_script.h"
#include "controls/wnd_hyperlink.h"
#include "core/db/dbperm.h"
#include "core/db/function_rights.h"
#include "core/menu/export_menu.h"
#include "modules/Castova/apt1.h"
#include "modules/Castova/apt2.h"
#include "modules/Castova/apt_sheet.h"
#include "modules/Castova/castova_exports.h"
#include "modules/Castova/custom_fields_tab.h"
#include "modules/Castova/tests/castova_test_support.h"
#include "modules/Castova/unit_address_dlg.h"
#include "modules/Castova/unit_features_tab.h"
#include "platform/dialog.h"
#include "platform/settings_store.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRect>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>

// Readable rectangles in the failure messages.
inline void PrintTo(const QRect& r, std::ostream* out)
{
    *out << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height();
}

// The module's command, as the main frame calls it.
extern "C" void AptWizard(DBPERM* session, QWidget* frame, int buildingId, int unitId);

namespace {

// Gives each test two properties with three units and works the editor through its own widgets.
// open() calls the module's command, takes the sheet out of the frame's request and hosts it; the
// other page helpers act on that sheet, so open() has to come first. Tests then compare the
// prompts shown, the requests sent to the frame and the rows stored.
class AptSheetTest : public castova::test::CastovaSessionTest {
protected:
    // The counts that tests compare with start here: three units, two UnitFeatureList rows and one
    // note of table 1. Unit 401 carries the features and the note, 402 the tenant, and 403 is
    // alone in the second property. Adding a row to these tables changes what several tests
    // expect.
    void SetUp() override
    {
        CastovaSessionTest::SetUp();
        for (const char* table : {"Apts", "buildings", "UnitFeature", "UnitFeatureList", "tenant_unit", "TenantInfo",
                                  "People", "unit_style"})
            sql(QStringLiteral("DELETE FROM ") + table);
        sql("DELETE FROM Notes WHERE TableID IN (1, 10002)");
        sql("DELETE FROM labels WHERE recordtype = 4");
        sql("DELETE FROM custom_fields WHERE recordtype = 4");
        // This one label gives the custom fields grid its "Lease" row; its recordid 1 is what a
        // stored value refers to.
        sql("INSERT INTO labels (recordtype, recordid, label, field_type, extra_data) VALUES (4, 1, 'Lease', 1, '')");
        sql("INSERT INTO buildings (ID, Name, InDatabase, Address, City) VALUES (81, 'Birch Hall', 1, '1 Main St', "
            "'Ottawa'), (82, 'Cedar Lane', 1, '9 Elm Rd', 'Hull')");
        sql("INSERT INTO unit_style (ID, Name, short_name) VALUES (1, 'One Bedroom', '1BR'), (2, 'Two Bedroom', "
            "'2BR')");
        sql("INSERT INTO Apts (ID, Name, BuildingID, Bedroom, Area, Rent, Facing, Balconies, InDatabase) VALUES "
            "(401, '101', 81, 1, 650, 900, 2, 1, 1), (402, '102', 81, 2, 800, 1100, 0, 0, 1), "
            "(403, '201', 82, 1, 500, 700, 1, 0, 1)");
        sql("INSERT INTO UnitFeature (ID, Name, Pos, Type) VALUES (11, 'Dishwasher', 1, 0), (12, 'Pool', 2, 0), "
            "(21, 'Heat', 1, 1)");
        // The address is held on the units as well as on the property; the address dialog test
        // expects "1 Main St" from unit 401 itself.
        sql("UPDATE Apts SET address = '1 Main St', city = 'Ottawa' WHERE BuildingID = 81");
        sql("INSERT INTO UnitFeatureList (UnitID, FeatureID) VALUES (401, 12), (401, 21)");
        sql("INSERT INTO Notes (ID, TableID, RecordID, Description, Note) VALUES (7001, 1, 401, 'Source note', '')");
        // 102 is let: an open tenancy and an ended one.
        sql("INSERT INTO TenantInfo (ID, AptID, Balance) VALUES (901, 402, 0)");
        sql("INSERT INTO People (TenantID, LastName, FirstName, Type) VALUES (901, 'Moss', 'Ada', 'Primary')");
        // Tenant 901 is tied to the unit twice, by this column and by an open tenant_unit row. The
        // deletion test checks that both are undone together.
        sql("UPDATE Apts SET TenantID = 901 WHERE ID = 402");
        sql("INSERT INTO tenant_unit (tenantid, unitid, buildingid, startdate, enddate, active) VALUES "
            "(901, 402, 81, '2024-01-01', NULL, 1), (900, 402, 81, '2020-01-01', '2023-12-31', 0)");
        // The settings outlive a test, so they are removed before it as well as after it: a run
        // that broke off before TearDown leaves nothing for the next one to read.
        ht::SettingsStore::remove(ht::SettingsStore::optionsKey(), QStringLiteral("Add at Top"));
        ht::SettingsStore::remove(ht::Dialog::placementKey(), QString::fromLatin1(CAptSheet::kPlacementName));
    }
    void TearDown() override
    {
        // The sheet is a child of the host and goes with it, which has to happen before the base
        // class takes down the session the sheet was given.
        host.reset();
        ht::SettingsStore::remove(ht::SettingsStore::optionsKey(), QStringLiteral("Add at Top"));
        ht::SettingsStore::remove(ht::Dialog::placementKey(), QString::fromLatin1(CAptSheet::kPlacementName));
        CastovaSessionTest::TearDown();
    }

    // The unit command, its sheet hosted in a window as the frame hosts it.
    void open(int building, int unit)
    {
        // Destroys the sheet of an earlier open() along with its window, which is why the plain
        // pointer is cleared right after.
        host.reset();
        sheet = nullptr;
        frame.requests.clear();
        AptWizard(&session, nullptr, building, unit);
        // A failed ASSERT in a helper leaves the helper, not the test that called it, so the test
        // goes on after this failure.
        ASSERT_EQ(1u, frame.requests.size());
        sheet = qobject_cast<CAptSheet*>(frame.requests[0].icon_object);
        ASSERT_NE(nullptr, sheet);
        host = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(host.get());
        // Passing Qt::Widget drops the dialog's window flags, so the sheet sits inside the host.
        // setParent also hides the widget, hence the separate show() of the sheet below.
        sheet->setParent(host.get(), Qt::Widget);
        layout->addWidget(sheet);
        host->resize(900, 720);
        host->show();
        sheet->show();
    }
    CApt1* p1() { return sheet->page1; }
    CApt2* p2() { return sheet->page2; }
    static void choose(CDBList* box, const QString& text)
    {
        const int row = box->FindStringExact(text);
        ASSERT_GE(row, 0) << text.toStdString();
        box->setCurrentIndex(row);
        // Setting the index from code does not emit activated, which Qt keeps for a user's choice,
        // so the signal is sent by hand to make the page react.
        emit box->activated(row);
    }
    static QStringList texts(QComboBox* box)
    {
        QStringList all;
        for (int row = 0; row < box->count(); ++row)
            all << box->itemText(row);
        return all;
    }
    void startNew(const QString& name)
    {
        choose(p1()->unitBox, CDBList::AddNewText());
        retype(p1()->nameEdit, name);
    }
    void next()
    {
        // click() on a disabled button does nothing, so this check names the real cause before the
        // page check could fail.
        ASSERT_TRUE(sheet->nextButton()->isEnabled());
        sheet->nextButton()->click();
        ASSERT_EQ(1, sheet->tabs()->currentIndex());
    }
    // Checks nothing itself, because some tests expect the save to be refused; the caller looks at
    // the prompts, the page and the tables.
    void save() { sheet->finishButton()->click(); }
    static void tick(QTreeWidget* list, const QString& text, bool on = true)
    {
        // The text must match a feature in the list exactly; the row is used without a check.
        list->findItems(text, Qt::MatchExactly).value(0)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }
    // Types through key events instead of setText, so the box's own key handling takes part. The
    // old text is deleted first, so the box is empty for a moment and whatever follows its text
    // sees that state too.
    static void retype(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    void typeLease(const QString& text)
    {
        p2()->featureTabs->setCurrentWidget(p2()->customFieldsTab);
        CCustomFieldsGrid* grid = p2()->customFieldsTab->grid;
        ASSERT_EQ(QStringLiteral("Lease"), grid->GetItemText(1, 0));
        // The first character opens the cell's editor and the rest is typed into it: "Yearly" is
        // passed as Y and then "early". The text must therefore not be empty. Return ends the
        // editing.
        grid->EditCell(1, 1, text.at(0).toLatin1());
        ASSERT_TRUE(grid->IsEditing());
        QTest::keyClicks(grid->GetEditWnd(), text.mid(1));
        QTest::keyClick(grid->GetEditWnd(), Qt::Key_Return);
    }
    // A note typed on the notes tab, as the note editor hands it back.
    void addNote(const QString& description)
    {
        // The notes already on the tab are read first and handed back together with the new one.
        // The new note keeps ID 0, which is how the copy test tells it from the source's note
        // 7001.
        std::vector<NOTESINFO> notes;
        p2()->notes->GetData(notes, 0);
        NOTESINFO note;
        note.Description = description;
        note.data = description.toUtf8();
        note.dataLength = int(note.data.size());
        note.changed = 1;
        notes.push_back(note);
        p2()->notes->CopyData(notes, 0);
    }
    void editNote(const QString& from, const QString& to)
    {
        // Changes each note whose description matches and leaves its ID alone, so an edited note
        // can still be recognised as the one that was loaded.
        std::vector<NOTESINFO> notes;
        p2()->notes->GetData(notes, 0);
        for (NOTESINFO& note : notes)
            if (note.Description == from) {
                note.Description = to;
                note.data = to.toUtf8();
                note.dataLength = int(note.data.size());
                note.changed = 1;
            }
        p2()->notes->CopyData(notes, 0);
    }
    // Runs `work` on the address dialog once it is open, then presses its OK or Cancel.
    void onAddressDialog(const std::function<void(CUnitAddressDlg&)>& work, bool ok)
    {
        // Queued before the click, since the click does not return while the modal dialog is open;
        // the timer fires inside the dialog's own event loop. If another widget or none is modal
        // by then, the cast gives null and the check fails.
        QTimer::singleShot(0, [work, ok] {
            auto* dialog = qobject_cast<CUnitAddressDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(nullptr, dialog);
            work(*dialog);
            if (ok)
                dialog->accept();
            else
                dialog->reject();
        });
        p2()->addressLink->click();
    }
    // Looks through the units of all properties, so it needs a name that occurs once. The test
    // that adds a second "101" in another property asks with the BuildingID instead.
    QString unitValue(const QString& column, const QString& name)
    {
        return value("SELECT " + column + " FROM Apts WHERE Name = '" + name + "'");
    }
    // Sorted by feature id, so a comparison does not depend on the order in which the features
    // were written.
    QStringList featuresOf(const QString& id)
    {
        QStringList ids;
        for (const QStringList& row :
             rows("SELECT FeatureID FROM UnitFeatureList WHERE UnitID = " + id + " ORDER BY FeatureID"))
            ids << row[0];
        return ids;
    }

    // Work orders and tasks, payments and appliances of units 101 and 102 of
    // Birch Hall, of unit 201 of Cedar Lane and of Birch Hall itself (no unit).
    void addUnitItems()
    {
        // Kept out of SetUp because just the tests of the notes tabs need these rows; they call it
        // before open(). Each unit gets items with names of their own, so a row shown under the
        // wrong unit is recognised at once.
        for (const char* table :
             {"FutureItems", "Bills", "payments", "expenseentry", "appliances", "appliance_unit", "chartofaccounts"})
            sql(QStringLiteral("DELETE FROM ") + table);
        // The payments' bank and expense, in the chart every company shares.
        sql("INSERT INTO chartofaccounts (ID, AccountNumber, Name, CompanyID) VALUES (100, '1000', 'Bank', 0), (500, "
            "'5000', 'Repairs', 0)");
        // Types 1 and 4 are expected in the unit's list when right 39 is withheld. "A reminder" is
        // of type 2 on the same unit 401 and has to stay out; "Clean the roof" has no unit and
        // must not appear under one.
        sql("INSERT INTO FutureItems (ID, Type, Description, `Date`, DueDate, Done, BuildingID, AptID) VALUES "
            "(5001, 4, 'Fix the tap', '2024-05-01', '2024-05-02', 0, 81, 401), "
            "(5002, 1, 'Paint the hall', '2024-04-01', '2024-04-03', 1, 81, 401), "
            "(5003, 1, 'Bleed radiators', '2024-05-01', '2024-05-01', 0, 81, 402), "
            "(5004, 1, 'Clean the roof', '2024-05-01', '2024-05-01', 0, 81, 0), "
            "(5005, 4, 'Replace the lock', '2024-05-01', '2024-05-01', 0, 82, 403), "
            "(5006, 2, 'A reminder', '2024-05-01', '2024-05-01', 0, 81, 401)");
        sql("INSERT INTO payments (ID, VendorID, Name, Memo, Address, `Date`, ChartID, CompanyID, ItemNumber) VALUES "
            "(1, 7, 'Plumber', 'tap', '', '2024-03-05', 100, 1, '1001'), "
            "(2, 8, 'Hydro', 'March', '', '2024-03-20', 100, 1, '1002'), "
            "(3, 9, 'Locksmith', 'lock', '', '2024-03-21', 100, 1, '1003'), "
            "(4, 10, 'Roofer', 'roof', '', '2024-03-22', 100, 1, '1004')");
        // Each payment's expense line, and the bank's (-1) against it.
        sql("INSERT INTO expenseentry (RecordType, RecordID, RecordID2, buildingid, unitid, Amount, ChartID, "
            "Description, `date`, CompanyID) VALUES "
            "(1, 1, 0, 81, 401, 80.00, 500, '', '2024-03-05', 1), "
            "(1, 1, -1, 81, 401, -80.00, 100, '', '2024-03-05', 1), "
            "(1, 2, 0, 81, 402, 45.10, 500, '', '2024-03-20', 1), "
            "(1, 2, -1, 81, 402, -45.10, 100, '', '2024-03-20', 1), "
            "(1, 3, 0, 82, 403, 120.00, 500, '', '2024-03-21', 1), "
            "(1, 3, -1, 82, 403, -120.00, 100, '', '2024-03-21', 1), "
            "(1, 4, 0, 81, 0, 900.00, 500, '', '2024-03-22', 1), "
            "(1, 4, -1, 81, 0, -900.00, 100, '', '2024-03-22', 1)");
        sql("INSERT INTO appliances (id, name, date_bought) VALUES (1, 'Stove', '2020-01-10'), "
            "(2, 'Fridge', '2021-05-03'), (3, 'Washer', '2022-07-04'), (4, 'Spare heater', '2022-07-04')");
        // The spare heater belongs to the property itself and has unit_id -1 here, while the work
        // order and the payment without a unit use 0.
        sql("INSERT INTO appliance_unit (appliance_id, building_id, unit_id, date_start) VALUES "
            "(1, 81, 401, '2020-01-10'), (2, 81, 402, '2021-05-03'), (3, 82, 403, '2022-07-04'), "
            "(4, 81, -1, '2022-07-04')");
    }
    // The texts of a grid's column, rows sorted.
    static QStringList gridColumn(const CGridCtrl* grid, int column)
    {
        QStringList texts;
        // Begins after the fixed rows, so the headings are not among the texts. Sorting then makes
        // the result independent of the grid's own order.
        for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row)
            texts << grid->GetItemText(row, column);
        texts.sort();
        return texts;
    }
    static QStringList tabTexts(const QTabBar* bar)
    {
        QStringList all;
        for (int tab = 0; tab < bar->count(); ++tab)
            all << bar->tabText(tab);
        return all;
    }
    void back()
    {
        sheet->backButton()->click();
        ASSERT_EQ(0, sheet->tabs()->currentIndex());
    }

    // Owns the sheet through Qt's parent relation; `sheet` is just a view of it and is valid no
    // longer than the host, or than the window a test puts the sheet in.
    std::unique_ptr<QWidget> host;
    CAptSheet* sheet = nullptr;
};

TEST_F(AptSheetTest, NewUnitIsStoredWithFeaturesItsOwnAddressNotesAndCustomFields)
{
    // Unit 0 asks for no particular unit, so the editor starts on the selection page; a real unit
    // ID opens the information page directly.
    open(81, 0);
    const EXPORTMENU& request = frame.requests[0];
    EXPECT_EQ(9, request.call_type);
    EXPECT_EQ(QStringLiteral("Units"), request.label);
    EXPECT_EQ(QStringLiteral("Setup"), request.panel);
    EXPECT_EQ(81, request.context_building_id);
    EXPECT_EQ(QStringLiteral("Unit Information"), sheet->key);
    EXPECT_EQ(QStringLiteral("&Save"), sheet->finishButton()->text());
    EXPECT_EQ(0, sheet->tabs()->currentIndex());
    EXPECT_EQ(QStringLiteral("Birch Hall"), p1()->propertyBox->currentText());
    EXPECT_EQ(QStringList({"101", "102", "<Add New...>"}), texts(p1()->unitBox));
    EXPECT_FALSE(sheet->finishButton()->isEnabled());

    choose(p1()->unitBox, CDBList::AddNewText());
    EXPECT_FALSE(sheet->nextButton()->isEnabled());  // a new unit needs a name
    QTest::keyClicks(p1()->nameEdit, "103");
    castova::test::screenshot(sheet, "unit_selection_page");
    next();
    EXPECT_EQ(QStringLiteral("New Unit Information"), sheet->windowTitle());
    EXPECT_FALSE(p2()->tenantLink->isEnabled());
    EXPECT_EQ(QStringLiteral("N/A"), p2()->tenantName->text());
    // The fixture's features of type 0, Dishwasher and Pool, are the amenities; Heat, of type 1,
    // is listed as included.
    EXPECT_EQ(2, p2()->featuresTab->amenities->topLevelItemCount());
    // Each feature list is one column under its caption, a check box per feature.
    const struct {
        QTreeWidget* list;
        const char* caption;
    } lists[] = {{p2()->featuresTab->amenities, "Amenities"}, {p2()->featuresTab->included, "Included"}};
    for (const auto& l : lists) {
        SCOPED_TRACE(l.caption);
        EXPECT_EQ(1, l.list->columnCount());
        EXPECT_FALSE(l.list->isHeaderHidden());
        EXPECT_EQ(QString::fromLatin1(l.caption), l.list->headerItem()->text(0));
        EXPECT_EQ(97, l.list->columnWidth(0));
        ASSERT_GT(l.list->topLevelItemCount(), 0);
        EXPECT_TRUE(l.list->topLevelItem(0)->flags() & Qt::ItemIsUserCheckable);
        EXPECT_EQ(Qt::Unchecked, l.list->topLevelItem(0)->checkState(0));
    }
    // The style is stored by its ID in the Bedroom column: "Two Bedroom" is row 2 of unit_style,
    // and 2 is what the stored row is compared with below.
    choose(p2()->styleBox, "Two Bedroom");
    retype(p2()->areaEdit, "720");
    retype(p2()->rentEdit, "1250");
    p2()->facingBox->setCurrentIndex(2);
    tick(p2()->featuresTab->amenities, "Dishwasher");
    tick(p2()->featuresTab->amenities, "Pool");
    tick(p2()->featuresTab->amenities, "Pool", false);
    tick(p2()->featuresTab->amenities, "Pool");  // ticked twice: listed once
    tick(p2()->featuresTab->included, "Heat");
    onAddressDialog(
        [](CUnitAddressDlg& dialog) {
            // An address can be typed only while the building's own is not in use; the stored
            // use_building_address is then 0.
            dialog.useDefault->setChecked(false);
            QTest::keyClicks(dialog.unitName, "Garden suite");
            QTest::keyClicks(dialog.street, "3 Side St");
            QTest::keyClicks(dialog.city, "Ottawa");
            castova::test::screenshot(&dialog, "unit_address_dialog");
        },
        true);
    addNote("Keys at the desk");
    typeLease("Yearly");
    castova::test::screenshot(sheet, "unit_information_page");
    save();

    // No prompt at all is expected on success; the joined texts appear in the failure message, so
    // a refusal explains itself.
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join('\n').toStdString();
    EXPECT_EQ(0, sheet->tabs()->currentIndex());
    const QString id = unitValue("ID", "103");
    // The id is pasted into the statements that follow, so the test stops here when the unit was
    // not stored.
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(id.toInt(), p1()->m_nUnitId);
    EXPECT_EQ(QStringLiteral("103"), p1()->unitBox->currentText());
    // In use (1), as the Home page's vacancy count and the letters' merge rows look for it.
    EXPECT_EQ((std::vector<QStringList>{{"81", "2", "720.00", "1250.00", "2", "0", "Garden suite", "3 Side St", "1"}}),
              rows("SELECT BuildingID, Bedroom, Area, Rent, Facing, use_building_address, unit_name, address, "
                   "InDatabase FROM Apts WHERE ID = "
                   + id));
    // Pool was ticked, unticked and ticked again, and 12 still appears once. 11 and 12 come from
    // the amenities list, 21 from the included one.
    EXPECT_EQ(QStringList({"11", "12", "21"}), featuresOf(id));
    EXPECT_EQ((std::vector<QStringList>{{"Keys at the desk"}}),
              rows("SELECT Description FROM Notes WHERE TableID = 1 AND RecordID = " + id));
    // recordid points to the label (1, "Lease") and recordid2 to the unit, so one label can hold a
    // value for each unit.
    EXPECT_EQ((std::vector<QStringList>{{"1", id, "Yearly"}}),
              rows("SELECT recordid, recordid2, value FROM custom_fields WHERE recordtype = 4"));

    // Another new unit after this one starts afresh.
    startNew("104");
    next();
    EXPECT_EQ(QStringLiteral("New Unit Information"), sheet->windowTitle());
    // The unit just saved had Dishwasher ticked, a rent of 1250 and a note. Any of them showing
    // here would be carried into the next unit without the user noticing.
    EXPECT_EQ(Qt::Unchecked, p2()->featuresTab->amenities->topLevelItem(0)->checkState(0));
    EXPECT_EQ(QStringLiteral("0.00"), p2()->rentEdit->text());
    std::vector<NOTESINFO> notes;
    p2()->notes->GetData(notes, 0);
    EXPECT_TRUE(notes.empty());
}

// "<Add New...>" keeps the name the box shows: after a unit was saved the next
// new unit starts from its name, and saved unchanged the property's key refuses
// it, nothing written. Back from a new unit chooses no unit: Next waits until
// "<Add New...>" is chosen again, which keeps the name.
TEST_F(AptSheetTest, AddNewKeepsTheNameShownAndTheKeyRefusesItTwice)
{
    open(81, 0);
    choose(p1()->unitBox, "101");
    choose(p1()->unitBox, CDBList::AddNewText());
    // A stored unit that was merely picked does not put its name into the name box, so the new
    // unit begins without one.
    EXPECT_TRUE(p1()->nameEdit->text().isEmpty());
    QTest::keyClicks(p1()->nameEdit, "103");
    next();
    sheet->backButton()->click();
    // Leaving the new unit's page drops the choice but not the typed name: the name box is
    // disabled, and choosing the entry again brings "103" back.
    EXPECT_EQ(-1, p1()->unitBox->currentIndex());
    EXPECT_FALSE(sheet->nextButton()->isEnabled());
    EXPECT_FALSE(p1()->nameEdit->isEnabled());
    choose(p1()->unitBox, CDBList::AddNewText());
    EXPECT_EQ(QStringLiteral("103"), p1()->nameEdit->text());
    next();
    save();
    ASSERT_FALSE(unitValue("ID", "103").isEmpty());
    EXPECT_EQ(QStringLiteral("103"), p1()->unitBox->currentText());

    choose(p1()->unitBox, CDBList::AddNewText());
    EXPECT_EQ(QStringLiteral("103"), p1()->nameEdit->text());
    EXPECT_TRUE(sheet->nextButton()->isEnabled());
    next();
    save();
    EXPECT_EQ(QStringList{"You already have a unit in this property with the selected name. Please rename the unit."},
              prompts.texts());
    // Exactly one row proves both halves: the first save stored the unit, and the refused one
    // neither added a second nor removed the first.
    EXPECT_EQ(QStringLiteral("1"), value("SELECT COUNT(*) FROM Apts WHERE BuildingID = 81 AND Name = '103'"));

    prompts.clear();
    // After a duplicate name the editor stays on the new unit with the name box open, so the name
    // is retyped without choosing "<Add New...>" again. Other failed saves need that choice.
    retype(p1()->nameEdit, "104");
    next();
    save();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join('\n').toStdString();
    EXPECT_FALSE(unitValue("ID", "104").isEmpty());
}

// A property's units typed one after another as a user types them: the unit
// is picked in the unit box with the focus left there, its name typed straight
// away. Each save writes the unit the editor showed, and the next
// "<Add New...>" starts a new one instead of reopening the unit saved.
TEST_F(AptSheetTest, UnitsAddedOneAfterAnotherAreEachStoredAsTyped)
{
    // A property without units, so the rows compared at the end are just the ones added here. Its
    // units are called 101 and 102 like those of Birch Hall, which also shows that a name has to
    // be unique within one property and not across them.
    sql("INSERT INTO buildings (ID, Name, InDatabase, Address, City) VALUES (83, 'Dune Court', 1, '5 Bay Rd', "
        "'Kingston')");
    open(83, 0);
    // The second call is the one that matters: the name box then still holds "101" and the
    // information page has been used once already.
    const auto addUnit = [&](const QString& name, const QString& area, const QString& rent) {
        p1()->unitBox->setFocus();
        choose(p1()->unitBox, CDBList::AddNewText());
        EXPECT_TRUE(p1()->nameEdit->isEnabled());
        // The keys go to whichever widget really has the focus, not to the name box by force. If
        // the focus stayed in the unit box, the typing would end up there and the name compared
        // below would not match.
        QWidget* typedInto = host->focusWidget();
        ASSERT_NE(nullptr, typedInto);
        // The name shown (the unit saved before) is typed over.
        QTest::keyClick(typedInto, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(typedInto, name);
        EXPECT_EQ(name, p1()->nameEdit->text());
        EXPECT_EQ(CDBList::AddNewText(), p1()->unitBox->currentText());
        next();
        EXPECT_EQ(QStringLiteral("New Unit Information"), sheet->windowTitle());
        // In the second call this would read 900.00 if the page still held the first unit's rent.
        EXPECT_EQ(QStringLiteral("0.00"), p2()->rentEdit->text());
        retype(p2()->areaEdit, area);
        retype(p2()->rentEdit, rent);
        save();
        EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join('\n').toStdString();
        // Back on the selection page with the unit just saved chosen.
        EXPECT_EQ(0, sheet->tabs()->currentIndex());
        EXPECT_EQ(name, p1()->unitBox->currentText());
        // The name alone would also match unit 101 of Birch Hall, so the property is part of the
        // query.
        EXPECT_EQ(value("SELECT ID FROM Apts WHERE BuildingID = 83 AND Name = '" + name + "'").toInt(),
                  p1()->m_nUnitId);
        // The name box is shut; a unit chosen leaves it as it was.
        EXPECT_FALSE(p1()->nameEdit->isEnabled());
        EXPECT_EQ(name, p1()->nameEdit->text());
    };
    addUnit("101", "650", "900");
    addUnit("102", "800", "1100");
    // Two rows with their own area and rent show that the second save did not write over the first
    // unit.
    EXPECT_EQ((std::vector<QStringList>{{"101", "650.00", "900.00"}, {"102", "800.00", "1100.00"}}),
              rows("SELECT Name, Area, Rent FROM Apts WHERE BuildingID = 83 ORDER BY Name"));
}

TEST_F(AptSheetTest, CopiedUnitTakesTheSourcesDataAndNeverTouchesItsNotes)
{
    // The new unit is made in Cedar Lane while its source is in Birch Hall, so the test can tell
    // the property of the copy from that of the source.
    open(82, 0);
    startNew("202");
    // A property with one unit shows it at once, but the copy waits for the user to pick it.
    choose(p1()->copyPropertyBox, "Cedar Lane");
    EXPECT_EQ(QStringLiteral("201"), p1()->copyUnitBox->currentText());
    EXPECT_FALSE(sheet->nextButton()->isEnabled());
    choose(p1()->copyUnitBox, "201");
    EXPECT_TRUE(sheet->nextButton()->isEnabled());
    choose(p1()->copyPropertyBox, "Birch Hall");
    EXPECT_FALSE(sheet->nextButton()->isEnabled());  // a copy source unit is still to come
    choose(p1()->copyPropertyBox, "[Do not copy]");
    EXPECT_TRUE(sheet->nextButton()->isEnabled());
    choose(p1()->copyPropertyBox, "Birch Hall");
    choose(p1()->copyUnitBox, "101");
    EXPECT_TRUE(sheet->nextButton()->isEnabled());
    next();
    EXPECT_EQ(QStringLiteral("Unit Information copied from 101"), sheet->windowTitle());
    // 650 is the area of unit 101, and Pool is ticked because feature 12 is linked to 401; both
    // came from the source without being typed.
    EXPECT_EQ(QStringLiteral("650.00"), p2()->areaEdit->text());
    EXPECT_EQ(Qt::Checked, p2()->featuresTab->amenities->findItems("Pool", Qt::MatchExactly)[0]->checkState(0));
    // Editing a note taken from the source is the risky case: it still carries ID 7001 on the
    // page, and saving it under that ID would change or move the source's own note.
    editNote("Source note", "Edited for the copy");
    addNote("Fresh note");
    // A failed save gives the page back the source's notes as they were shown.
    failOn("UnitFeatureList", "INSERT");
    save();
    clearFailures();
    EXPECT_EQ(QStringList({"The unit could not be saved."}), prompts.texts());
    std::vector<NOTESINFO> shown;
    p2()->notes->GetData(shown, 0);
    QStringList noteIds;
    // Each note is listed with its ID, because the descriptions alone would not show a failed save
    // that had cleared or replaced the IDs.
    for (const NOTESINFO& note : shown)
        noteIds << QStringLiteral("%1 %2").arg(note.ID).arg(note.Description);
    EXPECT_EQ(QStringList({"7001 Edited for the copy", "0 Fresh note"}), noteIds);
    prompts.clear();
    // After this failure no unit is chosen, so the new-unit entry is picked again. The copied
    // values, ticks and notes are still on the page and are saved without being entered anew.
    choose(p1()->unitBox, CDBList::AddNewText());
    next();
    save();

    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join('\n').toStdString();
    const QString id = unitValue("ID", "202");
    ASSERT_FALSE(id.isEmpty());
    EXPECT_NE("401", id);
    // BuildingID is 82, the property the editor was opened for, although the area, rent, facing
    // and balconies are those of a unit in 81.
    EXPECT_EQ((std::vector<QStringList>{{"82", "1", "650.00", "900.00", "2", "1"}}),
              rows("SELECT BuildingID, Bedroom, Area, Rent, Facing, Balconies FROM Apts WHERE ID = " + id));
    EXPECT_EQ(QStringList({"12", "21"}), featuresOf(id));
    EXPECT_EQ(QStringList({"12", "21"}), featuresOf("401"));
    // Asking for either the record or the ID catches both kinds of damage: a note added to the
    // source would give a second row, and note 7001 moved to the copy would show another RecordID.
    EXPECT_EQ((std::vector<QStringList>{{"7001", "401", "Source note"}}),
              rows("SELECT ID, RecordID, Description FROM Notes WHERE RecordID = 401 OR ID = 7001"));
    // The copy gets rows of its own: the edited text and the fresh note, while the source keeps
    // "Source note".
    EXPECT_EQ((std::vector<QStringList>{{"Edited for the copy"}, {"Fresh note"}}),
              rows("SELECT Description FROM Notes WHERE TableID = 1 AND RecordID = " + id + " ORDER BY Description"));
    // The source unit itself keeps its name, property and area.
    EXPECT_EQ((std::vector<QStringList>{{"101", "81", "650.00"}}),
              rows("SELECT Name, BuildingID, Area FROM Apts WHERE ID = 401"));
}

TEST_F(AptSheetTest, ExistingUnitIsEditedAndBackThenNextKeepsWhatWasTyped)
{
    open(81, 401);
    EXPECT_EQ(1, sheet->tabs()->currentIndex());
    EXPECT_EQ(QStringLiteral("Unit Information for 101"), sheet->windowTitle());
    EXPECT_EQ(QStringLiteral("900.00"), p2()->rentEdit->text());
    // A typed rent and a removed tick are both left unsaved before going back, so a value box and
    // a check list are covered.
    retype(p2()->rentEdit, "955");
    tick(p2()->featuresTab->amenities, "Pool", false);
    sheet->backButton()->click();
    EXPECT_EQ(QStringLiteral("101"), p1()->unitBox->currentText());
    next();
    // Compares just the typed digits, so it does not matter whether the box has added decimals by
    // then.
    EXPECT_EQ(QStringLiteral("955"), p2()->rentEdit->text().left(3));
    EXPECT_EQ(Qt::Unchecked, p2()->featuresTab->amenities->findItems("Pool", Qt::MatchExactly)[0]->checkState(0));
    save();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join('\n').toStdString();
    EXPECT_EQ(0, sheet->tabs()->currentIndex());
    EXPECT_EQ("955.00", value("SELECT Rent FROM Apts WHERE ID = 401"));
    // Feature 12 (Pool) was unticked and its link is gone; 21 (Heat) was not touched and stays.
    EXPECT_EQ(QStringList({"21"}), featuresOf("401"));
    // Next on the same unit shows the information page as it was left, without reading the unit again.
    sql("UPDATE Apts SET Rent = 970 WHERE ID = 401");
    next();
    EXPECT_EQ(QStringLiteral("955"), p2()->rentEdit->text().left(3));
    sheet->backButton()->click();

    // The occupied unit's tenant link opens the tenant file of that unit.
    choose(p1()->unitBox, "102");
    next();
    // The name comes from the People row of tenant 901, which the unit's TenantID points to; it is
    // shown last name first.
    EXPECT_EQ(QStringLiteral("Moss, Ada"), p2()->tenantName->text());
    ASSERT_TRUE(p2()->tenantLink->isEnabled());
    frame.requests.clear();
    p2()->tenantLink->click();
    ASSERT_EQ(1u, frame.requests.size());
    // The link opens nothing itself: it sends the frame a request naming the module and the
    // function. The record passed is the unit, 402, and not the tenant's 901.
    EXPECT_EQ(QStringLiteral("Mirolda"), frame.requests[0].module);
    EXPECT_EQ(QStringLiteral("EditTenant"), frame.requests[0].function);
    EXPECT_EQ(3, frame.requests[0].call_type);
    EXPECT_EQ(81, frame.requests[0].building_id);
    EXPECT_EQ(402, frame.requests[0].record_id);
}

// A unit renamed while its information page holds it keeps the new name
// through that page's Save, with what was typed there: renamed from the unit
// list (the page then shows the new name) or by another user. A unit deleted
// meanwhile is not written again.
TEST_F(AptSheetTest, AUnitRenamedUnderItsPageKeepsTheNewNameThroughSave)
{
    // The unit uses the building's address and has its own name as unit_name, so a rename has to
    // change both columns; the queries below read them together.
    sql("UPDATE Apts SET use_building_address = 1, unit_name = '101' WHERE ID = 401");
    open(81, 401);
    retype(p2()->rentEdit, "955");
    sheet->backButton()->click();
    // Supplies the new name for the rename started on the next line, so it has to exist before
    // that call.
    ht::test::RenameScript script({QStringLiteral("101A")});
    p1()->unitBox->OnSubmenuRename();
    // The rename is written at once and alone: the rent is still 900.00, because the 955 typed on
    // the information page has not been saved.
    EXPECT_EQ("101A|101A|900.00", value("SELECT CONCAT_WS('|', Name, unit_name, Rent) FROM Apts WHERE ID = 401"));
    next();
    EXPECT_EQ(QStringLiteral("Unit Information for 101A"), sheet->windowTitle());
    EXPECT_EQ(QStringLiteral("955"), p2()->rentEdit->text().left(3));
    save();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join('\n').toStdString();
    // The page was filled while the unit was still called 101. Saving that old name would undo the
    // rename, so both name columns are checked together with the new rent.
    EXPECT_EQ("101A|101A|955.00", value("SELECT CONCAT_WS('|', Name, unit_name, Rent) FROM Apts WHERE ID = 401"));

    next();
    // This time the name changes in the table behind the editor's back, as another user's rename
    // would, and the page gets no notice of it. The save has to keep 101B and still store the rent
    // of 960.
    sql("UPDATE Apts SET Name = '101B' WHERE ID = 401");
    retype(p2()->rentEdit, "960");
    save();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join('\n').toStdString();
    EXPECT_EQ("101B|960.00", value("SELECT CONCAT_WS('|', Name, Rent) FROM Apts WHERE ID = 401"));

    next();
    sql("DELETE FROM Apts WHERE ID = 401");
    save();
    EXPECT_EQ(QStringList{"This unit was deleted by another user meanwhile; nothing was saved."}, prompts.texts());
    // A save that inserted the row when it found nothing to update would bring the deleted unit
    // back under its old ID.
    EXPECT_EQ("0", value("SELECT COUNT(*) FROM Apts WHERE ID = 401"));
}

TEST_F(AptSheetTest, FeaturesLinkOpensTheFeaturesViewAndTheListsFollowOnReturn)
{
    open(81, 401);
    // An unsaved tick, made on purpose: the list is filled again later in the test, and the tick
    // has to survive that.
    tick(p2()->featuresTab->amenities, "Dishwasher");
    frame.requests.clear();
    p2()->featuresLink->click();
    ASSERT_EQ(1u, frame.requests.size());
    EXPECT_EQ(QStringLiteral("Castova"), frame.requests[0].module);
    // The request names a view and no function, unlike the tenant link, which names a function.
    EXPECT_EQ(QStringLiteral("UnitFeatures"), frame.requests[0].view_name);
    EXPECT_EQ(QString(), frame.requests[0].function);
    // Added in the features view meanwhile; the user comes back to the editor.
    sql("INSERT INTO UnitFeature (ID, Name, Pos, Type) VALUES (13, 'Sauna', 3, 0)");
    // Hiding and showing the host gives the page the same show event as coming back from another
    // view, and that is when the lists are read again.
    host->hide();
    host->show();
    const QTreeWidget* amenities = p2()->featuresTab->amenities;
    ASSERT_EQ(3, amenities->topLevelItemCount());
    EXPECT_EQ(QStringLiteral("Sauna"), amenities->topLevelItem(2)->text(0));
    EXPECT_EQ(Qt::Checked, amenities->topLevelItem(0)->checkState(0));  // Dishwasher, ticked before
    EXPECT_EQ(Qt::Checked, amenities->topLevelItem(1)->checkState(0));  // Pool, stored
    EXPECT_EQ(Qt::Unchecked, amenities->topLevelItem(2)->checkState(0));
}

TEST_F(AptSheetTest, OccupiedUnitIsDeletedWithItsTenancyEndedInOneStep)
{
    open(81, 0);
    choose(p1()->unitBox, "102");
    ASSERT_TRUE(p1()->deleteButton->isEnabled());
    // The answer is set before the click, since the question is asked while the click is being
    // handled.
    prompts.answerNext(ht::IDNO);
    p1()->deleteButton->click();
    ASSERT_EQ(1u, prompts.shown().size());
    EXPECT_EQ(QStringLiteral("Deletion of 102"), prompts.shown()[0].caption);
    // No is the default answer, so pressing Enter by habit does not delete a unit somebody lives
    // in.
    EXPECT_EQ(ht::IDNO, prompts.shown()[0].defaultAnswer);
    EXPECT_EQ("1", value("SELECT InDatabase FROM Apts WHERE ID = 402"));

    // A statement that fails inside the deletion leaves the tenancy open, and
    // the unit still listed says so.
    prompts.clear();
    // Ending the tenancy touches tenant_unit and the deletion touches the unit's own row. With the
    // update of the unit failing, the tenancy has to be open again afterwards, which shows that
    // the two belong to one transaction.
    failOn("apts", "UPDATE");
    prompts.answerNext(ht::IDYES);
    p1()->deleteButton->click();
    clearFailures();
    // The single prompt is the question itself; no message about the failure follows it.
    EXPECT_EQ(1u, prompts.shown().size());
    EXPECT_EQ(QStringList({"101", "102", "<Add New...>"}), texts(p1()->unitBox));
    EXPECT_EQ("1", value("SELECT count(*) FROM tenant_unit WHERE unitid = 402 AND enddate IS NULL"));
    EXPECT_EQ("901", value("SELECT TenantID FROM Apts WHERE ID = 402"));

    prompts.answerNext(ht::IDYES);
    p1()->deleteButton->click();
    // The row is not removed: InDatabase becomes -1 and the tenant is cleared, so records that
    // refer to unit 402 still find it.
    EXPECT_EQ((std::vector<QStringList>{{"-1", ""}}),
              rows("SELECT InDatabase, IFNULL(TenantID, '') FROM Apts WHERE ID = 402"));
    EXPECT_EQ("0", value("SELECT count(*) FROM tenant_unit WHERE unitid = 402 AND enddate IS NULL"));
    // The tenancy that ended in 2023 keeps its date; ending the open one must not touch tenancies
    // that are already closed.
    EXPECT_EQ("2023-12-31", value("SELECT enddate FROM tenant_unit WHERE tenantid = 900"));
    EXPECT_EQ(QStringList({"101", "<Add New...>"}), texts(p1()->unitBox));
}

TEST_F(AptSheetTest, DuplicateNameIsRefusedAndARenameThenSaves)
{
    open(81, 0);
    startNew("101");
    next();
    // A tick and a note are added so that the refused save has more than the unit's own row to
    // leave unwritten.
    tick(p2()->featuresTab->included, "Heat");
    addNote("Not yet");
    save();
    EXPECT_EQ(QStringList({"You already have a unit in this property with the selected name. Please rename the unit."}),
              prompts.texts());
    EXPECT_EQ(0, sheet->tabs()->currentIndex());
    EXPECT_EQ(CDBList::AddNewText(), p1()->unitBox->currentText());
    EXPECT_EQ(QStringLiteral("101"), p1()->nameEdit->text());
    EXPECT_TRUE(p1()->nameEdit->isEnabled());
    // The focus is asked of the host window, so the user can type another name without clicking
    // into the box first.
    EXPECT_EQ(p1()->nameEdit, host->focusWidget());
    // The three counts are those of the fixture, so neither the unit nor its feature nor its note
    // was left behind by the refused save.
    EXPECT_EQ("3", value("SELECT count(*) FROM Apts"));
    EXPECT_EQ("2", value("SELECT count(*) FROM UnitFeatureList"));
    EXPECT_EQ("1", value("SELECT count(*) FROM Notes WHERE TableID = 1"));

    prompts.clear();
    retype(p1()->nameEdit, "105");
    next();
    EXPECT_EQ(Qt::Checked, p2()->featuresTab->included->topLevelItem(0)->checkState(0));  // kept for the second try
    save();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join('\n').toStdString();
    const QString id = unitValue("ID", "105");
    EXPECT_EQ(QStringList({"21"}), featuresOf(id));
    EXPECT_EQ("1", value("SELECT count(*) FROM Notes WHERE Description = 'Not yet' AND RecordID = " + id));
}

TEST_F(AptSheetTest, AStatementFailingInsideTheSaveLeavesNothingWritten)
{
    // Each case breaks another part of the save: the features, the notes, the custom fields or the
    // unit's own row. Whichever part fails, the ones written before it have to be undone as well.
    const struct {
        const char* table;
        const char* event;
    } cases[] = {{"UnitFeatureList", "INSERT"}, {"notes", "INSERT"}, {"custom_fields", "INSERT"}, {"apts", "INSERT"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        // The round before stored a unit 106, and its name would be refused as a duplicate now.
        sql("DELETE FROM Apts WHERE Name = '106'");
        open(81, 0);
        prompts.clear();
        startNew("106");
        next();
        tick(p2()->featuresTab->amenities, "Dishwasher");
        addNote("Meter read");
        typeLease("Monthly");
        failOn(c.table, c.event);
        save();
        clearFailures();
        EXPECT_EQ(QStringList({"The unit could not be saved."}), prompts.texts());
        EXPECT_EQ(0, sheet->tabs()->currentIndex());
        // Nothing may remain of the unit, its feature, its note or its custom field; 2 and 1 are
        // the rows the fixture itself brought.
        EXPECT_EQ("0", value("SELECT count(*) FROM Apts WHERE Name = '106'"));
        EXPECT_EQ("2", value("SELECT count(*) FROM UnitFeatureList"));
        EXPECT_EQ("1", value("SELECT count(*) FROM Notes WHERE TableID = 1"));
        EXPECT_EQ("0", value("SELECT count(*) FROM custom_fields WHERE recordtype = 4"));

        // Saved again once the statement goes through: everything, once.
        prompts.clear();
        choose(p1()->unitBox, CDBList::AddNewText());
        next();
        save();
        EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join('\n').toStdString();
        const QString id = unitValue("ID", "106");
        // One feature, one note and one custom field: the first attempt left nothing that the
        // second could double, and what was typed did not have to be entered again.
        EXPECT_EQ(QStringList({"11"}), featuresOf(id));
        EXPECT_EQ("1", value("SELECT count(*) FROM Notes WHERE Description = 'Meter read' AND RecordID = " + id));
        EXPECT_EQ("1", value("SELECT count(*) FROM custom_fields WHERE recordtype = 4 AND recordid2 = " + id));
        // Rows of this round would spoil the counts of the next, which again expects 2, 1 and 0.
        // The unit itself is removed at the start of the next round.
        sql("DELETE FROM UnitFeatureList WHERE UnitID = " + id);
        sql("DELETE FROM Notes WHERE RecordID = " + id);
        sql("DELETE FROM custom_fields WHERE recordtype = 4");
    }
}

TEST_F(AptSheetTest, RightsGateTheCommandNewUnitsChangesAndDeletion)
{
    // Each row withholds one right and states what is left: whether the editor opens, offers new
    // units, saves changes and shows Delete. The first row withholds nothing.
    const struct {
        int withheld;
        bool opens;
        bool offersNew;
        bool editSaved;
        bool deleteShown;
    } cases[] = {
        {0, true, true, true, true},
        {int(ht::Right::Units), false, false, false, false},
        {int(ht::Right::AddUnits), true, false, true, true},
        {int(ht::Right::EditUnits), true, true, false, true},
        {int(ht::Right::DeleteUnits), true, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.withheld);
        session.rights.assign(600, 1);
        // With nothing withheld the index is 0 and a 1 is written there, so all 600 rights stay
        // granted.
        session.rights[size_t(c.withheld)] = c.withheld == 0 ? 1 : 0;
        // An earlier round may have stored 990, which would make a refused save look like a
        // successful one.
        sql("UPDATE Apts SET Rent = 900 WHERE ID = 401");
        prompts.clear();
        frame.requests.clear();
        // The command is called directly here because open() fails when no request arrives, which
        // is the expected outcome without the Units right.
        AptWizard(&session, nullptr, 81, 0);
        EXPECT_EQ(c.opens, !frame.requests.empty());
        if (!c.opens)
            continue;
        // This sheet was never put into a window, so nothing else would delete it; open() then
        // makes a second one to work with.
        delete frame.requests[0].icon_object;
        open(81, 0);
        EXPECT_EQ(c.offersNew, p1()->unitBox->FindStringExact(CDBList::AddNewText()) >= 0);
        EXPECT_EQ(c.deleteShown, p1()->deleteButton->isVisible());
        choose(p1()->unitBox, "101");
        next();
        retype(p2()->rentEdit, "990");
        save();
        // The stored rent decides: 990.00 when the change was allowed, the 900.00 set at the start
        // of the round when it was not.
        EXPECT_EQ(c.editSaved ? "990.00" : "900.00", value("SELECT Rent FROM Apts WHERE ID = 401"));
        if (c.editSaved) {
            EXPECT_TRUE(prompts.texts().isEmpty());
        } else {
            EXPECT_EQ(QStringList({"You are not allowed to change units. The unit was not saved."}), prompts.texts());
            // Back on the selection page; Next shows what was typed.
            EXPECT_EQ(0, sheet->tabs()->currentIndex());
            next();
            EXPECT_EQ(QStringLiteral("990"), p2()->rentEdit->text().left(3));
        }
    }
}

TEST_F(AptSheetTest, AddNewFollowsTheUnitsUnlessTheSettingSaysTop)
{
    // Covers the setting being absent, on and off. With two units the entry is at row 2 when it
    // follows them and at row 0 when it leads; absent and off have to agree.
    const struct {
        std::optional<quint32> addAtTop;
        int row;
    } cases[] = {{std::nullopt, 2}, {1, 0}, {0, 2}};
    for (const auto& c : cases) {
        if (c.addAtTop)
            ht::SettingsStore::writeDword(ht::SettingsStore::optionsKey(), QStringLiteral("Add at Top"), *c.addAtTop);
        else
            ht::SettingsStore::remove(ht::SettingsStore::optionsKey(), QStringLiteral("Add at Top"));
        open(81, 0);
        EXPECT_EQ(c.row, p1()->unitBox->FindStringExact(CDBList::AddNewText()));
        // Showing the page again adds no second entry.
        p1()->OnSetActive();
        // Two units and one "<Add New...>": a page that added its entry each time it became active
        // would hold four rows here.
        EXPECT_EQ(3, p1()->unitBox->count());
    }
}

TEST_F(AptSheetTest, AddressDialogFollowsTheCountryAndCancelKeepsTheUnit)
{
    open(81, 401);
    const struct {
        const char* country;
        QString province;
        QString postal;
    } cases[] = {{"Canada", "Prov", "Postal"}, {"United States", "State", "ZIP"}};
    // Both rounds use the same sheet, so the second one also shows that cancelling the first left
    // the building's address in use.
    for (const auto& c : cases) {
        onAddressDialog(
            [&c](CUnitAddressDlg& dialog) {
                EXPECT_TRUE(dialog.useDefault->isChecked());
                EXPECT_FALSE(dialog.street->isEnabled());
                EXPECT_EQ(QStringLiteral("1 Main St"), dialog.street->text());  // shown though unused
                dialog.useDefault->setChecked(false);
                const int row = dialog.country->FindStringExact(QString::fromLatin1(c.country));
                ASSERT_GE(row, 0);
                // Just the index is set and activated is not sent, so the labels have to follow
                // the change of the index itself.
                dialog.country->setCurrentIndex(row);
                EXPECT_EQ(c.province, dialog.provinceLabel->text());
                EXPECT_EQ(c.postal, dialog.postalLabel->text());
                // Gives Cancel something to throw away: the unit must still hold "1 Main St"
                // afterwards, without the x.
                QTest::keyClicks(dialog.street, "x");
            },
            false);
        EXPECT_TRUE(p2()->m_unit.useBuildingAddress);
        EXPECT_EQ(QStringLiteral("1 Main St"), p2()->m_unit.address);
    }
}

TEST_F(AptSheetTest, NotesTabsHoldTheWorkOrdersAppliancesAndPaymentsOfTheUnitShown)
{
    // The rows have to be there before the editor reads them, so this comes before open().
    addUnitItems();
    session.rights[39] = 0;  // right 39 narrows the work-orders list to work orders
    // The steps run one after another on the same sheet, so each also shows that the rows of the
    // step before are gone. The empty lists of a new unit mean more after the filled ones of 102.
    const struct {
        const char* step;
        std::function<void()> choose;
        QStringList workOrders;
        QStringList payments;
        QStringList appliances;
    } steps[] = {
        {"an existing unit",
         [this] { choose(p1()->unitBox, "101"); },
         {"Fix the tap", "Paint the hall"},
         {"Plumber"},
         {"Stove"}},
        {"another unit replaces them",
         [this] { choose(p1()->unitBox, "102"); },
         {"Bleed radiators"},
         {"Hydro"},
         {"Fridge"}},
        {"a new unit has none", [this] { startNew("109"); }, {}, {}, {}},
        {"a copy has none of its source's",
         [this] {
             // Unit 101 has two work orders, a payment and a stove of its own; the copy must show
             // none of them, since they stay with the source.
             startNew("110");
             choose(p1()->copyPropertyBox, "Birch Hall");
             choose(p1()->copyUnitBox, "101");
         },
         {},
         {},
         {}},
        {"nor of a source of another property",
         [this] {
             startNew("111");
             choose(p1()->copyPropertyBox, "Cedar Lane");
             choose(p1()->copyUnitBox, "201");
         },
         {},
         {},
         {}},
    };
    open(81, 0);
    EXPECT_EQ(QStringList({"Notes", "Attachments", "Work Orders/Tasks", "Appliances", "Payments"}),
              tabTexts(p2()->notes->tabBar()));
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        // The first step starts on the selection page already; later ones have to return to it
        // before another unit can be chosen.
        if (sheet->tabs()->currentIndex() == 1)
            back();
        s.choose();
        next();
        // Column 2 holds a work order's description, column 1 a payment's name and column 0 an
        // appliance's name. The reminder on unit 101 and the items without a unit must be missing
        // from all of them.
        EXPECT_EQ(s.workOrders, gridColumn(p2()->workOrders, 2));
        EXPECT_EQ(s.payments, gridColumn(p2()->payments, 1));
        EXPECT_EQ(s.appliances, gridColumn(p2()->appliances, 0));
        // End Date, % Done and Execute; Property and Unit; Location: hidden.
        for (const int column : {4, 6, 0})
            EXPECT_EQ(0, p2()->workOrders->GetColumnWidth(column)) << column;
        for (const int column : {4, 5})
            EXPECT_EQ(0, p2()->payments->GetColumnWidth(column)) << column;
        EXPECT_EQ(0, p2()->appliances->GetColumnWidth(2));
        EXPECT_GT(p2()->workOrders->GetColumnWidth(2), 0);
    }

    // The last step left a copy with empty lists, so unit 101 is opened again to have rows for the
    // pictures and for the deletion below.
    back();
    choose(p1()->unitBox, "101");
    next();
    QTabBar* bar = p2()->notes->tabBar();
    const struct {
        const char* tab;
        const char* screen;
    } screens[] = {{"Work Orders/Tasks", "unit_information_work_orders"},
                   {"Payments", "unit_information_payments"},
                   {"Appliances", "unit_information_appliances"}};
    for (const auto& shown : screens) {
        // Tabs are found by their text, so the pictures do not depend on the order of the tabs.
        bar->setCurrentIndex(tabTexts(bar).indexOf(QString::fromLatin1(shown.tab)));
        castova::test::screenshot(sheet, QString::fromLatin1(shown.screen));
    }
    // The appliances tab writes a change at once, without the unit's save.
    CApplianceGrid* appliances = p2()->appliances;
    // Appliances is the last entry of the screens above, so its tab is the one left showing;
    // putting another entry after it would make this check fail.
    ASSERT_TRUE(appliances->isVisible());
    // One heading row and the stove. The click on row 1 below then selects the stove for
    // DeleteSelected.
    ASSERT_EQ(2, appliances->GetRowCount());
    QTest::mouseClick(appliances->viewport(), Qt::LeftButton, {}, appliances->CellRect(1, 0).center());
    prompts.answerNext(ht::IDYES);
    appliances->DeleteSelected();
    // The unit was never saved in between, so the missing row shows that the grid wrote the
    // deletion itself. Three of the four appliances remain.
    EXPECT_EQ("0", value("SELECT count(*) FROM appliances WHERE id = 1"));
    EXPECT_EQ("3", value("SELECT count(*) FROM appliances"));
}

// A work order added on the page of a copy is the property's, not its source's nor
// of a unit ID that will never be stored.
TEST_F(AptSheetTest, AWorkOrderAddedOnACopysPageBelongsToTheProperty)
{
    addUnitItems();
    open(81, 0);
    startNew("110");
    choose(p1()->copyPropertyBox, "Birch Hall");
    choose(p1()->copyUnitBox, "101");
    next();
    // A failed check inside the timer's function ends that function alone; the flag lets the test
    // notice and stop.
    bool edited = false;
    // Queued before OnAddNew, because the item editor is modal and the call does not return until
    // it has been closed.
    QTimer::singleShot(0, [&edited] {
        auto* editor = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(nullptr, editor);
        ASSERT_EQ(QStringLiteral("FutureItemEditor"), editor->objectName());
        editor->findChild<QLineEdit*>(QStringLiteral("description"))->setText(QStringLiteral("Check the smoke alarm"));
        editor->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        edited = true;
    });
    p2()->workOrders->OnAddNew(true);
    ASSERT_TRUE(edited);
    // AptID 0 marks an item of the property as a whole, like "Clean the roof". 401 would put the
    // work order on the source unit.
    EXPECT_EQ((std::vector<QStringList>{{"81", "0"}}),
              rows("SELECT BuildingID, AptID FROM FutureItems WHERE Description = 'Check the smoke alarm'"));
}

// An area unit or facing that names none of the choices shows nothing chosen and is stored as none.
TEST_F(AptSheetTest, AnAreaUnitOrFacingLeftUnchosenIsStoredAsNone)
{
    // -1 and 9 are both outside the choices, one below and one above, and both have to appear as
    // nothing chosen.
    sql("UPDATE Apts SET AreaType = -1, Facing = 9 WHERE ID = 401");
    open(81, 401);
    EXPECT_EQ(-1, p2()->areaTypeBox->currentIndex());
    EXPECT_EQ(-1, p2()->facingBox->currentIndex());
    save();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join('\n').toStdString();
    // The facing of 9 is written back as -1, so a value that names no choice is made uniform by a
    // save even when the user changed nothing.
    EXPECT_EQ((std::vector<QStringList>{{"-1", "-1"}}), rows("SELECT AreaType, Facing FROM Apts WHERE ID = 401"));
    // Read back, nothing is chosen.
    open(81, 401);
    EXPECT_EQ(-1, p2()->areaTypeBox->currentIndex());
    EXPECT_EQ(-1, p2()->facingBox->currentIndex());
}

TEST_F(AptSheetTest, PeriodCustomFieldsComeAfterTheUnitsOtherTabsOnlyWhenSwitchedOn)
{
    // The switch is the exact text "1"; "01" has the same number value and must still leave the
    // tab out.
    const struct {
        const char* setting;
        QStringList tabs;
    } cases[] = {
        {"1", {"Notes", "Attachments", "Work Orders/Tasks", "Appliances", "Payments", "Custom Fields"}},
        {"01", {"Notes", "Attachments", "Work Orders/Tasks", "Appliances", "Payments"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        // Set before open(), because the tabs are put together while the sheet is being made.
        session.options[QStringLiteral("custom_unit_tab")] = QString::fromLatin1(c.setting);
        open(81, 401);
        EXPECT_EQ(c.tabs, tabTexts(p2()->notes->tabBar()));
    }
}

TEST_F(AptSheetTest, LettersFromTheUnitsNotesMergeWhatThePagesHoldUnsaved)
{
    // The postal code is stored without a space and the letter shows "K1A 0B1", so the regrouping
    // is checked as well.
    sql("UPDATE buildings SET OwnerName = 'Lena Park', OwnerPostal = 'K1A0B1' WHERE ID = 81");
    // Each case gives a rent and the whole letter expected from it: 975 has to come out as 975.00,
    // with the typed street and the names of the property and its manager.
    const struct {
        const char* unit;
        std::function<void()> choose;
        const char* rent;
        const char* letter;
    } cases[] = {
        {"an existing unit", [this] { choose(p1()->unitBox, "101"); }, "975",
         "Unit 101 of Birch Hall at 3 Side St pays 975.00; Lena Park, K1A 0B1"},
        {"a new unit takes the typed name", [this] { startNew("109"); }, "1300",
         "Unit 109 of Birch Hall at 3 Side St pays 1300.00; Lena Park, K1A 0B1"},
        {"a copy takes the typed name and the chosen property",
         [this] {
             // The source is in Cedar Lane on purpose: the letter must still say Birch Hall, the
             // property in which the copy is being made.
             startNew("110");
             choose(p1()->copyPropertyBox, "Cedar Lane");
             choose(p1()->copyUnitBox, "201");
         },
         "640", "Unit 110 of Birch Hall at 3 Side St pays 640.00; Lena Park, K1A 0B1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        open(81, 0);
        c.choose();
        next();
        onAddressDialog(
            [](CUnitAddressDlg& dialog) {
                dialog.useDefault->setChecked(false);
                // The box already shows the unit's address when it has one, so it is emptied
                // before the new street is typed.
                dialog.street->clear();
                QTest::keyClicks(dialog.street, "3 Side St");
            },
            true);
        retype(p2()->rentEdit, QString::fromLatin1(c.rent));

        // A letter opened from the page's notes list asks the window up its owner's parents.
        CNotesList* list = p2()->notes->GetListCtrl();
        NOTESINFO note;
        CHtmlEditCtrlEx letter;
        // The owner is the window that belongs to the notes list, and the merge data is looked for
        // from there up through the parents to the sheet. Without it the letter would have no unit
        // to ask.
        letter.m_WebBrowserPrint.m_pOwner = list->ownerWindow();
        letter.m_WebBrowserPrint.m_pNote = &note;
        QMenu menu;
        // Fills the menu whose two entries are checked below, and comes before the text is
        // replaced.
        letter.m_WebBrowserPrint.Initialize(&menu);
        letter.setPlainText(QStringLiteral("Unit <<[Unit Name]>> of <<[Building Name]>> at <<[Building Address]>> pays "
                                           "<<[Rent Charge]>>; <<[Manager Name]>>, <<[Manager Postal Code]>>"));
        EXPECT_TRUE(letter.m_WebBrowserPrint.ReplaceData());
        // One sentence joins values from several sources: the unit's name, the building's row, the
        // address dialog and the rent box. A wrong source shows up as a wrong word.
        EXPECT_EQ(QString::fromLatin1(c.letter), letter.toPlainText());
        QStringList menus;
        for (const QAction* action : menu.actions())
            menus << action->text();
        EXPECT_EQ(QStringList({"Property Data", "&Unit Data"}), menus);
        // The rent and the number of units are still those of the fixture, so the values in the
        // letter came from the pages and not from the tables.
        EXPECT_EQ("900.00", value("SELECT Rent FROM Apts WHERE ID = 401"));  // nothing saved
        EXPECT_EQ("3", value("SELECT count(*) FROM Apts"));
    }
}

TEST_F(AptSheetTest, TheNextSheetOpensWhereTheUserLeftTheWindowItLivesIn)
{
    // Hosted in a document window of the frame's area, hosted in a window of its own, and alone.
    enum class Place { Document, Window, Alone };
    for (const Place place : {Place::Document, Place::Window, Place::Alone}) {
        SCOPED_TRACE(int(place));
        // Clears what the previous place stored, so each place is measured by the position it
        // saves itself.
        ht::SettingsStore::remove(ht::Dialog::placementKey(), QString::fromLatin1(CAptSheet::kPlacementName));
        QMdiArea area;
        area.resize(1200, 900);
        area.show();
        // Opens the editor on unit 101 and returns the window the user moves and resizes.
        const auto openIn = [&]() -> QWidget* {
            if (place == Place::Window) {
                open(81, 401);
                return host.get();
            }
            // The request is taken directly here, because open() would put the sheet into a host
            // window of its own.
            frame.requests.clear();
            AptWizard(&session, nullptr, 81, 401);
            sheet = qobject_cast<CAptSheet*>(frame.requests.at(0).icon_object);
            if (place == Place::Alone) {
                sheet->show();
                return sheet;
            }
            // As the frame hosts it: a document window first, the sheet then put in its view.
            auto* view = new QWidget;
            QMdiSubWindow* document = area.addSubWindow(view);
            // Closing the document window also destroys it, together with its view and the sheet
            // inside, so nothing is deleted by hand in this case.
            document->setAttribute(Qt::WA_DeleteOnClose);
            document->resize(900, 720);
            document->show();
            // The sheet enters a window that is already shown and sized 900 by 720, so its stored
            // placement has to be applied to the window around it and not to the sheet.
            sheet->setParent(view, Qt::Widget);
            (new QVBoxLayout(view))->addWidget(sheet);
            sheet->show();
            return document;
        };
        QWidget* window = openIn();
        ASSERT_EQ(1, sheet->tabs()->currentIndex());
        // Differs from the 900 by 720 that the host and the document window are given, so a
        // placement that was not restored cannot pass by accident.
        const QRect left(40, 30, 700, 560);
        window->resize(left.size());
        window->move(left.topLeft());
        // The sheet is left on the selection page on purpose: the second opening has to show the
        // information page, because unit 401 is asked for again.
        back();
        window->close();
        // A sheet standing alone has no parent to delete it. In the other cases its window takes
        // it along.
        if (place == Place::Alone)
            delete sheet;

        window = openIn();
        EXPECT_EQ(left, QRect(window->pos(), window->size()));
        EXPECT_EQ(1, sheet->tabs()->currentIndex());  // the page is the one asked for, not the one left
        window->close();
        if (place == Place::Alone)
            delete sheet;
        // Ends the window of this round before the next place begins; when no host was made this
        // does nothing.
        host.reset();
    }
}

}  // namespace
