// "Lease Expirations" on the test server: which current tenants it lists for
// a number of days (the day boundary), a property and the user's list
// permissions, in unit order; the days edit refreshing a second after the
// last key; the ticked leases removed together (none when one fails); the
// tenant file opened by a double click; the export with its one window.

#include "controls/gridkit/grid_cell_check.h"
#include "controls/gridkit/grid_ctrl.h"
#include "controls/gridkit/grid_defs.h"
#include "controls/wnd_hyperlink.h"
#include "modules/Mirolda/leases/expired_leases.h"
#include "modules/Mirolda/tenant_file/tenant_sheet.h"
#include "modules/Mirolda/tests/mirolda_test_support.h"
#include "tests/support/screenshot.h"

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

// Drives the lease expiry window against a database it fills itself, then compares the grid and
// the tenantinfo rows with what was put in. A test seeds tenancies with leased(), calls open() to
// build the window on the shared session, and reads it through column() and tick(), which both use
// the dialog open() made and so must come after it. Dates are counted from the current day, so the
// expectations hold whenever the tests run. Prompt answers, triggers and timers are set up before
// the click or call that meets them, because that call handles them before it returns.
extern "C" void ExpiredLeases(DBPERM* session, QWidget* parent, int buildingId, int recordId);

namespace {

class ExpiredLeasesTest : public mirolda::test::MiroldaSessionTest {
protected:
    void SetUp() override
    {
        MiroldaSessionTest::SetUp();
        property = addProperty(QStringLiteral("Elm Court"));
    }

    void TearDown() override
    {
        // The dialog was built with a pointer to the session, so it goes before the base class
        // tears down.
        dialog.reset();
        // A trigger belongs to the database and would outlive the test, refusing updates in later
        // ones. IF EXISTS lets the tests that never create it pass here too.
        sql(QStringLiteral("DROP TRIGGER IF EXISTS expired_leases_fail_tenant"));
        MiroldaSessionTest::TearDown();
    }

    // ISO text serves both as a date literal in SQL and as the text expected in the grid. A
    // negative count gives a day in the past.
    static QString inDays(int days) { return QDate::currentDate().addDays(days).toString(Qt::ISODate); }

    // A current tenant of a new unit of `building` whose lease began a year
    // ago and ends `days` from today; the tenancy's id.
    int leased(const QString& unitName, const QString& lastName, int days, int building = 0)
    {
        // A building of 0 stands for the fixture's own property.
        const int tenant = moveIn(addUnit(building ? building : property, unitName), lastName, QStringLiteral("A"));
        // The start is counted back from the end of the lease: days 5 gives a start 360 days
        // before today. The texts go between plain quotes, so a last name must not hold an
        // apostrophe.
        sql(QStringLiteral("UPDATE tenantinfo SET LeaseStart = '%1', LeaseExpire = '%2', notes = 'Lease of %3' WHERE "
                           "ID = %4")
                .arg(inDays(days - 365), inDays(days), lastName)
                .arg(tenant));
        return tenant;
    }

    // Replaces any earlier dialog, so a reference from a previous call is dead afterwards. A
    // building of -1 opens on all properties.
    CExpiredLeases& open(int building)
    {
        dialog = std::make_unique<CExpiredLeases>(&session, nullptr, building);
        dialog->show();
        return *dialog;
    }
    // One column of the listed rows.
    QStringList column(int index) const
    {
        // Row 0 holds the headings, so the leases start at row 1.
        QStringList texts;
        for (int row = 1; row < dialog->grid->GetRowCount(); ++row)
            texts << dialog->grid->GetItemText(row, index);
        return texts;
    }
    // Ticks the first row with this last name. A failed assertion here leaves only this helper;
    // the calling test is marked as failed but runs on.
    void tick(const QString& lastName)
    {
        for (int row = 1; row < dialog->grid->GetRowCount(); ++row)
            if (dialog->grid->GetItemText(row, 2) == lastName) {
                // Column 0 shows the property name and carries the check box as well, so the cell
                // type is checked before it is ticked.
                ASSERT_EQ(CGridCellCheck::Class(), dialog->grid->GetCell(row, 0)->type);
                dialog->grid->SetCheck(row, 0, true);
                return;
            }
        FAIL() << lastName.toStdString() << " is not listed";
    }
    std::vector<QStringList> leases()
    {
        // IFNULL turns a missing value into the word null, which keeps it apart from an empty
        // text. The order by ID lets a test address rows in the order it made them.
        return rows(QStringLiteral("SELECT ID, IFNULL(LeaseStart, 'null'), IFNULL(LeaseExpire, 'null'), IFNULL(notes, "
                                   "'null') FROM tenantinfo ORDER BY ID"));
    }

    int property = 0;
    std::unique_ptr<CExpiredLeases> dialog;
};

TEST_F(ExpiredLeasesTest, ListsTheLeasesEndingBeforeTodayPlusTheDays)
{
    // The four ends lie on both sides of two limits: yesterday against today, and 29 against 30
    // days.
    leased(QStringLiteral("1"), QStringLiteral("Yesterday"), -1);
    leased(QStringLiteral("2"), QStringLiteral("Today"), 0);
    leased(QStringLiteral("3"), QStringLiteral("In29"), 29);
    leased(QStringLiteral("4"), QStringLiteral("In30"), 30);
    // Without an expiry, or without a primary person, a tenant never shows.
    const int open_ = moveIn(addUnit(property, QStringLiteral("5")), QStringLiteral("Open"), QStringLiteral("A"));
    // The start date makes the missing expiry the reason for leaving this tenancy out, not an
    // entirely empty lease.
    sql(QStringLiteral("UPDATE tenantinfo SET LeaseStart = '2020-01-01' WHERE ID = %1").arg(open_));
    const int noPrimary = leased(QStringLiteral("6"), QStringLiteral("Nobody"), -10);
    // The lease ended ten days ago and would be listed if its person were still the primary one.
    sql(QStringLiteral("UPDATE people SET Type = 'Other' WHERE TenantID = %1").arg(noPrimary));

    open(-1);
    EXPECT_EQ("30", dialog->daysEdit->text());
    EXPECT_EQ((QStringList{"Yesterday", "Today", "In29"}), column(2));

    // The end must lie before today plus the days: 30 leaves out In30, 31 takes it in, and 0
    // leaves only Yesterday. An empty or non-numeric text gives the same list as 0.
    const struct {
        const char* days;
        QStringList listed;
    } cases[] = {
        {"30", {"Yesterday", "Today", "In29"}},
        {"31", {"Yesterday", "Today", "In29", "In30"}},
        {"1", {"Yesterday", "Today"}},
        {"0", {"Yesterday"}},
        {"", {"Yesterday"}},
        {"soon", {"Yesterday"}},
    };
    for (const auto& c : cases) {
        dialog->daysEdit->setText(QString::fromLatin1(c.days));
        // Called directly, so that no case has to wait for the delay after typing.
        dialog->Refresh();
        EXPECT_EQ(c.listed, column(2)) << "days \"" << c.days << '"';
    }
}

TEST_F(ExpiredLeasesTest, ShowsEachLeaseWithItsRecordIds)
{
    const int tenant = leased(QStringLiteral("101"), QStringLiteral("Ames"), 5);
    // leased() returns only the tenancy's id, so the unit's id is read back from its row.
    const int unit = value(QStringLiteral("SELECT AptID FROM tenantinfo WHERE ID = %1").arg(tenant)).toInt();
    open(property);
    ASSERT_EQ(2, dialog->grid->GetRowCount());
    QStringList shown;
    for (int index = 0; index < 6; ++index)
        shown << dialog->grid->GetItemText(1, index);
    // The start is 5 - 365 = -360 days from today.
    EXPECT_EQ((QStringList{"Elm Court", "101", "Ames", inDays(-360), inDays(5), "Lease of Ames"}), shown);
    EXPECT_EQ((QStringList{"Property", "Unit", "Last Name", "Lease Start", "Lease End", "Notes"}),
              (QStringList{dialog->grid->GetItemText(0, 0), dialog->grid->GetItemText(0, 1),
                           dialog->grid->GetItemText(0, 2), dialog->grid->GetItemText(0, 3),
                           dialog->grid->GetItemText(0, 4), dialog->grid->GetItemText(0, 5)}));
    // The first three cells carry the ids of the property, the unit and the tenancy. The double
    // click test expects the same kinds of id in its request.
    EXPECT_EQ(property, dialog->grid->GetItemData(1, 0));
    EXPECT_EQ(unit, dialog->grid->GetItemData(1, 1));
    EXPECT_EQ(tenant, dialog->grid->GetItemData(1, 2));
    EXPECT_FALSE(dialog->grid->GetCell(1, 0)->check);
}

TEST_F(ExpiredLeasesTest, AllPropertiesOrOneInUnitOrderWithinTheUsersPermissions)
{
    const int other = addProperty(QStringLiteral("Ash Lane"));
    // Sorted as text, 10 would come before 2. The lease ends run in yet another order, so sorting
    // by date would give Ten, Two, Basement, Seven and fail.
    leased(QStringLiteral("10"), QStringLiteral("Ten"), 1);
    leased(QStringLiteral("2"), QStringLiteral("Two"), 2);
    leased(QStringLiteral("B1"), QStringLiteral("Basement"), 3);
    leased(QStringLiteral("7"), QStringLiteral("Seven"), 4, other);
    // An empty or unknown order falls back to the first the options offer instead of breaking the query.
    for (const QString& order : {QString(), QStringLiteral("Apts.Name; DROP TABLE apts")}) {
        // Set before the window opens, so the first load and the one after the property is chosen
        // both run with it.
        session.options[QStringLiteral("unit_order")] = order;
        open(-1);
        EXPECT_EQ("[All]", dialog->propertyBox->currentText());
        EXPECT_EQ((QStringList{"Seven", "Two", "Ten", "Basement"}), column(2)) << order.toStdString();
        dialog->propertyBox->SetCurSelData(property, 0);
        // The selection is set by code, so the signal a user's choice would send is emitted by
        // hand.
        emit dialog->propertyBox->activated(dialog->propertyBox->currentIndex());
        EXPECT_EQ(property, dialog->propertyId());
        EXPECT_EQ((QStringList{"Two", "Ten", "Basement"}), column(2));
    }

    // With access to all switched off and the ids of entry 0 cut down to Ash Lane, only Seven of
    // the four leases remains.
    session.listPerms[0].all = 0;
    session.listPerms[0].ids = QString::number(other);
    session.listPerms[1].all = 0;
    session.listPerms[1].ids = QStringLiteral("-1");
    open(-1);
    EXPECT_EQ((QStringList{"Seven"}), column(2));
}

TEST_F(ExpiredLeasesTest, TypedDaysRefreshTheListASecondAfterTheLastKey)
{
    leased(QStringLiteral("1"), QStringLiteral("Soon"), 10);
    leased(QStringLiteral("2"), QStringLiteral("Later"), 45);
    open(-1);
    ASSERT_EQ((QStringList{"Soon"}), column(2));
    dialog->daysEdit->clear();
    QTest::keyClicks(dialog->daysEdit, QStringLiteral("60"));
    EXPECT_EQ((QStringList{"Soon"}), column(2));
    // Still short of the one second delay, so the old list must stand.
    QTest::qWait(600);
    EXPECT_EQ((QStringList{"Soon"}), column(2));
    // Polls until the second lease appears and returns at once when it does; the 30 seconds are
    // only the limit for a slow server.
    EXPECT_TRUE(QTest::qWaitFor([this] { return column(2) == QStringList{"Soon", "Later"}; }, 30000))
        << column(2).join('|').toStdString();
}

// Enter in the days field is the window's OK, which closes it: the list is not
// read again for the days typed, and no lease is offered for removal.
TEST_F(ExpiredLeasesTest, EnterAfterTheDaysClosesTheWindow)
{
    leased(QStringLiteral("1"), QStringLiteral("Soon"), 10);
    leased(QStringLiteral("2"), QStringLiteral("Later"), 45);
    open(-1);
    ASSERT_EQ((QStringList{"Soon"}), column(2));
    dialog->daysEdit->setFocus();
    // With the old text selected, the typed 60 replaces the 30 instead of being added to it.
    dialog->daysEdit->selectAll();
    QTest::keyClicks(dialog->daysEdit, QStringLiteral("60"));
    QTest::keyClick(dialog->daysEdit, Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
    // The closed window still belongs to the fixture, so its grid can be read.
    EXPECT_EQ((QStringList{"Soon"}), column(2));
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(ExpiredLeasesTest, RemovesTheTickedLeasesAfterTheQuestion)
{
    const int first = leased(QStringLiteral("1"), QStringLiteral("First"), 3);
    const int second = leased(QStringLiteral("2"), QStringLiteral("Second"), 4);
    leased(QStringLiteral("3"), QStringLiteral("Kept"), 5);
    open(-1);
    const std::vector<QStringList> before = leases();
    tick(QStringLiteral("First"));
    tick(QStringLiteral("Second"));

    // The answer is queued first, because the question is asked and answered inside click().
    prompts.answerNext(ht::IDNO);
    dialog->removeButton->click();
    ASSERT_EQ(1u, prompts.shown().size());
    EXPECT_EQ("Are you sure?", prompts.shown()[0].caption);
    EXPECT_EQ("Are you sure you would like to remove the leases from the selected tenants?", prompts.shown()[0].text);
    EXPECT_EQ(ht::PromptButtons::YesNo, prompts.shown()[0].buttons);
    EXPECT_EQ(ht::PromptIcon::Information, prompts.shown()[0].icon);
    EXPECT_EQ(ht::IDNO, prompts.shown()[0].defaultAnswer);
    EXPECT_EQ(before, leases());

    // The ticks outlast the refusal: both leases are removed now without being ticked again.
    prompts.answerNext(ht::IDYES);
    dialog->removeButton->click();
    EXPECT_EQ((QStringList{"Kept"}), column(2));
    // Starts from the old rows, so the third tenancy is expected to be unchanged in every column
    // read.
    std::vector<QStringList> after = before;
    // The note column takes no NULL: the server stores it empty.
    after[0] = {QString::number(first), "null", "null", ""};
    after[1] = {QString::number(second), "null", "null", ""};
    EXPECT_EQ(after, leases());

    // With nothing ticked the question comes and nothing changes.
    prompts.clear();
    prompts.answerNext(ht::IDYES);
    dialog->removeButton->click();
    EXPECT_EQ(1u, prompts.texts().size());
    EXPECT_EQ(after, leases());
    EXPECT_EQ((QStringList{"Kept"}), column(2));
}

TEST_F(ExpiredLeasesTest, ARemovalThatFailsLeavesEveryLease)
{
    leased(QStringLiteral("1"), QStringLiteral("First"), 3);
    const int second = leased(QStringLiteral("2"), QStringLiteral("Second"), 4);
    open(-1);
    const std::vector<QStringList> before = leases();
    tick(QStringLiteral("First"));
    tick(QStringLiteral("Second"));
    // Only the update of the second tenancy is refused, so a change already made to the first has
    // to be taken back as well. The trigger comes after the seeding, since leased() updates the
    // same table.
    sql(QStringLiteral("CREATE TRIGGER expired_leases_fail_tenant BEFORE UPDATE ON tenantinfo FOR EACH ROW IF OLD.ID "
                       "= %1 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused by the test'; END IF")
            .arg(second));
    prompts.answerNext(ht::IDYES);
    dialog->removeButton->click();
    EXPECT_EQ(before, leases());
    EXPECT_EQ((QStringList{"First", "Second"}), column(2));
}

TEST_F(ExpiredLeasesTest, SelectAllAndNoneAndADoubleClickOpensTheTenantFile)
{
    const int tenant = leased(QStringLiteral("1"), QStringLiteral("First"), 3);
    leased(QStringLiteral("2"), QStringLiteral("Second"), 4);
    const int unit = value(QStringLiteral("SELECT AptID FROM tenantinfo WHERE ID = %1").arg(tenant)).toInt();
    open(-1);
    emit dialog->selectAllLink->notifyParent(1);
    EXPECT_TRUE(dialog->grid->GetCell(1, 0)->check && dialog->grid->GetCell(2, 0)->check);
    emit dialog->selectNoneLink->notifyParent(1);
    EXPECT_FALSE(dialog->grid->GetCell(1, 0)->check || dialog->grid->GetCell(2, 0)->check);

    // The notification is built by hand for row 1, the lease of First, in the last name column.
    gridkit::GridNotify click;
    click.code = gridkit::NM_DBLCLK;
    click.row = 1;
    click.column = 2;
    qintptr result = 0;
    emit dialog->grid->notification(click, &result);
    ASSERT_EQ(1u, frame.requests.size());
    const EXPORTMENU& request = frame.requests.back();
    EXPECT_EQ(9, request.call_type);
    EXPECT_EQ("Edit Tenant", request.view_name);
    // Both ids match the clicked row: its property and its unit.
    EXPECT_EQ(property, request.context_building_id);
    EXPECT_EQ(unit, request.context_record_id);
    EXPECT_NE(nullptr, qobject_cast<CTenantSheet*>(request.icon_object));
}

TEST_F(ExpiredLeasesTest, TheExportRunsOneWindowOnTheProperty)
{
    leased(QStringLiteral("1"), QStringLiteral("First"), 3);
    QString title;
    QString shownProperty;
    int windows = 0;
    // The call below returns only once its window is closed, so the checks are queued beforehand
    // and run inside its event loop.
    QTimer::singleShot(0, [&] {
        CExpiredLeases* running = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<CExpiredLeases*>(window); found && found->isVisible())
                running = found;
        // With no window found the texts stay empty and the count 0, so the expectations at the
        // end fail instead of a null pointer being used.
        if (!running)
            return;
        title = running->windowTitle();
        shownProperty = running->propertyBox->currentText();
        // A second opening brings the first forward.
        ExpiredLeases(&session, nullptr, -1, 0);
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<CExpiredLeases*>(window); found && found->isVisible())
                ++windows;
        // Closes the window, which lets the outer call return.
        running->reject();
    });
    ExpiredLeases(&session, nullptr, property, 0);
    EXPECT_EQ("Lease Expirations", title);
    EXPECT_EQ("Elm Court", shownProperty);
    EXPECT_EQ(1, windows);
}

TEST_F(ExpiredLeasesTest, Screenshot)
{
    const int other = addProperty(QStringLiteral("Ash Lane"));
    // All three ends lie before today plus the default 30 days, so three rows are expected once
    // the heading row is taken off.
    leased(QStringLiteral("101"), QStringLiteral("Ames"), -20);
    leased(QStringLiteral("102"), QStringLiteral("Ohara"), 3);
    leased(QStringLiteral("7"), QStringLiteral("Béland"), 25, other);
    open(-1);
    tick(QStringLiteral("Ames"));
    ht::test::saveScreenshot(dialog.get(), QStringLiteral("lease_expirations"));
    EXPECT_EQ(3, dialog->grid->GetRowCount() - 1);
}

}  // namespace
