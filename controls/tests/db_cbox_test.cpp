#include "controls/db_cbox.h"
#include "controls/tests/fruit_record.h"
#include "controls/tests/rename_script.h"
#include "platform/settings_store.h"
#include "tests/support/record_round_trip.h"
#include "tests/support/session_test.h"

#include <QFocusEvent>
#include <QTest>
#include <functional>
#include <memory>

using ht::test::SessionTest;

namespace {

// A fruit listed as "kind: name": the row's text is not the record's name.
class LABELLED_FRUIT : public FRUIT {
    HT_RECORD(LABELLED_FRUIT, "fields_fruit")
public:
    QString GetColumnText(int column) override
    {
        return column == 0 ? kind + QStringLiteral(": ") + name : FRUIT::GetColumnText(column);
    }
};

HT_IMPLEMENT_RECORD(LABELLED_FRUIT, FRUIT)

using Restrictions = std::map<QString, QString>;
Restrictions shopOf(int shop) { return {{QStringLiteral("shop"), QString::number(shop)}}; }

class DbCBoxTest : public SessionTest {
protected:
    void SetUp() override
    {
        FRUIT::createTable({"('Apple', 'tree', 255, 1)", "('Apricot', 'tree', 0, 1)", "('Banana', 'plant', 0, 2)",
                            "('Locked Lime', 'tree', 0, 3)", "('Lemon', 'tree', 0, 3)"});
        SessionTest::SetUp();
        // Every statement reaches the server, so the server's counters tell what ran.
        session.options[QStringLiteral("use_last_query")] = QStringLiteral("0");
        box = new CDBCBox<FRUIT>(&window);
        box->setEditable(true);
        QObject::connect(box, &CDBList::notification, [this](int code) { notices.push_back(code); });
        window.show();
        FRUIT::edits = 0;
    }

    void load(int shop)
    {
        Restrictions r = shopOf(shop);
        box->SetData(&session, r, false);
    }

    int selects()
    {
        CResultSet result = session.MakeResultSet(QStringLiteral("SHOW SESSION STATUS LIKE 'Com_select'"));
        return QString(result.GetNextRow()("Value")).toInt();
    }

    void leave()
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(box, &out);
    }

    int count(int code) const { return int(std::count(notices.begin(), notices.end(), code)); }

    QString dbValue(const QString& sql) { return db().value(sql); }

    // Before the window: a box that has the focus still tells of losing it while the window goes.
    std::vector<int> notices;
    QWidget window;
    CDBCBox<FRUIT>* box = nullptr;
    QLineEdit* other = nullptr;
};

TEST_F(DbCBoxTest, FruitRecordRoundTrips)
{
    FRUIT prototype;
    prototype.SetDB(&session);
    EXPECT_TRUE(ht::test::recordRoundTrip(prototype));
}

// Rows in load order, in the record type's columns and widths, coloured by the record.
TEST_F(DbCBoxTest, RowsCarryTheRecordsColumnsColoursAndPositions)
{
    load(1);
    ASSERT_EQ(box->count(), 2);
    EXPECT_EQ(box->ColumnWidths(), std::vector<int>({120, 80}));
    EXPECT_EQ(box->GetItemText(0, 0), "Apple");
    EXPECT_EQ(box->GetItemText(0, 1), "tree");
    EXPECT_EQ(box->ItemColor(0), 255u);
    EXPECT_EQ(box->GetItemData(1), 1);
    EXPECT_EQ(box->currentIndex(), -1);
    EXPECT_EQ(box->GetCurData(), nullptr);
    EXPECT_EQ(box->SetCurSelData(box->m_Items[1].ID, 0), 1);
    EXPECT_EQ(box->GetCurData()->GetName(), "Apricot");
    EXPECT_TRUE(notices.empty());  // selecting by ID tells the owner nothing

    // Selecting by ID with `absolute` matches a record whose ID is negative.
    FRUIT unsaved;
    unsaved.PutName("Unsaved");
    unsaved.PutID(-70000);
    box->AddItem(unsaved);
    EXPECT_EQ(box->SetCurSelData(70000, 0), -1);
    EXPECT_EQ(box->SetCurSelData(70000, 1), 2);
    EXPECT_TRUE(box->HideItem(unsaved));
    EXPECT_FALSE(box->HideItem(unsaved));
    EXPECT_EQ(box->count(), 2);
}

TEST_F(DbCBoxTest, OneRecordIsSelectedAndTheAddNewRowGoesTopOrBottom)
{
    const struct {
        std::optional<quint32> addAtTop;
        int addNewRow;
    } cases[] = {{std::nullopt, 0}, {1, 0}, {0, 1}};
    for (const auto& c : cases) {
        if (c.addAtTop)
            ht::SettingsStore::writeDword(ht::SettingsStore::optionsKey(), "Add at Top", *c.addAtTop);
        notices.clear();
        box->m_nAddNew = 1;
        Restrictions r = shopOf(2);
        box->SetData(&session, r, true);
        ASSERT_EQ(box->count(), 2);
        EXPECT_EQ(box->itemText(c.addNewRow), "<Add New...>");
        EXPECT_EQ(box->GetItemData(c.addNewRow), -1);
        EXPECT_EQ(box->currentIndex(), 1 - c.addNewRow);  // the one record stays selected
        EXPECT_EQ(box->GetData(), box->m_Items[0].ID);
        EXPECT_EQ(notices, std::vector<int>{CDBList::CBN_EDITCHANGE});
        // The "<Add New...>" row is no record; -1 selects it.
        EXPECT_EQ(box->SetCurSelData(-1, 0), c.addNewRow);
        EXPECT_EQ(box->GetCurData(), nullptr);
        EXPECT_EQ(box->GetData(), -1);
    }
}

// A box with no records offers "<Add New...>" without choosing it: until the
// user picks a row, a write through the box stores nothing.
TEST_F(DbCBoxTest, AnEmptyBoxOffersTheAddNewRowWithoutChoosingIt)
{
    for (const quint32 addAtTop : {1u, 0u}) {
        SCOPED_TRACE(addAtTop);
        ht::SettingsStore::writeDword(ht::SettingsStore::optionsKey(), "Add at Top", addAtTop);
        notices.clear();
        box->m_nAddNew = 1;
        Restrictions none = shopOf(9);
        box->SetData(&session, none, true);
        ASSERT_EQ(box->count(), 1);
        EXPECT_EQ(box->itemText(0), "<Add New...>");
        EXPECT_EQ(box->currentIndex(), -1);
        EXPECT_TRUE(notices.empty());
        FRUIT fig;
        fig.PutID(-1);
        fig.PutName("Fig");
        EXPECT_FALSE(box->SetCurData(fig, nullptr, nullptr));
        EXPECT_EQ(dbValue("SELECT COUNT(*) FROM fields_fruit WHERE name = 'Fig'"), "0");

        // Chosen by the user, it adds.
        box->setCurrentIndex(0);
        EXPECT_TRUE(box->SetCurData(fig, nullptr, nullptr));
        EXPECT_EQ(dbValue("SELECT COUNT(*) FROM fields_fruit WHERE name = 'Fig'"), "1");
        db().exec("DELETE FROM fields_fruit WHERE name = 'Fig'");
    }
}

// A sorted box lists the records by their texts, without regard to case and whatever order they
// were loaded in; each row still gives its own record, and "<Add New...>" stays where it is put.
TEST_F(DbCBoxTest, ASortedBoxListsTheRecordsByTextAndEachRowGivesItsOwnRecord)
{
    db().exec("INSERT INTO fields_fruit (Name, Kind, Color, Shop) VALUES ('pear', 'pome', 1, 4), "
              "('Fig', 'syconium', 2, 4), ('cherry', 'drupe', 3, 4)");
    box->setSorted(true);
    box->m_nAddNew = 1;
    for (const quint32 addAtTop : {1u, 0u}) {
        SCOPED_TRACE(addAtTop);
        ht::SettingsStore::writeDword(ht::SettingsStore::optionsKey(), "Add at Top", addAtTop);
        Restrictions four = shopOf(4);
        box->SetData(&session, four, true);
        ASSERT_EQ(box->count(), 4);
        EXPECT_EQ(box->itemText(addAtTop ? 0 : 3), "<Add New...>");
        const int first = addAtTop ? 1 : 0;
        QStringList listed;
        for (int row = first; row < first + 3; ++row) {
            listed << box->itemText(row);
            // Chosen as a click in the list does: the row's record, with its own columns and colour.
            box->setCurrentIndex(row);
            emit box->activated(row);
            CDBItem* chosen = box->GetCurData();
            ASSERT_NE(chosen, nullptr);
            EXPECT_EQ(chosen->GetName(), box->itemText(row));
            EXPECT_EQ(QString::number(box->GetData()),
                      dbValue("SELECT ID FROM fields_fruit WHERE Name = '" + box->itemText(row) + "'"));
            EXPECT_EQ(box->GetItemText(row, 1), static_cast<FRUIT*>(chosen)->kind);
            EXPECT_EQ(box->ItemColor(row), COLORREF(static_cast<FRUIT*>(chosen)->color));
            EXPECT_EQ(box->SetCurSelData(box->GetData(), 0), row);
        }
        EXPECT_EQ(listed, QStringList({"cherry", "Fig", "pear"}));
    }
}

// The same non-empty restrictions, not forced, query nothing.
TEST_F(DbCBoxTest, SetDataQueriesOnlyWhenItMust)
{
    const int idle = [&] {
        const int before = selects();
        return selects() - before;
    }();
    Restrictions none;
    const struct {
        const char* what;
        Restrictions restrictions;
        bool force;
        int queries;
    } cases[] = {
        {"first load", shopOf(1), false, 1},
        {"same restrictions", shopOf(1), false, 0},
        {"same restrictions, forced", shopOf(1), true, 1},
        {"other restrictions", shopOf(2), false, 1},
        {"no restrictions", none, false, 1},
        {"no restrictions again", none, false, 1},
    };
    for (auto c : cases) {
        const int before = selects();
        box->SetData(&session, c.restrictions, c.force);
        EXPECT_EQ(selects() - before - idle, c.queries) << c.what;
    }
    // The stored restrictions, always forced.
    Restrictions three = shopOf(3);
    box->SetData(&session, three, false);
    const int before = selects();
    box->SetData(&session, false);
    EXPECT_EQ(selects() - before - idle, 1);
    EXPECT_EQ(box->count(), 2);
}

// Closing the window the box is in ends its stored restrictions, so the
// window shown again loads anew; the box hidden within its window keeps them.
TEST_F(DbCBoxTest, ClosingItsWindowMakesTheNextLoadQuery)
{
    const int idle = [&] {
        const int before = selects();
        return selects() - before;
    }();
    const struct {
        const char* what;
        QWidget* hidden;
        int queries;
    } cases[] = {{"box hidden", box, 0}, {"window closed", &window, 1}};
    for (const auto& c : cases) {
        load(1);
        c.hidden->hide();
        c.hidden->show();
        const int before = selects();
        load(1);
        EXPECT_EQ(selects() - before - idle, c.queries) << c.what;
        EXPECT_EQ(box->count(), 2) << c.what;
    }
}

// Typing completes from the list; deleting does not complete again; Tab and Enter commit an exact name.
TEST_F(DbCBoxTest, TypingCompletesAndTabOrEnterCommits)
{
    load(1);
    QLineEdit* edit = box->lineEdit();
    QTest::keyClick(box, Qt::Key_A);
    QTest::keyClick(box, Qt::Key_P);
    EXPECT_EQ(edit->text(), "Apple");
    EXPECT_EQ(edit->selectedText(), "ple");
    EXPECT_EQ(box->currentIndex(), -1);

    notices.clear();
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), "Ap");
    EXPECT_FALSE(edit->hasSelectedText());
    EXPECT_TRUE(notices.empty());
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_EQ(box->currentIndex(), -1);  // "Ap" names no row

    QTest::keyClick(box, Qt::Key_R);
    EXPECT_EQ(edit->text(), "Apricot");
    EXPECT_EQ(edit->selectedText(), "icot");
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_EQ(box->currentIndex(), 1);
    EXPECT_EQ(notices, std::vector<int>{CDBList::CBN_SELCHANGE});

    // Any letter case; Enter as Tab.
    notices.clear();
    edit->setText("APPLE");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(box->currentIndex(), 0);
    EXPECT_EQ(notices, std::vector<int>{CDBList::CBN_SELCHANGE});

    // Typing a name to its end selects the row and tells the owner.
    box->setCurrentIndex(-1);
    notices.clear();
    QTest::keyClicks(box, "apricot");
    EXPECT_EQ(box->currentIndex(), 1);
    EXPECT_EQ(count(CDBList::CBN_SELCHANGE), 1);
}

// The owner may close its window on the choice Enter commits: the key ends
// with the box, and nothing touches the box after it is gone.
TEST_F(DbCBoxTest, AKeyWhoseChoiceEndsTheBoxGoesNoFurther)
{
    load(1);
    QObject::connect(box, &CDBList::notification, &window, [this](int code) {
        if (code == CDBList::CBN_SELCHANGE) {
            delete box;
            box = nullptr;
        }
    });
    box->lineEdit()->setText(QStringLiteral("Apple"));
    QTest::keyPress(box, Qt::Key_Return);
    EXPECT_EQ(nullptr, box);
    EXPECT_EQ(nullptr, window.findChild<QComboBox*>());
}

// Two records may read alike: the row the user picked stays the pick through
// Tab, Enter and leaving the box, and gives its own record.
TEST_F(DbCBoxTest, OfTwoRowsThatReadAlikeThePickedOneStays)
{
    db().exec("INSERT INTO fields_fruit (Name, Kind, Shop) VALUES ('x: Quince', 'tree', 5), ('Quince', 'tree: x', 5)");
    CDBCBox<LABELLED_FRUIT> alike(&window);
    alike.setEditable(true);
    alike.show();
    Restrictions five = shopOf(5);
    alike.SetData(&session, five, false);
    ASSERT_EQ(alike.count(), 2);
    ASSERT_EQ(alike.itemText(0), alike.itemText(1));
    const QString second = dbValue("SELECT ID FROM fields_fruit WHERE Name = 'Quince'");
    const struct {
        const char* end;
        std::function<void()> done;
    } cases[] = {
        {"Tab", [&] { QTest::keyClick(&alike, Qt::Key_Tab); }},
        {"Enter", [&] { QTest::keyClick(&alike, Qt::Key_Return); }},
        {"leaving",
         [&] {
             QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
             QCoreApplication::sendEvent(&alike, &out);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end);
        alike.setCurrentIndex(1);
        emit alike.activated(1);
        c.done();
        EXPECT_EQ(alike.currentIndex(), 1);
        EXPECT_EQ(QString::number(alike.GetData()), second);
    }
}

TEST_F(DbCBoxTest, LeavingResolvesTheTextExceptInSilentMode)
{
    load(1);
    const struct {
        short mode;
        QString text;
        int notices;
        int selected;
    } cases[] = {
        {0, "zzz", 2, -1},  // nothing selected: every focus loss tells the owner
        {0, "apricot", 1, 1},
        {4, "zzz", 0, -1},
        {4, "", 0, -1},
    };
    for (const auto& c : cases) {
        box->m_nAddNew = c.mode;
        box->setCurrentIndex(-1);
        box->lineEdit()->setText(c.text);
        notices.clear();
        leave();
        leave();
        EXPECT_EQ(count(CDBList::CBN_SELCHANGE), c.notices) << c.mode << " " << c.text.toStdString();
        EXPECT_EQ(box->currentIndex(), c.selected);
    }
    // A selected row whose text stands: nothing to resolve.
    box->m_nAddNew = 0;
    box->setCurrentIndex(0);
    notices.clear();
    leave();
    EXPECT_TRUE(notices.empty());
}

TEST_F(DbCBoxTest, UnknownTextPromptsOnceAndItsChoicesCreateOrNot)
{
    load(1);
    box->m_nAddNew = 2;
    other = new QLineEdit(&window);
    QApplication::setActiveWindow(&window);
    const auto typeAndLeave = [&](const QString& text) {
        other->setFocus();
        box->setCurrentIndex(-1);
        box->lineEdit()->setText(text);
        notices.clear();
        leave();
    };
    const auto fruitRows = [&](const QString& name) {
        return dbValue("SELECT COUNT(*) FROM fields_fruit WHERE Name = " + QString(ht::sqlText(name))).toInt();
    };

    // Cancel: nothing is made; the same text does not ask again, another does.
    prompts.answerNext(CDBCBox<FRUIT>::kCancelAdd);
    typeAndLeave("Cherry");
    ASSERT_EQ(prompts.shown().size(), 1u);
    const ht::PromptRequest asked = prompts.shown()[0];
    EXPECT_EQ(asked.mainInstruction, "Record Does not Exist");
    EXPECT_EQ(asked.text,
              "The selected item, 'Cherry', does not exist yet.\nYou can create the item right now in one "
              "of two ways:");
    ASSERT_EQ(asked.choices.size(), 3u);
    EXPECT_EQ(asked.choices[0].id, 146);
    EXPECT_EQ(asked.choices[1].id, 541);
    EXPECT_EQ(asked.choices[2].id, 542);
    EXPECT_EQ(fruitRows("Cherry"), 0);
    EXPECT_TRUE(notices.empty());
    EXPECT_TRUE(box->hasFocus());  // back to the box
    typeAndLeave("Cherry");
    EXPECT_EQ(prompts.shown().size(), 1u);

    // Quick Add without reloading: written, but not listed and not selected.
    prompts.answerNext(CDBCBox<FRUIT>::kQuickAdd);
    typeAndLeave("Date");
    EXPECT_EQ(prompts.shown().size(), 2u);
    EXPECT_EQ(fruitRows("Date"), 1);
    EXPECT_EQ(dbValue("SELECT Shop FROM fields_fruit WHERE Name = 'Date'"), "1");  // from the box's restrictions
    EXPECT_EQ(box->count(), 2);
    EXPECT_EQ(box->currentIndex(), -1);
    EXPECT_EQ(notices, std::vector<int>{CDBList::CBN_SELCHANGE});

    // Add and Set Up: the editor opens, then the box reloads and selects the new record.
    prompts.answerNext(CDBCBox<FRUIT>::kAddAndSetUp);
    typeAndLeave("Elderberry");
    EXPECT_EQ(FRUIT::edits, 1);
    EXPECT_EQ(box->count(), 4);
    ASSERT_NE(box->GetCurData(), nullptr);
    EXPECT_EQ(box->GetCurData()->GetName(), "Elderberry");
    EXPECT_EQ(notices, std::vector<int>{CDBList::CBN_SELCHANGE});

    // A record that cannot be written (the name is another shop's) was not created.
    prompts.answerNext(CDBCBox<FRUIT>::kQuickAdd);
    typeAndLeave("Banana");
    EXPECT_EQ(prompts.shown().size(), 4u);
    EXPECT_FALSE(box->NotExist("Banana"));
    EXPECT_EQ(fruitRows("Banana"), 1);
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(box->currentIndex(), -1);
}

TEST_F(DbCBoxTest, SetCurDataInAddNewModeNeedsASelection)
{
    box->m_nAddNew = 1;
    load(1);
    FRUIT fig;
    fig.PutID(-1);
    fig.PutName("Fig");
    box->setCurrentIndex(-1);
    EXPECT_FALSE(box->SetCurData(fig, nullptr, nullptr));
    EXPECT_EQ(dbValue("SELECT COUNT(*) FROM fields_fruit WHERE Name = 'Fig'"), "0");
    box->setCurrentIndex(1);
    box->m_bReloadOnWrite = true;
    EXPECT_TRUE(box->SetCurData(fig, nullptr, nullptr));
    EXPECT_EQ(box->count(), 3);  // Fig is of shop 0: the two fruit of shop 1 and "<Add New...>"
    EXPECT_EQ(box->findText("Fig"), -1);
    EXPECT_EQ(dbValue("SELECT COUNT(*) FROM fields_fruit WHERE Name = 'Fig'"), "1");
}

TEST_F(DbCBoxTest, RemoveCurItemRefusesWithoutARecordOrWhenTheRecordOrDatabaseRefuses)
{
    box->m_nAddNew = 1;
    load(3);  // "<Add New...>", Locked Lime, Lemon
    box->setCurrentIndex(-1);
    box->lineEdit()->clear();
    EXPECT_FALSE(box->RemoveCurItem());
    box->SetCurSelData(-1, 0);
    EXPECT_FALSE(box->RemoveCurItem());
    EXPECT_TRUE(prompts.shown().empty());

    box->setCurrentIndex(box->findText("Locked Lime"));
    EXPECT_FALSE(box->RemoveCurItem());
    EXPECT_EQ(prompts.texts(),
              QStringList{"There was an error deleting the selected item. You may have items associated with it."});
    EXPECT_EQ(box->count(), 3);
    EXPECT_EQ(dbValue("SELECT COUNT(*) FROM fields_fruit WHERE Shop = 3"), "2");

    // The database refuses: a basket still holds the fruit.
    recordProblemReports();
    db().exec("CREATE TABLE fields_basket (FruitID INT, FOREIGN KEY (FruitID) REFERENCES fields_fruit (ID))");
    db().exec("INSERT INTO fields_basket SELECT ID FROM fields_fruit WHERE Name = 'Lemon'");
    box->setCurrentIndex(box->findText("Lemon"));
    EXPECT_FALSE(box->RemoveCurItem());
    EXPECT_EQ(problemReports().size(), 1);
    EXPECT_EQ(prompts.texts().size(), 2);
    EXPECT_EQ(box->count(), 3);
    EXPECT_EQ(dbValue("SELECT COUNT(*) FROM fields_fruit WHERE Name = 'Lemon'"), "1");

    db().exec("DELETE FROM fields_basket");
    EXPECT_TRUE(box->RemoveCurItem());
    EXPECT_EQ(box->count(), 2);
    EXPECT_EQ(box->findText("Lemon"), -1);
    EXPECT_EQ(dbValue("SELECT COUNT(*) FROM fields_fruit WHERE Name = 'Lemon'"), "0");
}

TEST_F(DbCBoxTest, DoubleClickOpensTheSelectedRecordsEditor)
{
    load(1);
    box->SetDClick(true);
    QTest::mouseDClick(box->lineEdit(), Qt::LeftButton);
    EXPECT_EQ(FRUIT::edits, 0);  // nothing selected
    box->setCurrentIndex(0);
    QTest::mouseDClick(box->lineEdit(), Qt::LeftButton);
    EXPECT_EQ(FRUIT::edits, 1);
    box->SetDClick(false);
    QTest::mouseDClick(box->lineEdit(), Qt::LeftButton);
    EXPECT_EQ(FRUIT::edits, 1);
}

// A box made as a plain list takes typed text once something needs it: offering to create a
// typed name, or double-clicking its text; otherwise it stays a plain list.
TEST_F(DbCBoxTest, TypedNamesAndDoubleClicksGiveAPlainBoxItsText)
{
    const struct {
        const char* what;
        short mode;
        bool dclickBefore;
        bool dclickAfter;
        bool editable;
    } cases[] = {
        {"plain", 0, false, false, false},
        {"add-new row", 1, false, false, false},
        {"prompt for typed names", 2, false, false, true},
        {"double-click set before the load", 0, true, false, true},
        {"double-click set after the load", 0, false, true, true},
    };
    for (const auto& c : cases) {
        CDBCBox<FRUIT> plain(&window);
        plain.m_nAddNew = c.mode;
        if (c.dclickBefore)
            plain.SetDClick(true);
        Restrictions r = shopOf(1);
        plain.SetData(&session, r, false);
        if (c.dclickAfter)
            plain.SetDClick(true);
        EXPECT_EQ(plain.isEditable(), c.editable) << c.what;
    }

    // A typed name that is no row's is offered for creation when the box is left.
    CDBCBox<FRUIT> asks(&window);
    asks.m_nAddNew = 2;
    asks.show();
    Restrictions r = shopOf(1);
    asks.SetData(&session, r, false);
    asks.lineEdit()->setText("Cherry");
    prompts.answerNext(CDBCBox<FRUIT>::kCancelAdd);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(&asks, &out);
    EXPECT_EQ(prompts.shown().size(), 1u);

    // A double-click on the text opens the record's editor, in a disabled box too, whose
    // text stays readable.
    CDBCBox<FRUIT> opens(&window);
    opens.show();
    opens.SetData(&session, r, false);
    opens.setEnabled(false);
    opens.SetDClick(true);
    opens.setCurrentIndex(0);
    ASSERT_NE(opens.lineEdit(), nullptr);
    EXPECT_TRUE(opens.lineEdit()->isEnabled());
    EXPECT_TRUE(opens.lineEdit()->isReadOnly());
    QTest::mouseDClick(opens.lineEdit(), Qt::LeftButton);
    EXPECT_EQ(FRUIT::edits, 1);
}

class DbCBoxRenameTest : public DbCBoxTest {};

// The dialog offers the record's name, not the row's text; the record saves itself; a
// duplicate name asks again.
TEST_F(DbCBoxRenameTest, RenamesTheRecordThroughItsOwnSave)
{
    CDBCBox<LABELLED_FRUIT> labelled(&window);
    labelled.m_nAddNew = 1;
    ht::SettingsStore::writeDword(ht::SettingsStore::optionsKey(), "Add at Top", 0);
    Restrictions r = shopOf(1);
    labelled.SetData(&session, r, false);
    labelled.EnableRename(1);
    labelled.setCurrentIndex(labelled.findText("tree: Apricot"));
    ASSERT_TRUE(labelled.RenameOffered());

    ht::test::RenameScript script({"Apple", "Peach"});
    labelled.OnSubmenuRename();
    EXPECT_EQ(script.offered, QStringList({"Apricot", "Apple"}));  // the second showing keeps the rejected name
    EXPECT_EQ(prompts.texts(), QStringList{"An item with that name already exists. Please type in another name."});
    EXPECT_EQ(dbValue("SELECT Kind FROM fields_fruit WHERE Name = 'Peach'"), "tree");
    EXPECT_EQ(dbValue("SELECT COUNT(*) FROM fields_fruit WHERE Name = 'Apricot'"), "0");
    EXPECT_EQ(labelled.currentText(), "tree: Peach");
    EXPECT_EQ(labelled.GetCurData()->GetName(), "Peach");
    EXPECT_EQ(labelled.itemText(2), "<Add New...>");  // still at the end, still no record
    EXPECT_EQ(labelled.GetItemData(2), -1);

    // A duplicate, then Cancel: the database keeps its names.
    ht::test::RenameScript cancelled({"Apple", std::nullopt});
    labelled.OnSubmenuRename();
    EXPECT_EQ(dbValue("SELECT COUNT(*) FROM fields_fruit WHERE Name IN ('Peach', 'Apple')"), "2");
    EXPECT_EQ(labelled.GetCurData()->GetName(), "Peach");
}

// A rename writes the record's name alone: what another user changed in the
// row after the box was filled stays, and the owner hears of the new name. A
// row deleted meanwhile is refused and told.
TEST_F(DbCBoxRenameTest, ARenameKeepsWhatOthersChangedAndRefusesARowDeletedMeanwhile)
{
    box->m_nAddNew = 1;
    load(1);
    box->EnableRename(1);
    std::vector<std::pair<int, QString>> heard;
    QObject::connect(box, &CDBList::renamed, [&](int id, const QString& name) { heard.emplace_back(id, name); });
    const QString apple = dbValue("SELECT ID FROM fields_fruit WHERE Name = 'Apple'");
    db().exec("UPDATE fields_fruit SET Kind = 'espalier', Color = 7 WHERE Name = 'Apple'");

    box->setCurrentIndex(box->findText("Apple"));
    ht::test::RenameScript script({"Crab Apple"});
    box->OnSubmenuRename();
    EXPECT_EQ(dbValue("SELECT CONCAT_WS('/', Name, Kind, Color, Shop) FROM fields_fruit WHERE ID = " + apple),
              "Crab Apple/espalier/7/1");
    EXPECT_EQ(box->currentText(), "Crab Apple");
    EXPECT_EQ(heard, (std::vector<std::pair<int, QString>>{{apple.toInt(), "Crab Apple"}}));
    EXPECT_TRUE(prompts.texts().isEmpty());

    db().exec("DELETE FROM fields_fruit WHERE Name = 'Apricot'");
    box->setCurrentIndex(box->findText("Apricot"));
    ht::test::RenameScript gone({"Plum"});
    box->OnSubmenuRename();
    EXPECT_EQ(prompts.texts(), QStringList{"This item was deleted by another user meanwhile; it was not renamed."});
    EXPECT_EQ(dbValue("SELECT COUNT(*) FROM fields_fruit WHERE Name IN ('Apricot', 'Plum')"), "0");
    EXPECT_EQ(box->currentText(), "Apricot");
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(DbCBoxRenameTest, RenameIsOfferedOnlyOnARecordRowWithRenameOn)
{
    box->m_nAddNew = 1;
    load(1);
    box->setCurrentIndex(box->findText("Apple"));
    EXPECT_FALSE(box->RenameOffered());  // rename off
    box->EnableRename(1);
    EXPECT_TRUE(box->RenameOffered());
    box->SetCurSelData(-1, 0);
    EXPECT_FALSE(box->RenameOffered());  // the "<Add New...>" row
    CDBCBox<FRUIT> unloaded;
    unloaded.EnableRename(1);
    EXPECT_FALSE(unloaded.RenameOffered());  // no session yet
}

}  // namespace
