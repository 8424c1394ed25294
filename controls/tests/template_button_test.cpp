/*
 * Tests which entries the template button's popup offers, what a choice sends on, and which button
 * types open it. The fixture puts a handler in place of the user: it adds each popup's outline to
 * `shown` and answers from `choose`, so a test sets `choose` before it clicks. The templates are
 * rows of the notes table, emptied before each test. A choice leaves the button through
 * templateChosen, which the first test connects to a notes list.
 */
#include "controls/notes/notes_list.h"
#include "controls/notes/template_button.h"
#include "core/tests/plugins/recorded_call.h"
#include "tests/support/menu_script.h"
#include "tests/support/notes_stand_in.h"
#include "tests/support/session_test.h"

#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using ht::test::SessionTest;

// Each popup is read as the user sees it and answered by `choose` (a path, or "" to dismiss).
class TemplateButtonTest : public SessionTest {
protected:
    void SetUp() override
    {
        // The base goes first: the session and database used below are its own.
        SessionTest::SetUp();
        session.options[QStringLiteral("use_last_query")] = QStringLiteral("0");
        db().exec(QStringLiteral("DELETE FROM notes"));
        // The handler is set on the class, not on one button, so it answers for every button a
        // test creates.
        FooButton::setPopupHandler([this](QMenu& menu) {
            shown.push_back(ht::test::menuOutline(menu));
            return choose.isEmpty() ? 0 : ht::test::chooseMenuPath(menu, choose);
        });
    }
    void TearDown() override
    {
        // The handler holds this fixture's pointer, so it is removed before the fixture goes; a
        // later popup would otherwise write into a destroyed `shown`.
        FooButton::setPopupHandler({});
        SessionTest::TearDown();
    }
    void addTemplate(int id, const QString& description)
    {
        db().exec(QStringLiteral("INSERT INTO notes (ID, TableID, RecordID, Description) VALUES (%1, 10, 0, '%2')")
                      .arg(id)
                      .arg(description));
    }

    std::vector<QStringList> shown;
    QString choose;
};

TEST_F(TemplateButtonTest, WithoutTemplatesOnlyABlankNoteIsOffered)
{
    const ht::test::NotesStandIn notes;
    ASSERT_TRUE(notes);
    std::vector<RecordedCall>* calls = &notes.calls();
    // Starts from an empty record, so the single call counted below belongs to this test.
    calls->clear();
    notes.script() = NotesStandInScript();

    CNotesList list;
    list.SetData(8, 5, &session, 0);
    CTemplateButton button(&session);
    button.resize(60, 20);
    QObject::connect(&button, &CTemplateButton::templateChosen, &list, &CNotesList::OnAddTemplate);
    QSignalSpy passed(&button, &FooButton::clickPassedOn);
    choose = QStringLiteral("Add New Item");
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ(QStringList({QStringLiteral("Add New Item")}), shown[0]);
    // A blank note gives -1, as a dismissed popup does. The signals tell the two apart: a
    // dismissal sends none.
    EXPECT_EQ(-1, button.lastChoice());
    EXPECT_EQ(1, passed.count());
    ASSERT_EQ(1u, calls->size());
    EXPECT_EQ(QStringLiteral("NotesData"), calls->back().function);
    EXPECT_EQ(1, list.topLevelItemCount());
}

TEST_F(TemplateButtonTest, TemplatesByDescriptionLoadedOnce)
{
    addTemplate(31, QStringLiteral("Rent reminder"));
    addTemplate(32, QStringLiteral("Lease renewal"));
    // Stored under table 15 instead of 10, so it must stay out of the popup.
    db().exec(QStringLiteral("INSERT INTO notes (ID, TableID, Description) VALUES (33, 15, 'Unit letter')"));
    CTemplateButton button(&session);
    button.resize(60, 20);
    QSignalSpy chosen(&button, &CTemplateButton::templateChosen);
    QSignalSpy passed(&button, &FooButton::clickPassedOn);
    choose = QStringLiteral("Rent reminder");
    QTest::mouseClick(&button, Qt::LeftButton);
    // Ordered by description, not by ID: 32 comes before 31, and the blank note stays last.
    EXPECT_EQ(QStringList(
                  {QStringLiteral("Lease renewal"), QStringLiteral("Rent reminder"), QStringLiteral("Add New Item")}),
              shown.back());
    ASSERT_EQ(1, chosen.count());
    EXPECT_EQ(31, chosen.at(0).at(0).toInt());
    EXPECT_EQ(31, button.lastChoice());

    // Added later: only a new button lists it. Dismissing sends nothing.
    addTemplate(34, QStringLiteral("Access notice"));
    choose.clear();
    QTest::mouseClick(&button, Qt::LeftButton);
    // Still two templates and the blank note: row 34 is missing because this button loaded its
    // list at the first click.
    EXPECT_EQ(3, shown.back().size());
    EXPECT_EQ(1, chosen.count());
    // Both spies run across the two clicks, so a count of 1 is the first click alone.
    EXPECT_EQ(1, passed.count());
    EXPECT_EQ(-1, button.lastChoice());
    CTemplateButton fresh(&session);
    // Opens the popup without a click; `choose` is still empty, so the handler dismisses it.
    fresh.makePopupMenu();
    EXPECT_EQ(QStringLiteral("Access notice"), shown.back().front());

    // Attachment tabs list no templates.
    button.setListMenuItems(false);
    button.makePopupMenu();
    // The switch also works on a button that has already loaded its templates.
    EXPECT_EQ(QStringList({QStringLiteral("Add New Item")}), shown.back());
}

TEST_F(TemplateButtonTest, ButtonTypesDecideWhetherThePopupOpens)
{
    addTemplate(31, QStringLiteral("Rent reminder"));
    choose = QStringLiteral("Rent reminder");
    struct Case {
        int type;
        // The state the click should leave, so the loop first sets the opposite one.
        bool checked;
        // True clicks at x = 97 of 100, false at x = 10. Type 5 opens its popup only for the first
        // of these.
        bool dropDownPart;
        bool popupEnabled;
        bool popup;
    } cases[] = {
        {1, false, false, true, true}, {1, false, false, false, false}, {5, false, false, true, false},
        {5, false, true, true, true},  {6, false, true, false, false},  {7, false, false, true, false},
        {8, true, false, true, true},
    };
    for (const Case& c : cases) {
        // A new button for each case, so no choice or checked state carries over.
        CTemplateButton button(&session);
        button.resize(100, 20);
        button.setButtonType(c.type);
        button.setPopupEnabled(c.popupEnabled);
        QSignalSpy chosen(&button, &CTemplateButton::templateChosen);
        if (c.checked)
            button.setChecked(false);  // the click checks it
        else if (button.isCheckable())
            button.setChecked(true);  // the click unchecks it
        // `shown` belongs to the fixture and outlives each button, so the popups of the previous
        // case are dropped here.
        shown.clear();
        QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(c.dropDownPart ? 97 : 10, 10));
        EXPECT_EQ(c.popup ? 1u : 0u, shown.size()) << c.type;
        EXPECT_EQ(c.popup ? 1 : 0, chosen.count()) << c.type;
        EXPECT_EQ(c.popup ? 31 : -1, button.lastChoice()) << c.type;
        EXPECT_FALSE(button.isMultiClick()) << c.type;
    }
}
