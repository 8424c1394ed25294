// The future items of the monthly charge run on the charge run's portfolio:
// move-ins and move-outs before the charges when the user asks for them,
// scheduled charge changes and cheques posted inside the run's transaction,
// each item claimed so that it runs once.
#include "modules/Transactions/charge_run/monthly_charge_dlg.h"
#include "modules/Transactions/tests/charge_run_fixture.h"

#include "controls/scheduled/future_item_run.h"
#include "controls/scheduled/future_list.h"
#include "core/accounting/transaction_descriptor.h"
#include "core/db/function_rights.h"
#include "core/records/property_sql.h"
#include "core/records/sql_values.h"
#include "tests/support/screenshot.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/test_modules.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace transactions::test {
namespace {

const QString kFutureQuestion = QStringLiteral(
    "Would you like to perform all future move ins and move outs for the selected properties as of Jun 01, 2026?");
const QString kNotCharged = QStringLiteral("The monthly charges could not be completed; nothing was charged.");

class ChargeRunFutureItemsTest : public ChargeRunTest {
protected:
    void SetUp() override
    {
        ChargeRunTest::SetUp();
        session.listPerms[ht::kPropertiesList].all = 1;
        session.listPerms[ht::kUnitsList].all = 1;
        // A user limited to work orders sees no other scheduled items.
        session.rights[int(ht::Right::WorkOrdersOnly)] = 0;
        sql(QStringLiteral("UPDATE buildings SET LastCharge = '2026-05-01' WHERE ID IN (3, 4)"));
        // A tenancy waiting to move into Cedar Court's vacant unit.
        sql(QStringLiteral("INSERT INTO tenantinfo (ID, AptID, RentCharge, ParkingCharge, ExtraCharge, Roommates, "
                           "direct_withdrawal_date, StartDate) VALUES (15, 0, 650, 0, 0, 0, 1, NULL)"));
        sql(QStringLiteral("INSERT INTO people (ID, TenantID, LastName, FirstName, Type, Charge) VALUES (67, 15, "
                           "'New', 'Nia', 'Primary', 0)"));
    }

    // A due item of `type` in `property` dated on the charge date; its id.
    int addItem(int type, int property, const QString& description, const QString& commands)
    {
        sql(QStringLiteral("INSERT INTO futureitems (Type, User, `Date`, DueDate, Description, BuildingID, `sql`) "
                           "VALUES (%1, '', '2026-06-01', '2026-06-01', %2, %3, %4)")
                .arg(type)
                .arg(ht::sqlText(description).toString(), QString::number(property), ht::sqlText(commands).toString()));
        return value(QStringLiteral("SELECT MAX(ID) FROM futureitems")).toInt();
    }
    // A scheduled posting to `tenant`, as the posting engine files one.
    QString posting(int tenant, int code, double amount, const QString& method, const QString& notes)
    {
        TRANSACTION t = transaction(code, amount);
        t.TenantID = tenant;
        t.Type = method;
        t.Notes = notes;
        t.date = COleDateTime(2026, 6, 1, 0, 0, 0);
        return MakeTransaction(t);
    }
    void addMoves()
    {
        addItem(3, 4, QStringLiteral("Move New into unit"),
                QStringLiteral("1UPDATE apts SET TenantID = 15 WHERE ID = 11;1UPDATE tenantinfo SET AptID = 11 WHERE "
                               "ID = 15;"));
        addItem(2, 4, QStringLiteral("Move Cole out"), QStringLiteral("1UPDATE apts SET TenantID = NULL WHERE ID = 10;"));
    }
    // Each item: type, command left, done.
    QStringList items()
    {
        return rows(QStringLiteral("SELECT Type, IF(`sql` IS NULL, '-', 'due'), Done FROM futureitems ORDER BY ID"));
    }
    QString everything()
    {
        return snapshot() + value(QStringLiteral("SELECT GROUP_CONCAT(ID, ':', IFNULL(LastCharge, '-') ORDER BY ID) "
                                                 "FROM buildings"))
            + items().join(QLatin1Char(',')) + value(QStringLiteral("SELECT COUNT(*) FROM batches"));
    }
    // Rows the run posted to `tenant`: amount and notes.
    QStringList postedTo(int tenant)
    {
        return rows(QStringLiteral("SELECT Amount, Notes FROM tenanthistory WHERE TenantID = %1 AND `Date` >= "
                                   "'2026-06-01' ORDER BY ID")
                        .arg(tenant));
    }

    // Opens the dialog on both properties and clicks "&Go"; true when a run ended.
    bool runDialog()
    {
        dialog = std::make_unique<CMonthlyCharge>(&session, nullptr, 0);
        dialog->show();
        dialog->m_chargeDate->setDate(QDate(2026, 6, 1));
        dialog->selectAllBox->click();
        QSignalSpy finished(dialog.get(), &CMonthlyCharge::runFinished);
        dialog->goButton->click();
        return dialog->running() && finished.wait(20000);
    }

    ht::test::ScriptedPrompts prompts;
    std::unique_ptr<CMonthlyCharge> dialog;
};

// Yes: the move-in and the move-out run first, so the new tenancy is charged
// and the one that moved out is not.
TEST_F(ChargeRunFutureItemsTest, YesRunsMoveInsAndMoveOutsBeforeTheCharges)
{
    addMoves();
    prompts.answerNext(ht::IDYES);
    ASSERT_TRUE(runDialog());
    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_EQ(prompts.shown().front().caption, QStringLiteral("Perform Future Items?"));
    EXPECT_EQ(prompts.shown().front().buttons, ht::PromptButtons::YesNo);
    EXPECT_EQ(prompts.texts(), QStringList{kFutureQuestion});
    EXPECT_EQ(postedTo(15), QStringList{QStringLiteral("650.00|")});
    EXPECT_EQ(postedTo(11), QStringList());
    EXPECT_EQ(items(), (QStringList{"3|-|1", "2|-|1"}));
    EXPECT_EQ(dialog->statusText->text(), QStringLiteral("Charged 4 units in 2 properties."));
}

TEST_F(ChargeRunFutureItemsTest, NoRunsNoMoveInOrMoveOut)
{
    addMoves();
    prompts.answerNext(ht::IDNO);
    ASSERT_TRUE(runDialog());
    EXPECT_EQ(prompts.texts(), QStringList{kFutureQuestion});
    EXPECT_EQ(postedTo(15), QStringList());
    EXPECT_EQ(postedTo(11).size(), 4);
    EXPECT_EQ(items(), (QStringList{"3|due|0", "2|due|0"}));
}

// Scheduled charge changes and cheques due by the charge date are posted in
// the run and claimed, whatever the answer to the question; a second run
// finds them taken and posts nothing of them again.
TEST_F(ChargeRunFutureItemsTest, ChargeChangesAndChequesArePostedInTheRunOnce)
{
    addItem(5, 3, QStringLiteral("Storage up"), posting(kTenant, kRent, 25, QStringLiteral("Cash"), QStringLiteral("Storage up")));
    addItem(9, 3, QStringLiteral("Refund"), posting(kTenant, kCheque, 40, QStringLiteral("Cheque"), QStringLiteral("Refund")));
    // Not due yet.
    sql(QStringLiteral("INSERT INTO futureitems (Type, User, `Date`, DueDate, Description, BuildingID, `sql`) VALUES "
                       "(5, '', '2026-06-20', '2026-06-20', 'Later', 3, %1)")
            .arg(ht::sqlText(posting(kTenant, kRent, 5, QStringLiteral("Cash"), QStringLiteral("Later"))).toString()));
    CHARGERUNPARAM june = run();
    const ChargeRunOutcome first = MonthlyChargeThread(&june, {{3, "2026-05-01"}, {4, "2026-05-01"}});
    ASSERT_TRUE(first.committed);
    EXPECT_EQ(first.heldItems, QStringList());
    EXPECT_EQ(postedTo(kTenant), (QStringList{"1075.00|June rent", "-53.75|Prompt Payment Discount", "30.00|Water",
                                             "12.00|Water", "145.21|Sales Tax: HST", "25.00|Storage up",
                                             "40.00|Refund"}));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM tenant_payment WHERE tenantid = 5")), QStringLiteral("1"));
    EXPECT_EQ(items(), (QStringList{"5|-|1", "9|-|1", "5|due|0"}));
    // The posted items moved the balance with the month's charges: 1208.46 + 25 + 40.
    EXPECT_EQ(value(QStringLiteral("SELECT Balance FROM tenantinfo WHERE ID = 5")), QStringLiteral("1273.46"));

    CHARGERUNPARAM again = run();
    again.charge_date = COleDateTime(2026, 6, 15, 0, 0, 0);
    const ChargeRunOutcome second = MonthlyChargeThread(&again, {{3, "2026-06-01"}, {4, "2026-06-01"}});
    ASSERT_TRUE(second.committed);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM tenanthistory WHERE Notes IN ('Storage up', 'Refund')")),
              QStringLiteral("2"));
}

// A posting that cannot be made fails the whole run: nothing charged, the
// items still due, and the user told once the run has rolled back.
TEST_F(ChargeRunFutureItemsTest, AFutureItemThatCannotBePostedUndoesTheRun)
{
    addItem(5, 3, QStringLiteral("Storage up"), posting(kTenant, kRent, 25, QStringLiteral("Cash"), QStringLiteral("Storage up")));
    // Nobody of the shop's tenancy is on the lease: the engine refuses the cheque.
    addItem(9, 3, QStringLiteral("Refund"), posting(10, kCheque, 40, QStringLiteral("Cheque"), QStringLiteral("Refund")));
    const struct {
        const char* name;
        const char* engine;  // where "Transactions" is loaded from; null: the real module
        const char* failed;
    } cases[] = {
        {"refused by the engine", nullptr, "Refund"},
        {"the posting module missing", "ht_test_no_such_module", "Storage up"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = everything();
        if (c.engine)
            ht::test::setModuleStandIn(QStringLiteral("Transactions"), QLatin1String(c.engine));
        prompts.clear();
        prompts.answerNext(ht::IDNO);
        const bool ran = runDialog();
        ht::test::setModuleStandIn(QStringLiteral("Transactions"), QString());
        ASSERT_TRUE(ran);
        EXPECT_EQ(everything(), before);
        EXPECT_EQ(prompts.texts(),
                  (QStringList{kFutureQuestion, kNotCharged + QStringLiteral(" The future item '%1' could not be posted.")
                                                                  .arg(QLatin1String(c.failed))}));
        EXPECT_EQ(dialog->statusText->text(), QString());
    }
}

// An item that calls a module could open windows on the worker thread: it
// stays due for the scheduled-items list and the result names it.
TEST_F(ChargeRunFutureItemsTest, AnItemThatCallsAModuleStaysDueAndIsNamed)
{
    addItem(5, 4, QStringLiteral("Print the lease note"), QStringLiteral("4Notes,PrintNote,5,0,1;"));
    addItem(5, 3, QStringLiteral("Storage up"), posting(kTenant, kRent, 25, QStringLiteral("Cash"), QStringLiteral("Storage up")));
    prompts.answerNext(ht::IDNO);
    ASSERT_TRUE(runDialog());
    EXPECT_EQ(prompts.texts(), QStringList{kFutureQuestion});
    EXPECT_EQ(dialog->statusText->text(),
              QStringLiteral("Charged 4 units in 2 properties. These future items call other modules and were left "
                             "due: Print the lease note."));
    EXPECT_EQ(items(), (QStringList{"5|due|0", "5|-|1"}));
    EXPECT_EQ(value(QStringLiteral("SELECT LastCharge FROM buildings WHERE ID = 4")), QStringLiteral("2026-06-01"));
    // The line shows the result from its start.
    EXPECT_EQ(dialog->statusText->cursorPosition(), 0);
    ht::test::saveScreenshot(dialog.get(), QStringLiteral("Monthly Charges with an item left due"));
}

// The list's "Execute" column and the run share one claim: an item run from
// the list is not run again from a copy loaded before, and what each run
// gives back tells which way it went.
TEST_F(ChargeRunFutureItemsTest, TheListAndTheRunClaimAnItemThroughOneFunction)
{
    const int storage =
        addItem(5, 3, QStringLiteral("Storage up"), posting(kTenant, kRent, 25, QStringLiteral("Cash"), QStringLiteral("Storage up")));
    addItem(5, 3, QStringLiteral("Print the lease note"), QStringLiteral("4Notes,PrintNote,5,0,1;"));
    addItem(9, 3, QStringLiteral("Refund"), posting(10, kCheque, 40, QStringLiteral("Cheque"), QStringLiteral("Refund")));
    TODOPARAM filter;
    filter.Date = COleDateTime(2026, 6, 1, 0, 0, 0);
    filter.DueDate = filter.Date;
    filter.BuildingID = 3;
    filter.AptID = filter.PersonID = filter.ID = -1;
    filter.Type = QStringLiteral("5,9");
    std::vector<TODOPARAM> stale = loadFutureItems(session, filter);
    ASSERT_EQ(stale.size(), size_t(3));
    EXPECT_EQ(stale[0].ID, storage);

    CFutureList list(&session);
    list.show();
    list.SetData(filter);
    ASSERT_EQ(list.GetRowCount(), 4);
    list.SetCheck(1, 0, true);
    list.ExecuteAllColumns(true);
    EXPECT_EQ(postedTo(kTenant), QStringList{QStringLiteral("25.00|Storage up")});
    EXPECT_EQ(items(), (QStringList{"5|-|1", "5|due|0", "9|due|0"}));

    std::map<QString, FutureItemRun> outcomes;
    for (TODOPARAM& item : stale)
        outcomes[item.Description] = runFutureItem(session, nullptr, item, FutureItemWindows::None);
    EXPECT_EQ(outcomes, (std::map<QString, FutureItemRun>{{"Storage up", FutureItemRun::NotClaimed},
                                                          {"Print the lease note", FutureItemRun::Held},
                                                          {"Refund", FutureItemRun::Failed}}));
    EXPECT_EQ(postedTo(kTenant), QStringList{QStringLiteral("25.00|Storage up")});
    // Outside a transaction the claim stands on its own, as the list's always has.
    EXPECT_EQ(items(), (QStringList{"5|-|1", "5|due|0", "9|-|1"}));
    EXPECT_TRUE(prompts.texts().isEmpty());
}

}  // namespace
}  // namespace transactions::test
