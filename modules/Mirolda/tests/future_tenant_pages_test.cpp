// The unit selection pages of future and previous tenants in their sheet:
// the list of tenancies and the buttons it enables, Next loading the pick;
// "Delete Selected Tenant" removing everything of one future tenancy and
// nothing of another whose id begins with the same digits; "Move in Now";
// both in one transaction that a failing statement leaves undone.

#include "controls/people/tenant_people.h"
#include "core/db/dbperm.h"
#include "modules/Mirolda/moves/future_tenant_pages.h"
#include "modules/Mirolda/moves/move_unit_dlg.h"
#include "modules/Mirolda/tenant_file/tenant_sheet.h"
#include "modules/Mirolda/tests/mirolda_test_support.h"
#include "tests/support/screenshot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTabWidget>

// Runs the commands for future and previous tenants and works the pages they open as a user would,
// checking widgets and database rows after each step. A command asks the frame for a panel; open()
// takes the tenant sheet from that recorded request and returns its current page, so pickUnit(),
// select() and names() need an open() first. Tenancies are written straight into the tables by
// futureTenancy() and formerTenancy(), and attachEverything() adds the rows a deletion has to
// find. leftOf() boils the rows of one tenancy down to a short list of texts, so that before and
// after can be compared whole.
extern "C" void EditFutureTenant(DBPERM* session, QWidget* frame, int buildingId, int recordId);
extern "C" void PrevTenant(DBPERM* session, QWidget* frame, int buildingId, int recordId);
extern "C" void PrevTenantUnit(DBPERM* session, QWidget* frame, int buildingId, int recordId);

namespace {

class FutureTenantPagesTest : public mirolda::test::MiroldaSessionTest {
protected:
    void SetUp() override
    {
        MiroldaSessionTest::SetUp();
        // Emptied first, so that rows from elsewhere cannot enter the counts and the fixed account
        // ids 901 and 902 are free to insert.
        for (const char* table : {"notes", "tenanthistory", "expenseentry", "chartofaccounts"})
            sql(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        // The accounts a ledger row's lines are on, in the chart every company shares.
        sql(QStringLiteral("INSERT INTO chartofaccounts (ID, AccountNumber, Name, CompanyID) VALUES (901, '1100', "
                           "'Rent Receivable', 0), (902, '4000', 'Rent Income', 0)"));
        property = addProperty(QStringLiteral("Elm Court"));
        unit = addUnit(property, QStringLiteral("101"));
        other = addUnit(property, QStringLiteral("102"));
        // Only unit 101 gets a current tenant. Unit 102 stays vacant, which the move-in tests rely
        // on.
        current = moveIn(unit, QStringLiteral("Hart"), QStringLiteral("Ida"));
    }

    // A tenancy of `apt` not yet moved in, with the id given; its primary occupant is `last`.
    int futureTenancy(int id, int apt, const QString& last)
    {
        // The caller picks the id, because the deletion test needs two ids where one begins with
        // the other. The unit's own row in apts is left alone, so it does not name this tenancy.
        sql(QStringLiteral("INSERT INTO tenantinfo (ID, AptID, MovedIn, StartDate) VALUES (%1, %2, 2, "
                           "'2026-09-01')")
                .arg(id)
                .arg(apt));
        // The period is always written for the fixture's property, so the unit must belong to it.
        sql(QStringLiteral("INSERT INTO tenant_unit (tenantid, unitid, buildingid, startdate, active) VALUES (%1, "
                           "%2, %3, '2026-09-01', 1)")
                .arg(id)
                .arg(apt)
                .arg(property));
        addPerson(id, last);
        return id;
    }

    // A tenancy that lived in `apt` and left.
    int formerTenancy(int apt, const QString& last)
    {
        // MovedIn stays at 1 for someone who did live here; the departure shows in the closed,
        // inactive period written below.
        sql(QStringLiteral("INSERT INTO tenantinfo (AptID, MovedIn, StartDate) VALUES (%1, 1, '2024-01-01')").arg(apt));
        // The newest id is the row just inserted, as nothing else writes to the table meanwhile
        // and generated ids continue above those given by hand.
        const int id = value(QStringLiteral("SELECT MAX(ID) FROM tenantinfo")).toInt();
        sql(QStringLiteral("INSERT INTO tenant_unit (tenantid, unitid, buildingid, startdate, enddate, active) "
                           "VALUES (%1, %2, %3, '2024-01-01', '2025-12-31', 0)")
                .arg(id)
                .arg(apt)
                .arg(property));
        addPerson(id, last);
        return id;
    }

    int addPerson(int tenancy, const QString& last)
    {
        // The name goes between plain quotes, so it must not hold an apostrophe.
        sql(QStringLiteral("INSERT INTO people (TenantID, LastName, FirstName, Type, onLease) VALUES (%1, '%2', "
                           "'A', 'Primary', 1)")
                .arg(tenancy)
                .arg(last));
        return value(QStringLiteral("SELECT MAX(ID) FROM people")).toInt();
    }

    // Everything a scheduled move-in writes for a future tenancy, and what it gathered since.
    void attachEverything(int tenant)
    {
        const QString id = QString::number(tenant);
        // One of the notes hangs on the person and not on the tenancy, so the person's id is
        // needed. This expects the tenancy to have a single person.
        const QString person = value(QStringLiteral("SELECT ID FROM people WHERE TenantID = ") + id);
        // The first note is keyed by the person's id, the other two by the tenancy's. All three
        // descriptions end in the tenancy's id, which is how leftOf() finds them even after the
        // person is gone.
        sql(QStringLiteral("INSERT INTO notes (TableID, RecordID, Description) VALUES (7, %1, 'occupant of %2'), "
                           "(8, %2, 'tenant %2'), (10005, %2, 'lease %2')")
                .arg(person, id));
        // Must be the newest ledger row when the next statement runs, since that one finds it by
        // the highest id.
        sql(QStringLiteral("INSERT INTO tenanthistory (TenantID, Date, Amount, Notes) VALUES (%1, '2026-08-01', 480, "
                           "'with lines')")
                .arg(id));
        // Writes two lines for that ledger row, 480 on account 901 and -480 on 902, which add up
        // to zero. Grouping by amount and account yields one row for each side, both with the same
        // highest id.
        sql(QStringLiteral("INSERT INTO expenseentry (RecordType, RecordID, Description, Amount, ChartID, `date`) "
                           "SELECT 10, MAX(ID), 'line', side.amount, side.account, '2026-08-01' FROM tenanthistory, "
                           "(SELECT 480 AS amount, 901 AS account UNION ALL SELECT -480, 902) side GROUP BY "
                           "side.amount, side.account"));
        // A ledger row without lines: a deletion that reached the ledger only by joining it to its
        // lines would leave this one behind.
        sql(QStringLiteral("INSERT INTO tenanthistory (TenantID, Date, Amount, Notes) VALUES (%1, '2026-08-01', 5, "
                           "'no lines')")
                .arg(id));
        // The marker stands three times and one arg() fills them all. The text ends up inside a
        // quoted SQL value below, so it must not contain a quote itself.
        const QString undo = QStringLiteral("1DELETE FROM TenantInfo WHERE ID = %1;1DELETE FROM People WHERE "
                                            "People.TenantID = %1;1DELETE FROM tenant_unit WHERE tenantid=%1")
                                 .arg(id);
        // The sql column stands in backticks because the word is reserved. The unit is looked up
        // from the tenancy, so attachEverything() needs the tenancy to exist already.
        sql(QStringLiteral("INSERT INTO futureitems (Type, Date, DueDate, AptID, BuildingID, Done, Description, `sql`, "
                           "DeleteSql) VALUES (3, '2026-09-01', '2026-09-01', %1, %2, 0, 'Move %3 in', '1UPDATE x;', "
                           "'%4')")
                .arg(value(QStringLiteral("SELECT AptID FROM tenantinfo WHERE ID = ") + id))
                .arg(property)
                .arg(id, undo));
        // The prorated charge the posting engine scheduled, and one it already posted.
        sql(QStringLiteral("INSERT INTO futureitems (Type, Date, DueDate, Done, Description, `sql`) VALUES "
                           "(0, '2026-09-01', '2026-09-01', 0, 'due %1', '3%1,4,480.00,Charge;'), "
                           "(0, '2026-08-01', '2026-08-01', 1, 'done %1', '3%1,4,15.00,Charge;')")
                .arg(id));
    }

    // What is left of tenancy `id`: one line per kind of row.
    QStringList leftOf(int id)
    {
        const QString t = QString::number(id);
        QStringList left;
        // COUNT gives 0 when no row is left, while GROUP_CONCAT gives NULL, which reads as empty:
        // a ledger that is gone shows as "ledger=".
        const auto count = [&](const QString& what, const QString& query) {
            left << what + QLatin1Char('=') + value(query);
        };
        count(QStringLiteral("tenant"), QStringLiteral("SELECT COUNT(*) FROM tenantinfo WHERE ID = ") + t);
        count(QStringLiteral("people"), QStringLiteral("SELECT COUNT(*) FROM people WHERE TenantID = ") + t);
        // The space before the id and the missing wildcard after it keep the ids apart: 12 matches
        // "tenant 12" but not "tenant 123".
        count(QStringLiteral("notes"),
              QStringLiteral("SELECT COUNT(*) FROM notes WHERE Description LIKE '% %1'").arg(t));
        // The texts are joined in the order of their ids, so an untouched ledger reads "with
        // lines,no lines".
        count(QStringLiteral("ledger"),
              QStringLiteral("SELECT GROUP_CONCAT(Notes ORDER BY ID) FROM tenanthistory WHERE TenantID = ") + t);
        count(QStringLiteral("move-in"),
              QStringLiteral("SELECT COUNT(*) FROM futureitems WHERE Type = 3 AND Description = 'Move %1 in'").arg(t));
        // Lists the descriptions instead of counting them, so a test can tell whether the open or
        // the finished entry is left.
        count(QStringLiteral("scheduled"),
              QStringLiteral("SELECT GROUP_CONCAT(Description ORDER BY ID) FROM futureitems WHERE Type = 0 AND "
                             "Description LIKE '% %1'")
                  .arg(t));
        count(QStringLiteral("periods"), QStringLiteral("SELECT COUNT(*) FROM tenant_unit WHERE tenantid = ") + t);
        return left;
    }

    // The page class cannot be deduced from the arguments, so the caller names it. The result is
    // null when the command asked for nothing, or when the sheet or its current page is of another
    // class; callers assert on that before going on.
    template <class Page>
    Page* open(void (*command)(DBPERM*, QWidget*, int, int))
    {
        // Cleared so that the last request can only come from this command.
        frame.requests.clear();
        command(&session, nullptr, property, 0);
        sheet = frame.requests.empty() ? nullptr : qobject_cast<CTenantSheet*>(frame.requests.back().icon_object);
        return sheet ? qobject_cast<Page*>(sheet->tabs()->currentWidget()) : nullptr;
    }

    void pickUnit(CNotCurrentlyLiving* page, int apt)
    {
        // Selects the unit by its id and emits the signal by hand with the result, as the choice
        // is made by code and not by a user.
        emit page->unitBox->activated(page->unitBox->SetCurSelData(apt, 0));
    }

    static QStringList names(const CNotCurrentlyLiving* page)
    {
        QStringList shown;
        for (int row = 0; row < page->list->topLevelItemCount(); ++row)
            shown << page->list->topLevelItem(row)->text(0);
        return shown;
    }

    static void select(CNotCurrentlyLiving* page, const QString& last)
    {
        // The old selection is dropped first, so the page sees only the new pick. A name that is
        // not listed leaves nothing selected.
        page->list->clearSelection();
        for (int row = 0; row < page->list->topLevelItemCount(); ++row)
            if (page->list->topLevelItem(row)->text(0) == last)
                page->list->topLevelItem(row)->setSelected(true);
    }

    // Set by open() and replaced by the next one. The fixture never deletes it.
    CTenantSheet* sheet = nullptr;
    int property = 0, unit = 0, other = 0, current = 0;
};

TEST_F(FutureTenantPagesTest, EachKindListsItsTenanciesAndNextLoadsThePick)
{
    // The two future tenancies are on different units, so a list that ignored the unit would show
    // both.
    const int future = futureTenancy(500, unit, QStringLiteral("Soon"));
    futureTenancy(501, other, QStringLiteral("Elsewhere"));
    const int former = formerTenancy(unit, QStringLiteral("Gone"));
    // The two commands differ in mode, texts and tenancy but must behave alike, so the same steps
    // run over both. Mode 3 is the future kind, 2 the previous one.
    const struct {
        const char* name;
        void (*command)(DBPERM*, QWidget*, int, int);
        int mode;
        QString title;
        QString tab;
        QString welcome;
        QString listPrompt;
        QString action;
        QString listed;
        int tenancy;
    } cases[] = {
        {"future tenants", EditFutureTenant, 3, "New Tenant", "Future Tenant Information - Select a Unit",
         "Welcome to the Future Tenants Wizard.\nFirst, select which property you will be viewing.",
         "Finally, select a tenant who will live in the unit.", "&Delete Selected Tenant", "Soon", future},
        {"previous tenants", PrevTenant, 2, "Previous Tenants", "Previous Tenants Information - Select a Unit",
         "Welcome to the Previous Tenants Wizard.\nFirst, select which property you will be viewing.",
         "Finally, select a tenant who used to live in the unit.", "&Move into unit", "Gone", former},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Opened as the common base of both pages, which has every widget used below.
        auto* page = open<CNotCurrentlyLiving>(c.command);
        ASSERT_NE(nullptr, page);
        EXPECT_EQ(c.title, frame.requests.back().panel);
        EXPECT_EQ(c.mode, sheet->m_nMode);
        EXPECT_EQ(c.mode, page->m_nMode);
        EXPECT_EQ(c.tab, sheet->tabs()->tabText(0));
        EXPECT_EQ(c.listPrompt, page->listPrompt->text());
        EXPECT_EQ(c.action, page->actionButton->text());
        bool welcomed = false;
        // The welcome text is looked for among all labels of the page.
        for (const QLabel* label : page->findChildren<QLabel*>())
            welcomed = welcomed || label->text() == c.welcome;
        EXPECT_TRUE(welcomed);
        // A width of 0 means the column is hidden.
        EXPECT_EQ(0, page->list->shownWidth(5));

        // A unit lists its tenancies of the kind; Next waits for a pick.
        pickUnit(page, unit);
        // Unit 101 also holds the current tenant and a tenancy of the other kind, and neither may
        // show up.
        EXPECT_EQ(QStringList{c.listed}, names(page));
        EXPECT_FALSE(sheet->nextButton()->isEnabled());
        EXPECT_FALSE(page->actionButton->isEnabled());
        select(page, c.listed);
        EXPECT_TRUE(sheet->nextButton()->isEnabled());
        EXPECT_TRUE(page->actionButton->isEnabled());
        // m_nTenant follows the selection: the picked tenancy's id, and 0 as soon as nothing is
        // selected.
        EXPECT_EQ(c.tenancy, page->m_nTenant);
        page->list->clearSelection();
        EXPECT_FALSE(sheet->nextButton()->isEnabled());
        EXPECT_FALSE(page->actionButton->isEnabled());
        EXPECT_EQ(0, page->m_nTenant);

        // Another unit clears the pick; the unit of no such tenancy lists none.
        select(page, c.listed);
        pickUnit(page, other);
        EXPECT_FALSE(sheet->nextButton()->isEnabled());
        EXPECT_FALSE(page->actionButton->isEnabled());
        // Unit 102 has a future tenancy but no former one, so the previous tenants' list comes out
        // empty.
        EXPECT_EQ(c.mode == 3 ? QStringList{QStringLiteral("Elsewhere")} : QStringList{}, names(page));

        pickUnit(page, unit);
        select(page, c.listed);
        // Next loads the tenancy into the sheet and moves on to the second tab, while the page
        // keeps its pick.
        sheet->nextButton()->click();
        EXPECT_EQ(c.tenancy, sheet->tenantId());
        EXPECT_EQ(1, sheet->tabs()->currentIndex());
        EXPECT_EQ(c.tenancy, page->m_nTenant);
    }
}

TEST_F(FutureTenantPagesTest, APropertyWithoutUnitsLeavesTheListAsItWas)
{
    futureTenancy(500, unit, QStringLiteral("Soon"));
    // Gets no units, so choosing it leaves the unit box with nothing to offer.
    const int empty = addProperty(QStringLiteral("Bare Lot"));
    auto* page = open<CNotCurrentlyLiving>(EditFutureTenant);
    ASSERT_NE(nullptr, page);
    pickUnit(page, unit);
    ASSERT_EQ(QStringList{QStringLiteral("Soon")}, names(page));

    // Setting the selection by code stands for the user's choice, so the notification the page
    // reacts to is emitted by hand.
    const auto chooseProperty = [&](int id) {
        page->propertyBox->SetCurSelData(id, 0);
        emit page->propertyBox->notification(CDBList::CBN_SELCHANGE);
    };
    chooseProperty(empty);
    EXPECT_EQ(QStringList{QStringLiteral("Soon")}, names(page));
    EXPECT_FALSE(page->unitBox->isEnabled());

    // Back on a property with units, the list is the selected unit's again.
    chooseProperty(property);
    EXPECT_TRUE(page->unitBox->isEnabled());
    // Unit 101 is selected again without being picked a second time.
    EXPECT_EQ(unit, page->unitBox->GetData());
    EXPECT_EQ(QStringList{QStringLiteral("Soon")}, names(page));
}

TEST_F(FutureTenantPagesTest, ThePreviousTenantsUnitChoiceOpensOnThePageOfItsKind)
{
    const int former = formerTenancy(unit, QStringLiteral("Gone"));
    // This command opens on the same page class as the plain previous tenants' command.
    auto* page = open<CMovedOutProp>(PrevTenantUnit);
    ASSERT_NE(nullptr, page);
    EXPECT_EQ(QStringLiteral("Previous Tenants"), frame.requests.back().panel);
    EXPECT_EQ(100, page->list->shownWidth(14));
    frame.requests.clear();
    // A tenancy id in place of the 0 that open() passes skips the choice: the sheet comes up with
    // the tenancy loaded, on its second tab.
    PrevTenant(&session, nullptr, property, former);
    ASSERT_EQ(1u, frame.requests.size());
    sheet = qobject_cast<CTenantSheet*>(frame.requests.back().icon_object);
    ASSERT_NE(nullptr, sheet);
    EXPECT_EQ(former, sheet->tenantId());
    EXPECT_EQ(1, sheet->tabs()->currentIndex());

    frame.requests.clear();
    // Without right 12 neither of the two previous tenants' commands opens anything, and with 26
    // gone as well the future one is silent too. The list was cleared just before, so a single
    // request would show.
    session.rights[12] = 0;
    PrevTenant(&session, nullptr, property, 0);
    PrevTenantUnit(&session, nullptr, property, 0);
    session.rights[26] = 0;
    EditFutureTenant(&session, nullptr, property, 0);
    EXPECT_TRUE(frame.requests.empty());
}

TEST_F(FutureTenantPagesTest, DeleteRemovesTheTenancyAndAllItsRowsAndNothingOfAnother)
{
    // 12 is the start of 123: neither takes the other's rows.
    futureTenancy(12, unit, QStringLiteral("Twelve"));
    futureTenancy(123, unit, QStringLiteral("Onetwothree"));
    attachEverything(12);
    attachEverything(123);
    // The state attachEverything() leaves, with a marker where the id belongs.
    const QStringList everything{"tenant=1",  "people=1",
                                 "notes=3",   "ledger=with lines,no lines",
                                 "move-in=1", "scheduled=due %1,done %1",
                                 "periods=1"};
    // Joined into one text so that a single arg() fills in the id, then split again. The separator
    // is a bar because some entries contain commas: for 12 the list holds "scheduled=due 12,done
    // 12".
    const auto all = [&](int id) { return everything.join(QLatin1Char('|')).arg(id).split(QLatin1Char('|')); };

    auto* page = open<CFutureTenant>(EditFutureTenant);
    ASSERT_NE(nullptr, page);
    pickUnit(page, unit);
    select(page, QStringLiteral("Twelve"));
    EXPECT_TRUE(page->moveInNow->isEnabled());

    prompts.answerNext(ht::IDNO);
    page->actionButton->click();
    ASSERT_EQ(1, prompts.texts().size());
    EXPECT_EQ(QStringLiteral("Are you sure you want to delete the selected tenant forever? This cannot be undone."),
              prompts.texts().back());
    EXPECT_EQ(QStringLiteral("Warning!"), prompts.shown().back().caption);
    EXPECT_EQ(ht::IDNO, prompts.shown().back().defaultAnswer);
    // Answering No must leave every row in place.
    EXPECT_EQ(all(12), leftOf(12));

    prompts.answerNext(ht::IDYES);
    page->actionButton->click();
    // The entry already posted stays, as "done 12"; only the charge still due goes with the
    // tenancy.
    EXPECT_EQ((QStringList{"tenant=0", "people=0", "notes=0", "ledger=", "move-in=0", "scheduled=done 12",
                           "periods=0"}),
              leftOf(12));
    // The scheduled charges begin "312," for tenancy 12 and "3123," for 123, so a match on the
    // digits without the comma would take the other's charge too.
    EXPECT_EQ(all(123), leftOf(123));
    EXPECT_EQ(QStringList{QStringLiteral("Onetwothree")}, names(page));
    // The pick went with the tenancy, so both buttons wait for a new one although another tenancy
    // is still listed.
    EXPECT_FALSE(page->actionButton->isEnabled());
    EXPECT_FALSE(page->moveInNow->isEnabled());
    // One question for each click: a deletion that succeeds shows no further message.
    EXPECT_EQ(2, prompts.texts().size());
}

TEST_F(FutureTenantPagesTest, MoveInNowMakesThePickTheUnitsTenant)
{
    // Placed in unit 102, which has no tenant of its own.
    const int future = futureTenancy(700, other, QStringLiteral("Soon"));
    auto* page = open<CFutureTenant>(EditFutureTenant);
    ASSERT_NE(nullptr, page);
    pickUnit(page, other);
    select(page, QStringLiteral("Soon"));

    prompts.answerNext(ht::IDNO);
    page->moveInNow->click();
    EXPECT_EQ(QStringLiteral("Are you sure you want to move in the selected tenant? Note this is not the normal way "
                             "to perform the move in, and should only be done if you cannot do it through PIM | "
                             "Tasks."),
              prompts.texts().back());
    // A NULL reads as an empty text: after No the unit still names nobody.
    EXPECT_EQ(QString(), value(QStringLiteral("SELECT TenantID FROM apts WHERE ID = %1").arg(other)));

    prompts.answerNext(ht::IDYES);
    page->moveInNow->click();
    EXPECT_EQ(QString::number(future), value(QStringLiteral("SELECT TenantID FROM apts WHERE ID = %1").arg(other)));
    // Adding 0 makes the server return the column as a number. It was 2 while the tenancy was in
    // the future and is 1 now.
    EXPECT_EQ(QStringLiteral("1"), value(QStringLiteral("SELECT MovedIn+0 FROM tenantinfo WHERE ID = %1").arg(future)));
    // A tenancy that has moved in is no longer a future one, so the page must drop it.
    EXPECT_TRUE(names(page).isEmpty());
}

TEST_F(FutureTenantPagesTest, MoveIntoUnitMovesThePreviousTenantIntoTheUnitChosen)
{
    const int former = formerTenancy(unit, QStringLiteral("Gone"));
    auto* page = open<CMovedOutProp>(PrevTenant);
    ASSERT_NE(nullptr, page);
    pickUnit(page, unit);
    select(page, QStringLiteral("Gone"));
    ASSERT_TRUE(page->actionButton->isEnabled());
    // The click below opens a modal window and returns only after it closes, so the steps inside
    // that window are queued first and run in its event loop.
    QTimer::singleShot(0, [this] {
        auto* modal = qobject_cast<CMoveUnit*>(QApplication::activeModalWidget());
        // If another window or none is modal, nothing is chosen here and the checks after the
        // click fail instead.
        if (!modal)
            return;
        modal->unitBox->SetCurSelData(other, 0);
        // Accepting the window brings up a prompt of its own, so its answer has to be waiting.
        prompts.answerNext(ht::IDOK);
        modal->accept();
    });
    page->actionButton->click();
    EXPECT_EQ(QString::number(former), value(QStringLiteral("SELECT TenantID FROM apts WHERE ID = %1").arg(other)));
    // The former tenancy's old period is closed and on unit 101, so the one counted here can only
    // come from the move.
    EXPECT_EQ(QStringLiteral("1"),
              value(QStringLiteral("SELECT COUNT(*) FROM tenant_unit WHERE tenantid = %1 AND unitid = %2 AND active = 1")
                        .arg(former)
                        .arg(other)));
    // The unit it left keeps its own tenant.
    EXPECT_EQ(QString::number(current), value(QStringLiteral("SELECT TenantID FROM apts WHERE ID = %1").arg(unit)));
}

TEST_F(FutureTenantPagesTest, AStatementThatFailsLeavesTheDatabaseAsItWas)
{
    futureTenancy(12, unit, QStringLiteral("Twelve"));
    attachEverything(12);
    const QStringList before = leftOf(12);
    // One text with id and tenant for every unit. IFNULL is needed because CONCAT with a NULL
    // gives NULL, and GROUP_CONCAT would then leave the vacant units out.
    const QString units = QStringLiteral("SELECT GROUP_CONCAT(CONCAT(ID, ':', IFNULL(TenantID, '-'))) FROM apts");
    const QString unitsBefore = value(units);
    // Two of the cases break the deletion at different points. Refusing its last statement matters
    // most, since everything deleted before it has to come back.
    const struct {
        const char* name;
        const char* table;
        const char* event;
        bool deleteIt;
        QString told;
    } cases[] = {
        {"delete, the people refused", "people", "DELETE", true,
         "The tenant could not be deleted; nothing was changed."},
        {"delete, its last statement refused", "tenant_unit", "DELETE", true,
         "The tenant could not be deleted; nothing was changed."},
        {"move in now, the tenancy refused", "tenantinfo", "UPDATE", false,
         "The tenant could not be moved in; nothing was changed."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new sheet, so no selection or list carries over from the one before.
        auto* page = open<CFutureTenant>(EditFutureTenant);
        ASSERT_NE(nullptr, page);
        pickUnit(page, unit);
        select(page, QStringLiteral("Twelve"));
        // Armed only after the page has loaded and the tenancy is picked, so the failure meets the
        // button's own statements.
        failOn(QString::fromLatin1(c.table), QString::fromLatin1(c.event));
        prompts.answerNext(ht::IDYES);
        (c.deleteIt ? page->actionButton : page->moveInNow)->click();
        // Lifted before the checks, and so that the next case meets only its own failure.
        clearFailures();
        // The last prompt is the failure message, which follows the question answered with Yes.
        EXPECT_EQ(c.told, prompts.texts().back());
        EXPECT_EQ(before, leftOf(12));
        EXPECT_EQ(unitsBefore, value(units));
        // The page must still offer the tenancy, as it was neither deleted nor moved in.
        EXPECT_EQ(QStringList{QStringLiteral("Twelve")}, names(page));
    }
}

TEST_F(FutureTenantPagesTest, Screenshots)
{
    futureTenancy(12, unit, QStringLiteral("Twelve"));
    formerTenancy(unit, QStringLiteral("Gone"));
    // The names are those of the saved pictures, one for each command.
    for (const auto& [command, name] :
         {std::pair{&EditFutureTenant, "future_tenant_page"}, std::pair{&PrevTenant, "previous_tenant_page"}}) {
        auto* page = open<CNotCurrentlyLiving>(command);
        ASSERT_NE(nullptr, page);
        pickUnit(page, unit);
        // Picks the first tenancy listed, which enables the buttons for the picture. With an empty
        // list value(0) gives an empty text instead of failing.
        select(page, names(page).value(0));
        // Saves the whole sheet, with its tabs and its Next button, and not just the page.
        ht::test::saveScreenshot(sheet, QString::fromLatin1(name));
    }
}

}  // namespace
