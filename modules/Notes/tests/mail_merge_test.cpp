// The mail merge as a user works it: opened by its export, recipients listed
// and ticked, a template chosen, and each run's letters, views, batch,
// e-mails and message against what the run must leave.

#include "controls/documents/document_package.h"
#include "controls/documents/html_document.h"
#include "controls/documents/html_edit_ctrl_ex.h"
#include "controls/documents/print_start.h"
#include "controls/gridkit/grid_ctrl.h"
#include "controls/notes/note_tab_ctrl.h"
#include "controls/notes/notes_list.h"
#include "controls/notes/template_button.h"
#include "controls/tests/rename_script.h"
#include "controls/wnd_hyperlink.h"
#include "core/records/property_sql.h"
#include "core/records/sql_statement.h"
#include "modules/Notes/merge/mail_merge_dlg.h"
#include "modules/Notes/notes_exports.h"
#include "modules/Notes/notes_form_view.h"
#include "modules/Notes/template_edit.h"
#include "modules/Notes/tests/notes_test_support.h"
#include "platform/settings_store.h"
#include "platform/zip_package.h"
#include "tests/support/local_http_server.h"
#include "tests/support/menu_script.h"
#include "tests/support/pdf/pdf_text.h"
#include "tests/support/screenshot.h"
#include "tests/support/scripted_files.h"
#include "tests/support/test_picture.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace mail_merge_test {

using notes::test::packageOf;
using notes::test::packageText;

// Every print goes to a PDF of its own; counts them, and notes the file the
// printer was last given (empty for a printer not used before).
class PrintHook {
public:
    // The hook is set on PrintStart as a whole and holds a pointer to this object, so only one
    // PrintHook can be in force at a time: a second would replace the first, and the end of either
    // removes whichever is set.
    PrintHook()
    {
        ht::PrintStart::setSetUp([this](QPrinter& printer, const ht::PrintJob&) {
            // Noted before the new name is set. A printer that already printed still carries the
            // PDF of its last letter, which shows whether a run used the same printer again.
            usedBefore << printer.outputFileName();
            printer.setOutputFormat(QPrinter::PdfFormat);
            // Counted up before it is used, so the files are 1.pdf, 2.pdf and so on in the order
            // of printing.
            printer.setOutputFileName(dir.filePath(QStringLiteral("%1.pdf").arg(++prints)));
            return true;
        });
    }
    // Takes the hook out while the members it writes to still exist. Later prints then go their
    // usual way, which the test without a printer needs.
    ~PrintHook() { ht::PrintStart::setSetUp({}); }
    // The PDFs are deleted with the hook, so a test must read them within the hook's scope.
    QTemporaryDir dir;
    int prints = 0;
    QStringList usedBefore;
};

// The exact text shown when the chosen template is listed but has no note in the database.
const QString kNoTemplate = QStringLiteral(
    "No stored letter is chosen: choose the letter to send from the templates under \"Letter to Send\".");

// Delivers what the views left for later. Objects given to deleteLater() need a second pass that
// names DeferredDelete, because the test body runs outside an event loop and the plain call passes
// those events over. Timers and sockets are not served here.
void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Sets up a small known set of properties, tenants and owners with one template for each kind of
// recipient. Its helpers work the dialog's widgets as a user would and read back from the database
// what a run left there.
class MailMergeTest : public notes::test::NotesSessionTest {
protected:
    void SetUp() override
    {
        NotesSessionTest::SetUp();
        // The tests compare whole lists of recipients and fixed ids, so rows from elsewhere would
        // break them.
        for (const char* table : {"buildings", "apts", "tenantinfo", "people", "owners", "owner_building", "batches"})
            sql(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        // Some rows are here to be left out: property 5 and unit 11 have InDatabase -1, owner 9303
        // is not active, and Vi Tran is not a Primary person. Units and tenancies have different
        // ids on purpose, such as unit 8 with tenancy 6, so that taking one for the other shows.
        for (const char* statement : {
                 "INSERT INTO buildings (ID, Name, CompanyID, InDatabase) VALUES (3, 'Birch Hall', 1, 1), (4, 'Aspen "
                 "Court', 1, 1), (5, 'Gone Place', 1, -1)",
                 // Birch Hall's units stored out of order: 10 comes after 9 and B1 after the numbers.
                 "INSERT INTO apts (ID, Name, BuildingID, unit_name, TenantID, InDatabase) VALUES (7, '10', 3, '10', "
                 "5, 1), (8, '9', 3, '9', 6, 1), (9, 'B1', 3, 'B1', 8, 1), (10, '1', 4, '1', 7, 1), (11, '2', 4, '2', "
                 "9, -1), (12, '1', 5, '1', 10, 1)",
                 "INSERT INTO tenantinfo (ID, AptID, Balance) VALUES (5, 7, 0), (6, 8, 0), (7, 10, 0), (8, 9, 0), (9, "
                 "11, 0), (10, 12, 0)",
                 "INSERT INTO people (ID, TenantID, LastName, FirstName, Type, email) VALUES (41, 5, 'Park', 'Ann', "
                 "'Primary', 'ann@example.com'), (42, 6, 'Roe', 'Dee', 'Primary', 'dee@example.com'), (43, 7, 'Lee', "
                 "'Cy', 'Primary', ''), (44, 8, 'Fox', 'Bo', 'Primary', ''), (45, 9, 'Old', 'Al', 'Primary', ''), "
                 "(46, 10, 'Gone', 'Ed', 'Primary', ''), (47, 5, 'Tran', 'Vi', 'Other', 'vi@example.com')",
                 "INSERT INTO owners (ID, Name, email, isactive) VALUES (9301, 'Olive Grant', 'olive@example.com', 1), "
                 "(9302, 'Quinn Hale', '', 1), (9303, 'Gone Owner', '', 0)",
             })
            sql(QString::fromUtf8(statement));
        // Templates are notes with record id -1, under table 10 for tenants and 18 for owners. The
        // letters made from them are filed under 12 and 29.
        tenantLetter = storeNote(10, -1, QStringLiteral("Notice"),
                                 packageOf(QStringLiteral("<p>Dear &lt;&lt;[First Name]&gt;&gt; "
                                                          "&lt;&lt;[Last Name]&gt;&gt; of &lt;&lt;[Unit Name]&gt;&gt;</p>")));
        ownerLetter = storeNote(18, -1, QStringLiteral("Statement"),
                                packageOf(QStringLiteral("<p>Dear &lt;&lt;[Owner Name]&gt;&gt;</p>")));
        // Mailing needs this option: WithoutAnAccountNoMailIsSent blanks it and finds the e-mail
        // box disabled.
        session.options[QStringLiteral("api_key")] = QStringLiteral("key-1");
    }

    // The view as the ribbon's export opens it.
    CMailMergeDlg* open()
    {
        // Emptied first so that the check counts the view of this opening alone. The result is
        // null when no merge view came up, which is why callers assert on it.
        frame.views.clear();
        module.get(notes::kMailMerge)(&session);
        EXPECT_EQ(1u, frame.views.size());
        auto* view = frame.views.empty() ? nullptr : dynamic_cast<CMailMergeDlg*>(frame.views.front().data());
        EXPECT_NE(nullptr, view);
        return view;
    }

    static QStringList column(CMailMergeDlg* view, int col)
    {
        // Row 0 holds the headings, so recipients start at row 1 and an empty list gives an empty
        // result.
        QStringList texts;
        for (int row = 1; row < view->grid->GetRowCount(); ++row)
            texts << view->grid->GetItemText(row, col);
        return texts;
    }

    // The property chosen as the user chooses it.
    static void pickProperty(CMailMergeDlg* view, int property)
    {
        // Setting the item from code does not send activated(), which Qt keeps for a choice made
        // by the user, so it is sent by hand. Property -1 stands for [All Properties].
        view->propertyBox->SetCurSelData(property, 0);
        emit view->propertyBox->activated(view->propertyBox->currentIndex());
    }

    // Ticks the rows whose name column holds one of `names`.
    static void tick(CMailMergeDlg* view, const QStringList& names)
    {
        // Every row is set one way or the other, so a call replaces the ticks of the call before
        // it. A name that is not in the grid is passed over without a failure.
        for (int row = 1; row < view->grid->GetRowCount(); ++row)
            view->grid->SetCheck(row, CMailMergeDlg::kPropertyColumn,
                                 names.contains(view->grid->GetItemText(row, CMailMergeDlg::kNameColumn)));
    }

    // Picks the only template of tab `tab` (0 the tenants', 5 the owners').
    static void chooseTemplate(CMailMergeDlg* view, int tab)
    {
        // The tab is chosen before the list is fetched, so the list is that tab's. The count must
        // be 1: a test that stores a second template for the tab has to use chooseTemplateNamed().
        view->templateTabs->tabBar()->setCurrentIndex(tab);
        CNotesList* list = view->templateTabs->GetListCtrl();
        ASSERT_EQ(1, list->topLevelItemCount());
        list->topLevelItem(0)->setSelected(true);
    }

    // Picks the template of tab `tab` listed under `description`, as the user clicks it.
    static void chooseTemplateNamed(CMailMergeDlg* view, int tab, const QString& description)
    {
        // Returns at the first match, so of two templates with one description the upper is
        // chosen. Without a match the failure tells which descriptions were listed.
        view->templateTabs->tabBar()->setCurrentIndex(tab);
        CNotesList* list = view->templateTabs->GetListCtrl();
        QStringList listed;
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            QTreeWidgetItem* item = list->topLevelItem(row);
            // Column 1 of the list holds the description.
            listed << item->text(1);
            if (item->text(1) == description) {
                list->setCurrentItem(item);
                return;
            }
        }
        ADD_FAILURE() << "no template " << description.toStdString() << " among: " << listed.join(u',').toStdString();
    }

    // A new template added from the merge's list as the user adds it: "Add.." then
    // "Add New Item", named, written in the word processor and saved.
    void addTemplateFromTheList(CMailMergeDlg* view, const QString& description)
    {
        // The handler answers in place of the popup menu, which would otherwise wait for a user.
        // It and the rename script must be ready before the click, since the menu and the naming
        // both run inside it.
        FooButton::setPopupHandler([](QMenu& menu) {
            const int chosen = ht::test::chooseMenuPath(menu, QStringLiteral("Add New Item"));
            EXPECT_EQ(CTemplateButton::kBlankNote, chosen) << "\"Add..\" offers Add New Item";
            return chosen;
        });
        ht::test::RenameScript rename({description});  // a new document is named first
        // The merge view is already among the frame's views, so the word processor is recognised
        // as the one added at the back.
        const size_t before = frame.views.size();
        view->templateTabs->button()->click();
        // The handler is shared by all such buttons, so it is taken out at once and cannot answer
        // the menu of another.
        FooButton::setPopupHandler(nullptr);
        ASSERT_EQ(before + 1, frame.views.size()) << "the word processor opens on the new template";
        writeAndSave(dynamic_cast<CNotesFormView*>(frame.views.back().data()));
    }

    // The letter written as the user writes it: merge fields and a bold line.
    static void writeAndSave(CNotesFormView* editor)
    {
        // Callers pass the result of a dynamic_cast, which is null when another kind of view
        // opened.
        ASSERT_NE(nullptr, editor);
        // This is typed text and not HTML, so the angle brackets of the fields need no escaping.
        editor->editor()->insertPlainText(QStringLiteral("Dear <<[First Name]>> <<[Last Name]>>\n"));
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        // The cursor stands behind the text just inserted, so the bold line follows it.
        editor->editor()->textCursor().insertText(QStringLiteral("Your rent goes up in May"), bold);
        editor->OnCommand(CNotesFormView::kSave);
    }

    // The filed letters in the order of filing. The table tells tenants (12) from owners (29) and
    // keeps templates out; the record id is the tenancy or the owner.
    std::vector<QStringList> letters()
    {
        return rows(QStringLiteral("SELECT TableID, RecordID FROM Notes WHERE TableID IN (12, 29) ORDER BY ID"));
    }
    // Filter and order are those of letters(), so the nth text belongs to the nth row there. Notes
    // are stored compressed, hence the UNCOMPRESS in the query.
    QStringList letterTexts()
    {
        QStringList texts;
        CResultSet stored = session.MakeResultSet(
            QStringLiteral("SELECT UNCOMPRESS(Note) FROM Notes WHERE TableID IN (12, 29) ORDER BY ID"));
        while (const CRow row = stored.GetNextRow())
            texts << packageText(row.GetMBS(0));
        return texts;
    }
    // Each batch row: its batch, its type and the letter's position among the letters.
    std::vector<QStringList> batches()
    {
        // Note ids depend on what was stored before, so the subquery turns each into a position by
        // counting the letters up to and including it. The second letter of a first batch reads
        // {"1", "4", "2"}.
        return rows(QStringLiteral("SELECT b.batch_id, b.recordtype, (SELECT COUNT(*) FROM Notes n WHERE n.TableID IN "
                                   "(12, 29) AND n.ID <= b.recordid) FROM batches b ORDER BY b.recordid"));
    }
    // Reading also empties the list, so each call gives what was shown since the last one. A test
    // can call it just to drop the messages of a preparing step.
    QStringList messages()
    {
        QStringList shown = prompts.texts();
        prompts.clear();
        return shown;
    }

    // The note id of the tenants' template, with which tests rewrite its body or delete it while
    // the dialog still lists it.
    int tenantLetter = 0;
    int ownerLetter = 0;
};

// One view goes through the whole test, so each step starts from the mode, order and permissions
// the steps before it left.
TEST_F(MailMergeTest, TenantsOfAllPropertiesInOrderAndOwnersUnmovedByAProperty)
{
    CMailMergeDlg* view = open();
    ASSERT_NE(nullptr, view);
    ASSERT_GT(view->propertyBox->count(), 0);
    EXPECT_EQ(QStringLiteral("[All Properties]"), view->propertyBox->itemText(0));
    EXPECT_EQ(-1, view->propertyBox->currentIndex()) << "nothing chosen when the view opens";
    EXPECT_TRUE(view->tenantsRadio->isChecked());
    // Nobody is listed until the user chooses whom to write to.
    EXPECT_EQ(1, view->grid->GetRowCount());
    EXPECT_EQ(QStringLiteral("Tenant"), view->grid->GetItemText(0, CMailMergeDlg::kNameColumn));
    view->tenantsRadio->click();
    // Ordered by property name and then by unit: Lee of Aspen Court, then units 9, 10 and B1 of
    // Birch Hall. Al Old, Ed Gone and Vi Tran are left out for the reasons built into their rows.
    EXPECT_EQ((QStringList{"Lee, Cy", "Roe, Dee", "Park, Ann", "Fox, Bo"}), column(view, CMailMergeDlg::kNameColumn))
        << "the tenants of every property";

    // A setting that is no known order gives the same list as none: by number, with B1 last. In
    // the third case NOT REGEXP is 0 for a name that begins with a letter and 1 for the others,
    // and as 0 sorts first, B1 comes ahead of 9 and 10. The leading 1 is Aspen Court's unit, since
    // the property still comes first.
    const struct {
        const char* name;
        QString unitOrder;
        QStringList units;
    } orders[] = {
        {"no order set", QString(), {"1", "9", "10", "B1"}},
        {"a setting that is no order", QStringLiteral("Apts.Name; DELETE FROM apts"), {"1", "9", "10", "B1"}},
        {"numbers, then letters", QStringLiteral("Apts.Name NOT REGEXP '^[a-zA-Z]', (Apts.Name+0), Apts.Name ASC"),
         {"1", "B1", "9", "10"}},
    };
    for (const auto& order : orders) {
        SCOPED_TRACE(order.name);
        // A changed setting shows only in the next listing, which pickProperty() brings about.
        session.options[QStringLiteral("unit_order")] = order.unitOrder;
        pickProperty(view, -1);
        EXPECT_EQ((QStringList{"Aspen Court", "Birch Hall", "Birch Hall", "Birch Hall"}),
                  column(view, CMailMergeDlg::kPropertyColumn));
        EXPECT_EQ(order.units, column(view, CMailMergeDlg::kUnitColumn));
    }
    session.options[QStringLiteral("unit_order")] = QString();
    pickProperty(view, -1);
    EXPECT_EQ((QStringList{"Lee, Cy", "Roe, Dee", "Park, Ann", "Fox, Bo"}), column(view, CMailMergeDlg::kNameColumn));
    EXPECT_EQ((QStringList{"", "dee@example.com", "ann@example.com", ""}), column(view, CMailMergeDlg::kEmailColumn));
    // Row 2 is Dee Roe. The ids of a row travel as cell data: the unit on the property cell and
    // the tenancy, under which the letter is filed, on the unit cell.
    EXPECT_EQ(8, int(view->grid->GetItemData(2, CMailMergeDlg::kPropertyColumn))) << "the unit";
    EXPECT_EQ(6, int(view->grid->GetItemData(2, CMailMergeDlg::kUnitColumn))) << "the tenancy";

    // One property; then a user who may see only one unit.
    pickProperty(view, 4);
    EXPECT_EQ((QStringList{"Lee, Cy"}), column(view, CMailMergeDlg::kNameColumn));
    // With -1 for properties and 8 for units, just the tenant of unit 8 remains, even though all
    // properties are chosen.
    session.listPerms[ht::kPropertiesList] = {QStringLiteral("-1"), 0};
    session.listPerms[ht::kUnitsList] = {QStringLiteral("8"), 0};
    pickProperty(view, -1);
    EXPECT_EQ((QStringList{"Roe, Dee"}), column(view, CMailMergeDlg::kNameColumn));

    view->ownersRadio->click();
    EXPECT_EQ(CMailMergeDlg::kOwners, view->mode());
    // The limits set above for properties and units are still in force and do not thin out the
    // owners. 9303 is missing because it is not active.
    EXPECT_EQ((QStringList{"Olive Grant", "Quinn Hale"}), column(view, CMailMergeDlg::kNameColumn));
    // A row for an owner carries the owner's id in both cells, where a tenant's row has two
    // different ids.
    EXPECT_EQ(9301, int(view->grid->GetItemData(1, CMailMergeDlg::kPropertyColumn)));
    EXPECT_EQ(9301, int(view->grid->GetItemData(1, CMailMergeDlg::kUnitColumn)));
    pickProperty(view, 3);
    EXPECT_EQ((QStringList{"Olive Grant", "Quinn Hale"}), column(view, CMailMergeDlg::kNameColumn))
        << "owners stay when a property is chosen";

    view->selectAllLink->click();
    EXPECT_TRUE(view->grid->GetCheck(1, 0) && view->grid->GetCheck(2, 0));
    view->selectNoneLink->click();
    EXPECT_FALSE(view->grid->GetCheck(1, 0) || view->grid->GetCheck(2, 0));
}

// Sending files a letter and leaves it open, printing alone files nothing, and doing both files it
// without leaving its view open. The message counts letters in all three, filed or not. Each case
// clears what it stored, so the cases do not add up.
TEST_F(MailMergeTest, EachRunFilesPrintsAndBatchesAsItsButtonSays)
{
    const struct {
        const char* name;
        bool owners;
        QStringList ticked;
        const char* button;
        int prints;
        size_t viewsLeftOpen;
        // The rows follow the grid and not the ids: Cy Lee of tenancy 7 is filed before tenancies
        // 6 and 5.
        std::vector<QStringList> letters;
        QStringList texts;
        std::vector<QStringList> batch;
        QString message;
    } cases[] = {
        {"three tenants sent: filed, left open, one batch",
         false,
         {"Lee, Cy", "Roe, Dee", "Park, Ann"},
         "&Send",
         0,
         3,
         {{"12", "7"}, {"12", "6"}, {"12", "5"}},
         {"Dear Cy Lee of 1", "Dear Dee Roe of 9", "Dear Ann Park of 10"},
         {{"1", "4", "1"}, {"1", "4", "2"}, {"1", "4", "3"}},
         "3 letters successfully sent."},
        {"two owners printed: nothing filed, no batch", true, {"Olive Grant", "Quinn Hale"}, "Print", 2, 0, {}, {},
         {}, "2 letters successfully sent."},
        {"an owner sent and printed: filed under 29", true, {"Quinn Hale"}, "Send And &Print", 1, 0,
         {{"29", "9302"}}, {"Dear Quinn Hale"}, {{"1", "4", "1"}}, "1 letters successfully sent."},
        {"nobody ticked: nothing at all", false, {}, "&Send", 0, 0, {}, {}, {}, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A hook for each case, so its count starts at 0 again.
        PrintHook hook;
        CMailMergeDlg* view = open();
        ASSERT_NE(nullptr, view);
        (c.owners ? view->ownersRadio : view->tenantsRadio)->click();
        tick(view, c.ticked);
        chooseTemplate(view, c.owners ? 5 : 0);
        // The button is found by its label, ampersand included, which ties the wording the user
        // sees to what the run does.
        for (QPushButton* button : {view->sendAndPrintButton, view->sendButton, view->printButton})
            if (button->text() == QLatin1String(c.button))
                button->click();
        // A printed letter's view is gone before the run ends, not one view left per letter.
        EXPECT_EQ(c.viewsLeftOpen + 1, frame.openViews().size()) << "the letters left open and the merge view";
        EXPECT_TRUE(view->window()->updatesEnabled()) << "the merge's window repaints again once the run is over";
        // The open views were counted before this call, so the run itself has to have closed the
        // printed ones; the deferred deletions delivered here cannot help it.
        settle();
        EXPECT_EQ(c.prints, hook.prints);
        EXPECT_EQ(c.letters, letters());
        EXPECT_EQ(c.texts, letterTexts());
        EXPECT_EQ(c.batch, batches());
        // An empty message in the table means that nothing was shown at all, which is an empty
        // list and not a list with an empty text.
        EXPECT_EQ(c.message.isEmpty() ? QStringList() : QStringList{c.message}, messages());
        // Once the run is over nobody is left as the current recipient, which reads as 0.
        EXPECT_EQ(0, view->currentRecipient());
        // The views are closed before their rows are deleted, so no open letter is left on a note
        // that is gone.
        frame.closeAll();
        settle();
        sql(QStringLiteral("DELETE FROM Notes WHERE TableID IN (12, 29)"));
        sql(QStringLiteral("DELETE FROM batches"));
    }
}

// Each letter of a run prints on its note's paper and within its note's margins.
TEST_F(MailMergeTest, EachLetterPrintsWithinItsNotesMargins)
{
    // All four margins are 1.0 in the unit chosen here, which is checked further down as one inch.
    NotePageLayout layout;
    layout.unitOfMeasure = 1;
    layout.paperSize = QStringLiteral("Letter");
    layout.left = layout.top = layout.right = layout.bottom = 1.0f;
    ht::HtmlDocument document;
    document.setHtml(QStringLiteral("<p>Dear &lt;&lt;[First Name]&gt;&gt;</p>"));
    // This is a second tenants' template beside the one from SetUp(), so it has to be chosen by
    // name.
    storeNote(10, -1, QStringLiteral("Wide margins"), ht::DocumentPackage::save(document, &layout));

    PrintHook hook;
    CMailMergeDlg* view = open();
    ASSERT_NE(nullptr, view);
    view->tenantsRadio->click();
    tick(view, {"Lee, Cy", "Roe, Dee"});
    chooseTemplateNamed(view, 0, QStringLiteral("Wide margins"));
    view->printButton->click();
    settle();
    ASSERT_EQ(2, hook.prints);
    // Both files are checked because both letters come through one view, and the layout has to
    // hold for the second as well.
    for (const char* file : {"1.pdf", "2.pdf"}) {
        SCOPED_TRACE(file);
        // "Dear" opens the first line, so its left edge is the left margin. PDF positions are in
        // points, 72 to the inch.
        const QRectF text = ht::test::pdfTextBounds(hook.dir.filePath(QLatin1String(file)), QStringLiteral("Dear"));
        ASSERT_FALSE(text.isEmpty());
        EXPECT_NEAR(72, text.left(), 2);  // one inch
        // The top has only a lower bound: the letters may start a little below the line's top, but
        // nothing may stand in the margin. One point is allowed for rounding.
        EXPECT_GE(text.top(), 72 - 1);
    }
}

// The file names noted by the hook tell the printers apart. The first print finds no name, so its
// printer is new; the second finds 1.pdf and the third 2.pdf, so both were given the printer of
// the letter before.
TEST_F(MailMergeTest, ARunPrintsEachLetterOnThePrinterItLookedUpOnce)
{
    PrintHook hook;
    CMailMergeDlg* view = open();
    ASSERT_NE(nullptr, view);
    view->tenantsRadio->click();
    tick(view, {"Lee, Cy", "Roe, Dee", "Park, Ann"});
    chooseTemplate(view, 0);
    view->sendAndPrintButton->click();
    settle();
    EXPECT_EQ((QStringList{QString(), hook.dir.filePath(QStringLiteral("1.pdf")), hook.dir.filePath(QStringLiteral("2.pdf"))}),
              hook.usedBefore);
    for (const char* file : {"1.pdf", "2.pdf", "3.pdf"})
        EXPECT_GT(QFileInfo(hook.dir.filePath(QLatin1String(file))).size(), 0) << file;
    EXPECT_EQ((QStringList{"Dear Cy Lee of 1", "Dear Dee Roe of 9", "Dear Ann Park of 10"}), letterTexts());

    // The next run looks its printer up again.
    hook.usedBefore.clear();
    // This takes the ticks off the other two, so the second run has a single letter.
    tick(view, {"Lee, Cy"});
    view->sendAndPrintButton->click();
    settle();
    // The one name is empty again. The printer of the first run would still have carried 3.pdf, so
    // it was not kept for this run.
    EXPECT_EQ(QStringList{QString()}, hook.usedBefore);
}

// A run prints every letter through one view, and each letter stored is the
// one a view of its own would have made: the recipient's fields only, the
// template's picture and page layout, the property's signature under the name
// a new document gives it.
TEST_F(MailMergeTest, ARunMakesEveryLetterInOneViewAsViewsOfTheirOwnWould)
{
    // Only Birch Hall is given a signature, so the run mixes letters that have one with Cy Lee's
    // from Aspen Court, which has none. The hex form lets the PNG bytes stand in the statement
    // without quoting.
    sql(QStringLiteral("UPDATE buildings SET Signature = 0x%1 WHERE ID = 3")
            .arg(QString::fromLatin1(ht::test::pngBytes(24, 12, Qt::black).toHex())));
    ht::HtmlDocument body;
    // addPicture() runs while the argument is being built, so the picture is in the document
    // before the page that names it is set. The accented letter and the euro sign bring characters
    // outside ASCII into the comparison.
    body.setHtml(QStringLiteral("<html><head><title>Notice</title></head><body><p style=\"color:#a00000\">Dear "
                                "&lt;&lt;[First Name]&gt;&gt; &lt;&lt;[Last Name]&gt;&gt; of &lt;&lt;[Unit "
                                "Name]&gt;&gt;, caf\u00e9 \u20ac</p><p>&lt;&lt;[Picture Signature]&gt;&gt;</p><p><img "
                                "src=\"%1\" /></p></body></html>")
                     .arg(body.addPicture(ht::test::pngBytes(8, 8, Qt::red), QStringLiteral("png"))));
    // A margin and a header of its own make the page layout part of what is compared.
    NotePageLayout layout;
    layout.left = 1.25f;
    layout.header = QStringLiteral("Birch Management");
    // The template from SetUp() is rewritten in place, so it stays the only one on its tab, as
    // chooseTemplate() requires.
    sql(QStringLiteral("UPDATE Notes SET Note = COMPRESS(0x%1) WHERE ID = %2")
            .arg(QString::fromLatin1(ht::DocumentPackage::save(body, &layout).toHex()))
            .arg(tenantLetter));
    const QStringList tenants{"Lee, Cy", "Roe, Dee", "Park, Ann", "Fox, Bo"};
    const std::size_t count = std::size_t(tenants.size());
    // Each letter's package entries in order, names and bytes: the entries' times are the moment's.
    using Entries = std::vector<std::pair<QByteArray, QByteArray>>;
    // Reads the tenants' letters and then deletes them together with the batches. The first call
    // in a turn therefore takes the letters made singly, and the second only those of the run.
    const auto storedByTenancy = [this] {
        std::map<int, Entries> stored;
        CResultSet found =
            session.MakeResultSet(QStringLiteral("SELECT RecordID, UNCOMPRESS(Note) FROM Notes WHERE TableID = 12"));
        while (const CRow row = found.GetNextRow()) {
            const ht::ZipPackage package(row.GetMBS(1));
            // Indexing makes the key even for a package without entries, so the size of the map is
            // the number of tenancies written to. Two letters to one tenancy would pile up under
            // one key and show as a difference.
            Entries& entries = stored[row(0).intVal()];
            for (const QByteArray& name : package.names())
                entries.emplace_back(name, package.read(name));
        }
        sql(QStringLiteral("DELETE FROM Notes WHERE TableID = 12"));
        sql(QStringLiteral("DELETE FROM batches"));
        return stored;
    };

    const struct {
        const char* name;
        // A pointer to the member, because the view whose button it names is only opened inside
        // the loop.
        QPushButton* CMailMergeDlg::*button;
        size_t filed;
    } runs[] = {
        {"Send And Print", &CMailMergeDlg::sendAndPrintButton, 4},
        {"Print", &CMailMergeDlg::printButton, 0},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        PrintHook hook;
        CMailMergeDlg* view = open();
        ASSERT_NE(nullptr, view);
        view->tenantsRadio->click();
        // One choice serves all five runs made through this view: four of a single letter and one
        // of four letters.
        chooseTemplate(view, 0);

        // Each letter alone, each in a view of its own.
        for (const QString& tenant : tenants) {
            tick(view, {tenant});
            (view->*run.button)->click();
        }
        settle();
        // The merge view and one more for each letter. frame.views goes on counting views that
        // have closed, while openViews() leaves them out.
        EXPECT_EQ(1 + count, frame.views.size()) << "a view for each letter alone";
        const std::map<int, Entries> alone = storedByTenancy();
        // With "Print" both maps are empty, and the counts of views and prints do the checking.
        EXPECT_EQ(run.filed, alone.size());

        // Drops the views of the single letters but keeps the merge view at the front, so the 2
        // expected next are that view and the run's own.
        frame.views.resize(1);
        tick(view, tenants);
        (view->*run.button)->click();
        EXPECT_EQ(2u, frame.views.size()) << "one view for the whole run";
        EXPECT_EQ(1u, frame.openViews().size()) << "closed when the run ends";
        settle();
        // Four letters printed singly and four in the run make 8, whichever button was used.
        EXPECT_EQ(int(2 * count), hook.prints);
        EXPECT_EQ(alone, storedByTenancy());
        frame.closeAll();
        settle();
    }
}

// A template written from the merge's own list ("Add.." then "Add New Item")
// is stored as one written in the templates view, makes the letters of the
// run at once, and is listed when the merge opens again.
TEST_F(MailMergeTest, ATemplateAddedFromTheMergesListIsStoredAndMerged)
{
    // Looked up by description, as the id of a new note is not known here. All matching rows come
    // back, so a template stored twice would show as two.
    const auto stored = [this](const QString& description) {
        std::vector<QStringList> found;
        CResultSet result = session.MakeResultSet(
            ht::sql("SELECT TableID, RecordID, UNCOMPRESS(Note) FROM Notes WHERE Description = ?", description));
        while (const CRow row = result.GetNextRow())
            found.push_back({row(0).str(), row(1).str(), packageText(row.GetMBS(2))});
        return found;
    };
    // The fields are still unmerged, as a template keeps them. The bold of the second line is not
    // seen in this plain text.
    const QString written = QStringLiteral("Dear <<[First Name]>> <<[Last Name]>>\nYour rent goes up in May");

    // The templates view's road.
    {
        // In a block of its own, so the templates view and its rename script are gone before the
        // merge opens.
        CTemplateEdit templates;
        EXPORTMENU entry;
        templates.OnUpdate(ht::ViewInterface::OpenedHint, &session, &entry);
        templates.OnUpdate(ht::ViewInterface::SessionHint, &session, nullptr);
        ht::test::RenameScript rename({QStringLiteral("Raise (templates)")});
        templates.addButton()->click();
        ASSERT_FALSE(frame.views.empty());
        writeAndSave(dynamic_cast<CNotesFormView*>(frame.views.back().data()));
    }
    const std::vector<QStringList> fromTemplates = stored(QStringLiteral("Raise (templates)"));
    // Asserted, because these rows are the measure for the merge's own road: with nothing found
    // here, the later comparison could agree on nothing.
    ASSERT_EQ((std::vector<QStringList>{{"10", "-1", written}}), fromTemplates);
    frame.closeAll();
    settle();

    // The merge's road stores the same row, and the run merges it at once.
    PrintHook hook;
    CMailMergeDlg* view = open();
    ASSERT_NE(nullptr, view);
    // The tab of the tenants is chosen first, since the new template has to end up under table 10
    // like the one before it.
    view->templateTabs->tabBar()->setCurrentIndex(0);
    addTemplateFromTheList(view, QStringLiteral("Raise (merge)"));
    EXPECT_EQ(fromTemplates, stored(QStringLiteral("Raise (merge)")));
    chooseTemplateNamed(view, 0, QStringLiteral("Raise (merge)"));
    view->tenantsRadio->click();
    tick(view, {"Lee, Cy", "Roe, Dee"});
    view->sendAndPrintButton->click();
    settle();
    EXPECT_EQ(QStringList{"2 letters successfully sent."}, messages());
    EXPECT_EQ(2, hook.prints);
    EXPECT_EQ((std::vector<QStringList>{{"12", "7"}, {"12", "6"}}), letters());
    EXPECT_EQ((QStringList{"Dear Cy Lee\nYour rent goes up in May", "Dear Dee Roe\nYour rent goes up in May"}),
              letterTexts());
    frame.closeAll();
    settle();

    // Opened again, the merge lists it and prints from it.
    view = open();
    ASSERT_NE(nullptr, view);
    chooseTemplateNamed(view, 0, QStringLiteral("Raise (merge)"));
    view->tenantsRadio->click();
    tick(view, {"Park, Ann"});
    view->printButton->click();
    settle();
    EXPECT_EQ(QStringList{"1 letters successfully sent."}, messages());
    // The hook is still the one from the first run: two letters then and one now.
    EXPECT_EQ(3, hook.prints);
}

// Without a stored template chosen a run makes nothing: with none chosen the
// buttons do nothing; one listed whose storing failed is told.
TEST_F(MailMergeTest, WithoutAStoredTemplateNothingIsMade)
{
    // The second case makes a statement fail on purpose, so problem reports are recorded for this
    // test. Recording is started only if it is not already on.
    if (!recordingProblemReports())
        recordProblemReports();
    const struct {
        const char* name;
        bool addUnstored;
        QStringList told;  // a listed template that is not stored would end in letters said to be sent
    } cases[] = {{"no template chosen", false, {}}, {"a template listed, its storing failed", true, {kNoTemplate}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMailMergeDlg* view = open();
        ASSERT_NE(nullptr, view);
        view->tenantsRadio->click();
        // Everybody is ticked, so the missing template is the one reason left for a run to make
        // nothing.
        view->selectAllLink->click();
        if (c.addUnstored) {
            view->templateTabs->tabBar()->setCurrentIndex(0);
            // Inserting notes fails only while the template is being saved. The failure is lifted
            // before the buttons are pressed, so a run that files nothing does so by itself and
            // not because the database refused.
            failOn(QStringLiteral("Notes"), QStringLiteral("INSERT"));
            addTemplateFromTheList(view, QStringLiteral("Not stored"));
            clearFailures();
            EXPECT_EQ(QStringLiteral("0"),
                      value(QStringLiteral("SELECT COUNT(*) FROM Notes WHERE Description = 'Not stored'")));
            chooseTemplateNamed(view, 0, QStringLiteral("Not stored"));
            // Drops what the failed save showed, so the check below sees the messages of the runs
            // alone.
            messages();
        }
        // The three buttons are pressed in turn on one view, and each run has to tell the user
        // again.
        for (QPushButton* button : {view->sendAndPrintButton, view->sendButton, view->printButton}) {
            PrintHook hook;
            button->click();
            settle();
            EXPECT_EQ(0, hook.prints);
            EXPECT_TRUE(letters().empty());
            EXPECT_TRUE(batches().empty());
            EXPECT_EQ(c.told, messages()) << button->text().toStdString();
        }
        frame.closeAll();
        settle();
    }
}

// A template removed since it was listed: nothing is made, and the user is told.
TEST_F(MailMergeTest, ATemplateGoneSinceItWasListedStopsTheRunAtItsFirstLetter)
{
    CMailMergeDlg* view = open();
    ASSERT_NE(nullptr, view);
    view->tenantsRadio->click();
    tick(view, {"Lee, Cy", "Roe, Dee"});
    chooseTemplate(view, 0);
    // Deleted behind the dialog's back: the list still shows the template as chosen, and the run
    // finds out only when it makes the first letter.
    sql(QStringLiteral("DELETE FROM Notes WHERE ID = ") + QString::number(tenantLetter));
    view->sendButton->click();
    settle();
    EXPECT_TRUE(letters().empty());
    EXPECT_TRUE(batches().empty());
    // Two were ticked, but the run does not go on to the second: the count is 0 and the name is
    // that of the first row.
    EXPECT_EQ(QStringList{QStringLiteral("0 letters successfully sent.\nThe run stopped at the letter to Lee, Cy: it "
                                         "and the letters after it were not made.")},
              messages());
}

// A run that stops keeps what it filed: the letters before the failed one are
// batched, the failed one mails nobody, and the message says so.
TEST_F(MailMergeTest, ARunStoppedByAFailedLetterBatchesTheLettersFiledBeforeIt)
{
    ht::test::LocalHttpServer service;
    // The view takes the address of the mail service from the settings, so the mails of this test
    // go to the local server.
    ht::SettingsStore::writeString(ht::SettingsStore::optionsKey(), QStringLiteral("HostedServiceAddress"),
                                   service.url());
    if (!recordingProblemReports())
        recordProblemReports();
    // Refuses the letter to tenancy 6, Dee Roe, who is second of the three in the grid. So one
    // letter is filed before the failure, and one after it must not be tried.
    sql(QStringLiteral("CREATE TRIGGER test_fail_second_letter BEFORE INSERT ON Notes FOR EACH ROW IF NEW.RecordID = "
                       "6 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused by the test'; END IF"));
    PrintHook hook;
    CMailMergeDlg* view = open();
    ASSERT_NE(nullptr, view);
    view->tenantsRadio->click();
    tick(view, {"Lee, Cy", "Roe, Dee", "Park, Ann"});
    chooseTemplate(view, 0);
    view->sendAsEmail->setChecked(true);
    view->sendAndPrintButton->click();
    // Checked before settle(), so the run itself must have closed its view.
    EXPECT_EQ(1u, frame.openViews().size()) << "the run's view goes when the run stops";
    settle();
    // A trigger belongs to the database and would outlast the test, so it is dropped ahead of the
    // checks.
    sql(QStringLiteral("DROP TRIGGER test_fail_second_letter"));

    EXPECT_EQ((std::vector<QStringList>{{"12", "7"}}), letters());
    EXPECT_EQ((std::vector<QStringList>{{"1", "4", "1"}}), batches());
    const QStringList shown = messages();
    // Looked for among the messages and not compared with the whole list, since the refused insert
    // may show one of its own.
    EXPECT_TRUE(shown.contains(QStringLiteral("1 letters successfully sent.\nThe run stopped at the letter to Roe, "
                                              "Dee: it and the letters after it were not made.")))
        << shown.join(QStringLiteral(" | ")).toStdString();
    // Ann Park has an address too, but her letter comes after the stop and was never made.
    EXPECT_FALSE(service.request(2000).received) << "Cy Lee has no address, and Dee Roe's letter was not filed";
}

// With no printer installed a run's letters go into the PDF files chosen once
// in its place, and are filed and counted. With none chosen the user is told,
// and nothing is filed, batched or counted: the run stops at its first letter.
TEST_F(MailMergeTest, WithoutAPrinterTheLettersAreFiledOnlyOnceTheirPdfIsWritten)
{
    // No PrintHook is set here, so printing looks for a printer itself and asks for a file, which
    // ScriptedFiles answers.
    ht::test::ScriptedFiles files;
    QTemporaryDir dir;
    CMailMergeDlg* view = open();
    ASSERT_NE(nullptr, view);
    view->tenantsRadio->click();
    tick(view, {"Lee, Cy", "Roe, Dee", "Park, Ann"});
    chooseTemplate(view, 0);

    // An empty name stands for a file choice that was cancelled.
    files.chooseNext(QString());
    view->sendAndPrintButton->click();
    EXPECT_EQ(1u, frame.openViews().size()) << "the run's view goes when the run stops";
    settle();
    EXPECT_TRUE(letters().empty());
    EXPECT_TRUE(batches().empty());
    QStringList shown = messages();
    // Asserted because the two messages are then read by index.
    ASSERT_EQ(2, shown.size());
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("No printer is installed and no PDF file was chosen: ")))
        << shown[0].toStdString();
    // The wording differs from that of a letter that could not be made: this one failed at
    // printing, and as filing waits for the print, nothing of it was stored.
    EXPECT_EQ(QStringLiteral("0 letters successfully sent.\nThe run stopped at the letter to Lee, Cy: it was not "
                             "printed, and the letters after it were not made."),
              shown[1]);

    // The same view goes on with its ticks and template as they were, so a stopped run can simply
    // be started again.
    files.chooseNext(dir.filePath(QStringLiteral("letters.pdf")));
    view->sendAndPrintButton->click();
    settle();
    // Two questions over two runs, although the second run wrote three files.
    EXPECT_EQ(2u, files.asked().size()) << "once a run";
    EXPECT_EQ((std::vector<QStringList>{{"12", "7"}, {"12", "6"}, {"12", "5"}}), letters());
    EXPECT_EQ((std::vector<QStringList>{{"1", "4", "1"}, {"1", "4", "2"}, {"1", "4", "3"}}), batches());
    EXPECT_EQ(QStringList{"3 letters successfully sent."}, messages());
    // The first letter takes the chosen name; the ones after it get -2 and -3 before the
    // extension.
    for (const char* file : {"letters.pdf", "letters-2.pdf", "letters-3.pdf"})
        EXPECT_GT(QFileInfo(dir.filePath(QLatin1String(file))).size(), 0) << file;
}

// A letter stays filed and counted whether or not its mail goes out: a refusal by the service only
// adds a sentence with the name and address to the message.
TEST_F(MailMergeTest, FiledLettersAreMailedToTheirAddressesAndFailuresNamed)
{
    const struct {
        const char* name;
        int status;
        QString message;
    } cases[] = {
        {"the service takes it", 200, QStringLiteral("2 letters successfully sent.")},
        {"the service refuses it", 500,
         QStringLiteral("2 letters successfully sent.\nThese e-mails could not be sent: Roe, Dee <dee@example.com>.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ht::test::LocalHttpServer service(true, c.status);
        // Each turn starts a server of its own, so the address is written again.
        ht::SettingsStore::writeString(ht::SettingsStore::optionsKey(), QStringLiteral("HostedServiceAddress"),
                                       service.url());
        CMailMergeDlg* view = open();
        ASSERT_NE(nullptr, view);
        ASSERT_TRUE(view->sendAsEmail->isEnabled());
        view->tenantsRadio->click();
        // Cy Lee has no address. His letter is filed and counted all the same, but he is neither
        // mailed nor named among the failures.
        tick(view, {"Lee, Cy", "Roe, Dee"});
        chooseTemplate(view, 0);
        view->sendAsEmail->setChecked(true);
        view->sendButton->click();
        settle();
        const std::vector<QStringList> filed = letters();
        ASSERT_EQ((std::vector<QStringList>{{"12", "7"}, {"12", "6"}}), filed);
        // The mail names the letter by its note id, which is known only after the run.
        const QString deesLetter = value(QStringLiteral("SELECT ID FROM Notes WHERE RecordID = 6 AND TableID = 12"));
        const ht::test::LocalHttpServer::Request request = service.request();
        ASSERT_TRUE(request.received);
        // The & after the id keeps a longer id that begins with the same digits from matching.
        EXPECT_TRUE(request.head.contains("id=" + deesLetter.toLatin1() + "&")) << request.head.toStdString();
        // In the request the @ of the address is percent-encoded as %40.
        EXPECT_TRUE(request.head.contains("email=dee%40example.com")) << request.head.toStdString();
        EXPECT_EQ(QStringList{c.message}, messages());
        frame.closeAll();
        settle();
        // Without this the next turn would count four letters, and the lookup of Dee Roe's letter
        // would find two.
        sql(QStringLiteral("DELETE FROM Notes WHERE TableID IN (12, 29)"));
    }
}

TEST_F(MailMergeTest, WithoutAnAccountNoMailIsSent)
{
    ht::test::LocalHttpServer service;
    ht::SettingsStore::writeString(ht::SettingsStore::optionsKey(), QStringLiteral("HostedServiceAddress"),
                                   service.url());
    // Blanked before the view opens, so the view never sees an account.
    session.options[QStringLiteral("api_key")] = QString();
    CMailMergeDlg* view = open();
    ASSERT_NE(nullptr, view);
    EXPECT_FALSE(view->sendAsEmail->isEnabled());
    view->tenantsRadio->click();
    tick(view, {"Roe, Dee"});
    chooseTemplate(view, 0);
    // A disabled box can still be ticked from code, as disabling only bars the user. So the run
    // has to hold back the mail even with the box ticked.
    view->sendAsEmail->setChecked(true);
    view->sendButton->click();
    settle();
    // The missing account stops only the mail: the letter is filed and counted as usual.
    EXPECT_EQ((std::vector<QStringList>{{"12", "6"}}), letters());
    EXPECT_FALSE(service.request(2000).received);
    EXPECT_EQ(QStringList{QStringLiteral("1 letters successfully sent.")}, messages());
}

// The choices before the screenshot only fill the picture; no run is started.
TEST_F(MailMergeTest, CloseClosesTheViewsWindowAndAScreenshotIsTaken)
{
    CMailMergeDlg* view = open();
    ASSERT_NE(nullptr, view);
    view->tenantsRadio->click();
    tick(view, {"Roe, Dee", "Park, Ann"});
    chooseTemplate(view, 0);
    view->sendAsEmail->setChecked(true);
    ht::test::saveScreenshot(view->window(), QStringLiteral("mail_merge"));
    view->closeButton->click();
    // The view may be deleted here, so it must not be used after this call.
    settle();
    EXPECT_TRUE(frame.openViews().empty());
}

// The ribbon's export wants the notes right or the mail merge right.
TEST_F(MailMergeTest, TheExportOpensTheViewWithEitherRight)
{
    const struct {
        int notes;
        int mailMerge;
        size_t views;
    } cases[] = {{1, 0, 1}, {0, 1, 1}, {0, 0, 0}};
    for (const auto& c : cases) {
        // Both rights are set in each turn, so none carries over from the case before.
        session.rights[30] = c.notes;
        session.rights[70] = c.mailMerge;
        frame.views.clear();
        // Called directly and not through open(), which would report a failure in the case where
        // no view may appear.
        module.get(notes::kMailMerge)(&session);
        EXPECT_EQ(c.views, frame.views.size()) << c.notes << c.mailMerge;
        frame.closeAll();
        settle();
    }
}

}  // namespace mail_merge_test
