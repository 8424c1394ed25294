// Letter templates: the chooser other modules open through ChooseTemplate,
// and the templates view where the office keeps them.

#include "controls/notes/note_tab_ctrl.h"
#include "controls/notes/notes_list.h"
#include "controls/tests/rename_script.h"
#include "modules/Notes/notes_form_view.h"
#include "modules/Notes/template_edit.h"
#include "modules/Notes/tests/notes_test_support.h"
#include "tests/support/screenshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using notes::test::NotesSessionTest;

namespace {

// The chooser's parts, found by type: the dialog is the module's own.
struct Chooser {
    // The widgets belong to the dialog and are meant for use only while the work runs. Copy out
    // texts and states that are to be checked after the chooser has returned.
    QDialog* dialog = nullptr;
    QTabBar* tabs = nullptr;
    QListWidget* list = nullptr;
    QPushButton* ok = nullptr;
    QCheckBox* copyPageSetup = nullptr;

    QStringList listed() const
    {
        QStringList texts;
        // Keeps the rows' order, so a comparison also checks the sorting.
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }
};

// Call this before choose, which blocks until the dialog closes; the timer then fires inside the
// dialog's own event loop. The work has to end the dialog, or choose does not return. One call
// serves one chooser.
void inChooser(std::function<void(Chooser&)> work)
{
    QTimer::singleShot(0, [work] {
        Chooser chooser;
        chooser.dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(nullptr, chooser.dialog);
        ASSERT_TRUE(chooser.dialog->inherits("CTemplateDlg"));
        chooser.tabs = chooser.dialog->findChild<QTabBar*>();
        chooser.list = chooser.dialog->findChild<QListWidget*>();
        chooser.copyPageSetup = chooser.dialog->findChild<QCheckBox*>();
        // The caption depends on how the chooser was opened: "&Insert" when the last argument is
        // 0, "&Select" when it is 3. Either one is the button that accepts.
        for (QPushButton* button : chooser.dialog->findChildren<QPushButton*>())
            if (button->text() == QLatin1String("&Insert") || button->text() == QLatin1String("&Select"))
                chooser.ok = button;
        ASSERT_TRUE(chooser.tabs && chooser.list && chooser.ok && chooser.copyPageSetup);
        work(chooser);
    });
}

}  // namespace

class TemplatesTest : public NotesSessionTest {
protected:
    void SetUp() override
    {
        NotesSessionTest::SetUp();
        // Fetched anew for each test; if the module does not offer it, the ASSERT keeps the test
        // body from running.
        choose = module.get(ht::notes::kChooseTemplate);
        ASSERT_NE(nullptr, choose);
    }
    ChooseTemplateFn choose = nullptr;
};

// The first tab asked for opens with its kind's templates, by description.
TEST_F(TemplatesTest, TheChooserOpensOnTheTabAskedForSorted)
{
    // Templates are notes stored under record -1, and the table decides the tab: 24 belongs to
    // Leases (index 4), 10 to Tenant (index 0). "Renewal" is stored first, so the order expected
    // below cannot come from the order of insertion.
    storeNote(24, -1, QStringLiteral("Renewal"), "x");
    const int lease = storeNote(24, -1, QStringLiteral("Lease offer"), "x");
    storeNote(10, -1, QStringLiteral("Tenant letter"), "x");
    QStringList tabs;
    QStringList listed;
    bool okAtStart = true;
    inChooser([&](Chooser& chooser) {
        for (int i = 0; i < chooser.tabs->count(); ++i)
            tabs << chooser.tabs->tabText(i);
        EXPECT_EQ(4, chooser.tabs->currentIndex());
        listed = chooser.listed();
        // Read before a row is chosen; the button must become enabled only with the choice below.
        okAtStart = chooser.ok->isEnabled();
        EXPECT_TRUE(chooser.copyPageSetup->isVisibleTo(chooser.dialog)) << "offered with &Insert";
        chooser.list->setCurrentRow(0);
        EXPECT_TRUE(chooser.ok->isEnabled());
        ht::test::saveScreenshot(chooser.dialog, QStringLiteral("template_chooser"));
        chooser.ok->click();
    });
    // Row 0 after sorting is "Lease offer", so its ID comes back although it was stored second.
    EXPECT_EQ(lease, choose(&session, nullptr, 4, 0));
    EXPECT_EQ((QStringList{"Tenant", "Apartment", "Property", "Contact", "Leases", "Owners"}), tabs);
    EXPECT_EQ((QStringList{"Lease offer", "Renewal"}), listed);
    EXPECT_FALSE(okAtStart);
}

// The three kinds of result are kept apart: a template's ID when one is chosen, -1 for "None", and
// 0 for a cancelled dialog. A caller can therefore tell a deliberate "None" from no answer.
TEST_F(TemplatesTest, NoneAloneGivesMinusOneAndCancelGivesZero)
{
    QStringList listed;
    QString caption;
    bool copyShown = true;
    inChooser([&](Chooser& chooser) {
        listed = chooser.listed();
        caption = chooser.ok->text();
        copyShown = chooser.copyPageSetup->isVisibleTo(chooser.dialog);
        chooser.list->setCurrentRow(0);
        chooser.ok->click();
    });
    // The Contact tab has no templates here, so "None" is its single row. With 3 as the last
    // argument the page setup box is hidden as well.
    EXPECT_EQ(-1, choose(&session, nullptr, 3, 3));
    EXPECT_EQ(QStringList{QStringLiteral("None")}, listed);
    EXPECT_EQ(QStringLiteral("&Select"), caption);
    EXPECT_FALSE(copyShown);

    // The first timer has fired already, so the second chooser needs its own.
    inChooser([&](Chooser& chooser) {
        chooser.list->setCurrentRow(0);  // "None" highlighted, then cancelled
        chooser.dialog->reject();
    });
    EXPECT_EQ(0, choose(&session, nullptr, 3, 2));
}

TEST_F(TemplatesTest, SwitchingTabsDisablesOkUntilANewChoice)
{
    const int tenant = storeNote(10, -1, QStringLiteral("Tenant letter"), "x");
    storeNote(15, -1, QStringLiteral("Unit letter"), "x");
    inChooser([&](Chooser& chooser) {
        chooser.list->setCurrentRow(0);
        EXPECT_TRUE(chooser.ok->isEnabled());
        // The unit letter is stored in table 15, which the Apartment tab lists. The earlier choice
        // must not survive the switch, or OK would return a template that is no longer on the
        // screen.
        chooser.tabs->setCurrentIndex(1);
        EXPECT_EQ(QStringList{QStringLiteral("Unit letter")}, chooser.listed());
        EXPECT_FALSE(chooser.ok->isEnabled());
        chooser.ok->click();  // nothing chosen: stays
        // QPushButton::click() does nothing on a disabled button, so the dialog is still up and
        // the work can go on.
        EXPECT_TRUE(chooser.dialog->isVisible());
        chooser.tabs->setCurrentIndex(0);
        chooser.list->setCurrentRow(0);
        chooser.ok->click();
    });
    EXPECT_EQ(tenant, choose(&session, nullptr, 0, 0));
}

// The view's tabs list the templates of every kind, and a template written
// there is stored at once, under no record.
TEST_F(TemplatesTest, TheTemplatesViewWritesEveryChangeAtOnce)
{
    // Table 18 belongs to the Owners tab, index 5 below, which must show just this one row.
    storeNote(18, -1, QStringLiteral("Owner statement"), "x");
    CTemplateEdit view;
    view.resize(760, 480);
    EXPORTMENU entry;
    // The test plays the frame's part: it hands the view its menu entry first and the session
    // after it.
    view.OnUpdate(ht::ViewInterface::OpenedHint, &session, &entry);
    view.OnUpdate(ht::ViewInterface::SessionHint, &session, nullptr);
    QTabBar* tabs = view.tabs()->tabBar();
    QStringList captions;
    for (int i = 0; i < tabs->count(); ++i)
        captions << tabs->tabText(i);
    // The view has one tab more than the chooser, Attachments.
    EXPECT_EQ((QStringList{"Tenant", "Apartment", "Property", "Contact", "Leases", "Owners", "Attachments"}), captions);
    tabs->setCurrentIndex(5);
    EXPECT_EQ(1, view.tabs()->GetListCtrl()->topLevelItemCount());
    view.show();
    ht::test::saveScreenshot(&view, QStringLiteral("templates_view"));

    // Add New opens the word processor on a new template; its Save writes the row.
    tabs->setCurrentIndex(0);
    // Emptied so that the count after Add New covers only the editor it opens.
    frame.views.clear();
    ht::test::RenameScript rename({QStringLiteral("Welcome")});  // a new template is named first
    view.addButton()->click();
    ASSERT_EQ(1u, frame.views.size());
    auto* editor = dynamic_cast<CNotesFormView*>(frame.views[0].data());
    ASSERT_NE(nullptr, editor);
    editor->editor()->insertPlainText(QStringLiteral("Dear tenant"));
    // The row's table 10 comes from the selected Tenant tab and its record -1 marks it as a
    // template. The name is the scripted one, not the text typed into the editor.
    editor->OnCommand(CNotesFormView::kSave);
    EXPECT_EQ((std::vector<QStringList>{{"10", "-1", "Welcome"}}),
              rows(QStringLiteral("SELECT TableID, RecordID, Description FROM Notes WHERE TableID = 10")));
}
