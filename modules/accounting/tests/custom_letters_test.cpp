// "Custom Letters" on the test server, through the notes module's stand-in:
// the letter buttons of each tab, a letter's merge fields (the opener's, then
// each grid's), the grids saved with each letter and on OK but not on Cancel,
// a failed save told, the notes module missing, and the export's right.

#include "controls/grids/custom_fields_grid.h"
#include "controls/notes/note_tab_ctrl.h"
#include "controls/notes/notes_list.h"
#include "core/accounting/accounting_exports.h"
#include "core/db/dbperm.h"
#include "modules/accounting/letters/custom_letters_dlg.h"
#include "modules/accounting/tests/books_setup_fixture.h"
#include "platform/ole_date_time.h"
#include "tests/support/loaded_module.h"
#include "tests/support/notes_stand_in.h"
#include "tests/support/screenshot.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/test_modules.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

#include <memory>
#include <optional>

namespace {

// The window the dialog is opened from, with fields of its own.
class PropertyWindow : public QWidget, public ht::MergeDataSource {
public:
    int OnGetData(ht::FieldMap& fields, QMenu*) override
    {
        fields.insert(QStringLiteral("Property Name"), QStringLiteral("Elm Court"));
        return 1;
    }
};

class CustomLettersTest : public accounting::test::BooksSetupTest {
protected:
    // Elm Court (9201): "Initial Data" has Year Built (1968) and Roof;
    // "Property Profile" has Zoning (R3) and Inspected (a date); "Appraisal" has no fields. The
    // templates name the first field of each grid.
    void SetUp() override
    {
        BooksSetupTest::SetUp();
        for (const char* table : {"buildings", "notes", "custom_fields"})
            sql(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        sql("DELETE FROM labels WHERE recordtype IN (80, 81, 82)");
        sql("INSERT INTO buildings (ID, Name) VALUES (9201, 'Elm Court')");
        sql("INSERT INTO labels (recordtype, recordid, label, field_type, extra_data) VALUES (80, 1, 'Year Built', 1, "
            "''), (80, 2, 'Roof', 1, ''), (81, 1, 'Zoning', 1, ''), (81, 2, 'Inspected', 4, '')");
        sql("INSERT INTO custom_fields (recordtype, recordid, recordid2, value) VALUES (80, 1, 9201, '1968'), (81, 1, "
            "9201, 'R3'), (81, 2, 9201, '2024-03-05')");
        for (const int id : {2770, 2771, 2772, 2773, 2774, 2823, 2824})
            sql(QStringLiteral("INSERT INTO notes (ID, TableID, RecordID, Description, Note) VALUES (%1, 0, 0, "
                               "'Letter %1', COMPRESS('built <<[custom_80_0]>> zoned <<[custom_81_0]>>'))")
                    .arg(id));
        notes.emplace();
        ASSERT_TRUE(*notes);
        notes->calls().clear();
        notes->script().mergedFields.clear();
    }

    std::unique_ptr<CCustomLettersDlg> open()
    {
        auto dialog = std::make_unique<CCustomLettersDlg>(9201, &session, &opener);
        dialog->show();
        QApplication::processEvents();
        return dialog;
    }
    static void chooseTab(CCustomLettersDlg& d, int tab) { d.notes_tabs->tabBar()->setCurrentIndex(tab); }
    // The buttons shown, by caption.
    static QStringList shownButtons(const CCustomLettersDlg& d)
    {
        QStringList captions;
        for (const QPushButton* button : d.letterButtons)
            if (button->isVisibleTo(&d))
                captions << button->text();
        return captions;
    }
    // Each PrintNote call: template, property, count and notes table.
    QStringList printed() const
    {
        QStringList texts;
        for (const RecordedCall& call : notes->calls())
            if (call.function == QLatin1String("PrintNote"))
                texts << QStringLiteral("%1|%2|%3").arg(call.mode).arg(call.recordId).arg(call.texts.join(u'|'));
        return texts;
    }
    // Enters `text` as the value of the grid's `row`, as the user's edit ends.
    static void enter(CCustomFieldsGrid& grid, int row, const QString& text)
    {
        grid.SetItemText(row, 1, text);
        grid.SendNotify(gridkit::GridNotify{gridkit::GVN_ENDLABELEDIT, row, 1, text, 0});
    }
    QString stored(int recordType, int field)
    {
        return value(QStringLiteral("SELECT value FROM custom_fields WHERE recordtype = %1 AND recordid = %2 AND "
                                    "recordid2 = 9201")
                         .arg(recordType)
                         .arg(field));
    }

    PropertyWindow opener;
    std::optional<ht::test::NotesStandIn> notes;
};

// Each tab's buttons and their templates; the first tab makes no letter,
// though its buttons show the first captions until another tab is chosen.
TEST_F(CustomLettersTest, EachTabOffersItsLetters)
{
    const auto dialog = open();
    EXPECT_EQ(0, dialog->notes_tabs->tabBar()->currentIndex());
    EXPECT_EQ((QStringList{"Occupancy Inspection", "Information Letter", "Request for Tax Cert"}),
              shownButtons(*dialog));
    EXPECT_EQ(2, dialog->field_grids[0]->GetRowCount() - 1);
    EXPECT_EQ(0, dialog->field_grids[2]->GetRowCount() - 1);
    dialog->resize(640, 420);
    ht::test::saveScreenshot(dialog.get(), QStringLiteral("custom_letters"));
    for (QPushButton* button : dialog->letterButtons)
        button->click();
    EXPECT_TRUE(printed().isEmpty());

    const struct {
        int tab;
        QStringList buttons;
        QStringList templates;
    } cases[] = {
        {3, {"Request for Appraisal"}, {"2824"}},
        {2, {"Direction to Pay v1", "Direction to Pay v2", "Inspection Notice"}, {"2773", "2774", "2823"}},
        {1, {"Occupancy Inspection", "Information Letter", "Request for Tax Cert"}, {"2771", "2770", "2772"}},
        {0, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        chooseTab(*dialog, c.tab);
        EXPECT_EQ(c.buttons, shownButtons(*dialog));
        QStringList templates;
        for (int button = 0; button < 3; ++button)
            if (const int id = CCustomLettersDlg::letterTemplate(c.tab, button))
                templates << QString::number(id);
        EXPECT_EQ(c.templates, templates);
    }
    // Pressed on tab 3, the one button shown makes the appraisal request.
    chooseTab(*dialog, 3);
    dialog->letterButtons[0]->click();
    EXPECT_EQ(QStringList{"2824|9201|-1|1000"}, printed());
    EXPECT_TRUE(prompts.texts().isEmpty());
}

// A letter: the opener's fields and every grid row's value, numbered across
// the grids; the grids saved; the letter listed on the first tab, which is
// selected while the buttons stay as they were. Cancel afterwards keeps what
// the letter saved and drops later edits.
TEST_F(CustomLettersTest, ALetterMergesAndSavesTheGrids)
{
    const auto dialog = open();
    chooseTab(*dialog, 1);
    enter(*dialog->field_grids[0], 2, QStringLiteral("Tar & gravel 'flat'"));
    dialog->letterButtons[1]->click();

    EXPECT_EQ(QStringList{"2770|9201|-1|1000"}, printed());
    ASSERT_EQ(1u, notes->script().mergedFields.size());
    // A date merges as its cell shows it, in the user's short format.
    const QString inspected = ht::shortDateText(QDate(2024, 3, 5));
    const ht::FieldMap expected{{"Property Name", "Elm Court"},
                                {"custom_80_0", "1968"},
                                {"custom_80_1", "Tar & gravel 'flat'"},
                                {"custom_81_0", "R3"},
                                {"custom_81_1", inspected},
                                {"MENU_34000", "1968"},
                                {"MENU_34001", "Tar & gravel 'flat'"},
                                {"MENU_34002", "R3"},
                                {"MENU_34003", inspected}};
    EXPECT_EQ(expected, notes->script().mergedFields[0]);
    EXPECT_EQ(QStringLiteral("Tar & gravel 'flat'"), stored(80, 2));
    EXPECT_EQ(QStringLiteral("2024-03-05"), stored(81, 2)) << "stored as it was";
    EXPECT_EQ(QStringLiteral("built 1968 zoned R3"),
              value("SELECT UNCOMPRESS(Note) FROM notes WHERE TableID = 1000 AND RecordID = 9201"));
    EXPECT_EQ(0, dialog->notes_tabs->tabBar()->currentIndex());
    EXPECT_EQ(1, dialog->notes_tabs->GetListCtrl()->topLevelItemCount());
    EXPECT_EQ((QStringList{"Occupancy Inspection", "Information Letter", "Request for Tax Cert"}),
              shownButtons(*dialog));
    // Back on tab 0 they make no letter.
    dialog->letterButtons[1]->click();
    EXPECT_EQ(1, printed().size());

    enter(*dialog->field_grids[1], 1, QStringLiteral("C1"));
    dialog->cancelButton->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(QStringLiteral("R3"), stored(81, 1));
    EXPECT_EQ(QStringLiteral("Tar & gravel 'flat'"), stored(80, 2));
    EXPECT_TRUE(prompts.texts().isEmpty());
}

// OK saves every grid in one transaction; a failed save is told, nothing is
// half written and the dialog stays for another try.
TEST_F(CustomLettersTest, OkSavesTheGridsOrTellsWhy)
{
    const auto dialog = open();
    enter(*dialog->field_grids[0], 1, QStringLiteral("1970"));
    enter(*dialog->field_grids[1], 1, QStringLiteral("C1"));
    // The second grid's values refused after the first grid's were written.
    sql("CREATE TRIGGER custom_letters_refuse BEFORE INSERT ON custom_fields FOR EACH ROW IF NEW.recordtype = 81 "
        "THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF");
    dialog->okButton->click();
    sql("DROP TRIGGER custom_letters_refuse");
    EXPECT_EQ(QStringList{QStringLiteral("The property's custom data could not be saved.")}, prompts.texts());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(QStringLiteral("1968"), stored(80, 1));
    EXPECT_EQ(QStringLiteral("R3"), stored(81, 1));

    dialog->okButton->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(QStringLiteral("1970"), stored(80, 1));
    EXPECT_EQ(QStringLiteral("C1"), stored(81, 1));
    EXPECT_TRUE(printed().isEmpty());
}

// Without the notes module the loader tells the user; no letter, nothing saved.
TEST_F(CustomLettersTest, WithoutTheNotesModuleNoLetterIsMade)
{
    ht::test::setModuleStandIn(QStringLiteral("Notes"), QStringLiteral("ht_test_missing_notes"));
    const auto dialog = open();
    chooseTab(*dialog, 1);
    enter(*dialog->field_grids[0], 1, QStringLiteral("1970"));
    dialog->letterButtons[0]->click();
    ht::test::setModuleStandIn(QStringLiteral("Notes"), QString());
    EXPECT_EQ(1, prompts.texts().size());
    EXPECT_TRUE(printed().isEmpty());
    EXPECT_EQ(QStringLiteral("1968"), stored(80, 1));
    EXPECT_EQ(QStringLiteral("0"), value("SELECT COUNT(*) FROM notes WHERE TableID = 1000"));
}

// The export runs the dialog modally on the property, for a user with the right.
TEST_F(CustomLettersTest, TheExportNeedsItsRight)
{
    const ht::test::LoadedModule accounting(QStringLiteral("Accounting"));
    ASSERT_TRUE(accounting);
    const AccountingEditorFn command = accounting.get(ht::accounting::kCustomLetters);
    ASSERT_NE(nullptr, command);
    for (const bool allowed : {true, false}) {
        SCOPED_TRACE(allowed);
        session.rights[size_t(ht::Right::UnpaidInvoices)] = allowed ? 1 : 0;
        QString shown;
        QTimer::singleShot(0, [&] {
            if (auto* running = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                shown = running->objectName() + QLatin1Char('|') + running->windowTitle();
                running->reject();
            }
        });
        command(&session, &opener, 9201, 0);
        QApplication::processEvents();
        EXPECT_EQ(allowed ? QStringLiteral("CCustomLettersDlg|Custom Letters") : QString(), shown);
    }
}

}  // namespace
