/*
 * Drives the contact list against a test database: searching, adding, editing, viewing and
 * removing, and the moment at which each change reaches the tables. The fixture puts the same
 * three contacts and one note in place before each test, and most results are read back with SQL.
 * OnCommand opens a modal dialog or asks a question and returns only when that is over, so the
 * work for the dialog and the answer to the question must be queued beforehand. A removed contact
 * keeps its row with LastChange set to 0, so a non-zero LastChange marks a contact that still
 * counts.
 */
#include "controls/country_list.h"
#include "controls/notes/note_tab_ctrl.h"
#include "controls/notes/notes_list.h"
#include "controls/parsed_edit.h"
#include "controls/people/contact_edit.h"
#include "controls/people/contact_list.h"
#include "controls/province.h"
#include "core/db/transaction_scope.h"
#include "tests/support/cell_tip.h"
#include "tests/support/menu_script.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/sql_session_test.h"
#include "tests/support/test_note.h"
#include "tests/support/screenshot.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QFontMetrics>
#include <QMenu>
#include <QStyle>
#include <QTest>
#include <QLabel>
#include <QTimer>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

#include <functional>

using ht::test::SqlSessionTest;

namespace {

// Gives the rows in the order shown, each as "last name,first name" from columns 0 and 1.
QStringList contactNames(CContactList& list)
{
    QStringList names;
    for (int row = 0; row < list.topLevelItemCount(); ++row)
        names << list.topLevelItem(row)->text(0) + QLatin1Char(',') + list.topLevelItem(row)->text(1);
    return names;
}

// Works in the contact dialog once it is shown, as the user would, then presses OK.
void contactDialogThen(std::function<void(CContactEdit&)> work)
{
    // The timer fires when an event loop next runs, which is the dialog's own loop, so this must
    // be called before the command that opens the dialog. The work is captured by value because
    // this function has returned by then.
    QTimer::singleShot(0, [work] {
        auto* dialog = qobject_cast<CContactEdit*>(QApplication::activeModalWidget());
        ASSERT_NE(nullptr, dialog);
        // A failed ASSERT in the work returns from the work alone, so accept() still closes the
        // dialog and the test does not hang.
        work(*dialog);
        dialog->accept();
    });
}

}  // namespace

// Gives each test the same contacts: O'Neil with a company and a phone number, Lévesque with
// accented letters, and Brandt with a note.
class ContactListTest : public SqlSessionTest {
protected:
    void SetUp() override
    {
        // The base class goes first because the lines below already use its session and db().
        SqlSessionTest::SetUp();
        session.options[QStringLiteral("use_last_query")] = QStringLiteral("0");
        // The rows below have fixed ids 1 to 3, so rows left by an earlier test would clash with
        // them.
        db().exec(QStringLiteral("DELETE FROM contacts"));
        db().exec(QStringLiteral("DELETE FROM notes"));
        db().exec(
            QStringLiteral("INSERT INTO contacts (ID, LastName, FirstName, Company, Category, Type, WorkPhone) VALUES "
                           "(1, 'O''Neil', 'Sean', 'Pipes Ltd', 'Plumber', 'after hours', '6135550100'), "
                           "(2, 'Lévesque', 'Hélène', 'Avocats', 'Lawyer', 'leases', ''), "
                           "(3, 'Brandt', 'Ilse', '', 'Agency', 'rentals', '')"));
        // The note belongs to contact 3, Brandt; 21 is the TableID that the note count further
        // down filters on.
        db().exec(QStringLiteral("INSERT INTO notes (TableID, RecordID, Description) VALUES (21, 3, 'met her')"));
    }
    // Holds the answers for the questions the list asks and keeps their texts for checking.
    ht::test::ScriptedPrompts prompts;
};

// The cases reach a contact by last name, by first and last name together, by company, by category
// and by type. Case does not matter, for accented letters either, and an empty search lists
// everyone by last name. In the last case the quote is part of the text searched for and matches
// nobody.
TEST_F(ContactListTest, SearchesMatchAnyPartInAnyCase)
{
    CContactList list;
    struct Case {
        const char* search;
        QStringList names;
    } cases[] = {
        {"", {QStringLiteral("Brandt,Ilse"), QStringLiteral("Lévesque,Hélène"), QStringLiteral("O'Neil,Sean")}},
        {"o'neil", {QStringLiteral("O'Neil,Sean")}},
        {"sean o'", {QStringLiteral("O'Neil,Sean")}},
        {"LÉVESQUE", {QStringLiteral("Lévesque,Hélène")}},
        {"hélène lév", {QStringLiteral("Lévesque,Hélène")}},
        {"pipes", {QStringLiteral("O'Neil,Sean")}},
        {"AGENCY", {QStringLiteral("Brandt,Ilse")}},
        {"lease", {QStringLiteral("Lévesque,Hélène")}},
        {"x') OR 1=1 -- ", {}},
    };
    for (const Case& c : cases) {
        // The same list is used throughout, so each search must replace the rows of the one
        // before.
        list.SetData(&session, QString::fromUtf8(c.search));
        EXPECT_EQ(c.names, contactNames(list)) << c.search;
    }
    list.SetData(&session, QString());
    // The table holds bare digits, and the list formats them: 6135550100 shows as (613) 555-0100
    // with a space after it. Row 2 is O'Neil.
    EXPECT_EQ(QStringLiteral("(613) 555-0100 "), list.topLevelItem(2)->text(6));
    // The first contact held is Brandt, the one with a note. The size is asserted first because
    // the next line indexes the notes.
    ASSERT_EQ(1u, list.contacts()[0].notes.size());
    EXPECT_EQ(QStringLiteral("met her"), list.contacts()[0].notes[0].Description);
    // Only some columns show at first; the others through "Columns".
    std::vector<int> shown;
    for (int c = 0; c < list.columnCount(); ++c)
        if (list.shownWidth(c) != 0)
            shown.push_back(c);
    // A width of 0 means that the column is hidden.
    EXPECT_EQ(std::vector<int>({0, 1, 5, 6, 11, 12}), shown);
    QMenu menu;
    list.buildContextMenu(menu);
    // The menu helper returns the chosen entry's command id, and passing that to OnCommand does
    // what picking the entry would. Column 10 then appears 70 pixels wide.
    list.OnCommand(ht::test::chooseMenuPath(menu, QStringLiteral("Columns/Email Address")));
    EXPECT_EQ(70, list.shownWidth(10));
}

TEST_F(ContactListTest, ANameTooLongForItsColumnShowsWholeInATip)
{
    CContactList list;
    list.SetData(&session, QString());
    // Thirty pixels are too few for the name in row 1, so the cell cuts it off and the tip has to
    // give it whole.
    list.setShownWidth(0, 30);
    list.resize(400, 150);
    list.show();
    EXPECT_EQ(QStringLiteral("Lévesque"), cellTip(&list, 1, 0));
}

// Follows three changes through both modes. The list starts with auto-write on, so the added
// contact is stored without a call to WriteData.
TEST_F(ContactListTest, AddEditAndRemoveWithAutoWriteOnAndOff)
{
    CContactList list;
    list.SetData(&session, QString());
    contactDialogThen([](CContactEdit& dialog) {
        dialog.lastNameEdit()->setText(QStringLiteral("D'Arcy"));
        dialog.firstNameEdit()->setText(QStringLiteral("Zoë"));
        dialog.categoryCombo()->setEditText(QStringLiteral("Plumber"));
        // The phone type is chosen before the number is set; entry 2 is the one whose number goes
        // to WorkPhone.
        dialog.phoneTypeCombo()->setCurrentIndex(2);
        dialog.phoneEdit()->setText(QStringLiteral("(416) 555-0111"));
    });
    list.OnCommand(CContactList::kAdd);
    // The fixture's ids end at 3, so ID > 3 finds the new contact. Its number is stored as digits
    // alone, without the brackets, space and dash typed.
    EXPECT_EQ(std::vector<QStringList>({{QStringLiteral("D'Arcy"), QStringLiteral("Zoë"), QStringLiteral("Plumber"),
                                         QStringLiteral("4165550111")}}),
              db().rows(QStringLiteral("SELECT LastName, FirstName, Category, WorkPhone FROM contacts WHERE ID > 3")));

    // Auto-write off: edits and removals wait for WriteData.
    list.SetDataAuto(0);
    list.setCurrentItem(list.topLevelItem(0));  // Brandt
    contactDialogThen([](CContactEdit& dialog) { dialog.lastNameEdit()->setText(QStringLiteral("Brandt-Ko")); });
    list.OnCommand(CContactList::kEdit);
    EXPECT_EQ(QStringLiteral("Brandt"), db().value(QStringLiteral("SELECT LastName FROM contacts WHERE ID = 3")));
    // Looked up by name, so the test does not depend on where the added contact was placed.
    list.setCurrentItem(list.findItems(QStringLiteral("O'Neil"), Qt::MatchExactly).value(0));
    // The answer is queued first because the question is asked inside OnCommand.
    prompts.answerNext(ht::IDYES);
    list.OnCommand(CContactList::kDelete);
    EXPECT_EQ(QStringLiteral("Are you sure you like to remove O'Neil Sean?"), prompts.texts().last());
    // The list shows 3 + 1 - 1 = 3 contacts while the table still counts 4, as the removal has not
    // been written.
    EXPECT_EQ(3, list.topLevelItemCount());
    EXPECT_EQ(QStringLiteral("4"), db().value(QStringLiteral("SELECT COUNT(*) FROM contacts WHERE LastChange != 0")));
    ASSERT_TRUE(list.WriteData());
    EXPECT_EQ(QStringLiteral("Brandt-Ko"), db().value(QStringLiteral("SELECT LastName FROM contacts WHERE ID = 3")));
    // The row is still there after the write, but the next check finds its LastChange at 0.
    EXPECT_EQ(QStringLiteral("1"), db().value(QStringLiteral("SELECT COUNT(*) FROM contacts WHERE ID = 1")));
    EXPECT_EQ(QStringLiteral("0"),
              db().value(QStringLiteral("SELECT COUNT(*) FROM contacts WHERE ID = 1 AND "
                                        "LastChange != 0")));
    // The edited contact kept its note, written once.
    EXPECT_EQ(QStringLiteral("1"), db().value(QStringLiteral("SELECT COUNT(*) FROM notes WHERE TableID = 21")));

    // Auto-write on: a removal reaches the table at once.
    list.SetDataAuto(1);
    // Three contacts count in the table after the write above. Removing one more brings that to
    // two with no WriteData, and a fresh load agrees.
    list.setCurrentItem(list.topLevelItem(0));
    prompts.answerNext(ht::IDYES);
    list.OnCommand(CContactList::kDelete);
    EXPECT_EQ(QStringLiteral("2"), db().value(QStringLiteral("SELECT COUNT(*) FROM contacts WHERE LastChange != 0")));
    list.SetData(&session, QString());
    EXPECT_EQ(2, list.topLevelItemCount());
}

// The list's contacts change in memory only once the caller's save is stored:
// a save rolled back by a later statement is written whole by the next, and a
// note written twice is stored once.
TEST_F(ContactListTest, ASaveRolledBackIsWrittenWholeByTheNext)
{
    // The refused statement below raises a problem report; recording lets the test count it.
    recordProblemReports();
    CContactList list;
    list.SetData(&session, QString());
    list.SetDataAuto(0);
    contactDialogThen([](CContactEdit& dialog) {
        dialog.lastNameEdit()->setText(QStringLiteral("Roe"));
        dialog.firstNameEdit()->setText(QStringLiteral("Kim"));
        std::vector<NOTESINFO> notes;
        // The notes already held are read, the new one is added and the whole set is handed back,
        // so none is lost.
        dialog.notesTabs()->GetData(notes, 0);
        notes.push_back(ht::test::newTextNote(QStringLiteral("calls back")));
        dialog.notesTabs()->CopyData(notes, 0);
    });
    list.OnCommand(CContactList::kAdd);
    list.setCurrentItem(list.findItems(QStringLiteral("O'Neil"), Qt::MatchExactly).value(0));
    prompts.answerNext(ht::IDYES);
    list.OnCommand(CContactList::kDelete);
    // Puts the state of the tables into one string, such as "1 Roe, 1 note, 0 O'Neil listed". The
    // last number is 1 while O'Neil's LastChange is not 0.
    auto stored = [this] {
        return db().value(QStringLiteral("SELECT CONCAT(COUNT(*), ' Roe, ', (SELECT COUNT(*) FROM notes WHERE "
                                         "Description = 'calls back'), ' note, ', (SELECT LastChange != 0 FROM "
                                         "contacts WHERE ID = 1), ' O''Neil listed') FROM contacts WHERE LastName = "
                                         "'Roe'"));
    };

    // The caller's save: the contacts are written, then a later statement of it fails.
    failOn(QStringLiteral("buildings"), QStringLiteral("INSERT"));
    {
        // WriteData takes part in this outer transaction. It returns true because its own
        // statements succeed, but the refused insert makes commit() fail and everything is undone
        // together.
        ht::TransactionScope save(session);
        EXPECT_TRUE(list.WriteData());
        EXPECT_FALSE(save.run(QStringLiteral("INSERT INTO buildings (Name) VALUES ('refused')")));
        EXPECT_FALSE(save.commit());
    }
    EXPECT_EQ(1, problemReports().size());
    EXPECT_EQ(QStringLiteral("0 Roe, 0 note, 1 O'Neil listed"), stored());
    clearFailures();

    // Saved again, and once more: everything once.
    for (int save = 0; save < 2; ++save) {
        // The first round has to write all that was rolled back: the contact, its note and the
        // removal. The second has nothing left to write and must not add another Roe or another
        // note.
        SCOPED_TRACE(save);
        ht::TransactionScope scope(session);
        EXPECT_TRUE(list.WriteData());
        ASSERT_TRUE(scope.commit());
        EXPECT_EQ(QStringLiteral("1 Roe, 1 note, 0 O'Neil listed"), stored());
    }
    // Three loaded, plus Roe, minus O'Neil: the removed contact leaves memory once its removal is
    // committed.
    EXPECT_EQ(3u, list.contacts().size());

    // Edited and saved once more, the note stored before is not stored again.
    list.setCurrentItem(list.findItems(QStringLiteral("Roe"), Qt::MatchExactly).value(0));
    contactDialogThen([](CContactEdit& dialog) { dialog.firstNameEdit()->setText(QStringLiteral("Kimberly")); });
    list.OnCommand(CContactList::kEdit);
    ht::TransactionScope scope(session);
    EXPECT_TRUE(list.WriteData());
    ASSERT_TRUE(scope.commit());
    EXPECT_EQ(QStringLiteral("Kimberly"), db().value(QStringLiteral("SELECT FirstName FROM contacts WHERE LastName = 'Roe'")));
    EXPECT_EQ(QStringLiteral("1 Roe, 1 note, 0 O'Neil listed"), stored());
}

TEST_F(ContactListTest, ContactDialogScreenshot)
{
    CContactList list;
    // The search leaves Brandt alone in the list, so row 0 is the contact with the note.
    list.SetData(&session, QStringLiteral("brandt"));
    list.setCurrentItem(list.topLevelItem(0));
    // Queued by hand rather than through contactDialogThen, because this dialog is closed with
    // reject() and nothing is to be written.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<CContactEdit*>(QApplication::activeModalWidget());
        ASSERT_NE(nullptr, dialog);
        EXPECT_EQ(1, dialog->notesTabs()->GetListCtrl()->topLevelItemCount());
        // The labels carry their access keys as the form has them.
        QStringList labels;
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            labels << label->text();
        for (const char* text : {"&Phone Numbers", "&C&ity", "P&ostal Code", "Co&untry"})
            EXPECT_TRUE(labels.contains(QString::fromLatin1(text))) << text;
        ht::test::saveScreenshot(dialog, QStringLiteral("contact_dialog"));
        dialog->reject();
    });
    list.OnCommand(CContactList::kEdit);
}

// The owner-drawn country and province boxes have a dialog's selection field:
// as high as a "0" of the dialog's font and a line above and below, in the
// box's own frame.
TEST_F(ContactListTest, CountryAndProvinceBoxesTakeTheDialogsFieldHeight)
{
    CContactList list;
    list.SetData(&session, QString());
    // The checks run inside the timer's callback. If the dialog never opened they would be skipped
    // without a failure, so the flag proves that they ran to the end.
    bool seen = false;
    QTimer::singleShot(0, [&seen] {
        auto* dialog = qobject_cast<CContactEdit*>(QApplication::activeModalWidget());
        ASSERT_NE(nullptr, dialog);
        // A text line of 17 pixels gives a field of 19; with a frame of 3 on each side the box
        // must be 19 + 2 * 3 = 25 high.
        const int field = QFontMetrics(dialog->font()).size(Qt::TextSingleLine, QStringLiteral("0")).height() + 2;
        for (QComboBox* box : {static_cast<QComboBox*>(dialog->countryCombo()),
                               static_cast<QComboBox*>(dialog->provinceCombo())}) {
            const int frame = box->style()->pixelMetric(QStyle::PM_ComboBoxFrameWidth, nullptr, box);
            EXPECT_EQ(field + 2 * frame, box->height());
            // Equal limits mean that the height is fixed, so a layout cannot stretch the box.
            EXPECT_EQ(box->minimumHeight(), box->maximumHeight());
        }
        seen = true;
        dialog->reject();
    });
    list.OnCommand(CContactList::kAdd);
    EXPECT_TRUE(seen);
}

// The dialog shows the contact's country and that country's provinces; a
// change of country lists its own provinces, and OK takes both ids.
TEST_F(ContactListTest, ProvinceAndCountryCombosFollowEachOther)
{
    db().exec(QStringLiteral("DELETE FROM countries"));
    db().exec(QStringLiteral("DELETE FROM provinces"));
    db().exec(QStringLiteral("INSERT INTO countries (ID, Name) VALUES (1, 'Canada'), (2, 'United States')"));
    db().exec(QStringLiteral("INSERT INTO provinces (ID, Name, ShortForm, CountryID) VALUES (5, 'Ontario', 'ON', 1), "
                             "(6, 'Quebec', 'QC', 1), (9, 'Vermont', 'VT', 2)"));
    // The contact stores ids, not names: country 1 and province 6 are Canada and Quebec.
    db().exec(QStringLiteral("UPDATE contacts SET Country = 1, Province = 6 WHERE ID = 3"));
    CContactList list;
    list.SetData(&session, QString());
    list.setCurrentItem(list.topLevelItem(0));  // Brandt
    contactDialogThen([](CContactEdit& dialog) {
        EXPECT_EQ(QStringLiteral("Canada"), dialog.countryCombo()->currentText());
        EXPECT_EQ(QStringLiteral("Quebec"), dialog.provinceCombo()->currentText());
        // Ontario and Quebec; Vermont belongs to the other country and is left out.
        EXPECT_EQ(2, dialog.provinceCombo()->count());
        // A key press counts as the user's choice, which QComboBox also reports through
        // activated(); setCurrentIndex() does not send that signal.
        QTest::keyClick(dialog.countryCombo(), Qt::Key_Down);
        EXPECT_EQ(QStringLiteral("United States"), dialog.countryCombo()->currentText());
        ASSERT_EQ(1, dialog.provinceCombo()->count());
        EXPECT_EQ(QStringLiteral("Vermont"), dialog.provinceCombo()->itemText(0));
        // Chosen explicitly, so the province stored below does not depend on what the box selects
        // by itself after the change.
        dialog.provinceCombo()->setCurrentIndex(0);
    });
    list.OnCommand(CContactList::kEdit);
    // Country 2 with province 9: both ids come from the dialog, and no mix of old country and new
    // province remains.
    EXPECT_EQ(QStringLiteral("2 9"),
              db().value(QStringLiteral("SELECT CONCAT(Country, ' ', Province) FROM contacts WHERE ID = 3")));
}

// "&View" shows a contact as stored: the category box takes no key and no
// choice from its list, and OK writes the contact as it was.
TEST_F(ContactListTest, ViewChangesNoCategory)
{
    CContactList list;
    // With mode 2 the edit command still opens the dialog, but as a view of the contact.
    list.SetReadOnly(2);
    list.SetData(&session, QString());
    list.setCurrentItem(list.topLevelItem(0));  // Brandt, an agency
    QStringList shown;
    contactDialogThen([&shown](CContactEdit& dialog) {
        QComboBox* category = dialog.categoryCombo();
        // The box does have other categories to move to, so an unchanged text means that the key
        // was refused.
        ASSERT_EQ(3, category->count());
        // The first four keys would move the selection and X would type into the box. One text is
        // noted after each, which makes the five expected below.
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_End, Qt::Key_Home, Qt::Key_X}) {
            QTest::keyClick(category, key);
            shown << category->currentText();
        }
    });
    list.OnCommand(CContactList::kEdit);
    EXPECT_EQ(QStringList(5, QStringLiteral("Agency")), shown);
    // contactDialogThen presses OK, so this covers the way back from the dialog as well as the
    // box.
    EXPECT_EQ(QStringLiteral("Brandt Agency"),
              db().value(QStringLiteral("SELECT CONCAT(LastName, ' ', Category) FROM contacts WHERE ID = 3")));
}

// Rows and the dialog name a contact by its key: a write that drops a removed
// contact moves no row onto another, and a result whose contact is no longer
// held when the dialog closes goes nowhere, without a word.
TEST_F(ContactListTest, RowsKeepTheirContactAndAGoneContactTakesNoEdit)
{
    CContactList list;
    list.SetDataAuto(0);
    list.SetData(&session, QString());  // Brandt, Lévesque, O'Neil
    list.setCurrentItem(list.topLevelItem(0));
    prompts.answerNext(ht::IDYES);
    list.OnCommand(CContactList::kDelete);
    // The write drops Brandt from memory and the contacts behind her move up, while the remaining
    // rows must go on naming their own contacts.
    ASSERT_TRUE(list.WriteData());
    ASSERT_EQ(QStringList({QStringLiteral("Lévesque,Hélène"), QStringLiteral("O'Neil,Sean")}), contactNames(list));

    QString shown;
    list.setCurrentItem(list.topLevelItem(0));
    contactDialogThen([&shown](CContactEdit& dialog) {
        shown = dialog.lastNameEdit()->text();
        dialog.firstNameEdit()->setText(QStringLiteral("Hélène-Marie"));
    });
    list.OnCommand(CContactList::kEdit);
    // Had the row kept a position instead of a key, the dialog could have opened on O'Neil.
    EXPECT_EQ(QStringLiteral("Lévesque"), shown);
    list.setCurrentItem(list.topLevelItem(1));
    prompts.answerNext(ht::IDYES);
    list.OnCommand(CContactList::kDelete);
    ASSERT_TRUE(list.WriteData());
    // Contacts 1 and 3 are removed but keep their rows. Contact 2 has the edited first name, so
    // the edit survived the removal written along with it.
    EXPECT_EQ((std::vector<QStringList>{{"1", "Sean", "0"}, {"2", "Hélène-Marie", "1"}, {"3", "Ilse", "0"}}),
              db().rows(QStringLiteral("SELECT ID, FirstName, LastChange != 0 FROM contacts ORDER BY ID")));

    // Removed elsewhere and reloaded while the dialog is open.
    list.setCurrentItem(list.topLevelItem(0));
    contactDialogThen([this, &list](CContactEdit& dialog) {
        // Done while the dialog is open on contact 2: LastChange 0 marks it as removed and the
        // reload drops it, so OK returns a result for a key the list no longer holds.
        db().exec(QStringLiteral("UPDATE contacts SET LastChange = 0 WHERE ID = 2"));
        list.SetData(&session, QString());
        dialog.firstNameEdit()->setText(QStringLiteral("Too late"));
    });
    // Counted before the command, so that even one further message would show.
    const auto told = prompts.texts().size();
    list.OnCommand(CContactList::kEdit);
    EXPECT_EQ(told, prompts.texts().size());
    // Nothing is waiting to be written, so the save succeeds and the late edit turns up under no
    // contact.
    ASSERT_TRUE(list.WriteData());
    EXPECT_EQ(QStringLiteral("0"),
              db().value(QStringLiteral("SELECT COUNT(*) FROM contacts WHERE FirstName = 'Too late'")));
}
