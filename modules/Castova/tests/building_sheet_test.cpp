// The property editor as the office works it: opened through its command and
// hosted like the frame hosts it, a property made with "<Add New...>", reopened
// and changed, refused, deactivated, brought back and deleted, and the
// manager and property defaults set for every property that uses them. Then
// its pages' lists, links, letters and set-up button, the merge fields its
// letters get, and where its window opens.

#include "controls/country_list.h"
#include "controls/documents/merge_data_source.h"
#include "controls/form_hyperlink.h"
#include "controls/grids/appliance_grid.h"
#include "controls/grids/custom_fields_grid.h"
#include "controls/grids/payment_grid.h"
#include "controls/notes/note_tab_ctrl.h"
#include "controls/notes/notes_list.h"
#include "controls/parsed_edit.h"
#include "controls/province.h"
#include "controls/tests/rename_script.h"
#include "controls/scheduled/future_list.h"
#include "core/db/dbperm.h"
#include "core/db/function_rights.h"
#include "core/tests/plugins/ht_test_notes.h"
#include "core/tests/plugins/recorded_call.h"
#include "modules/Castova/apt1.h"
#include "modules/Castova/apt2.h"
#include "modules/Castova/building_sheet.h"
#include "modules/Castova/castova_exports.h"
#include "modules/Castova/deactivate_dlg.h"
#include "modules/Castova/new_building1.h"
#include "modules/Castova/new_building2.h"
#include "modules/Castova/new_building3.h"
#include "modules/Castova/new_building4.h"
#include "modules/Castova/resize_picture.h"
#include "modules/Castova/tests/castova_test_support.h"
#include "platform/dialog.h"
#include "platform/settings_store.h"
#include "shell/tests/recording_host_frame.h"
#include "tests/support/another_client.h"
#include "tests/support/notes_stand_in.h"
#include "tests/support/scripted_files.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

// Runs the property editor end to end against a test database. BuildingWizard sends its window in
// a request to the frame; a recording frame embeds that window in a plain widget, and the tests
// click, type and save as a user would, then compare prompts, frame calls and stored rows. One
// suite covers making, saving, closing, deleting and rights, and a second one built on it covers
// the lists, links, letters and placement. Answers, chosen files and reactions to modal dialogs
// are queued before the click that needs them.
extern "C" void BuildingWizard(DBPERM* session, QWidget* frame, int buildingId, int recordId);

namespace {

const QString kBuildingDuplicateText =
    QStringLiteral("A property with the inputed name already exists. Please type in another name.");

// Hosts the window a request carries, as the frame does for call form 9.
class BuildingHostingFrame : public ht::test::RecordingHostFrame {
public:
    // Keeps a reference, so the host has to outlive the frame, and it needs a layout before the
    // first request arrives.
    explicit BuildingHostingFrame(QWidget& host) : m_host(host) {}
    void runExportMenu(const EXPORTMENU& request) override
    {
        // The base records the request first, so one of another call form, or one without a
        // window, can still be read by a test.
        RecordingHostFrame::runExportMenu(request);
        if (request.call_type != 9 || !request.icon_object)
            return;
        // Qt::Widget makes the sheet an embedded child instead of a window of its own. setParent
        // also hides a widget, which is why it is shown again after it is in the layout.
        request.icon_object->setParent(&m_host, Qt::Widget);
        m_host.layout()->addWidget(request.icon_object);
        request.icon_object->show();
    }

private:
    QWidget& m_host;
};

// Gives each test an empty buildings table, one company and a plain widget in the place of the
// frame's window. Tests get the sheet from open() and read the results back by property name
// through column() and propertyId().
class BuildingSheetTest : public castova::test::CastovaSessionTest {
protected:
    void SetUp() override
    {
        CastovaSessionTest::SetUp();
        sql("DELETE FROM buildings");
        sql("DELETE FROM notes");
        // The doubled backslashes reach the server as single ones and make the underscores
        // literal; in LIKE a bare underscore would match any character.
        sql("DELETE FROM options WHERE name LIKE 'default\\_building\\_%'");
        sql("DELETE FROM companies");
        sql("INSERT INTO companies (ID, Name) VALUES (4, 'North Books')");
        // The one stored company is also the session's, so a new property's page of defaults can
        // be expected to come up with company 4.
        session.options[QStringLiteral("AccountingCompany")] = QStringLiteral("4");
        session.options[QStringLiteral("IntegratedAccounting")] = QStringLiteral("1");
        host.resize(900, 700);
        // The layout belongs to host and has to be there before open(), since the frame adds the
        // sheet to it.
        new QVBoxLayout(&host);
    }
    void TearDown() override
    {
        // The sheet was built on the session, so it goes before the base tears down. If it is gone
        // already the guarded pointer is null, and deleting null does nothing.
        delete sheet.data();
        CastovaSessionTest::TearDown();
    }

    // The command as the ribbon runs it; the sheet hosted as the frame hosts it.
    CBuildingSheet* open(int buildingId)
    {
        // The former sheet is deleted and the recorded requests are dropped, so the last request
        // read below can only come from this call. Pointers to pages of the former sheet end here
        // too.
        delete sheet.data();
        hosting.requests.clear();
        host.show();
        BuildingWizard(&session, nullptr, buildingId, 0);
        // No request means that the command refused to open, which the test of rights expects for
        // one of its cases; the caller gets null.
        if (hosting.requests.empty())
            return nullptr;
        const EXPORTMENU& request = hosting.requests.back();
        EXPECT_EQ(QStringLiteral("Properties"), request.label);
        EXPECT_EQ(QStringLiteral("Setup"), request.panel);
        EXPECT_EQ(buildingId, request.context_building_id);
        // The cast gives null for a window of another class, so callers check the result before
        // they use the sheet.
        sheet = qobject_cast<CBuildingSheet*>(request.icon_object);
        return sheet;
    }
    int listRow(QComboBox* list, const QString& text)
    {
        // Compares trimmed text, so an entry padded with spaces is still found. -1 means the entry
        // is not listed, which several tests expect.
        for (int row = 0; row < list->count(); ++row)
            if (list->itemText(row).trimmed() == text)
                return row;
        return -1;
    }
    void pick(QComboBox* list, const QString& text)
    {
        const int row = listRow(list, text);
        // A missing entry ends this helper but not the test that called it, so the selection then
        // stays as it was.
        ASSERT_GE(row, 0) << text.toStdString();
        list->setCurrentIndex(row);
        // Sent by hand, because Qt sends activated for a user's pick and not for setCurrentIndex.
        emit list->activated(row);
    }
    void startNew(const QString& name)
    {
        sheet->tabs()->setCurrentIndex(0);
        pick(sheet->page1->propertyList, QStringLiteral("<Add New...>"));
        // The box may still hold the name of the property last loaded; selecting it makes the
        // typed name replace it instead of being added to it.
        sheet->page1->nameEdit->selectAll();
        QTest::keyClicks(sheet->page1->nameEdit, name);
        ASSERT_EQ(name, sheet->page1->nameEdit->text());
        // click() on a disabled button does nothing, so a sheet that does not offer Next is caught
        // here and not by a later check on the wrong page.
        ASSERT_TRUE(sheet->nextButton()->isEnabled());
        sheet->nextButton()->click();
    }
    void type(QLineEdit* edit, const QString& text)
    {
        // Key clicks add to the text in the box, so it is cleared first; with an empty text the
        // box is left empty.
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    void save() { sheet->finishButton()->click(); }
    // Answers the next modal dialog with `act` once it is shown.
    void whenModal(std::function<void(QWidget*)> act)
    {
        // The timer fires when events are next processed, which is in the modal dialog's own loop
        // inside the click that opens it. So this is called before that click, and act has to
        // close the dialog or the click does not return. Without a modal dialog at that moment act
        // is not run.
        QTimer::singleShot(0, [act] {
            if (QWidget* modal = QApplication::activeModalWidget())
                act(modal);
        });
    }
    QString pngFile(const QString& name, QColor colour)
    {
        // A small picture in one colour, written as PNG into the temporary directory. The format
        // matters, since one test checks that the signature is stored as JPEG and not as the file
        // was.
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = files.path() + QLatin1Char('/') + name;
        image.save(path, "PNG");
        return path;
    }
    int propertyId(const QString& name)
    {
        // Text that is no number converts to 0, so tests that need a stored property ask for an id
        // above 0.
        return value(QStringLiteral("SELECT ID FROM buildings WHERE Name = '%1'").arg(name)).toInt();
    }
    QString column(const QString& name, const QString& expression)
    {
        // The expression goes in as plain SQL, so it can be one column, HEX of a column or several
        // joined by CONCAT_WS. The name goes inside quotes and must not hold one itself.
        return value(QStringLiteral("SELECT %1 FROM buildings WHERE Name = '%2'").arg(expression, name));
    }

    QWidget host;
    // Declared after host because it is built from it: members are made in this order and
    // destroyed in reverse.
    BuildingHostingFrame hosting{host};
    // Becomes null when the sheet is destroyed by whatever means, so open() and TearDown can
    // delete through it without asking first.
    QPointer<CBuildingSheet> sheet;
    // Hands out the file names queued with chooseNext when the editor asks for a file, so no file
    // dialog has to be worked.
    ht::test::ScriptedFiles chooser;
    // The directory and the pictures in it are removed when the test's object goes.
    QTemporaryDir files;
};

TEST_F(BuildingSheetTest, NewPropertyIsMadeWithAddressManagerSignatureAndDefaults)
{
    ASSERT_NE(nullptr, open(0));
    EXPECT_EQ(0, sheet->tabs()->currentIndex());
    // Nothing is chosen or named yet, so there is no property that Next could lead to.
    EXPECT_FALSE(sheet->nextButton()->isEnabled());
    EXPECT_EQ(QStringLiteral("&Save"), sheet->finishButton()->text());
    castova::test::screenshot(&host, QStringLiteral("property_selection_page"));
    startNew(QStringLiteral("Maple Court"));
    ASSERT_EQ(1, sheet->tabs()->currentIndex());

    CNewBuilding2* p2 = sheet->page2;
    type(p2->streetEdit, QStringLiteral("12 Maple St"));
    type(p2->cityEdit, QStringLiteral("Ottawa"));
    type(p2->superFirstEdit, QStringLiteral("Ann"));
    type(p2->superLastEdit, QStringLiteral("Vos"));
    type(p2->superPhoneEdit, QStringLiteral("6135550199"));
    castova::test::screenshot(&host, QStringLiteral("property_information_page"));

    // The editing pages are walked by their jump links.
    EXPECT_FALSE(sheet->nextButton()->isEnabled());
    p2->managerLink->click();
    CNewBuilding3* p3 = sheet->page3;
    type(p3->companyEdit, QStringLiteral("Vos Holdings"));
    type(p3->signerEdit, QStringLiteral("Ann Vos"));
    type(p3->emailEdit, QStringLiteral("ann@vos.test"));
    p3->agentCheck->click();
    // Queued first, because the click on the picture asks for its file at once.
    chooser.chooseNext(pngFile(QStringLiteral("sign.png"), Qt::blue));
    p3->picture->click();
    EXPECT_FALSE(p3->picture->image.isNull());
    castova::test::screenshot(&host, QStringLiteral("property_manager_page"));

    EXPECT_FALSE(sheet->nextButton()->isEnabled());
    p3->defaultsLink->click();
    CNewBuilding4* p4 = sheet->page4;
    // A new property starts from the page's first values and the user's company.
    EXPECT_EQ(QStringLiteral("25.00"), p4->nsfEdit->text());
    EXPECT_EQ(QStringLiteral("6.0000"), p4->interestRateEdit->text());
    // Company 4 is the session's AccountingCompany from SetUp, not a value typed on the page.
    EXPECT_EQ(4, p4->companyId);
    EXPECT_TRUE(p4->useCompanyDefaultsCheck->isChecked());
    type(p4->increaseEdit, QStringLiteral("2.5"));
    type(p4->nsfEdit, QStringLiteral("30.00"));
    // Row 1 together with the tick set next is stored as LMRIncreaseType 9; the test that reopens
    // a property checks the way back, from 9 to row 1 and the tick.
    p4->interestActionList->setCurrentIndex(1);
    p4->lmrUpdateCheck->click();
    castova::test::screenshot(&host, QStringLiteral("property_defaults_page"));
    save();

    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    // The database hands out the id, so it is read back by name and must be above 0 before it is
    // compared with the frame's call and the list.
    const int id = propertyId(QStringLiteral("Maple Court"));
    ASSERT_GT(id, 0);
    EXPECT_EQ(QStringLiteral(
                  "12 Maple St|Ottawa|Ann|Vos|6135550199|Vos Holdings|Ann Vos|ann@vos.test|1|30.00|2.5000|9|4"),
              column(QStringLiteral("Maple Court"),
                     "CONCAT_WS('|', Address, City, SuperFirstName, SuperLastName, SuperPhone, OwnerName, "
                     "NameOfSigner, email, agent, NSFCharge, IncreasePercent, LMRIncreaseType, companyid)"));
    // The PNG is stored as JPEG.
    EXPECT_TRUE(column(QStringLiteral("Maple Court"), "HEX(Signature)").startsWith(QStringLiteral("FFD8FF")));
    // The call carries the new id, which exists only once the row is stored. The tests of refused
    // saves expect no such call.
    EXPECT_TRUE(hosting.calls.contains(QStringLiteral("setConnection %1").arg(id)));
    // Back on page 1 with the new property chosen.
    EXPECT_EQ(0, sheet->tabs()->currentIndex());
    EXPECT_EQ(id, sheet->page1->propertyList->GetData());
}

// "&Save" on the first page saves the property chosen there as Next and then
// "&Save" would: a new one with its notes, an existing one with what it holds
// (its address, which its units copy), not the blank pages never shown.
// "<Add New...>" follows the properties, whatever the option for other lists says.
TEST_F(BuildingSheetTest, AddNewFollowsThePropertiesWhateverTheOptions)
{
    // Two properties take rows 0 and 1, so the entry for a new one is expected at row 2 of three,
    // with the option missing, set to 1 and set to 0.
    sql("INSERT INTO buildings (ID, Name, InDatabase) VALUES (71, 'Oak Row', 1), (72, 'Pine Court', 1)");
    const struct {
        int addAtTop;  // -1: not set
        int row;
    } cases[] = {{-1, 2}, {1, 2}, {0, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.addAtTop);
        // Removed instead of written as 0, so that a missing option is tried apart from one that
        // is stored as 0.
        if (c.addAtTop < 0)
            ht::SettingsStore::remove(ht::SettingsStore::optionsKey(), QStringLiteral("Add at Top"));
        else
            ht::SettingsStore::writeDword(ht::SettingsStore::optionsKey(), QStringLiteral("Add at Top"),
                                          quint32(c.addAtTop));
        // Opened after the option is set, so each pass looks at a list filled under that option.
        ASSERT_NE(nullptr, open(0));
        QComboBox* list = sheet->page1->propertyList;
        ASSERT_EQ(3, list->count());
        EXPECT_EQ(c.row, listRow(list, QStringLiteral("<Add New...>")));
        // Chosen, it still starts a new property.
        pick(list, QStringLiteral("<Add New...>"));
        EXPECT_TRUE(sheet->page1->nameEdit->isEnabled());
        // -1 marks a property not made yet, so the choice has let go of the one chosen before.
        EXPECT_EQ(-1, sheet->page1->propertyId);
    }
    // Settings are not part of the test's tables, so the option is taken out again for the tests
    // that follow.
    ht::SettingsStore::remove(ht::SettingsStore::optionsKey(), QStringLiteral("Add at Top"));
}

// "<Add New...>" keeps the name the box shows, that of the property last
// loaded: Next is offered at once, and the name's key refuses the copy.
TEST_F(BuildingSheetTest, AddNewKeepsTheNameShownAndTheKeyRefusesItTwice)
{
    sql("INSERT INTO buildings (ID, Name, InDatabase) VALUES (71, 'Oak Row', 1)");
    ASSERT_NE(nullptr, open(71));
    // Opened on a property, the sheet starts on its second page with the name already loaded; Back
    // leads to the list.
    sheet->backButton()->click();
    ASSERT_EQ(0, sheet->tabs()->currentIndex());
    pick(sheet->page1->propertyList, QStringLiteral("<Add New...>"));
    EXPECT_EQ(QStringLiteral("Oak Row"), sheet->page1->nameEdit->text());
    EXPECT_TRUE(sheet->nextButton()->isEnabled());
    // Next lets the copied name through. The refusal comes from Save, which must leave the one
    // stored row alone.
    sheet->nextButton()->click();
    save();
    EXPECT_EQ(QStringList{kBuildingDuplicateText}, prompts.texts());
    EXPECT_EQ(QStringLiteral("1"), value("SELECT COUNT(*) FROM buildings"));
}

TEST_F(BuildingSheetTest, SaveOnTheFirstPageSavesTheChoiceWithItsNotesAndUnits)
{
    sql("INSERT INTO buildings (ID, Name, Address, City, InDatabase) VALUES (31, 'Birch Hall', '1 Birch', 'Ottawa', 1)");
    // SetUp empties the buildings and not the units, so this unit is removed by id before it is
    // inserted.
    sql("DELETE FROM apts WHERE ID = 3101");
    // The unit uses its property's address but is stored without one, so the address read from it
    // further down shows that the save copied it.
    sql("INSERT INTO apts (ID, Name, BuildingID, use_building_address) VALUES (3101, '101', 31, 1)");
    ASSERT_NE(nullptr, open(0));

    // A new property named and saved on the first page of a sheet just opened.
    sheet->tabs()->setCurrentIndex(0);
    pick(sheet->page1->propertyList, QStringLiteral("<Add New...>"));
    QTest::keyClicks(sheet->page1->nameEdit, QStringLiteral("Cedar Row"));
    save();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    const int cedar = propertyId(QStringLiteral("Cedar Row"));
    // Above 31, the id inserted by hand, so the new property has a row of its own and has not
    // taken over Birch Hall's.
    EXPECT_GT(cedar, 31);

    // An existing property chosen and saved on the first page keeps its address, and so does its unit.
    pick(sheet->page1->propertyList, QStringLiteral("Birch Hall"));
    // The address page has not been shown for this property. Its values have to be loaded before
    // the save writes them, or Birch Hall and its unit would both end up with a blank address.
    save();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(QStringLiteral("1 Birch|Ottawa"), column(QStringLiteral("Birch Hall"), "CONCAT_WS('|', Address, City)"));
    EXPECT_EQ(QStringLiteral("1 Birch|Ottawa"), value(QStringLiteral("SELECT CONCAT_WS('|', address, city) FROM apts "
                                                                     "WHERE ID = 3101")));

    // A new property with a note, Back to the first page before saving.
    startNew(QStringLiteral("Maple Court"));
    std::vector<NOTESINFO> notes;
    NOTESINFO note;
    note.Description = QStringLiteral("Keys at the desk");
    // The length below is that of the bytes and not of the text; they agree here at 16, but UTF-8
    // takes more than one byte for letters outside ASCII.
    note.data = note.Description.toUtf8();
    note.dataLength = int(note.data.size());
    note.changed = 1;
    notes.push_back(note);
    // Puts the note into the page's list and not into the table. It has to wait there, since the
    // property it belongs to has no id yet.
    sheet->page2->notes->CopyData(notes, 0);
    // The note is held by the second page, so saving from the first one must still collect it.
    sheet->tabs()->setCurrentIndex(0);
    save();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    // The note is looked up under the id the new property was given, so the property has to be
    // stored before its notes are.
    const int maple = propertyId(QStringLiteral("Maple Court"));
    ASSERT_GT(maple, cedar);
    EXPECT_EQ(QStringLiteral("Keys at the desk"),
              value(QStringLiteral("SELECT Description FROM notes WHERE RecordID = %1 AND TableID = 2").arg(maple)));
}

// Closed with edits not saved, the editor asks: Cancel keeps it open with the
// edits, No lets it close without them, Yes saves them first. Without edits,
// or once saved, it closes without a word.
TEST_F(BuildingSheetTest, ClosingWithUnsavedEditsAsksWhetherToSaveThem)
{
    sql("INSERT INTO buildings (ID, Name, Address, City, InDatabase) VALUES (31, 'Birch Hall', '1 Birch', 'Ottawa', 1)");
    ASSERT_NE(nullptr, open(0));
    EXPECT_EQ(0, sheet->queryClose());  // nothing loaded yet
    pick(sheet->page1->propertyList, QStringLiteral("Birch Hall"));
    sheet->nextButton()->click();
    ASSERT_EQ(1, sheet->tabs()->currentIndex());
    // Filling the pages from the table does not count as an edit, so the close goes on without a
    // question.
    EXPECT_EQ(0, sheet->queryClose());
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('|')).toStdString();

    type(sheet->page2->streetEdit, QStringLiteral("2 Birch"));
    // The order matters: Cancel and No both leave the typed address in the page and the old one
    // stored, so Yes, coming last, still has "2 Birch" to save. A result of 1 refuses the close, 0
    // lets it go on.
    const struct {
        int answer;
        int refused;
        const char* stored;
    } answers[] = {{ht::IDCANCEL, 1, "1 Birch"}, {ht::IDNO, 0, "1 Birch"}, {ht::IDYES, 0, "2 Birch"}};
    for (const auto& a : answers) {
        SCOPED_TRACE(a.answer);
        prompts.clear();
        prompts.answerNext(a.answer);
        EXPECT_EQ(a.refused, sheet->queryClose());
        // Exactly one question for each attempt to close, with the property's name in it.
        ASSERT_EQ(1u, prompts.shown().size());
        EXPECT_EQ(QStringLiteral("Would you like to save the changes to Birch Hall?"), prompts.shown()[0].text);
        EXPECT_EQ(QStringLiteral("Save?"), prompts.shown()[0].caption);
        EXPECT_EQ(QLatin1String(a.stored), column(QStringLiteral("Birch Hall"), "Address"));
    }
    // Saved: nothing left to ask about.
    prompts.clear();
    EXPECT_EQ(0, sheet->queryClose());
    EXPECT_TRUE(prompts.texts().isEmpty());

    // A save the editor refuses keeps it open.
    type(sheet->page2->streetEdit, QStringLiteral("3 Birch"));
    // Yes is answered below but the UPDATE fails, so queryClose has to return 1. Letting the
    // window go would lose the typed "3 Birch", while the table still holds "2 Birch" from the
    // save before.
    failOn("buildings", "UPDATE");
    prompts.answerNext(ht::IDYES);
    EXPECT_EQ(1, sheet->queryClose());
    clearFailures();
    EXPECT_EQ(QStringLiteral("2 Birch"), column(QStringLiteral("Birch Hall"), "Address"));
    EXPECT_EQ(QStringLiteral("3 Birch"), sheet->page2->streetEdit->text());
}

// The frame's window around a hosted view: a close the view refuses keeps it open.
class AskingDocument : public QMdiSubWindow {
protected:
    void closeEvent(QCloseEvent* event) override
    {
        // The view is the window's widget and the sheet a child somewhere below it. A window
        // without a view or without a sheet gives null and closes as usual.
        auto* view = widget() ? widget()->findChild<CBuildingSheet*>() : nullptr;
        if (view && view->queryClose() != 0)
            event->ignore();
        else
            QMdiSubWindow::closeEvent(event);
    }
};

// Cancel closes the editor without saving and without asking; closing its
// window with the same edits asks first.
TEST_F(BuildingSheetTest, CancelClosesWithoutSavingOrAsking)
{
    sql("INSERT INTO buildings (ID, Name, Address, InDatabase) VALUES (31, 'Birch Hall', '1 Birch', 1)");
    QMdiArea area;
    area.resize(1000, 800);
    area.show();
    // Both passes make the same edit and differ in the way out: the Cancel button, then the window
    // itself.
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel);
        prompts.clear();
        auto* view = new QWidget;
        new QVBoxLayout(view);
        // A guarded pointer, since the window deletes itself once it is closed; its becoming null
        // is what the checks below look for.
        QPointer<QMdiSubWindow> window = new AskingDocument;
        // The window takes over the view, and the sheet added to the view later goes with them.
        window->setWidget(view);
        window->setAttribute(Qt::WA_DeleteOnClose);
        area.addSubWindow(window);
        window->show();
        QPointer<CBuildingSheet> opened = new CBuildingSheet(&session, 31, QStringLiteral("Properties Page"));
        view->layout()->addWidget(opened);
        opened->show();
        ASSERT_EQ(1, opened->tabs()->currentIndex());
        type(opened->page2->streetEdit, QStringLiteral("2 Birch"));
        // Queued in both passes. In the first one it must not be used, which the empty list of
        // prompts shows.
        prompts.answerNext(ht::IDNO);
        if (cancel)
            opened->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
        else
            QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
        // The queued close runs during the wait, so deferred deletes are sent both before and
        // after it. Ordinary event processing does not carry them out, and the pointers below
        // would not be null yet.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qWait(20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull());
        EXPECT_TRUE(opened.isNull());
        EXPECT_EQ(cancel ? QStringList()
                         : QStringList{QStringLiteral("Would you like to save the changes to Birch Hall?")},
                  prompts.texts());
        // Neither way stores the edit: Cancel drops it without a question, and the close drops it
        // because No was the answer.
        EXPECT_EQ(QStringLiteral("1 Birch"), column(QStringLiteral("Birch Hall"), "Address"));
    }
}

// The property is made and saved with a picture, opened again and saved from its address page
// alone. Then the same sheet goes from a stored property to a new one, to show that nothing of the
// former is carried over.
TEST_F(BuildingSheetTest, ReopenedPropertyKeepsItsSignatureWhenSavedWithoutItsPage)
{
    sql("INSERT INTO buildings (ID, Name, Address, OwnerName, LMRIncreaseType, IncreaseRound, NSFCharge, InDatabase, "
        "email) VALUES (31, 'Birch Hall', '1 Birch', 'Old Owner', 9, 0, 45, 1, 'b@hall.test')");
    ASSERT_NE(nullptr, open(0));
    startNew(QStringLiteral("Seed"));
    chooser.chooseNext(pngFile(QStringLiteral("s.png"), Qt::red));
    // The manager page is turned to first, so that its picture is clicked while it is shown.
    sheet->tabs()->setCurrentIndex(2);
    sheet->page3->picture->click();
    save();
    // Read as hex, so that binary data can be compared byte for byte as plain text.
    const QString stored = column(QStringLiteral("Seed"), "HEX(Signature)");
    ASSERT_FALSE(stored.isEmpty());
    const int seed = propertyId(QStringLiteral("Seed"));

    // Opened on the property: page 2, everything loaded; page 3 never shown.
    ASSERT_NE(nullptr, open(seed));
    EXPECT_EQ(1, sheet->tabs()->currentIndex());
    // Only the address is touched. The signature therefore has to be kept from when the property
    // was loaded, not taken as empty because its page was not shown.
    type(sheet->page2->streetEdit, QStringLiteral("9 Seed Lane"));
    save();
    EXPECT_EQ(QStringLiteral("9 Seed Lane"), column(QStringLiteral("Seed"), "Address"));
    EXPECT_EQ(stored, column(QStringLiteral("Seed"), "HEX(Signature)"));

    // Another property's values show as stored ...
    ASSERT_NE(nullptr, open(31));
    CNewBuilding4* p4 = sheet->page4;
    EXPECT_EQ(QStringLiteral("1 Birch"), sheet->page2->streetEdit->text());
    // The stored 9 is split over two controls, row 1 and the tick below. A stored rounding amount
    // of 0 leaves Round unticked.
    EXPECT_EQ(1, p4->interestActionList->currentIndex());
    EXPECT_TRUE(p4->lmrUpdateCheck->isChecked());
    EXPECT_FALSE(p4->roundCheck->isChecked());
    EXPECT_EQ(QStringLiteral("45.00"), p4->nsfEdit->text());
    // ... and "<Add New...>" after it starts from the first values, not from it.
    startNew(QStringLiteral("Fresh"));
    EXPECT_EQ(QString(), sheet->page2->streetEdit->text());
    EXPECT_EQ(QString(), sheet->page3->emailEdit->text());
    EXPECT_EQ(QStringLiteral("25.00"), p4->nsfEdit->text());
    EXPECT_EQ(0, p4->interestActionList->currentIndex());
    EXPECT_FALSE(p4->lmrUpdateCheck->isChecked());
    save();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    // The last 0 says that the signature is NULL or empty, so the new property has not taken over
    // a picture.
    EXPECT_EQ(QStringLiteral("0|0.00|0"),
              column(QStringLiteral("Fresh"),
                     "CONCAT_WS('|', LMRIncreaseType, IncreaseRound, "
                     "Signature IS NOT NULL AND Signature <> '')"));
    // Unchanged values stored again as they were.
    ASSERT_NE(nullptr, open(31));
    save();
    // Loaded and saved without an edit: the 9, put together again from the list and the tick, must
    // come out as it went in.
    EXPECT_EQ(QStringLiteral("9|0.00|45.00"),
              column(QStringLiteral("Birch Hall"), "CONCAT_WS('|', LMRIncreaseType, IncreaseRound, NSFCharge)"));
}

// The rounding method is taken from the list only with Round ticked;
// a property without an amount only unticks Round.
TEST_F(BuildingSheetTest, RoundingMethodIsStoredOnlyWithRoundTicked)
{
    // Aspen Court rounds to 0.25 with method 1, while Birch Hall has neither. Loading the second
    // after the first shows what the page leaves in its boxes.
    sql("INSERT INTO buildings (ID, Name, IncreaseRound, IncreaseRoundHow, InDatabase) "
        "VALUES (30, 'Aspen Court', 0.25, 1, 1), (31, 'Birch Hall', 0, 0, 1)");
    ASSERT_NE(nullptr, open(30));
    CNewBuilding4* p4 = sheet->page4;
    EXPECT_TRUE(p4->roundCheck->isChecked());
    EXPECT_EQ(1, p4->roundHowList->currentIndex());
    // The row number is what is stored as the method, so row 2 is read back as 2.
    p4->roundHowList->setCurrentIndex(2);
    save();
    EXPECT_EQ(QStringLiteral("0.25|2"),
              column(QStringLiteral("Aspen Court"), "CONCAT_WS('|', IncreaseRound, IncreaseRoundHow)"));

    // Without Round the method chosen is not the property's: it is not stored.
    pick(sheet->page1->propertyList, QStringLiteral("Birch Hall"));
    sheet->nextButton()->click();
    EXPECT_FALSE(p4->roundCheck->isChecked());
    // Still Aspen Court's amount, and below it the method chosen there. Saving therefore has to go
    // by the tick and not by what these boxes hold.
    EXPECT_EQ(QStringLiteral("0.25"), p4->roundEdit->text());
    EXPECT_EQ(2, p4->roundHowList->currentIndex());
    p4->roundHowList->setCurrentIndex(1);
    save();
    // Row 1 was chosen and the amount box still said 0.25, yet both are stored as 0 because Round
    // is unticked.
    EXPECT_EQ(QStringLiteral("0.00|0"),
              column(QStringLiteral("Birch Hall"), "CONCAT_WS('|', IncreaseRound, IncreaseRoundHow)"));
}

// A property saved from another page keeps the company and the accounts it
// was stored with: the page of defaults chooses a company only when it is shown.
TEST_F(BuildingSheetTest, APropertySavedWithoutItsDefaultsPageKeepsItsCompanyAndAccounts)
{
    // Company 0 is not stored and North Books is the only one there is, so a save that filled in
    // the company would turn 0 into 4 here. The account ids 77 and 78 are there to show a loss in
    // the same way.
    sql("INSERT INTO buildings (ID, Name, Address, companyid, use_building_defaults, rentrecid, bankid, InDatabase) "
        "VALUES (32, 'Cedar Row', '2 Cedar', 0, 0, 77, 78, 1)");
    const QString stored = QStringLiteral("CONCAT_WS('|', companyid, use_building_defaults, rentrecid, bankid)");
    // Checks the starting values with the same expression as after the save, so a difference later
    // can only come from that save.
    ASSERT_EQ(QStringLiteral("0|0|77|78"), column(QStringLiteral("Cedar Row"), stored));
    ASSERT_NE(nullptr, open(32));
    type(sheet->page2->streetEdit, QStringLiteral("3 Cedar"));
    save();
    EXPECT_EQ(QStringLiteral("3 Cedar"), column(QStringLiteral("Cedar Row"), "Address"));
    EXPECT_EQ(QStringLiteral("0|0|77|78"), column(QStringLiteral("Cedar Row"), stored));

    // Shown, the page takes the company the property can have, as it always did.
    ASSERT_NE(nullptr, open(32));
    // Turning to the page is what makes it choose a company; the save above did not turn to it.
    sheet->tabs()->setCurrentIndex(3);
    EXPECT_EQ(QStringLiteral("North Books"), sheet->page4->companyList->currentText());
}

TEST_F(BuildingSheetTest, SignatureFileThatIsNoPictureIsRefusedAndClearRemovesIt)
{
    ASSERT_NE(nullptr, open(0));
    startNew(QStringLiteral("Pine Row"));
    sheet->tabs()->setCurrentIndex(2);
    CNewBuilding3* p3 = sheet->page3;
    chooser.chooseNext(pngFile(QStringLiteral("ok.png"), Qt::green));
    p3->picture->click();
    // Kept for two comparisons: the refused file must leave these bytes as they are, and Save must
    // store exactly them.
    const QByteArray chosen = p3->signatureBytes();
    const QString text = files.path() + QStringLiteral("/notes.txt");
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture at all");
    file.close();
    chooser.chooseNext(text);
    p3->picture->click();
    ASSERT_EQ(1u, prompts.shown().size());
    EXPECT_EQ(chosen, p3->signatureBytes());
    save();
    // HEX gives capital digits and toHex small ones, hence toUpper.
    EXPECT_EQ(QString::fromLatin1(chosen.toHex().toUpper()), column(QStringLiteral("Pine Row"), "HEX(Signature)"));

    ASSERT_NE(nullptr, open(propertyId(QStringLiteral("Pine Row"))));
    sheet->tabs()->setCurrentIndex(2);
    // Cleared on a property loaded from the table, so the empty picture has to be written over the
    // stored one. This is the opposite of a page left unshown, which keeps the signature.
    sheet->page3->clearButton->click();
    EXPECT_TRUE(sheet->page3->picture->image.isNull());
    save();
    EXPECT_EQ(QString(), column(QStringLiteral("Pine Row"), "HEX(Signature)"));
}

TEST_F(BuildingSheetTest, DuplicateNameAndFailedSaveWriteNothingAndSaySo)
{
    sql("INSERT INTO buildings (ID, Name, InDatabase) VALUES (41, 'Elm Court', 1)");
    ASSERT_NE(nullptr, open(0));
    startNew(QStringLiteral("Elm Court"));
    type(sheet->page2->streetEdit, QStringLiteral("5 Elm"));
    save();
    EXPECT_EQ(QStringList{kBuildingDuplicateText}, prompts.texts());
    // The sheet goes back to the first page, where the name that was refused can be changed.
    EXPECT_EQ(0, sheet->tabs()->currentIndex());
    EXPECT_EQ(QStringLiteral("1"), value("SELECT COUNT(*) FROM buildings"));
    // The frame must not be told of a property that was not stored.
    EXPECT_FALSE(hosting.calls.join(QLatin1Char('|')).contains(QStringLiteral("setConnection")));

    // A statement failing after the row was written (the manager defaults'
    // copy) takes the row back with it; the pages keep their values.
    prompts.clear();
    startNew(QStringLiteral("Ash Court"));
    type(sheet->page2->streetEdit, QStringLiteral("7 Ash"));
    sheet->tabs()->setCurrentIndex(2);
    // The tick brings the manager defaults into play, and with them the UPDATE after the INSERT.
    // That second statement is the one made to fail, so the row already inserted has to be undone.
    sheet->page3->useDefaultsCheck->click();
    failOn(QStringLiteral("buildings"), QStringLiteral("UPDATE"));
    save();
    ASSERT_EQ(1u, prompts.shown().size()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(QStringLiteral("The property could not be saved."), prompts.texts().front());
    EXPECT_EQ(QStringLiteral("0"), value("SELECT COUNT(*) FROM buildings WHERE Name = 'Ash Court'"));
    EXPECT_EQ(QStringLiteral("0"), value("SELECT COUNT(*) FROM notes"));
    // The typed address is still on the page, so the user can save again without typing it a
    // second time.
    EXPECT_EQ(QStringLiteral("7 Ash"), sheet->page2->streetEdit->text());
    EXPECT_FALSE(hosting.calls.join(QLatin1Char('|')).contains(QStringLiteral("setConnection")));
    // Once the statement goes through, the same pages save.
    clearFailures();
    prompts.clear();
    // No page was filled again since the failure, so the sheet must still treat the property as
    // new and insert it, although a first insert was undone.
    save();
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ(QStringLiteral("7 Ash"), column(QStringLiteral("Ash Court"), "Address"));
}

// A stored property's name is changed by the list's Rename alone: a Save of
// the pages keeps the name as stored now, whether another user renamed the
// property since the pages were filled or the user did from the first page,
// which then shows the new name. A property deleted meanwhile is not written.
TEST_F(BuildingSheetTest, APropertyRenamedUnderThePagesKeepsItsNewNameThroughSave)
{
    sql("INSERT INTO buildings (ID, Name, Address, City, InDatabase) VALUES (31, 'Birch Hall', '1 Birch', 'Ottawa', 1)");
    ASSERT_NE(nullptr, open(31));
    ASSERT_EQ(1, sheet->tabs()->currentIndex());
    // Renamed in the table while the sheet holds the old name from when it was opened.
    sql("UPDATE buildings SET Name = 'Birch Manor' WHERE ID = 31");
    // An edit beside the name, so the save has something to write; reading all three columns then
    // shows that the old name was not written along with it.
    type(sheet->page2->cityEdit, QStringLiteral("Kanata"));
    save();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(QStringLiteral("Birch Manor|1 Birch|Kanata"),
              value("SELECT CONCAT_WS('|', Name, Address, City) FROM buildings WHERE ID = 31"));
    EXPECT_EQ(QStringLiteral("Birch Manor"), sheet->page1->nameEdit->text());

    // Renamed from the first page's list, then saved on that page.
    ASSERT_EQ(0, sheet->tabs()->currentIndex());
    sheet->page1->propertyList->setCurrentIndex(listRow(sheet->page1->propertyList, QStringLiteral("Birch Manor")));
    // Supplies the name that the rename asks for, so it has to be in place before the call.
    ht::test::RenameScript script({QStringLiteral("Birch Court")});
    sheet->page1->propertyList->OnSubmenuRename();
    EXPECT_EQ(QStringLiteral("Birch Court"), sheet->page1->nameEdit->text());
    save();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(QStringLiteral("Birch Court|1 Birch|Kanata"),
              value("SELECT CONCAT_WS('|', Name, Address, City) FROM buildings WHERE ID = 31"));

    sql("DELETE FROM buildings WHERE ID = 31");
    // The pages still stand for id 31, whose row is gone. The save has to find that out and stop,
    // not insert the property anew.
    save();
    EXPECT_EQ(QStringList{"This property was deleted by another user meanwhile; nothing was saved."},
              prompts.texts());
    EXPECT_EQ(QStringLiteral("0"), value("SELECT COUNT(*) FROM buildings"));
}

// "&Save" works from every page, also before Next: a new property is saved
// under the name typed, an empty one too; the name stays the property's key,
// so a second property of the same name is refused.
TEST_F(BuildingSheetTest, ANewPropertyIsSavedUnderTheNameTypedEvenEmpty)
{
    ASSERT_NE(nullptr, open(0));
    // The first pass stores a property with an empty name and expects no prompt, since joining an
    // empty list gives an empty text. The second tries the same name and gets the duplicate
    // message; after both there is one row.
    for (const QString& said : {QString(), kBuildingDuplicateText}) {
        SCOPED_TRACE(said.toStdString());
        prompts.clear();
        sheet->tabs()->setCurrentIndex(0);
        pick(sheet->page1->propertyList, QStringLiteral("<Add New...>"));
        type(sheet->page1->nameEdit, QString());
        save();
        EXPECT_EQ(said, prompts.texts().join(QLatin1Char('|')));
        EXPECT_EQ(0, sheet->tabs()->currentIndex());
        EXPECT_EQ((std::vector<QStringList>{{""}}), rows("SELECT Name FROM buildings"));
    }
    // One call, from the pass that stored the property; the refused one adds none.
    EXPECT_EQ(1, hosting.calls.filter(QStringLiteral("setConnection")).size())
        << hosting.calls.join(QLatin1Char('|')).toStdString();
}

// A save that fails late (the custom field refused) leaves the note to be
// written: the next save stores the property's values, field and note, and
// one more save writes the note no second time. Saved from the notes tab the
// list holds the note; from another tab, the note sets alone.
TEST_F(BuildingSheetTest, ANoteOfAFailedSaveIsStoredByTheNextSaveOnce)
{
    // One custom field is defined for record type 7, the type under which the property's field
    // values are read back below.
    sql("DELETE FROM labels WHERE recordtype = 7");
    sql("INSERT INTO labels (recordtype, recordid, label, field_type, extra_data) VALUES (7, 1, 'Zone', 1, '')");
    for (const char* savedFrom : {"Notes", "Custom Fields"}) {
        SCOPED_TRACE(savedFrom);
        // Each pass starts from a bare property with the same id, so that rows from the first tab
        // cannot stand in for those of the second.
        sql("DELETE FROM notes");
        sql("DELETE FROM custom_fields WHERE recordtype = 7");
        sql("DELETE FROM buildings WHERE ID = 45");
        sql("INSERT INTO buildings (ID, Name, InDatabase, Address) VALUES (45, 'Oak Court', 1, '1 Oak')");
        prompts.clear();
        ASSERT_NE(nullptr, open(45));
        sheet->tabs()->setCurrentIndex(1);
        CNewBuilding2* p2 = sheet->page2;
        type(p2->streetEdit, QStringLiteral("3 Oak"));
        std::vector<NOTESINFO> notes;
        // The notes held are fetched, the new one is added and the whole list is handed back, so
        // notes that were there already are kept.
        p2->notes->GetData(notes, 0);
        NOTESINFO note;
        note.Description = QStringLiteral("Boiler serviced");
        note.data = "in May";
        note.dataLength = int(note.data.size());
        note.changed = 1;
        notes.push_back(note);
        p2->notes->CopyData(notes, 0);
        QTabBar* noteTabs = p2->notes->tabBar();
        for (int tab = 0; tab < noteTabs->count(); ++tab)
            if (noteTabs->tabText(tab) == QLatin1String(savedFrom))
                noteTabs->setCurrentIndex(tab);
        // The loop above selects nothing if no tab has the wanted text; without this check the
        // pass would quietly run on the wrong tab.
        ASSERT_EQ(QLatin1String(savedFrom), noteTabs->tabText(noteTabs->currentIndex()));
        // Every field of the property is written with it, an empty one too.
        ASSERT_EQ(1u, p2->customFields->GetData().size());

        // The refused statement belongs to the fields. The address and the note saved along with
        // it have to be undone too, so the table must read "1 Oak" and hold no note.
        failOn(QStringLiteral("custom_fields"), QStringLiteral("INSERT"));
        save();
        // Lifted as soon as the save is over, so the two saves below run without a failure.
        clearFailures();
        EXPECT_EQ(QStringList{QStringLiteral("The property could not be saved.")}, prompts.texts());
        EXPECT_EQ(QStringLiteral("1 Oak"), column(QStringLiteral("Oak Court"), "Address"));
        EXPECT_EQ(QStringLiteral("0"), value("SELECT COUNT(*) FROM notes"));

        // The first repeat has to write what the failed save could not: the note must still count
        // as unsaved after the rollback. The second must find nothing left to add, so the same
        // single rows are expected both times.
        for (const char* when : {"saved again", "saved once more"}) {
            SCOPED_TRACE(when);
            prompts.clear();
            save();
            EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(QStringLiteral("3 Oak"), column(QStringLiteral("Oak Court"), "Address"));
            EXPECT_EQ((std::vector<QStringList>{{"45", "Boiler serviced"}}),
                      rows("SELECT RecordID, Description FROM notes"));
            // The field's value is empty, yet it has a row of its own, tied to the property
            // through recordid2.
            EXPECT_EQ((std::vector<QStringList>{{"45", ""}}),
                      rows("SELECT recordid2, value FROM custom_fields WHERE recordtype = 7"));
        }
    }
}

// The row stays in the table throughout and InDatabase alone tells its state: 1 in use, -2
// deactivated, -1 deleted. The deactivated property is offered for reactivation, the deleted one
// in neither list.
TEST_F(BuildingSheetTest, PropertyIsDeactivatedReactivatedAndDeleted)
{
    sql("INSERT INTO buildings (ID, Name, InDatabase) VALUES (51, 'Cedar Lane', 1), (52, 'Fir Grove', 1)");
    ASSERT_NE(nullptr, open(0));
    CNewBuilding1* p1 = sheet->page1;
    // Runs the query at each call, so the value is the stored one of that moment and not one kept
    // by the sheet.
    const auto state = [this] { return value("SELECT InDatabase FROM buildings WHERE ID = 51"); };

    pick(p1->propertyList, QStringLiteral("Cedar Lane"));
    QString message;
    // Captures by reference, which holds because the dialog opens and closes within the click
    // below, while message is still in scope.
    whenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<CDeactivateDlg*>(modal);
        ASSERT_NE(nullptr, dialog);
        message = dialog->message->text();
        castova::test::screenshot(dialog, QStringLiteral("property_delete_dialog"));
        dialog->cancelButton->click();
    });
    p1->deleteButton->click();
    EXPECT_EQ(QStringLiteral("Are you sure you would like to delete Cedar Lane? This action cannot be undone!"),
              message);
    EXPECT_EQ(QStringLiteral("1"), state());

    whenModal([](QWidget* modal) { qobject_cast<CDeactivateDlg*>(modal)->deactivateButton->click(); });
    p1->deleteButton->click();
    EXPECT_EQ(QStringLiteral("-2"), state());
    EXPECT_EQ(-1, listRow(p1->propertyList, QStringLiteral("Cedar Lane")));

    // The list of deactivated properties is brought up by this link, so it is clicked before the
    // list is used.
    p1->reactivateLink->click();
    ASSERT_TRUE(p1->deactivatedList->isVisible());
    pick(p1->deactivatedList, QStringLiteral("Cedar Lane"));
    p1->reactivateButton->click();
    EXPECT_EQ(QStringLiteral("1"), state());
    // The property that came back is also the one chosen in the main list, so the delete further
    // down acts on it without another pick.
    EXPECT_EQ(51, p1->propertyList->GetData());
    EXPECT_EQ(-1, listRow(p1->deactivatedList, QStringLiteral("Cedar Lane")));

    whenModal([](QWidget* modal) { qobject_cast<CDeactivateDlg*>(modal)->deleteButton->click(); });
    p1->deleteButton->click();
    // -1 and not -2: the same button led to the dialog, and the choice made there decides which
    // value is stored.
    EXPECT_EQ(QStringLiteral("-1"), state());
    EXPECT_EQ(-1, listRow(p1->propertyList, QStringLiteral("Cedar Lane")));
    p1->reactivateLink->click();
    EXPECT_EQ(-1, listRow(p1->deactivatedList, QStringLiteral("Cedar Lane")));
    // Fir Grove was not chosen at any point and must have kept its state through all three
    // changes.
    EXPECT_EQ(QStringLiteral("1"), value("SELECT InDatabase FROM buildings WHERE ID = 52"));
}

TEST_F(BuildingSheetTest, SetAsDefaultReachesThePropertiesThatUseTheDefaults)
{
    // "Uses" follows both sets of defaults and "Own" neither. The sheet is opened on "Own", so the
    // copy has to go by the flags and not by the property being edited.
    sql("INSERT INTO buildings (ID, Name, InDatabase, use_default_manager, use_default_defaults, OwnerName, NSFCharge) "
        "VALUES (61, 'Uses', 1, 1, 1, 'x', 10), (62, 'Own', 1, 0, 0, 'own', 10)");
    ASSERT_NE(nullptr, open(62));
    CNewBuilding3* p3 = sheet->page3;
    sheet->tabs()->setCurrentIndex(2);
    type(p3->companyEdit, QStringLiteral("Default Co"));
    chooser.chooseNext(pngFile(QStringLiteral("d.png"), Qt::darkGreen));
    p3->picture->click();
    // Taken from the page after the picture was chosen, to be compared with both the option and
    // the property that receives it.
    const QString signature = QString::fromLatin1(p3->signatureBytes().toHex().toUpper());

    // No writes nothing.
    prompts.answerNext(ht::IDNO);
    p3->setDefaultButton->click();
    EXPECT_EQ(QStringLiteral("0"), value("SELECT COUNT(*) FROM options WHERE name LIKE 'default\\_building\\_%'"));

    // A statement failing in the copy leaves the options as they were, stored and in the session.
    const QHash<QString, QString> sessionSettings = session.options;
    failOn(QStringLiteral("buildings"), QStringLiteral("UPDATE"));
    prompts.answerNext(ht::IDYES);
    p3->setDefaultButton->click();
    EXPECT_EQ(QStringLiteral("0"), value("SELECT COUNT(*) FROM options WHERE name LIKE 'default\\_building\\_%'"));
    EXPECT_EQ(QStringLiteral("x"), column(QStringLiteral("Uses"), "OwnerName"));
    EXPECT_EQ(sessionSettings, session.options);
    prompts.answerNext(ht::IDYES);
    // The page of defaults has a button of its own. The UPDATE still fails here, so it too must
    // leave the options alone, stored and in the session.
    sheet->page4->setDefaultButton->click();
    EXPECT_EQ(QStringLiteral("0"), value("SELECT COUNT(*) FROM options WHERE name LIKE 'default\\_building\\_%'"));
    EXPECT_EQ(sessionSettings, session.options);
    clearFailures();

    prompts.answerNext(ht::IDYES);
    p3->setDefaultButton->click();
    // Compared as hex of the raw value, so the option must hold the same bytes as the page and not
    // a text form of them.
    EXPECT_EQ(signature, value("SELECT HEX(value) FROM options WHERE name = 'default_building_signature'"));
    EXPECT_EQ(QStringLiteral("Default Co"), column(QStringLiteral("Uses"), "OwnerName"));
    // The same picture, byte for byte.
    EXPECT_EQ(signature, column(QStringLiteral("Uses"), "HEX(Signature)"));
    EXPECT_EQ(QStringLiteral("own"), column(QStringLiteral("Own"), "OwnerName"));
    // The session keeps its own copy of the options, and it must change together with the table
    // for the defaults to be in force at once.
    EXPECT_EQ(QStringLiteral("Default Co"), session.options.value(QStringLiteral("default_building_company_name")));

    sheet->tabs()->setCurrentIndex(3);
    CNewBuilding4* p4 = sheet->page4;
    type(p4->nsfEdit, QStringLiteral("40.00"));
    p4->lmrUpdateCheck->click();
    // Row 2 is stored as LMRIncreaseType 2, both on the property that follows the defaults and as
    // an option.
    p4->interestActionList->setCurrentIndex(2);
    prompts.answerNext(ht::IDYES);
    p4->setDefaultButton->click();
    EXPECT_EQ(QStringLiteral("40.00|2"), column(QStringLiteral("Uses"), "CONCAT_WS('|', NSFCharge, LMRIncreaseType)"));
    // The typed 40.00 went to the defaults; "Own" is the property on the sheet and still has its
    // 10.00, since no Save was clicked.
    EXPECT_EQ(QStringLiteral("10.00"), column(QStringLiteral("Own"), "NSFCharge"));
    EXPECT_EQ(QStringLiteral("2"), value("SELECT value FROM options WHERE name = 'default_building_lmrincreasetype'"));
}

// One case for each right taken away, with what the sheet still offers. Where opens is false the
// loop goes on to the next case, so the other flags of that case are not read except in building
// it.
struct BuildingRightCase {
    // The index set to 0 in the session's rights; the case with index 0 takes none of the four
    // named rights away.
    int withheld;
    bool addNewOffered;
    bool deleteShown;
    // Whether an edit to a stored property reaches the table. If not, one message is expected as
    // well.
    bool existingSaved;
    bool opens;
};

TEST_F(BuildingSheetTest, RightsGateAddingChangingDeletingAndOpening)
{
    sql("INSERT INTO buildings (ID, Name, InDatabase, Address) VALUES (71, 'Oak Row', 1, 'old')");
    const BuildingRightCase cases[] = {
        {0, true, true, true, true},
        {int(ht::Right::PropertySetup), false, true, true, true},
        {int(ht::Right::ChangeProperty), true, true, false, true},
        {int(ht::Right::DeleteProperty), true, false, true, true},
        {int(ht::Right::Properties), false, false, false, false},
    };
    for (const BuildingRightCase& c : cases) {
        SCOPED_TRACE(c.withheld);
        // Everything is granted again before one entry is taken away, so a case is not affected by
        // the one before it.
        session.rights.assign(600, 1);
        session.rights[size_t(c.withheld)] = 0;
        // Put back to "old", or the "new" saved by an earlier case would look like a save by this
        // one.
        sql("UPDATE buildings SET Address = 'old' WHERE ID = 71");
        prompts.clear();
        CBuildingSheet* opened = open(0);
        ASSERT_EQ(c.opens, opened != nullptr);
        if (!opened)
            continue;
        EXPECT_EQ(c.addNewOffered, listRow(sheet->page1->propertyList, QStringLiteral("<Add New...>")) >= 0);
        EXPECT_EQ(c.deleteShown, sheet->page1->deleteButton->isVisible());
        pick(sheet->page1->propertyList, QStringLiteral("Oak Row"));
        sheet->nextButton()->click();
        type(sheet->page2->streetEdit, QStringLiteral("new"));
        save();
        EXPECT_EQ(c.existingSaved ? QStringLiteral("new") : QStringLiteral("old"),
                  column(QStringLiteral("Oak Row"), "Address"));
        // A refusal is told, never passed off as a save.
        EXPECT_EQ(c.existingSaved ? 0u : 1u, prompts.shown().size());
    }
}

// The pages around the record: the lists of page 2, the links between the
// pages, the letters of page 4, the set-up button, merge fields and placement.
class BuildingSheetPagesTest : public BuildingSheetTest {
protected:
    void SetUp() override
    {
        BuildingSheetTest::SetUp();
        // Right 39 narrows every scheduled list to work orders; this office sees tasks too.
        session.rights[39] = 0;
    }

    // Two properties, each with a task or work order ahead, an appliance and a
    // payment; property 91 also an item too far ahead, an item of another
    // kind and an appliance moved out.
    void seedLists()
    {
        // Emptied whole, since rows already stored for the same properties would turn up in the
        // lists compared.
        for (const char* table :
             {"futureitems", "bills", "appliances", "appliance_unit", "payments", "expenseentry", "chartofaccounts"})
            sql(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        sql("INSERT INTO buildings (ID, Name, InDatabase) VALUES (91, 'Lark House', 1), (92, 'Wren House', 1)");
        // The payments' banks and expense, in the chart every company shares.
        sql("INSERT INTO chartofaccounts (ID, AccountNumber, Name, CompanyID) VALUES (100, '1000', 'Bank', 0), "
            "(101, '1010', 'Second Bank', 0), (500, '5000', 'Repairs', 0)");
        // Dates count from today, so the items stay near or far whenever the test runs. For
        // property 91 only items 1 and 2 should be listed: 3 belongs to 92, 4 is 200 days ahead
        // and 5 is of type 2.
        sql("INSERT INTO futureitems (ID, Type, Description, `Date`, DueDate, Done, BuildingID) VALUES "
            "(1, 1, 'Paint hall', CURDATE() + INTERVAL 5 DAY, CURDATE() + INTERVAL 5 DAY, 0, 91), "
            "(2, 4, 'Fix roof', CURDATE() + INTERVAL 10 DAY, CURDATE() + INTERVAL 12 DAY, 0, 91), "
            "(3, 1, 'Wren task', CURDATE() + INTERVAL 5 DAY, CURDATE() + INTERVAL 5 DAY, 0, 92), "
            "(4, 1, 'Far ahead', CURDATE() + INTERVAL 200 DAY, CURDATE() + INTERVAL 200 DAY, 0, 91), "
            "(5, 2, 'Other kind', CURDATE() + INTERVAL 5 DAY, CURDATE() + INTERVAL 5 DAY, 0, 91)");
        sql("INSERT INTO appliances (id, name, date_bought) VALUES (1, 'Stove', '2020-01-10'), "
            "(2, 'Fridge', '2021-05-03'), (3, 'Washer', '2019-02-02')");
        // The washer has two rows: it left property 91 on 2020-01-01 and has been at 92 since that
        // day. So 91 shows the stove alone, and 92 the fridge and the washer.
        sql("INSERT INTO appliance_unit (appliance_id, building_id, unit_id, date_start, date_end) VALUES "
            "(1, 91, 0, '2020-01-10', NULL), (2, 92, 0, '2021-05-03', NULL), (3, 91, 0, '2019-02-02', '2020-01-01'), "
            "(3, 92, 0, '2020-01-01', NULL)");
        // These rows name no property and no amount. Both come from the expense lines inserted
        // next, which put payment 1 under property 91 with 30.00.
        sql("INSERT INTO payments (iD, VendorID, Name, Memo, Address, `Date`, ChartID, CompanyID, ItemNumber) VALUES "
            "(1, 7, 'Hydro', 'March', '', '2024-03-05', 100, 4, '1001'), "
            "(2, 8, 'Plumber', 'leak', '', '2024-03-20', 101, 4, NULL)");
        // Each payment's expense line, and its bank's (-1) against it.
        sql("INSERT INTO expenseentry (RecordType, RecordID, RecordID2, buildingid, unitid, Amount, ChartID, "
            "Description, `date`, CompanyID) VALUES (1, 1, 0, 91, 0, 30.00, 500, '', '2024-03-05', 4), (1, 1, -1, 91, "
            "0, -30.00, 100, '', '2024-03-05', 4), (1, 2, 0, 92, 0, 75.25, 500, '', '2024-03-20', 4), (1, 2, -1, 92, "
            "0, -75.25, 101, '', '2024-03-20', 4)");
    }

    static std::vector<int> workOrderIds(const CFutureList& list)
    {
        std::vector<int> ids;
        for (int row = list.GetFixedRowCount(); row < list.GetRowCount(); ++row)
            ids.push_back(list.GetTodo(row).ID);
        // Sorted by id, so that callers compare which items are listed and not the order the list
        // gives them.
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    static QStringList columnTexts(const CGridCtrl& grid, int column)
    {
        // Skips the heading and keeps the grid's order, so a caller that expects two rows checks
        // their order as well.
        QStringList texts;
        for (int row = grid.GetFixedRowCount(); row < grid.GetRowCount(); ++row)
            texts << grid.GetItemText(row, column);
        return texts;
    }
};

TEST_F(BuildingSheetPagesTest, ListTabsShowThePropertysOwnItemsAndANewPropertyNone)
{
    seedLists();
    ASSERT_NE(nullptr, open(91));
    CNewBuilding2* p2 = sheet->page2;
    QStringList tabs;
    for (int tab = 0; tab < p2->notes->tabBar()->count(); ++tab)
        tabs << p2->notes->tabBar()->tabText(tab);
    // The order counts, because the screenshots below pick their tabs by number: 3 for work
    // orders, 4 for appliances and 5 for payments.
    EXPECT_EQ(QStringList({"Notes", "Documents", "Attachments", "Work Orders/Tasks", "Appliances", "Payments",
                           "Custom Fields"}),
              tabs);

    EXPECT_EQ((std::vector<int>{1, 2}), workOrderIds(*p2->workOrders));
    EXPECT_EQ(QStringList{QStringLiteral("Stove")}, columnTexts(*p2->appliances, 0));
    EXPECT_EQ(QStringList{QStringLiteral("Hydro")}, columnTexts(*p2->payments, 1));
    EXPECT_EQ(QStringList{QStringLiteral("30.00")}, columnTexts(*p2->payments, 3));
    // The columns that would only repeat the property, or say nothing of it, are hidden.
    for (int column : {0, 4, 6})
        EXPECT_EQ(0, p2->workOrders->GetColumnWidth(column)) << column;
    for (int column : {4, 5})
        EXPECT_EQ(0, p2->payments->GetColumnWidth(column)) << column;
    // The vendor's name stays visible, which shows that hiding has not taken the whole grid.
    EXPECT_GT(p2->payments->GetColumnWidth(1), 0);
    const struct {
        int tab;
        const char* name;
    } shots[] = {{3, "property_information_work_orders"},
                 {4, "property_information_appliances"},
                 {5, "property_information_payments"}};
    for (const auto& shot : shots) {
        p2->notes->tabBar()->setCurrentIndex(shot.tab);
        castova::test::screenshot(&host, QString::fromLatin1(shot.name));
    }

    // The other property shows its own.
    ASSERT_NE(nullptr, open(92));
    EXPECT_EQ((std::vector<int>{3}), workOrderIds(*sheet->page2->workOrders));
    EXPECT_EQ(QStringList({"Fridge", "Washer"}), columnTexts(*sheet->page2->appliances, 0));
    EXPECT_EQ(QStringList{QStringLiteral("Plumber")}, columnTexts(*sheet->page2->payments, 1));

    // "<Add New...>" after it: a property not yet made has no work orders,
    // appliances or payments (never every property's).
    startNew(QStringLiteral("Finch House"));
    ASSERT_EQ(1, sheet->tabs()->currentIndex());
    EXPECT_EQ(std::vector<int>{}, workOrderIds(*sheet->page2->workOrders));
    EXPECT_EQ(QStringList{}, columnTexts(*sheet->page2->appliances, 0));
    // The heading is the one row left; a list loaded without a property could have shown the
    // payments of both.
    EXPECT_EQ(1, sheet->page2->payments->GetRowCount());
}

TEST_F(BuildingSheetPagesTest, ListsAssignedBeforeThePageIsShownLoadOnItsFirstShowing)
{
    seedLists();
    CNewBuilding2 page(&session);
    // The page is not shown yet, so this only notes the property. The counts of 0 mean that not
    // even a heading is there, unlike a list that was loaded and found empty.
    page.SetBuilding(91, &session);
    EXPECT_EQ(0, page.workOrders->GetRowCount());
    EXPECT_EQ(0, page.appliances->GetRowCount());
    EXPECT_EQ(0, page.payments->GetRowCount());
    // The first showing loads the three lists for the property assigned earlier.
    page.show();
    EXPECT_EQ((std::vector<int>{1, 2}), workOrderIds(*page.workOrders));
    EXPECT_EQ(QStringList{QStringLiteral("Stove")}, columnTexts(*page.appliances, 0));
    EXPECT_EQ(QStringList{QStringLiteral("Hydro")}, columnTexts(*page.payments, 1));
    // Shown once, a new assignment loads at once.
    page.SetBuilding(92, &session);
    EXPECT_EQ((std::vector<int>{3}), workOrderIds(*page.workOrders));
}

TEST_F(BuildingSheetPagesTest, JumpLinksTurnTheSheetToTheirPage)
{
    sql("INSERT INTO buildings (ID, Name, InDatabase) VALUES (91, 'Lark House', 1)");
    ASSERT_NE(nullptr, open(91));
    // Two links on each editing page, leading to the other two, by tab number.
    const struct {
        int from;
        CFormHyperlink* link;
        int to;
    } cases[] = {
        {1, sheet->page2->managerLink, 2},  {1, sheet->page2->defaultsLink, 3}, {2, sheet->page3->addressLink, 1},
        {2, sheet->page3->defaultsLink, 3}, {3, sheet->page4->addressLink, 1},  {3, sheet->page4->managerLink, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link->text().toStdString() + " from " + std::to_string(c.from));
        // The link's page is turned to first, because a link on a hidden page would not be
        // visible.
        sheet->tabs()->setCurrentIndex(c.from);
        ASSERT_TRUE(c.link->isVisible());
        c.link->click();
        EXPECT_EQ(c.to, sheet->tabs()->currentIndex());
        // An editing page offers Back and Save, not Next.
        EXPECT_FALSE(sheet->nextButton()->isEnabled());
        EXPECT_TRUE(sheet->backButton()->isEnabled());
        EXPECT_TRUE(sheet->finishButton()->isEnabled());
    }
}

// The unit editor's pages share the property pages' header.
TEST_F(BuildingSheetPagesTest, EachPageOpensWithItsHeaderAndTheNotesTellHowToAddOne)
{
    sql("INSERT INTO buildings (ID, Name, InDatabase) VALUES (91, 'Lark House', 1)");
    ASSERT_NE(nullptr, open(91));
    // The unit editor's pages stand alone here and are not shown; their header has to be there
    // once they are built.
    CApt1 unitPage1;
    CApt2 unitPage2(&session);
    const struct {
        QWidget* page;
        QString title;
        QString subtitle;
    } cases[] = {
        {sheet->page1, "Select a property",
         "Here, you select an existing property to edit, or create a new building.\n"},
        {sheet->page2, "Property Information and Notes",
         "The Property address will appear on all legal forms and letters to tenants.\nAt the bottom, fill in the "
         "super's information, which can appear on certain letters.\nYou can also use the built in word processer to "
         "add notes and documents to the property, or add file attachments."},
        {sheet->page3, "Manager Information",
         "Fill in the manager information on this page. This will appear on all legal forms and letters to "
         "tenants.\nIf you have a scanned in copy of your signature, click the box in the bottom right corner and "
         "select the file in which your signature is stored."},
        {sheet->page4, "Property Defaults",
         "Set various property defaults here, such as the default charge on an NSF cheque, the yearly rent increase "
         "information, and the yearly LMR increase information."},
        {&unitPage1, "Select a Unit",
         "Here, you select an existing unit to edit, or add one to an existing property. If you would like to copy a "
         "new unit's properties from an existing unit, select the existing unit under the tag, 'Copy information "
         "from'."},
        {&unitPage2, "Set Unit Information",
         "Here, you set the features of the unit.\nYou can also add notes or file attachments to the unit by right "
         "clicking the notes list at the bottom of the page and clicking 'Add new note'."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        // Found by object name, which the pages of both editors share, so a change of that name
        // has to be made here too.
        const auto* title = c.page->findChild<QLabel*>(QStringLiteral("headerTitle"));
        const auto* subtitle = c.page->findChild<QLabel*>(QStringLiteral("headerSubtitle"));
        ASSERT_TRUE(title && subtitle);
        EXPECT_EQ(c.title, title->text());
        EXPECT_TRUE(title->font().bold());
        EXPECT_EQ(c.subtitle, subtitle->text());
        // Shown as written: a line break in the subtitle stays a line break.
        EXPECT_EQ(Qt::PlainText, subtitle->textFormat());
    }
    const auto* hint = sheet->page2->findChild<QLabel*>(QStringLiteral("notesHint"));
    ASSERT_TRUE(hint);
    EXPECT_EQ(QStringLiteral("To add a new note, document or attachment, double click in the white space.  To edit an "
                             "existing one, double click it. Right click for more options."),
              hint->text());
}

TEST_F(BuildingSheetPagesTest, AddressAndManagerPagesRelabelForTheChosenCountry)
{
    sql("INSERT INTO buildings (ID, Name, InDatabase) VALUES (91, 'Lark House', 1)");
    ASSERT_NE(nullptr, open(91));
    // The boxes of a page are bundled, so that the address page and the manager page go through
    // the same checks.
    const struct {
        int page;
        AddressCountryBoxes boxes;
    } pages[] = {
        {1, {sheet->page2->countryList, sheet->page2->provinceList, sheet->page2->provinceLabel,
             sheet->page2->postalLabel, sheet->page2->postalEdit}},
        {2, {sheet->page3->countryList, sheet->page3->provinceList, sheet->page3->provinceLabel,
             sheet->page3->postalLabel, sheet->page3->postalEdit}},
    };
    const struct {
        const char* country;
        const char* province;
        const char* postal;
    } countries[] = {{"United States", "State", "Zip Code"}, {"Canada", "Province", "Postal Code"}};
    for (const auto& page : pages) {
        sheet->tabs()->setCurrentIndex(page.page);
        for (const auto& c : countries) {
            SCOPED_TRACE(std::to_string(page.page) + " " + c.country);
            const int row = page.boxes.countries->FindStringExact(QString::fromLatin1(c.country));
            ASSERT_GE(row, 0);
            page.boxes.countries->setCurrentIndex(row);
            // The relabelling hangs on a user's pick, so the signal is sent after the row is set.
            emit page.boxes.countries->activated(row);
            EXPECT_EQ(QString::fromLatin1(c.province), page.boxes.provinceLabel->text());
            EXPECT_EQ(QString::fromLatin1(c.postal), page.boxes.postalLabel->text());
            EXPECT_GT(page.boxes.provinces->count(), 0);
        }
    }
}

// The postal code boxes take a postal code before any country is shown (a
// property of a country the list lacks), and a country's free text only as
// long as the column holds.
TEST_F(BuildingSheetPagesTest, PostalCodeBoxesTakeNoMoreThanTheirTypeAndColumnAllow)
{
    sql("INSERT INTO countries (ID, Name) VALUES (3, 'France')");
    // Both addresses name country 9, which is not in the list, so the boxes start without a
    // country to go by.
    sql("INSERT INTO buildings (ID, Name, Country, OwnerCountry, InDatabase) VALUES (91, 'Lark House', 9, 9, 1)");
    ASSERT_NE(nullptr, open(91));
    for (const auto& [page, edit, countries] :
         {std::tuple{1, sheet->page2->postalEdit, sheet->page2->countryList},
          std::tuple{2, sheet->page3->postalEdit, sheet->page3->countryList}}) {
        SCOPED_TRACE(page);
        sheet->tabs()->setCurrentIndex(page);
        edit->clear();
        QTest::keyClicks(edit, QStringLiteral("K1A0B1 and more"));
        // Six characters are taken and the rest is refused, although no country is chosen.
        EXPECT_EQ(QStringLiteral("K1A0B1"), edit->text());

        const int france = countries->FindStringExact(QStringLiteral("France"));
        ASSERT_GE(france, 0);
        countries->setCurrentIndex(france);
        emit countries->activated(france);
        edit->clear();
        QTest::keyClicks(edit, QStringLiteral("75008 Paris Cedex 08 France"));
        // Of the 27 characters typed the first 20 are kept, which cuts off " France".
        EXPECT_EQ(QStringLiteral("75008 Paris Cedex 08"), edit->text());
    }
}

// A province chosen, the page left and shown again: a change of country and
// back looks for that province, not the one the property was loaded with.
TEST_F(BuildingSheetPagesTest, AProvinceChosenIsKeptWhenThePageIsLeft)
{
    sql("INSERT INTO buildings (ID, Name, InDatabase, country, province, ownercountry, ownerprovince) VALUES "
        "(91, 'Lark House', 1, 1, 1, 1, 1)");
    ASSERT_NE(nullptr, open(91));
    const struct {
        int page;
        CCountryList* countries;
        CProvince* provinces;
        CFormHyperlink* away;
    } pages[] = {
        {1, sheet->page2->countryList, sheet->page2->provinceList, sheet->page2->defaultsLink},
        {2, sheet->page3->countryList, sheet->page3->provinceList, sheet->page3->defaultsLink},
    };
    const auto choose = [](QComboBox* box, int row) {
        box->setCurrentIndex(row);
        emit box->activated(row);
    };
    for (const auto& p : pages) {
        SCOPED_TRACE(p.page);
        sheet->tabs()->setCurrentIndex(p.page);
        // More than two entries, so that rows 1 and 2 both exist for the choice below.
        ASSERT_GT(p.provinces->count(), 2);
        const int loaded = p.provinces->currentIndex();
        // Takes a row other than the loaded one: row 1 if row 2 was loaded, otherwise row 2.
        // Choosing the loaded province would not tell the two apart.
        const int chosen = loaded == 2 ? 1 : 2;
        const QString province = p.provinces->itemText(chosen);
        choose(p.provinces, chosen);
        // Leaving the page by its link is the moment at which the page has to take over the
        // province chosen.
        p.away->click();
        sheet->tabs()->setCurrentIndex(p.page);
        const int canada = p.countries->currentIndex();
        // The change of country fills the provinces anew, so the chosen one is no longer simply
        // selected. Coming back, the page has to find it from what it holds.
        choose(p.countries, p.countries->FindStringExact(QStringLiteral("United States")));
        choose(p.countries, canada);
        EXPECT_EQ(province, p.provinces->currentText());
    }
}

// The address page holds the country chosen once it is left: selecting the
// country it holds shows that one again, not the one loaded.
TEST_F(BuildingSheetPagesTest, ACountryChosenIsHeldWhenTheAddressPageIsLeft)
{
    sql("INSERT INTO buildings (ID, Name, InDatabase, country, province) VALUES (91, 'Lark House', 1, 1, 1)");
    ASSERT_NE(nullptr, open(91));
    CNewBuilding2* page = sheet->page2;
    sheet->tabs()->setCurrentIndex(1);
    const int states = page->countryList->FindStringExact(QStringLiteral("United States"));
    ASSERT_GE(states, 0);
    page->countryList->setCurrentIndex(states);
    emit page->countryList->activated(states);
    // Leaves the page, which must take over the country chosen in its list.
    page->defaultsLink->click();
    // Selects again from the value the page holds. Had leaving not updated it, the country loaded
    // with the property would come back, and its label with it.
    page->SelectCountry();
    EXPECT_EQ(QStringLiteral("United States"), page->countryList->currentText());
    EXPECT_EQ(QStringLiteral("State"), page->provinceLabel->text());
}

// The decrease amount says its unit: "%" for a percentage, "$" for an amount;
// with no decrease it cannot be typed and the unit shown stays.
TEST_F(BuildingSheetPagesTest, DecreaseTypeShowsTheAmountsUnit)
{
    sql("INSERT INTO buildings (ID, Name, InDatabase) VALUES (91, 'Lark House', 1)");
    ASSERT_NE(nullptr, open(91));
    sheet->tabs()->setCurrentIndex(3);
    CNewBuilding4* p4 = sheet->page4;
    // The order matters: the second and fourth type leave the unit alone, so "$" stays from
    // "Amount" and "%" from "Percentage".
    const struct {
        const char* type;
        bool typed;
        bool dollar;
        bool percent;
    } cases[] = {{"Amount", true, true, false},
                 {"Do not decrease", false, true, false},
                 {"Percentage", true, false, true},
                 {"Keep tenant decrease", false, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        pick(p4->decreaseTypeList, QString::fromLatin1(c.type));
        EXPECT_EQ(c.typed, p4->decreaseEdit->isEnabled());
        EXPECT_EQ(c.dollar, p4->decreaseDollarLabel->isVisible());
        EXPECT_EQ(c.percent, p4->decreasePercentLabel->isVisible());
    }
    // "Use Defaults" takes the LMR group with the other default fields, and
    // unticked gives them all back, the round and decrease amounts too.
    p4->roundCheck->setChecked(false);
    p4->useDefaultsCheck->setChecked(true);
    // The whole group is disabled at once, and the controls inside it go with it.
    EXPECT_FALSE(p4->lmrBox->isEnabled());
    EXPECT_FALSE(p4->decreaseEdit->isEnabled());
    p4->useDefaultsCheck->setChecked(false);
    EXPECT_TRUE(p4->lmrBox->isEnabled());
    EXPECT_TRUE(p4->interestRateEdit->isEnabled());
    EXPECT_TRUE(p4->roundEdit->isEnabled());
    EXPECT_TRUE(p4->decreaseEdit->isEnabled());
    // Coming back to the page gives them back again, however they were left.
    p4->roundCheck->click();
    // Ticked and unticked by clicks, which ends with the round amount disabled; the list's choice
    // below does the same for the decrease amount.
    p4->roundCheck->click();
    pick(p4->decreaseTypeList, QStringLiteral("Do not decrease"));
    ASSERT_FALSE(p4->roundEdit->isEnabled());
    ASSERT_FALSE(p4->decreaseEdit->isEnabled());
    // Leaving and coming back is the step that enables both boxes, although Round is still
    // unticked and the type still says not to decrease.
    sheet->tabs()->setCurrentIndex(2);
    sheet->tabs()->setCurrentIndex(3);
    EXPECT_TRUE(p4->roundEdit->isEnabled());
    EXPECT_TRUE(p4->decreaseEdit->isEnabled());
}

// The same property is opened on three databases through a client of its own each time, and the
// button must go by the name of the database alone.
TEST_F(BuildingSheetPagesTest, VelbrookSetupIsOfferedOnlyOnThatDatabaseAndOpensTheCustomLetters)
{
    const ht::test::RecordingStandIn accounting(QStringLiteral("Accounting"), QStringLiteral("ht_test_accounting"));
    ASSERT_TRUE(accounting);
    std::vector<RecordedCall>* calls = &accounting.calls();
    createDatabase(QStringLiteral("velbrook"));
    sql("INSERT INTO buildings (ID, Name, InDatabase) VALUES (93, 'Velbrook House', 1)");
    // The second name differs from the first in its capital letter and gets no button, so the
    // comparison is exact as to case.
    const struct {
        QString database;
        bool shown;
    } cases[] = {
        {QStringLiteral("velbrook"), true},
        {QStringLiteral("Velbrook"), false},
        {databaseName(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.database.toStdString());
        ht::test::AnotherClient client(c.database);
        DBPERM& other = client.session();
        ASSERT_EQ(0, client.connectResult()) << other.LastErrorMessage().toStdString();
        other.rights.assign(600, 1);
        other.options[QStringLiteral("use_last_query")] = QStringLiteral("0");
        // IGNORE skips the row where property 93 is stored already, so the statement can run for
        // each of the databases.
        other.PerformQuery(QStringLiteral("INSERT IGNORE INTO buildings (ID, Name, InDatabase) VALUES "
                                          "(93, 'Velbrook House', 1)"),
                           nullptr, 0);
        calls->clear();
        {
            // Lives in a block of its own, so the sheet is gone before the client whose session it
            // was built on.
            CBuildingSheet opened(&other, 93, QStringLiteral("Properties Page"));
            opened.show();
            ASSERT_EQ(1, opened.tabs()->currentIndex());
            EXPECT_EQ(c.shown, opened.page2->velbrookButton->isVisible());
            if (c.shown) {
                opened.page2->velbrookButton->click();
                ASSERT_EQ(1u, calls->size());
                EXPECT_EQ(QStringLiteral("CustomLetters"), calls->front().function);
                EXPECT_EQ(&other, calls->front().session);
                EXPECT_EQ(&opened, calls->front().frame);
                // The property's id travels as the mode and the record id stays 0, while the sheet
                // itself is passed as the frame.
                EXPECT_EQ(93, calls->front().mode);
                EXPECT_EQ(0, calls->front().recordId);
            }
        }
    }
    // Dropped after the loop, when the clients that used it are out of scope.
    dropDatabase(QStringLiteral("velbrook"));
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(BuildingSheetPagesTest, LetterChangeTakesTheChosenTemplateAndSavesIt)
{
    const ht::test::NotesStandIn notes;
    ASSERT_TRUE(notes);
    std::vector<RecordedCall>* calls = &notes.calls();
    calls->clear();
    NotesStandInScript* script = &notes.script();
    sql("INSERT INTO buildings (ID, Name, InDatabase) VALUES (91, 'Lark House', 1)");
    // 501 and 502 exist as templates. The 999 used below does not, which plays a template deleted
    // after it was chosen.
    sql("INSERT INTO notes (ID, Description, TableID, RecordID) VALUES (501, 'Credit letter', 10, 0), "
        "(502, 'Cheque letter', 10, 0)");
    ASSERT_NE(nullptr, open(91));
    sheet->tabs()->setCurrentIndex(3);
    CNewBuilding4* p4 = sheet->page4;
    // Index 1 is the credit letter, 0 the cheque letter and 2 the increase letter, as the columns
    // read after the save show.
    QPushButton* credit = p4->letterButtons[1];
    QLabel* creditLabel = p4->letterLabels[1];

    // One after the other: a cancelled choice or a template gone keep what was there.
    const struct {
        int answer;
        const char* label;
        int id;
    } cases[] = {
        {501, "Credit letter", 501}, {0, "Credit letter", 501}, {999, "Credit letter", 501},
        {-1, "None selected", -1},   {0, "None selected", -1},  {501, "Credit letter", 501},
    };
    // The cases build on each other: 501 is taken, 0 and 999 leave it, -1 clears it, 0 leaves it
    // cleared and 501 sets it again. That last choice is the one saved.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        calls->clear();
        script->chosenTemplate = c.answer;
        credit->click();
        ASSERT_EQ(1u, calls->size());
        EXPECT_EQ(QStringLiteral("ChooseTemplate"), calls->front().function);
        EXPECT_EQ(&session, calls->front().session);
        EXPECT_EQ(p4, calls->front().frame);
        EXPECT_EQ(0, calls->front().mode);      // the first tab
        EXPECT_EQ(3, calls->front().recordId);  // "&Select" with "None"
        EXPECT_EQ(QString::fromLatin1(c.label), creditLabel->text());
        EXPECT_EQ(c.id, p4->letters[1]);
    }
    script->chosenTemplate = 502;
    p4->letterButtons[0]->click();
    EXPECT_EQ(QStringLiteral("Cheque letter"), p4->letterLabels[0]->text());
    script->chosenTemplate = -1;
    p4->letterButtons[2]->click();

    // "Use Defaults" takes the letters with the other defaults.
    p4->useDefaultsCheck->click();
    for (QPushButton* button : p4->letterButtons)
        EXPECT_FALSE(button->isEnabled());
    // Unticked before the save, so that the letters chosen above are stored as the property's own.
    p4->useDefaultsCheck->click();
    for (QPushButton* button : p4->letterButtons)
        EXPECT_TRUE(button->isEnabled());

    save();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    // The columns are read as credit, cheque, increase, hence 501 before 502; -1 is what "None
    // selected" is stored as.
    EXPECT_EQ(QStringLiteral("501|502|-1"),
              column(QStringLiteral("Lark House"),
                     "CONCAT_WS('|', LMRCreditLetter, LMRChequeLetter, LMRIncreaseLetter)"));
    ASSERT_NE(nullptr, open(91));
    // The property holds the ids alone, so the names shown after reopening were looked up again
    // from the templates.
    EXPECT_EQ(QStringLiteral("Credit letter"), sheet->page4->letterLabels[1]->text());
    EXPECT_EQ(QStringLiteral("Cheque letter"), sheet->page4->letterLabels[0]->text());
}

TEST_F(BuildingSheetPagesTest, LettersFromTheNotesGetWhatThePagesHoldBeforeAnySave)
{
    ASSERT_NE(nullptr, open(0));
    startNew(QStringLiteral("Heron Court"));
    CNewBuilding2* p2 = sheet->page2;
    type(p2->streetEdit, QStringLiteral("4 Heron Rd"));
    type(p2->cityEdit, QStringLiteral("Nepean"));
    // More than one entry, so that row 1 exists to be chosen.
    ASSERT_GT(p2->provinceList->count(), 1);
    p2->provinceList->setCurrentIndex(1);
    // The name is fetched by the id the list holds, so the expected text does not depend on which
    // province stands in row 1.
    const QString province =
        value(QStringLiteral("SELECT Name FROM provinces WHERE ID = %1").arg(p2->provinceList->GetData()));
    ASSERT_FALSE(province.isEmpty());
    type(p2->postalEdit, QStringLiteral("K2P1L4"));
    type(p2->superFirstEdit, QStringLiteral("Lee"));
    type(p2->superPhoneEdit, QStringLiteral("6135550142"));
    // The manager's values are typed on another page and the sheet is then turned back, so the
    // letter has to gather from pages that are not showing.
    sheet->tabs()->setCurrentIndex(2);
    type(sheet->page3->companyEdit, QStringLiteral("Heron Management"));
    type(sheet->page3->signerEdit, QStringLiteral("Dana Heron"));
    sheet->tabs()->setCurrentIndex(1);

    // The letter asks its notes list, which asks up its parents.
    ht::FieldMap fields;
    QMenu menu;
    // The result 1 says that something up the chain supplied data. The call fills the map with the
    // field values and adds the entry for them to the menu.
    EXPECT_EQ(1, p2->notes->GetListCtrl()->OnGetData(fields, &menu));
    ASSERT_EQ(1, menu.actions().size());
    EXPECT_EQ(QStringLiteral("Property Data"), menu.actions().front()->text());
    const struct {
        const char* key;
        QString value;
    } expected[] = {
        {"Building Name", "Heron Court"},
        {"Building Address", "4 Heron Rd"},
        {"Building City", "Nepean"},
        {"Building Province", province},
        {"Building Postal Code", "K2P 1L4"},
        {"Super First Name", "Lee"},
        {"Super Last Name", ""},
        {"Manager Name", "Heron Management"},
        {"Signer Name", "Dana Heron"},
        {"Manager Email", ""},
    };
    for (const auto& e : expected)
        EXPECT_EQ(e.value, fields.value(QString::fromLatin1(e.key))) << e.key;
    // The ten digits typed come out grouped; only the start is compared, so whatever follows the
    // number is left open.
    EXPECT_TRUE(fields.value(QStringLiteral("Super Phone")).startsWith(QStringLiteral("(613) 555-0142")))
        << fields.value(QStringLiteral("Super Phone")).toStdString();
    // Nothing was saved for it.
    EXPECT_EQ(QStringLiteral("0"), value("SELECT COUNT(*) FROM buildings"));
}

TEST_F(BuildingSheetPagesTest, ASheetOpensWhereTheLastOneWasLeft)
{
    const QString key = ht::Dialog::placementKey();
    sql("INSERT INTO buildings (ID, Name, InDatabase) VALUES (91, 'Lark House', 1)");

    // On its own: the sheet is the window the user sizes; the page shown is not kept.
    {
        // Built without a frame around it, so size and position belong to the sheet itself.
        CBuildingSheet first(&session, 91, QStringLiteral("Properties Page"));
        first.show();
        ASSERT_EQ(1, first.tabs()->currentIndex());
        first.resize(920, 610);
        first.move(35, 45);
        first.hide();
    }
    // Stored as x, y, width and height in one text, and present once the first sheet is hidden and
    // gone.
    EXPECT_EQ(QStringLiteral("35,45,920,610"),
              ht::SettingsStore::readString(key, CBuildingSheet::kPlacementName).value_or(QString()));
    {
        CBuildingSheet second(&session, 0, QStringLiteral("Properties Page"));
        second.show();
        EXPECT_EQ(QSize(920, 610), second.size());
        EXPECT_EQ(QPoint(35, 45), second.pos());
        // The first sheet was left on its second page, but this one opens without a property and
        // so starts on the first.
        EXPECT_EQ(0, second.tabs()->currentIndex());
    }

    // Hosted: the frame's window around it is what the user sizes and moves.
    QMdiArea area;
    area.resize(1200, 900);
    area.show();
    // Follows the frame's order: the window is shown with an empty view, then the sheet is added
    // and shown. The sheet thus finds a window around it when it appears and can place that
    // instead of itself.
    const auto hosted = [this, &area](int id, bool maximised) {
        auto* view = new QWidget;
        new QVBoxLayout(view);
        QMdiSubWindow* window = area.addSubWindow(view);
        if (maximised)
            window->showMaximized();
        else
            window->show();
        auto* opened = new CBuildingSheet(&session, id, QStringLiteral("Properties Page"));
        view->layout()->addWidget(opened);
        opened->show();
        return window;
    };
    QPointer<QMdiSubWindow> window = hosted(91, false);
    // Set after the sheet is shown, as a user would do it, so that closing has a new position to
    // keep in place of the one from the sheet on its own.
    window->setGeometry(60, 70, 760, 540);
    window->close();
    EXPECT_EQ(QStringLiteral("60,70,760,540"),
              ht::SettingsStore::readString(key, CBuildingSheet::kPlacementName).value_or(QString()));
    window = hosted(0, false);
    // The whole window gets the kept rectangle, not the sheet inside it, whose own size follows
    // from the layout.
    EXPECT_EQ(QRect(60, 70, 760, 540), window->geometry());
    window->close();
    // A window the frame shows maximised stays so, and what was kept stays too.
    window = hosted(0, true);
    EXPECT_TRUE(window->isMaximized());
    EXPECT_EQ(area.viewport()->rect(), window->geometry());
    window->close();
    // Closing the maximised window must not write its size, or the next ordinary window would open
    // as large as the area.
    EXPECT_EQ(QStringLiteral("60,70,760,540"),
              ht::SettingsStore::readString(key, CBuildingSheet::kPlacementName).value_or(QString()));
}

}  // namespace
