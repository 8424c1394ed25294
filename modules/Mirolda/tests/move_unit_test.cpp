// Moving a tenant to another unit on the test server, as the user does it
// from the current-tenant page and from the dialog: a current tenant now and
// on a date (tenancy rows, the old unit freed, to-do items and charge changes
// carried along, ledger rows locked, the note), a previous tenant, the
// refusals, and a move that fails leaving the database as it was.

#include "controls/scheduled/future_command_runner.h"
#include "core/db/dbperm.h"
#include "core/util/month_arithmetic.h"
#include "modules/Mirolda/tenant_file/existing_tenant.h"
#include "modules/Mirolda/moves/move_unit_dlg.h"
#include "modules/Mirolda/tenant_file/tenant_sheet.h"
#include "modules/Mirolda/tests/mirolda_test_support.h"
#include "tests/support/screenshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

// Moves a tenant through the real CMoveUnit dialog against a test database, then reads the tables
// back with SQL to see what changed. The fixture seeds one tenant in unit 101 with ledger rows and
// to-do items; open() fills in the dialog, and confirm() queues the answer to the question and
// accepts. Tests that expect no change take a state() snapshot before and compare it afterwards.
// The last two tests go through EditTenant instead, to reach the move button on the current-tenant
// page.
extern "C" void EditTenant(DBPERM* session, QWidget* frame, int buildingId, int recordId);

namespace {

class MoveUnitTest : public mirolda::test::MiroldaSessionTest {
protected:
    void SetUp() override
    {
        MiroldaSessionTest::SetUp();
        // Later checks read these two tables whole, without filtering by tenant, so rows left from
        // elsewhere would break them.
        for (const char* table : {"tenanthistory", "notes"})
            sql(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        property = addProperty(QStringLiteral("Elm Court"));
        other = addProperty(QStringLiteral("Fir Lane"));
        from = addUnit(property, QStringLiteral("101"));
        to = addUnit(other, QStringLiteral("7"));
        tenant = moveIn(from, QStringLiteral("Hart"), QStringLiteral("Ida"), 900);
        // locked_edit is not given here. The tests rely on it starting at 0, so that a 1 can only
        // come from a move.
        sql(QStringLiteral("INSERT INTO tenanthistory (TenantID, Code, Amount, `Date`, DepositID) VALUES (%1, 4, 900, "
                           "'2026-02-01', 0), (%1, 1, -900, '2026-02-03', 0)")
                .arg(tenant));
        // Types 0 and 5 are expected to follow the tenant and type 3 to stay with the unit. Type 2
        // is left out because such an item on the unit makes the dialog refuse the move. The
        // insertion order is also the order in which the ID-sorted query returns them.
        for (const int type : {0, 5, 3})
            sql(QStringLiteral("INSERT INTO futureitems (Type, Date, DueDate, AptID, BuildingID, Done, Description) "
                               "VALUES (%1, CURDATE(), CURDATE(), %2, %3, 0, 'Item %1')")
                    .arg(type)
                    .arg(from)
                    .arg(property));
    }

    // The dialog for `origin`, the new unit chosen as the user does.
    CMoveUnit& open(int origin, bool later = false)
    {
        // A positive origin is a unit ID, for its current tenant; a negative one is the negated ID
        // of a previous tenant. Each call replaces the dialog of the call before, so a loop starts
        // every pass with fresh widgets.
        dialog = std::make_unique<CMoveUnit>(&session, property, origin);
        dialog->show();
        dialog->propertyBox->SetCurSelData(other, 0);
        // QComboBox emits activated only for a user's choice, not for one made in code. It is sent
        // by hand so that the dialog reacts to the new property before a unit of that property is
        // picked.
        emit dialog->propertyBox->activated(dialog->propertyBox->currentIndex());
        if (later)
            dialog->futureBox->click();
        dialog->unitBox->SetCurSelData(to, 0);
        dialog->datePicker->setDate(day);
        return *dialog;
    }
    void confirm()
    {
        // The answer has to be waiting beforehand, because the question comes up inside accept().
        prompts.answerNext(ht::IDOK);
        dialog->accept();
    }

    // What a move may change.
    std::vector<QStringList> state()
    {
        // Rows of all six queries go into one flat list, and each query is sorted so that two
        // snapshots compare equal when nothing changed. The futureitems query is the only one with
        // four columns; the scheduled-move test recognises its rows by that width, so another
        // four-column query here would confuse it.
        std::vector<QStringList> all;
        for (const char* query :
             {"SELECT ID, AptID FROM tenantinfo ORDER BY ID",
              "SELECT ID, IFNULL(TenantID, 'NULL') FROM apts ORDER BY ID",
              "SELECT tenantid, unitid, buildingid, startdate, IFNULL(enddate, 'NULL'), active FROM tenant_unit ORDER "
              "BY tenantid, startdate, unitid",
              "SELECT ID, Type, AptID, IFNULL(`SQL`, '') FROM futureitems ORDER BY ID",
              "SELECT ID, locked_edit FROM tenanthistory ORDER BY ID", "SELECT ID, Description FROM notes ORDER BY ID"})
            for (const QStringList& row : rows(QString::fromLatin1(query)))
                all.push_back(row);
        return all;
    }
    std::vector<QStringList> tenancies()
    {
        // Sorting by start date puts the old tenancy before the one that the move opens.
        return rows(QStringLiteral("SELECT unitid, buildingid, startdate, IFNULL(enddate, 'NULL'), active FROM "
                                   "tenant_unit WHERE tenantid = %1 ORDER BY startdate, unitid")
                        .arg(tenant));
    }
    // The tenant's unit, then the tenants of the old and new units. A complete move of a current
    // tenant gives the new unit's ID, the text NULL and the tenant's ID, so a half-done update
    // shows up in one comparison.
    QStringList pointers()
    {
        return {value(QStringLiteral("SELECT AptID FROM tenantinfo WHERE ID = %1").arg(tenant)),
                value(QStringLiteral("SELECT IFNULL(TenantID, 'NULL') FROM apts WHERE ID = %1").arg(from)),
                value(QStringLiteral("SELECT IFNULL(TenantID, 'NULL') FROM apts WHERE ID = %1").arg(to))};
    }
    // The note of the move: description and body.
    std::vector<QStringList> notes()
    {
        // The body is stored compressed, so it is unpacked in the query to be compared as text.
        return rows(QStringLiteral("SELECT TableID, RecordID, Description, UNCOMPRESS(Note) FROM notes"));
    }

    // Must stay declared before iso, which is initialised from it. Being five days ahead, it
    // cannot be mistaken for today's date in the results.
    const QDate day = QDate::currentDate().addDays(5);
    const QString iso = day.toString(Qt::ISODate);
    int property = 0, other = 0, from = 0, to = 0, tenant = 0;
    // Kept after accept() so that tests can still ask for the result, or whether the dialog stayed
    // open.
    std::unique_ptr<CMoveUnit> dialog;
};

TEST_F(MoveUnitTest, ACurrentTenantMovesNowWithTheUnitsItemsAndALockedLedger)
{
    open(from);
    EXPECT_EQ("Ida Hart", dialog->tenantText->text());
    EXPECT_EQ("Elm Court", dialog->propertyText->text());
    EXPECT_EQ("101", dialog->unitText->text());
    confirm();
    ASSERT_EQ(1u, prompts.shown().size());
    EXPECT_EQ("Confirm", prompts.shown()[0].caption);
    EXPECT_EQ(ht::Dialog::IDOK, dialog->result());

    // The date lies ahead, yet the rows change at once because the future box was not ticked. The
    // old tenancy ends on the very day the new one starts, and the active flag passes from one to
    // the other.
    EXPECT_EQ((std::vector<QStringList>{{QString::number(from), QString::number(property), "2026-01-01", iso, "0"},
                                        {QString::number(to), QString::number(other), iso, "NULL", "1"}}),
              tenancies());
    EXPECT_EQ((QStringList{QString::number(to), "NULL", QString::number(tenant)}), pointers());
    EXPECT_EQ((std::vector<QStringList>{{"0", QString::number(to)},
                                        {"5", QString::number(to)},
                                        {"3", QString::number(from)}}),
              rows(QStringLiteral("SELECT Type, AptID FROM futureitems ORDER BY ID")));
    EXPECT_EQ((std::vector<QStringList>{{"1"}, {"1"}}),
              rows(QStringLiteral("SELECT locked_edit FROM tenanthistory ORDER BY ID")));
    EXPECT_EQ((std::vector<QStringList>{{"14", QString::number(tenant), "Tenant moved from 101-Elm Court",
                                         "Previous unit:101-Elm Court<br />New Unit: 7-Fir Lane<br />Date of move: "
                                             + day.toString(ht::shortDatePattern(QLatin1Char('/')))}}),
              notes());
}

TEST_F(MoveUnitTest, AScheduledMoveChangesNothingUntilItRuns)
{
    const std::vector<QStringList> before = state();
    open(from, true);
    confirm();
    EXPECT_EQ(ht::Dialog::IDOK, dialog->result());
    // The stored item pairs the new property with the old unit: BuildingID is the destination's,
    // AptID the unit being left.
    const std::vector<QStringList> scheduled = rows(QStringLiteral(
        "SELECT Type, `Date`, DueDate, Description, BuildingID, AptID, `SQL` FROM futureitems WHERE Type = 2"));
    ASSERT_EQ(1u, scheduled.size());
    // The first six columns only; the seventh, the stored SQL, is executed further down.
    EXPECT_EQ((QStringList{"2", iso, iso, "Move Ida Hart to unit 7", QString::number(other), QString::number(from)}),
              scheduled[0].mid(0, 6));
    // Everything else as it was.
    std::vector<QStringList> after = state();
    // Takes the newly scheduled item out of the snapshot: of the four-column rows, the one whose
    // second column, Type, is 2.
    after.erase(std::remove_if(after.begin(), after.end(),
                               [](const QStringList& row) { return row.size() == 4 && row[1] == "2"; }),
                after.end());
    EXPECT_EQ(before, after);

    // Run when due, the stored statements make the same move.
    FutureCommandRunner(&session, nullptr).run(scheduled[0][6], COleDateTime::GetCurrentTime());
    EXPECT_EQ((QStringList{QString::number(to), "NULL", QString::number(tenant)}), pointers());
    EXPECT_EQ(2u, tenancies().size());
    EXPECT_EQ(1u, notes().size());
    // A minimum of 1 means that no ledger row was left unlocked.
    EXPECT_EQ("1", value(QStringLiteral("SELECT MIN(locked_edit) FROM tenanthistory")));
}

TEST_F(MoveUnitTest, APreviousTenantMovesIntoAUnit)
{
    // The tenancy of 101 ended; the unit is let to another.
    sql(QStringLiteral("UPDATE tenant_unit SET enddate = '2026-03-31', active = 0 WHERE tenantid = %1").arg(tenant));
    const int next = moveIn(from, QStringLiteral("Lund"), QStringLiteral("Bo"));
    // Both passes share one database, so the scheduled pass starts from what the immediate one
    // left behind.
    for (const bool later : {false, true}) {
        SCOPED_TRACE(later);
        open(-tenant, later);
        EXPECT_EQ("Ida Hart", dialog->tenantText->text());
        confirm();
        EXPECT_EQ(ht::Dialog::IDOK, dialog->result());
        if (later) {
            // A tenant without a unit names none: the new unit's own move-out stays possible.
            EXPECT_EQ((std::vector<QStringList>{{"0", "Move Ida Hart to unit 7"}}),
                      rows(QStringLiteral("SELECT AptID, Description FROM futureitems WHERE Type = 2")));
            continue;
        }
        EXPECT_EQ((std::vector<QStringList>{{QString::number(from), QString::number(property), "2026-01-01",
                                             "2026-03-31", "0"},
                                            {QString::number(to), QString::number(other), iso, "NULL", "1"}}),
                  tenancies());
        // The other tenant keeps 101; nothing of it is touched, and no note names an old unit.
        EXPECT_EQ((QStringList{QString::number(to), QString::number(next), QString::number(tenant)}), pointers());
        // A maximum of 0 means that no ledger row was locked, unlike in a current tenant's move.
        EXPECT_EQ("0", value(QStringLiteral("SELECT MAX(locked_edit) FROM tenanthistory")));
        EXPECT_TRUE(notes().empty());
        // The three items seeded in SetUp, all still on 101.
        EXPECT_EQ("3", value(QStringLiteral("SELECT COUNT(*) FROM futureitems WHERE AptID = %1").arg(from)));
        // Empties unit 7 again, since the second pass picks the same unit.
        sql(QStringLiteral("UPDATE apts SET TenantID = NULL WHERE ID = %1").arg(to));
    }
}

TEST_F(MoveUnitTest, AMoveIsRefusedWithoutATenantOrWhileAMoveOutIsScheduled)
{
    const int empty = addUnit(property, QStringLiteral("102"));
    // An occupant who is not the primary one.
    const int shared = moveIn(addUnit(property, QStringLiteral("103")), QStringLiteral("Ek"), QStringLiteral("Al"));
    sql(QStringLiteral("UPDATE people SET Type = 'Other' WHERE TenantID = %1").arg(shared));
    // moveIn returns the tenant's ID, while the dialog is opened by unit, so the unit is looked
    // up.
    const int sharedUnit = value(QStringLiteral("SELECT AptID FROM tenantinfo WHERE ID = %1").arg(shared)).toInt();
    sql(QStringLiteral("INSERT INTO futureitems (Type, Date, DueDate, AptID, BuildingID, Done, Description) VALUES (2, "
                       "CURDATE(), CURDATE(), %1, %2, 0, 'Move Hart, Ida out')")
            .arg(from)
            .arg(property));
    // Taken after the extra rows are in, so that they count as part of the unchanged state.
    const std::vector<QStringList> before = state();
    const std::pair<int, const char*> cases[] = {{empty, "No tenant was found to move."},
                                                 {sharedUnit, "No tenant was found to move."},
                                                 {from, "You have already defined a move out for this unit."}};
    for (const auto& [origin, refusal] : cases) {
        SCOPED_TRACE(refusal);
        prompts.clear();
        open(origin);
        confirm();
        // The refusal is the only prompt, so it comes in place of the confirmation question, not
        // after it.
        EXPECT_EQ(QStringList{refusal}, prompts.texts());
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(before, state());
    }
    // OK with no unit chosen does nothing.
    prompts.clear();
    // Without this the scheduled move-out would still be there, and a silent result could not be
    // put down to the missing unit alone.
    sql(QStringLiteral("DELETE FROM futureitems WHERE Type = 2"));
    open(from);
    dialog->unitBox->setCurrentIndex(-1);
    confirm();
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(MoveUnitTest, AFailedMoveLeavesTheDatabaseAsItWasAndTheDialogOpen)
{
    struct Fault {
        bool later;
        const char* table;
        const char* event;
    };
    // Each entry breaks a different write. Whichever writes went through before it must be undone
    // as well, which the comparison with the snapshot shows.
    const Fault faults[] = {{false, "tenant_unit", "INSERT"},
                            {false, "tenanthistory", "UPDATE"},
                            {false, "notes", "INSERT"},
                            {true, "futureitems", "INSERT"}};
    for (const Fault& fault : faults) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(fault.later).arg(fault.table, fault.event).toStdString());
        const std::vector<QStringList> before = state();
        failOn(QString::fromLatin1(fault.table), QString::fromLatin1(fault.event));
        prompts.clear();
        open(from, fault.later);
        confirm();
        EXPECT_EQ(before, state());
        EXPECT_TRUE(dialog->isVisible());
        // The first text is compared with itself, so this checks that there were exactly two
        // prompts and that the second reports the failure.
        EXPECT_EQ(QStringList({prompts.texts().value(0), "The tenant could not be moved; nothing was changed."}),
                  prompts.texts());
        // Otherwise this fault would still be in force during the next case and the final move.
        clearFailures();
    }
    // With the fault gone it goes through.
    open(from);
    confirm();
    EXPECT_EQ(ht::Dialog::IDOK, dialog->result());
    EXPECT_EQ((QStringList{QString::number(to), "NULL", QString::number(tenant)}), pointers());
}

TEST_F(MoveUnitTest, MoveUnitOnTheCurrentTenantPageListsTheUnitsAgain)
{
    EditTenant(&session, nullptr, property, 0);
    // The sheet is not returned by EditTenant; it is taken from the latest request recorded by the
    // test frame.
    auto* sheet = qobject_cast<CTenantSheet*>(frame.requests.back().icon_object);
    ASSERT_NE(nullptr, sheet);
    CExistingTenant* page = sheet->existingTenant;
    EXPECT_FALSE(page->moveUnitButton->isEnabled());
    // SetCurSelData selects the unit and yields the index that is passed on with the signal, so
    // the selection is in place before the page reacts.
    emit page->unitBox->activated(page->unitBox->SetCurSelData(from, 0));
    ASSERT_TRUE(page->moveUnitButton->isEnabled());
    // The click below does not return while the modal dialog is open. A zero timer queued
    // beforehand fires inside the dialog's own event loop and works it from there.
    QTimer::singleShot(0, [this] {
        auto* modal = qobject_cast<CMoveUnit*>(QApplication::activeModalWidget());
        // With no such dialog open nothing is moved, and the checks after the click fail.
        if (!modal)
            return;
        modal->propertyBox->SetCurSelData(other, 0);
        emit modal->propertyBox->activated(modal->propertyBox->currentIndex());
        modal->unitBox->SetCurSelData(to, 0);
        ht::test::saveScreenshot(modal, QStringLiteral("move_unit_dialog"));
        prompts.answerNext(ht::IDOK);
        // Closes the dialog, which lets the click below return.
        modal->accept();
    });
    page->moveUnitButton->click();
    EXPECT_EQ(QString::number(tenant), pointers()[2]);
    // 101 is vacant now: no occupied unit is left to choose.
    EXPECT_EQ(0, page->unitBox->count());
    EXPECT_FALSE(page->moveUnitButton->isEnabled());
}

TEST_F(MoveUnitTest, TheMoveButtonsNeedTheMoveOutRight)
{
    // Has to be withdrawn before EditTenant builds the page.
    session.rights[24] = 0;
    EditTenant(&session, nullptr, property, 0);
    auto* sheet = qobject_cast<CTenantSheet*>(frame.requests.back().icon_object);
    ASSERT_NE(nullptr, sheet);
    // isHidden() reports a widget that was hidden explicitly, so the check does not depend on the
    // sheet itself being on screen, as one on isVisible() would.
    EXPECT_TRUE(sheet->existingTenant->moveOutButton->isHidden());
    EXPECT_TRUE(sheet->existingTenant->moveUnitButton->isHidden());
}

}  // namespace
