// Moving ledger rows between tenants as the user does it in "Move Transaction
// Between Tenants": tenants chosen by property, unit and tenancy, rows ticked,
// the question answered; rows, accounting lines and both balances read back.
// A move that cannot take every ticked row, a failed statement and a missing
// right leave the database as it was.

#include "controls/ledger/tenant_history.h"
#include "controls/people/tenant_people.h"
#include "modules/Transactions/posting/move_transactions_dlg.h"
#include "modules/Transactions/tests/transactions_test_support.h"
#include "tests/support/screenshot.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <set>

// Drives the move dialog through its own widgets against a seeded database and reads the outcome
// back with SQL, so a pass rests on stored rows and not on what the dialog reports. SetUp seeds
// tenants, ledger rows and accounting lines; prepare opens the dialog, picks both sides and ticks
// rows; move queues the answer and clicks. Then ledgerRow, lines and balance check single values,
// while state is compared before and after wherever nothing may change. The tests share the
// fixture's session, prompts and dialog, and prepare has to come before move. MoveTransactions
// itself is called just by the test of the command's right.
extern "C" void MoveTransactions(DBPERM* session, QWidget* frame, int buildingId, int recordId);

// Named, not anonymous: the suites share unity batches.
namespace move_transactions_test {

using namespace transactions::test;

// A second property with a current tenant, and a past tenancy of the first unit.
constexpr int kOtherProperty = 8;
constexpr int kOtherUnit = 9;
constexpr int kOtherTenant = 6;
// Tenant 6 has two people, 42 of type Primary and 44 of type Other. A row moved to this tenant
// must end with 42 as its OccupantID.
constexpr int kOtherPrimary = 42;
constexpr int kPastTenant = 10;
constexpr int kPastPrimary = 43;
// The source tenant's rows: a rent charge of 1000, a payment of 500, a later
// rent of 700 (posted sum 1200) and a held deposit, which counts nothing.
constexpr int kCharge = 812;
constexpr int kPaid = 815;
constexpr int kLater = 816;
constexpr int kHeldRow = 817;
// The only row of the past tenancy, worth 40. It makes a move onto that tenant give 40 + 1000 -
// 500 = 540, and moving it away leaves a ledger with no rows.
constexpr int kPastRow = 830;

// Compared as a whole with the recorded prompts, as is kMoved, so a change of wording in the
// dialog has to be made here too.
const QString kQuestion =
    QStringLiteral("Are you sure you would like to move the selected transactions? This action cannot be undone!");
const QString kMoved = QStringLiteral("Transactions moved succesfully.");

class MoveTransactionsTest : public TransactionsTest {
protected:
    // The base SetUp must run first: the statements below copy building 3 and update unit 7 and
    // tenant 5, which have to exist by then.
    void SetUp() override
    {
        TransactionsTest::SetUp();
        for (LISTACCESS& list : session.listPerms)
            list.all = 1;
        // The ids are written out as numbers, so changing a constant above means changing these
        // statements as well. Stored balances start equal to the ledgers: 1000 - 500 + 700 = 1200
        // for tenant 5, 40 for tenant 10 and 0 for tenant 6, which has no rows. The RecordType 10
        // lines come in pairs that add up to zero, and the held row 817 has none.
        for (const char* statement : {
                 // Cedar Court keeps its books on Birch Hall's accounts, in the same company.
                 "INSERT INTO buildings (ID, Name, CompanyID, rentrecid, otherrecid, lmracctid, rentincomeid, "
                 "otherincomeid, bankid, rentcreditid, lmrcreditid, ap_id) SELECT 8, 'Cedar Court', CompanyID, "
                 "rentrecid, otherrecid, lmracctid, rentincomeid, otherincomeid, bankid, rentcreditid, lmrcreditid, "
                 "ap_id FROM buildings WHERE ID = 3",
                 "INSERT INTO apts (ID, Name, BuildingID, unit_name) VALUES (9, '202', 8, '202')",
                 "UPDATE apts SET TenantID = 5 WHERE ID = 7",
                 "UPDATE apts SET TenantID = 6 WHERE ID = 9",
                 "UPDATE tenantinfo SET MovedIn = 1, Balance = 1200 WHERE ID = 5",
                 "INSERT INTO tenantinfo (ID, AptID, Balance, MovedIn, MoveOut) VALUES (6, 9, 0, 1, NULL), "
                 "(10, 7, 40, 1, '2025-06-30')",
                 "INSERT INTO people (ID, TenantID, LastName, FirstName, Type, onlease) VALUES (42, 6, 'Moss', "
                 "'Ben', 'Primary', 1), (43, 10, 'Lund', 'Cai', 'Primary', 1), (44, 6, 'Moss', 'Dee', 'Other', 1)",
                 "INSERT INTO tenanthistory (ID, TenantID, OccupantID, Code, Amount, `Date`, DepositID, Notes, "
                 "Balance) VALUES (812, 5, 41, 4, 1000, '2026-01-01', 0, 'January', 1000), (815, 5, 41, 1, -500, "
                 "'2026-01-05', 0, 'Cheque 12', 500), (816, 5, 41, 4, 700, '2026-02-01', 0, 'February', 1200), "
                 "(817, 5, 41, 60, -300, '2026-02-02', 0, 'Held', 1200), (830, 10, 43, 4, 40, '2025-06-01', 0, "
                 "'June', 40)",
                 // Each row's lines, and an invoice's that happen to carry a ledger row's number.
                 "INSERT INTO expenseentry (RecordType, RecordID, buildingid, unitid, Amount, ChartID, `date`) "
                 "VALUES (10, 812, 3, 7, 1000, 101, '2026-01-01'), (10, 812, 3, 7, -1000, 104, '2026-01-01'), (10, "
                 "815, 3, 7, -500, 101, '2026-01-05'), (10, 815, 3, 7, 500, 106, '2026-01-05'), (10, 816, 3, 7, "
                 "700, 101, '2026-02-01'), (10, 816, 3, 7, -700, 104, '2026-02-01'), (10, 830, 3, 7, 40, 101, "
                 "'2025-06-01'), (10, 830, 3, 7, -40, 104, '2025-06-01'), (3, 812, 3, 7, 5, 106, '2026-01-01'), (3, "
                 "812, 3, 7, -5, 105, '2026-01-01')",
             })
            sql(QString::fromUtf8(statement));
    }

    // The dialog as the user opens it.
    CMoveTransactionsDlg& open()
    {
        // Assigning drops the dialog of an earlier loop pass, so every call starts with nothing
        // selected and reads the ledger afresh.
        dialog = std::make_unique<CMoveTransactionsDlg>(&session);
        // Shown without exec, so control returns to the test, which then works the widgets itself.
        dialog->show();
        return *dialog;
    }
    // Selects by id and fails when the list does not offer it. The ASSERT leaves this helper only,
    // not the calling test, and needs a void return type.
    static void choose(CDBList* box, int id)
    {
        ASSERT_GE(box->SetCurSelData(id, 0), 0) << id;
        // Qt emits activated for a choice made by the user, not for one made in code, so the
        // signal is sent by hand to let the dialog react.
        emit box->activated(box->currentIndex());
    }
    // The line of `tenant` selected in `list`; false when it is not offered.
    static bool selectTenant(CTenantPeople* list, int tenant)
    {
        // The lines stand for people, not tenants: each row's key gives a person's id, and that
        // person's TenantID is what is compared. The first match wins, which is enough for a
        // tenant with several people.
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            const ht::HeldKey key = list->GetItemKey(row);
            for (const PEOPLEINFO& person : list->persons())
                if (person.present && person.ID == key.id && person.TenantID == tenant) {
                    // Changing the current item sends the list's own signals, so nothing is
                    // emitted by hand here, unlike in choose.
                    list->setCurrentItem(list->topLevelItem(row));
                    return true;
                }
        }
        return false;
    }
    // From `fromTenant` of unit `fromUnit` to `toTenant` of unit `toUnit`, `rows` ticked.
    void prepare(int fromProperty, int fromUnit, int fromTenant, int toProperty, int toUnit, int toTenant,
                 const std::set<int>& rows)
    {
        // The order follows the dependencies: a change of property empties the tenant list,
        // tenants are offered once a unit is chosen, and the ledger has rows to tick only after a
        // source tenant is selected. A failed ASSERT ends prepare early but lets the test run on.
        open();
        choose(dialog->sourceProperty, fromProperty);
        choose(dialog->sourceUnit, fromUnit);
        ASSERT_TRUE(selectTenant(dialog->sourceTenants, fromTenant));
        choose(dialog->targetProperty, toProperty);
        choose(dialog->targetUnit, toUnit);
        ASSERT_TRUE(selectTenant(dialog->targetTenants, toTenant));
        tick(rows);
    }
    void tick(const std::set<int>& rows)
    {
        CTenantHistory* ledger = dialog->ledger;
        // Starts after the fixed heading rows. An id that the ledger does not show is passed over
        // without a failure, so a mistyped id would surface only in later checks.
        for (int row = ledger->GetFixedRowCount(); row < ledger->GetRowCount(); ++row)
            if (rows.count(ledger->GetTransaction(row).ID))
                ledger->SetCheck(row, true);
    }
    // Presses "&Move Selected" and answers the question.
    void move(int answer = ht::IDYES)
    {
        // Clicking a disabled button does nothing, so this check makes a missing selection fail
        // here and not as a puzzling lack of prompts.
        ASSERT_TRUE(dialog->moveButton->isEnabled());
        prompts.clear();
        // Queued before the click because the question comes up while click is still running. The
        // clear above it leaves only this move's messages in prompts.texts().
        prompts.answerNext(answer);
        dialog->moveButton->click();
    }
    // Ids the ledger shows.
    std::set<int> shownRows()
    {
        std::set<int> ids;
        CTenantHistory* ledger = dialog->ledger;
        for (int row = ledger->GetFixedRowCount(); row < ledger->GetRowCount(); ++row)
            ids.insert(ledger->GetTransaction(row).ID);
        return ids;
    }
    QString ledgerRow(int id)
    {
        // Includes the Balance stored on the row itself, which a move leaves alone. CONCAT_WS
        // skips NULL columns, so a NULL would shorten the text and shift the later fields.
        return value(QStringLiteral("SELECT CONCAT_WS('|', TenantID, OccupantID, Code, Amount, `Date`, Notes, Balance) "
                                    "FROM tenanthistory WHERE ID = %1")
                         .arg(id));
    }
    QString lines(int id)
    {
        // Sorting by amount puts the negative line first, giving for row 812 the text
        // 3|7|-1000.00|104 3|7|1000.00|101 before a move. RecordType 10 keeps out the type 3 lines
        // that also carry number 812.
        return rows(QStringLiteral("SELECT buildingid, unitid, Amount, ChartID FROM expenseentry WHERE RecordType = "
                                   "10 AND RecordID = %1 ORDER BY Amount")
                        .arg(id))
            .join(QLatin1Char(' '));
    }
    QString balance(int tenant)
    {
        // Reads the stored balance and does not sum the ledger, so a move that forgot to update
        // tenantinfo would show up here.
        return value(QStringLiteral("SELECT Balance FROM tenantinfo WHERE ID = %1").arg(tenant));
    }
    QString state()
    {
        // Adds to the base snapshot the columns a move rewrites: tenant and occupant of each
        // ledger row, property and unit of each accounting line. Ordering by ID makes two calls
        // comparable as plain text.
        return snapshot() + QLatin1Char(' ')
            + rows(QStringLiteral("SELECT ID, TenantID, OccupantID FROM tenanthistory ORDER BY ID"))
                  .join(QLatin1Char(' '))
            + QLatin1Char(' ')
            + rows(QStringLiteral("SELECT RecordType, RecordID, buildingid, unitid FROM expenseentry ORDER BY ID"))
                  .join(QLatin1Char(' '));
    }

    // Kept in the derived fixture, so it is destroyed before the members of the base class.
    std::unique_ptr<CMoveTransactionsDlg> dialog;
};

TEST_F(MoveTransactionsTest, TickedRowsGoToTheTargetWithTheirLinesAndBothBalancesFollowTheLedgers)
{
    const struct {
        const char* name;
        int fromProperty, fromUnit, from, toProperty, toUnit, to;
        // An empty set marks the case where source and target are the same tenant; its zeros for
        // owner, occupant, property and unit are replaced inside the loop.
        std::set<int> ticked;
        // Expected after the move: the moved rows' tenant, occupant, property and unit; the two balances.
        int owner, occupant, property, unit;
        const char* fromBalance;
        const char* toBalance;
    } cases[] = {
        {"a charge and a payment to a tenant of another property",
         kProperty,
         kUnit,
         kTenant,
         kOtherProperty,
         kOtherUnit,
         kOtherTenant,
         {kCharge, kPaid},
         kOtherTenant,
         kOtherPrimary,
         kOtherProperty,
         kOtherUnit,
         "700.00",
         "500.00"},
        {"to a tenant who has moved out of the first unit",
         kProperty,
         kUnit,
         kTenant,
         kProperty,
         kUnit,
         kPastTenant,
         {kCharge, kPaid},
         kPastTenant,
         kPastPrimary,
         kProperty,
         kUnit,
         "700.00",
         "540.00"},
        {"the same tenant: occupant and lines follow the tenancy",
         kOtherProperty,
         kOtherUnit,
         kOtherTenant,
         kOtherProperty,
         kOtherUnit,
         kOtherTenant,
         {},
         0,
         0,
         0,
         0,
         "0.00",
         "0.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case needs the seeded rows back, since the one before moved 812 and 815. The
        // dialog goes first because it was given the session that is about to be set up again.
        dialog.reset();
        TearDown();
        SetUp();
        std::set<int> ticked = c.ticked;
        int owner = c.owner, occupant = c.occupant, property = c.property, unit = c.unit;
        if (ticked.empty()) {
            // The rows sit on the other tenant with a stale occupant and lines on the first unit; neither
            // balance followed them.
            sql(QStringLiteral("UPDATE tenanthistory SET TenantID = 6, OccupantID = 44 WHERE ID IN (812, 815)"));
            ticked = {kCharge, kPaid};
            owner = kOtherTenant, occupant = kOtherPrimary, property = kOtherProperty, unit = kOtherUnit;
        }
        // Rows that were not ticked must keep everything, including row 830, which already belongs
        // to the target in the second case. The type 3 lines show that accounting lines are
        // matched by type as well as by number.
        const QString untouched = ledgerRow(kLater) + lines(kLater) + ledgerRow(kHeldRow) + ledgerRow(kPastRow)
            + value(QStringLiteral("SELECT CONCAT(buildingid, unitid) FROM expenseentry WHERE RecordType = 3"));
        prepare(c.fromProperty, c.fromUnit, c.from, c.toProperty, c.toUnit, c.to, ticked);
        move();
        EXPECT_EQ(QStringList({kQuestion, kMoved}), prompts.texts());
        const QString to = QStringLiteral("%1|%2|").arg(owner).arg(occupant);
        // The row's own Balance stays 1000.00 even for the target that already had 40, so running
        // balances on moved rows are not recalculated.
        EXPECT_EQ(to + QStringLiteral("4|1000.00|2026-01-01|January|1000.00"), ledgerRow(kCharge));
        EXPECT_EQ(to + QStringLiteral("1|-500.00|2026-01-05|Cheque 12|500.00"), ledgerRow(kPaid));
        const QString where = QStringLiteral("%1|%2|").arg(property).arg(unit);
        EXPECT_EQ(where + QStringLiteral("-1000.00|104 ") + where + QStringLiteral("1000.00|101"), lines(kCharge));
        EXPECT_EQ(where + QStringLiteral("-500.00|101 ") + where + QStringLiteral("500.00|106"), lines(kPaid));
        EXPECT_EQ(untouched,
                  ledgerRow(kLater) + lines(kLater) + ledgerRow(kHeldRow) + ledgerRow(kPastRow)
                      + value(
                          QStringLiteral("SELECT CONCAT(buildingid, unitid) FROM expenseentry WHERE RecordType = 3")));
        if (c.ticked.empty()) {
            // The stored balance was 0 although the rows already sat on this tenant. Subtracting
            // and adding 500 would leave 0; only a fresh sum of the ledger, 1000 - 500, gives 500.
            EXPECT_EQ(QStringLiteral("500.00"), balance(kOtherTenant));
            EXPECT_EQ(QStringLiteral("1200.00"), balance(kTenant)) << "not a side of this move: left as it was";
            // Its balance mended to its ledger, as a repair of balances would.
            sql(QStringLiteral("UPDATE tenantinfo SET Balance = 700 WHERE ID = %1").arg(kTenant));
        } else {
            EXPECT_EQ(QString::fromLatin1(c.fromBalance), balance(c.from));
            EXPECT_EQ(QString::fromLatin1(c.toBalance), balance(c.to));
        }
        // The source's ledger no longer shows what left it.
        if (owner != c.from) {
            for (const int id : ticked)
                EXPECT_EQ(0u, shownRows().count(id)) << id;
        }
    }
}

TEST_F(MoveTransactionsTest, ATenantLeftWithoutRowsOwesNothingAndLaterPostingsCount)
{
    // The past tenant's one row moves to the current tenant of its unit.
    prepare(kProperty, kUnit, kPastTenant, kProperty, kUnit, kTenant, {kPastRow});
    move();
    EXPECT_EQ(QStringList({kQuestion, kMoved}), prompts.texts());
    // An SQL SUM over no rows is NULL, so an emptied ledger is where a balance could end up as
    // something other than 0.00.
    EXPECT_EQ(QStringLiteral("0.00"), balance(kPastTenant));
    // 1200 plus the 40 that arrived with row 830.
    EXPECT_EQ(QStringLiteral("1240.00"), balance(kTenant));
    // A balance moved by a later posting starts from there.
    TRANSACTION later = transaction(kRent, 25.0);
    later.TenantID = kPastTenant;
    ASSERT_EQ(1, ExecuteTransaction(&session, nullptr, &later));
    EXPECT_EQ(QStringLiteral("25.00"), balance(kPastTenant));
}

TEST_F(MoveTransactionsTest, NothingTickedOrTheQuestionDeclinedChangesNothing)
{
    const struct {
        const char* name;
        std::set<int> ticked;
        int answer;
    } cases[] = {
        {"nothing ticked, Yes", {}, ht::IDYES},
        {"rows ticked, No", {kCharge, kPaid}, ht::IDNO},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before prepare, so opening the dialog, selecting and ticking are also shown to
        // write nothing. As no case changes data, the loop needs no new seeding.
        const QString before = state();
        prepare(kProperty, kUnit, kTenant, kOtherProperty, kOtherUnit, kOtherTenant, c.ticked);
        move(c.answer);
        // The question is asked even with nothing ticked, and a Yes to it then brings no message
        // of success.
        EXPECT_EQ(QStringList{kQuestion}, prompts.texts());
        EXPECT_EQ(before, state());
    }
}

TEST_F(MoveTransactionsTest, TheButtonWantsATenantOnBothSides)
{
    open();
    EXPECT_FALSE(dialog->moveButton->isEnabled());
    choose(dialog->sourceProperty, kProperty);
    choose(dialog->sourceUnit, kUnit);
    // The first unit offers its current and its past tenancy.
    EXPECT_EQ(2, dialog->sourceTenants->topLevelItemCount());
    ASSERT_TRUE(selectTenant(dialog->sourceTenants, kTenant));
    EXPECT_EQ((std::set<int>{kCharge, kPaid, kLater, kHeldRow}), shownRows());
    EXPECT_FALSE(dialog->moveButton->isEnabled()) << "no target yet";
    choose(dialog->targetProperty, kOtherProperty);
    choose(dialog->targetUnit, kOtherUnit);
    EXPECT_FALSE(dialog->moveButton->isEnabled());
    ASSERT_TRUE(selectTenant(dialog->targetTenants, kOtherTenant));
    EXPECT_TRUE(dialog->moveButton->isEnabled());
    // Another source unit empties the source list; the ledger keeps its rows until a new line is chosen.
    choose(dialog->sourceProperty, kOtherProperty);
    EXPECT_EQ(0, dialog->sourceTenants->topLevelItemCount());
    EXPECT_FALSE(dialog->moveButton->isEnabled());
    choose(dialog->sourceUnit, kOtherUnit);
    EXPECT_FALSE(dialog->moveButton->isEnabled());
    EXPECT_EQ((std::set<int>{kCharge, kPaid, kLater, kHeldRow}), shownRows());
    ASSERT_TRUE(selectTenant(dialog->sourceTenants, kOtherTenant));
    // Source and target are now both tenant 6, and the button is still enabled: a move within one
    // tenant is allowed.
    EXPECT_TRUE(dialog->moveButton->isEnabled());
    EXPECT_EQ(std::set<int>{}, shownRows());
}

// The target is selected while it still has a primary occupant, so the refusal must come from a
// check made against the database at the time of the move. Person 44 remains on the tenant but is
// of type Other and does not count as a substitute.
TEST_F(MoveTransactionsTest, ATargetWithoutItsPrimaryOccupantIsRefusedAndNothingMoves)
{
    prepare(kProperty, kUnit, kTenant, kOtherProperty, kOtherUnit, kOtherTenant, {kCharge, kPaid});
    // Another client made the target's primary occupant an occupant meanwhile.
    sql(QStringLiteral("UPDATE people SET Type = 'Other' WHERE ID = 42"));
    // Taken after the other client's change, which must survive the refusal.
    const QString before = state();
    move();
    ASSERT_EQ(2, prompts.texts().size());
    EXPECT_EQ(QStringLiteral("The transactions were not moved: the tenant they would go to has no primary occupant on "
                             "its unit. Nothing was changed."),
              prompts.texts().at(1));
    EXPECT_EQ(before, state());
    EXPECT_EQ((std::set<int>{kCharge, kPaid, kLater, kHeldRow}), shownRows());
}

// In each case one of the two ticked rows is still in place and could be moved, yet it must stay
// too: the move takes all ticked rows or none.
TEST_F(MoveTransactionsTest, ARowMovedOrDeletedMeanwhileIsRefusedAndNothingMoves)
{
    // Another client changes one ticked row after the ledger was read.
    const struct {
        const char* name;
        std::set<int> ticked;
        const char* meanwhile;
    } cases[] = {
        // With its lines, the balance following.
        {"deleted",
         {kPaid, kLater},
         "DELETE FROM tenanthistory WHERE ID = 816; DELETE FROM expenseentry WHERE RecordType = 10 AND RecordID = "
         "816; UPDATE tenantinfo SET Balance = Balance - 700 WHERE ID = 5"},
        // To the past tenancy of the same unit, both balances following.
        {"moved to a third tenant",
         {kCharge, kPaid},
         "UPDATE tenanthistory SET TenantID = 10, OccupantID = 43 WHERE ID = 812; "
         "UPDATE tenantinfo SET Balance = Balance + 1000 WHERE ID = 10; "
         "UPDATE tenantinfo SET Balance = Balance - 1000 WHERE ID = 5"},
    };
    // The cases run in order on one database without new seeding. After the first, row 816 is gone
    // and tenant 5 stands at 1200 - 700 = 500, so the second may tick only 812 and 815. It then
    // leaves tenant 10 with 40 + 1000 = 1040.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prepare(kProperty, kUnit, kTenant, kOtherProperty, kOtherUnit, kOtherTenant, c.ticked);
        // Each piece goes to the database as a statement of its own, so the text must not contain
        // a semicolon and space inside a value.
        for (const QString& statement : QString::fromLatin1(c.meanwhile).split(QStringLiteral("; ")))
            sql(statement);
        const QString before = state();
        move();
        ASSERT_EQ(2, prompts.texts().size());
        EXPECT_EQ(QStringLiteral("A ticked transaction was changed or removed by another user meanwhile; nothing was "
                                 "moved."),
                  prompts.texts().at(1));
        EXPECT_EQ(before, state());
        // The third tenancy keeps its row, and its balance still is its ledger's.
        EXPECT_EQ(value(QStringLiteral("SELECT COALESCE(SUM(Amount * IF(c.PlusMinus != 0, 1, 0)), 0) FROM "
                                       "tenanthistory t INNER JOIN codes c ON c.ID = t.Code WHERE t.TenantID = %1")
                            .arg(kPastTenant)),
                  balance(kPastTenant));
    }
}

// Makes an UPDATE fail on each of the three tables a move writes. The condition picks the row that
// fails: with OLD.recordid = 815 the lines of 812 can be updated already, and they must be rolled
// back with the rest.
TEST_F(MoveTransactionsTest, AFailedStatementLeavesBothLedgersAsTheyWere)
{
    const struct {
        const char* name;
        const char* table;
        const char* when;
    } cases[] = {
        {"the rows", "tenanthistory", ""},
        {"a general-ledger line", "expenseentry", "OLD.recordid = 815"},
        {"a balance", "tenantinfo", "OLD.ID = 5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prepare(kProperty, kUnit, kTenant, kOtherProperty, kOtherUnit, kOtherTenant, {kCharge, kPaid});
        const QString before = state();
        failOn(QString::fromLatin1(c.table), QStringLiteral("UPDATE"), QString::fromLatin1(c.when));
        move();
        // Cleared before the assertions, since a failing ASSERT leaves the test at once and would
        // skip the clearing.
        clearFailures();
        ASSERT_EQ(2, prompts.texts().size());
        EXPECT_EQ(QStringLiteral("The transactions could not be moved. Nothing was changed."), prompts.texts().at(1));
        EXPECT_EQ(before, state());
    }
}

TEST_F(MoveTransactionsTest, TheCommandOpensTheDialogOnlyWithItsRight)
{
    const struct {
        const char* name;
        int right;
        const char* opened;
        QStringList told;
    } cases[] = {
        {"with right 15", 1, "Move Transaction Between Tenants", {}},
        {"without it: nothing opens, nothing is told", 0, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        session.rights[15] = c.right;
        prompts.clear();
        const QString before = state();
        QString opened;
        // Set up before the call because an open modal dialog keeps MoveTransactions from
        // returning. The timer fires in the dialog's own event loop, notes the title and rejects
        // it; without this the test would hang.
        QTimer::singleShot(0, [&opened] {
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                opened = modal->windowTitle();
                modal->reject();
            }
        });
        MoveTransactions(&session, nullptr, kProperty, kUnit);
        // With no dialog there was no event loop to run the timer, so it fires here, finds no
        // modal window and leaves opened empty. It must not stay pending, as it refers to a local
        // variable of this pass.
        QApplication::processEvents();
        EXPECT_EQ(QString::fromLatin1(c.opened), opened);
        // The ledger may tell of its own missing viewer.
        if (!c.right) {
            EXPECT_EQ(c.told, prompts.texts());
        }
        EXPECT_EQ(before, state());
    }
}

// Stops before the move, with both sides chosen and two rows ticked, so the picture shows the
// dialog ready to be used.
TEST_F(MoveTransactionsTest, Screenshot)
{
    prepare(kProperty, kUnit, kTenant, kOtherProperty, kOtherUnit, kOtherTenant, {kCharge, kPaid});
    ht::test::saveScreenshot(dialog.get(), QStringLiteral("Move Transaction Between Tenants"));
    EXPECT_TRUE(dialog->moveButton->isEnabled());
}

}  // namespace move_transactions_test
