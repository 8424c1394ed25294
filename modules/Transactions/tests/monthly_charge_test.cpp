// The "Monthly Charges" dialog and its worker on the charge run's portfolio:
// one transaction over the passes, a property charged by another client
// meanwhile, a failed statement, the last-charge questions.
#include "modules/Transactions/tests/monthly_charge_fixture.h"
#include "modules/Transactions/transactions_ribbon.h"

#include "core/accounting/transactions_exports.h"
#include "core/menu/export_menu.h"
#include "core/records/property_sql.h"
#include "core/tests/plugins/recorded_call.h"
#include "platform/ribbon_bar.h"
#include "shell/tests/recording_host_frame.h"
#include "tests/support/admin_connection.h"
#include "tests/support/loaded_module.h"
#include "tests/support/recording_stand_in.h"
#include "tests/support/screenshot.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/test_modules.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <initializer_list>
#include <map>
#include <memory>
#include <thread>

namespace transactions::test {
namespace {

TEST_F(MonthlyChargeTest, ARunOverTwoPropertiesChargesThemInOneBatchAndRecordsTheDate)
{
    ht::test::RecordingHostFrame frame;
    open({3, 4});
    ASSERT_TRUE(go());
    // The frame tells the open views, which then show the balances the run moved;
    // its company and property boxes keep the user's choice.
    EXPECT_EQ(1, frame.calls.count(QStringLiteral("hintAllViews 5 0"))) << frame.calls.join(u'\n').toStdString();
    EXPECT_TRUE(frame.calls.filter(QStringLiteral("setConnection")).isEmpty()) << frame.calls.join(u'\n').toStdString();
    EXPECT_TRUE(wasLocked);
    EXPECT_EQ(prompts.texts(), QStringList{kFutureItemsQuestion});
    EXPECT_EQ(dialog->statusText->text(), QStringLiteral("Charged 4 units in 2 properties."));
    // Each pass once, in the run's order.
    EXPECT_EQ(ledger(), juneLedger());
    // The taxes were brought up to date first: 13% of Ann's rent, parking and
    // charges (1117.00), of Dana's rent and parking (840.00). The charges
    // posted apart (30 + 12 + 145.21, 42 + 67.20) join the balances at the close.
    EXPECT_EQ(balanceRows(), juneBalances());
    // Every row of the run, and nothing else, under the one new batch.
    EXPECT_EQ(rows(QStringLiteral("SELECT b.batch_id, COUNT(*) FROM batches b JOIN tenanthistory t ON t.ID = "
                                  "b.recordid WHERE b.recordtype = 3 GROUP BY b.batch_id")),
              QStringList{QStringLiteral("8|%1").arg(ledger().size())});
    EXPECT_EQ(lastCharges(), QStringLiteral("3:2026-06-01,4:2026-06-01"));
    // The list shows the new date; the dialog is idle again.
    EXPECT_EQ(shownDate(4), ht::shortDateText(QDate(2026, 6, 1)));
    EXPECT_TRUE(dialog->closeButton->isEnabled());
    dialog->closeButton->click();
    EXPECT_FALSE(dialog->isVisible());
}

// Another client charged Cedar Court after the list was shown: the run
// writes nothing and says so; the list now shows that date, so "&Go" asks
// the last-charge question before a deliberate second charge.
TEST_F(MonthlyChargeTest, APropertyChargedByAnotherClientMeanwhileEndsTheRunWithNothingWritten)
{
    ht::test::RecordingHostFrame frame;
    open({3, 4});
    ht::test::AdminConnection other(databaseName());
    other.exec(QStringLiteral("UPDATE buildings SET LastCharge = '2026-06-01' WHERE ID = 4"));
    const QString before = everything();
    ASSERT_TRUE(go());
    EXPECT_EQ(everything(), before);
    EXPECT_FALSE(frame.calls.contains(QStringLiteral("hintAllViews 5 0"))) << "nothing changed, nothing to tell";
    EXPECT_EQ(prompts.texts(),
              (QStringList{kFutureItemsQuestion,
                           QStringLiteral("Another user has charged Cedar Court since this list was shown. Nothing "
                                          "was charged; check the last charge dates and click 'Go' again.")}));
    EXPECT_EQ(dialog->statusText->text(), QString());
    EXPECT_EQ(shownDate(4), ht::shortDateText(QDate(2026, 6, 1)));
    EXPECT_TRUE(dialog->closeButton->isEnabled());

    prompts.clear();
    open({3, 4});
    prompts.answerNext(ht::IDNO);
    EXPECT_FALSE(go());
    ASSERT_EQ(prompts.shown().size(), size_t(1));
    EXPECT_EQ(prompts.shown().at(0).caption, QStringLiteral("Question!"));
    EXPECT_EQ(prompts.texts().at(0),
              QStringLiteral("Property 'Cedar Court' was last charged on Jun 01, 2026, which is on or after the "
                             "selected charge date of Jun 01, 2026. Are you sure you would like to continue with the "
                             "charges?"));
    EXPECT_EQ(everything(), before);
}

// The second of two clients charging the same property waits for the first
// one's lock, then finds the date it wrote and charges nothing.
TEST_F(MonthlyChargeTest, TwoClientsChargingOnePropertyChargeItOnce)
{
    ht::test::AdminConnection other(databaseName());
    other.exec(QStringLiteral("START TRANSACTION"));
    other.exec(QStringLiteral("UPDATE buildings SET LastCharge = '2026-06-01' WHERE ID = 4"));
    CHARGERUNPARAM r = run();
    ChargeRunOutcome outcome;
    std::atomic<bool> finished{false};
    std::thread mine([&] {
        outcome = MonthlyChargeThread(&r, {{3, "2026-05-01"}, {4, "2026-05-01"}});
        finished = true;
    });
    // However slow the machine, a run that waits for the lock cannot end before the other client commits.
    EXPECT_TRUE(waitForARowLockWaiter(60000)) << "the run did not reach the other client's lock";
    EXPECT_FALSE(finished) << "the run did not wait for the other client's lock";
    other.exec(QStringLiteral("COMMIT"));
    mine.join();
    EXPECT_FALSE(outcome.committed);
    EXPECT_EQ(outcome.changed, QStringList{QStringLiteral("Cedar Court")});
    EXPECT_EQ(ledger(), QStringList());
    EXPECT_EQ(lastCharges().contains(QStringLiteral("3:2026-05-01")), true);
}

TEST_F(MonthlyChargeTest, AFailedStatementAnywhereInTheRunUndoesAllOfItAndIsNeverToldAsDone)
{
    const FailurePoint cases[] = {
        {"a rent row of the second property", "tenanthistory", "INSERT", "NEW.TenantID = 11"},
        {"filing the batch", "batches", "INSERT", ""},
        {"a balance of the second property", "tenantinfo", "UPDATE", "NEW.ID = 11"},
        {"the last charge of the second property", "buildings", "UPDATE", "NEW.ID = 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = everything();
        failOn(c);
        prompts.clear();
        open({3, 4});
        ASSERT_TRUE(go());
        clearFailures();
        EXPECT_EQ(everything(), before);
        EXPECT_EQ(prompts.texts(),
                  (QStringList{kFutureItemsQuestion,
                               QStringLiteral("The monthly charges could not be completed; nothing was charged.")}));
        EXPECT_EQ(dialog->statusText->text(), QString());
        EXPECT_TRUE(dialog->closeButton->isEnabled());
    }
}

// Under integrated accounting every line of the run names a real account of
// its company's chart. A run with a row it cannot book writes nothing, and
// the user is told which account is missing: a company made before the
// tax-collected default has none for its tax, and a property whose
// receivable is its income gets no accrual lines, yet both must be real.
TEST_F(MonthlyChargeTest, ARunWithARowItCannotBookWritesNothingAndNamesTheAccount)
{
    integrateAccounting();
    // Birch Hall's tax on the slot the provinces' tax types name: custom account 1, "GST".
    sql(QStringLiteral("DELETE FROM labels WHERE recordtype = 0 AND recordid = 0"));
    sql(QStringLiteral("INSERT INTO labels (recordtype, recordid, label) VALUES (0, 0, 'GST')"));
    sql(QStringLiteral("UPDATE tax_types SET chartid = 8 WHERE id = 1"));
    // Each charge posted apart owed on the account its code names: the taxes' on the other receivables, the
    // charge under the rent's code on the rent receivables.
    sql(QStringLiteral("UPDATE chargetenant SET debit_id = IF(ID = 4, 1, 3) WHERE ID IN (3, 4, 5)"));
    const struct {
        const char* name;
        const char* setUp;
        const char* told;
    } cases[] = {
        {"no tax account", "UPDATE buildings SET prop_custom1 = 0 WHERE ID = 3",
         "The property 'Birch Hall' has no \"GST\" account."},
        {"a tax account of another company's chart", "UPDATE buildings SET prop_custom1 = 201 WHERE ID = 3",
         "The \"GST\" account of the property 'Birch Hall' is not in its company's chart of accounts."},
        {"a receivable that is the income, both none (parking in the rent)",
         "UPDATE buildings b, tenantinfo t SET b.rentrecid = 0, b.rentincomeid = 0, t.ParkingCharge = 0 WHERE b.ID "
         "= 4 AND t.ID = 11",
         "The property 'Cedar Court' has no \"Rent Rec.\" account."},
        {"prepaid rent moved to another company's account",
         "UPDATE buildings SET post_prepaid = 1, prepaidrentid = 250 WHERE ID = 3",
         "The \"Prepaid Rent\" account of the property 'Birch Hall' is not in its company's chart of accounts."},
        {"vacancy loss on an account of no chart", "UPDATE buildings SET vacancylossid = 999 WHERE ID = 4",
         "The \"Vacancy Loss\" account of the property 'Cedar Court' is not in its company's chart of accounts."},
    };
    // Ann Park paid ahead in May, a payment booked on her receivable and the bank; Cedar Court's vacant unit has a rent.
    sql(QStringLiteral("INSERT INTO tenanthistory (ID, TenantID, OccupantID, `Date`, Code, Amount, Type) VALUES (600, "
                       "5, 41, '2026-05-15', 1, -100, 'Cash')"));
    sql(QStringLiteral("INSERT INTO expenseentry (RecordType, RecordID, RecordID2, Amount, ChartID, buildingid, "
                       "unitid, `date`, CompanyID, period) VALUES (10, 600, 0, -100, 101, 3, 7, '2026-05-15', 1, "
                       "'2026-05-01'), (10, 600, 0, 100, 106, 3, 7, '2026-05-15', 1, '2026-05-01')"));
    sql(QStringLiteral("UPDATE tenantinfo SET Balance = -100 WHERE ID = 5"));
    sql(QStringLiteral("UPDATE apts SET rent = 500 WHERE ID = 11"));
    const auto setUpAccounts = [this] {
        sql(QStringLiteral("UPDATE buildings SET prop_custom1 = 121 WHERE ID = 3"));
        sql(QStringLiteral("UPDATE buildings SET rentrecid = 201, rentincomeid = 204 WHERE ID = 4"));
        sql(QStringLiteral("UPDATE buildings SET post_prepaid = 0, prepaidrentid = 0, vacancylossid = 0"));
        sql(QStringLiteral("UPDATE tenantinfo SET ParkingCharge = 40 WHERE ID = 11"));
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setUpAccounts();
        sql(QString::fromUtf8(c.setUp));
        const QString before = everything();
        const QString linesBefore = value(QStringLiteral("SELECT COUNT(*) FROM expenseentry"));
        prompts.clear();
        open({3, 4});
        ASSERT_TRUE(go());
        EXPECT_EQ(everything(), before);
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM expenseentry")), linesBefore);
        EXPECT_EQ(prompts.texts(),
                  (QStringList{kFutureItemsQuestion,
                               QStringLiteral("The monthly charges could not be completed; nothing was charged. ")
                                   + QString::fromUtf8(c.told)
                                   + QStringLiteral(" Please set up the account under Accounting | Setup | Company "
                                                    "Defaults, or in the property's accounting defaults, and click "
                                                    "'Go' again.")}));
        EXPECT_EQ(dialog->statusText->text(), QString());
    }
    // With the accounts set up the same run books every row.
    setUpAccounts();
    prompts.clear();
    open({3, 4});
    ASSERT_TRUE(go());
    EXPECT_EQ(prompts.texts(), QStringList{kFutureItemsQuestion});
    EXPECT_EQ(ledger(), juneLedger());
    EXPECT_EQ(QStringLiteral("145.21"),
              value(QStringLiteral("SELECT -SUM(e.Amount) FROM expenseentry e WHERE e.RecordType = 10 AND e.ChartID "
                                   "= 121")));
}

TEST_F(MonthlyChargeTest, TheLastChargeQuestionsComeFirstAndNoWritesNothing)
{
    sql(QStringLiteral("UPDATE buildings SET LastCharge = NULL WHERE ID = 3"));
    const struct {
        const char* name;
        const char* lastCharge;  // of Cedar Court; null: as the run before left it
        QDate date;
        bool asked;
        bool withBirchHall;
    } cases[] = {
        {"charged on the date", "2026-06-01", QDate(2026, 6, 1), true, true},
        {"charged after the date", "2026-07-01", QDate(2026, 6, 1), true, true},
        {"never charged", "2001-01-01", QDate(2026, 6, 1), false, true},
        {"charged before the date", "2026-05-01", QDate(2026, 7, 1), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Written on the dialog's own session, as the office's other client would have it seen.
        if (c.lastCharge)
            session.PerformQuickQuery(
                QStringLiteral("UPDATE buildings SET LastCharge = '%1' WHERE ID = 4").arg(QLatin1String(c.lastCharge)));
        const QString before = everything();
        prompts.clear();
        if (c.withBirchHall) {
            open({3, 4}, c.date);
            // Birch Hall (no date at all) reads as never charged.
            EXPECT_EQ(shownDate(3), QStringLiteral("Never Charged"));
        } else {
            open({4}, c.date);
        }
        if (c.asked)
            prompts.answerNext(ht::IDNO);
        dialog->goButton->click();
        EXPECT_EQ(dialog->running(), !c.asked);
        // Past the last-charge questions comes the one about future items.
        ASSERT_EQ(prompts.shown().size(), size_t(1));
        EXPECT_EQ(prompts.shown().at(0).caption,
                  c.asked ? QStringLiteral("Question!") : QStringLiteral("Perform Future Items?"));
        if (c.asked) {
            EXPECT_EQ(prompts.shown().at(0).defaultAnswer, ht::IDNO);
            EXPECT_EQ(prompts.shown().at(0).icon, ht::PromptIcon::Error);
            EXPECT_EQ(everything(), before);
            EXPECT_TRUE(dialog->goButton->isEnabled());
        } else {
            QEventLoop loop;
            QObject::connect(dialog.get(), &CMonthlyCharge::runFinished, &loop, &QEventLoop::quit);
            if (dialog->running())
                loop.exec();
            EXPECT_NE(everything(), before);
        }
    }
}

TEST_F(MonthlyChargeTest, GoFollowsTheSelectionAndSelectAllSelectsEveryRow)
{
    open({});
    EXPECT_FALSE(dialog->goButton->isEnabled());
    EXPECT_FALSE(dialog->selectAllBox->isChecked());
    dialog->selectAllBox->click();
    EXPECT_EQ(int(dialog->m_propertyList->selectedItems().size()), dialog->m_propertyList->topLevelItemCount());
    EXPECT_TRUE(dialog->goButton->isEnabled());
    dialog->selectAllBox->click();
    EXPECT_TRUE(dialog->m_propertyList->selectedItems().isEmpty());
    EXPECT_FALSE(dialog->goButton->isEnabled());
    dialog->m_propertyList->topLevelItem(0)->setSelected(true);
    EXPECT_TRUE(dialog->goButton->isEnabled());
    // A user limited to Cedar Court's units sees that property alone.
    session.listPerms[ht::kPropertiesList].all = 0;
    session.listPerms[ht::kPropertiesList].ids = QStringLiteral("-1");
    session.listPerms[ht::kUnitsList].all = 0;
    session.listPerms[ht::kUnitsList].ids = QStringLiteral("10, 11");
    dialog->LoadProperties();
    ASSERT_EQ(dialog->m_propertyList->topLevelItemCount(), 1);
    EXPECT_EQ(dialog->m_propertyList->topLevelItem(0)->text(0), QStringLiteral("Cedar Court"));
    session.listPerms[ht::kPropertiesList].all = 1;
    session.listPerms[ht::kUnitsList].all = 1;
    // A dialog opened for one property has it selected; the charge date is next month's first.
    CMonthlyCharge preselected(&session, nullptr, 4);
    preselected.show();
    ASSERT_EQ(preselected.m_propertyList->selectedItems().size(), 1);
    EXPECT_EQ(preselected.m_propertyList->selectedItems().at(0)->text(0), QStringLiteral("Cedar Court"));
    const QDate today = QDate::currentDate();
    EXPECT_EQ(preselected.m_chargeDate->date(), QDate(today.year(), today.month(), 1).addMonths(1));
    // A user who may see no property gets an empty list, "&Select All" left clear.
    session.listPerms[ht::kPropertiesList].all = 0;
    session.listPerms[ht::kPropertiesList].ids = QStringLiteral("-1");
    session.listPerms[ht::kUnitsList].all = 0;
    session.listPerms[ht::kUnitsList].ids = QStringLiteral("-1");
    CMonthlyCharge none(&session, nullptr, 0);
    none.show();
    EXPECT_EQ(none.m_propertyList->topLevelItemCount(), 0);
    EXPECT_FALSE(none.selectAllBox->isChecked());
    EXPECT_FALSE(none.goButton->isEnabled());
}

// While a run goes, the last result stays on the line until the run's first
// status, and a selection changed with "&Select All" changes neither the
// properties the result counts nor whether the rent rolls print.
TEST_F(MonthlyChargeTest, WhatTheRunTellsAndPrintsIsSetWhenGoIsPressed)
{
    const ht::test::RecordingStandIn reports(QStringLiteral("Reports"), QStringLiteral("ht_test_reports"));
    ASSERT_TRUE(reports);
    std::vector<RecordedCall>& calls = reports.calls();
    calls.clear();
    open({3});
    dialog->m_printRentRolls->setChecked(true);
    ASSERT_TRUE(go([this] {
        dialog->m_printRentRolls->setChecked(false);
        dialog->selectAllBox->click();
    }));
    const QString result = dialog->statusText->text();
    EXPECT_TRUE(result.endsWith(QStringLiteral(" units in 1 property."))) << result.toStdString();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].texts.join(QLatin1Char('|')).startsWith(QStringLiteral("Report Name=Rent Roll;")));
    calls.clear();

    // The next month, the box clear at Go and ticked during the run.
    dialog->m_chargeDate->setDate(QDate(2026, 7, 1));
    dialog->selectAllBox->click();
    QString shownAtStart;
    ASSERT_TRUE(go([&] {
        shownAtStart = dialog->statusText->text();
        dialog->m_printRentRolls->setChecked(true);
    }));
    EXPECT_EQ(shownAtStart, result);
    EXPECT_TRUE(calls.empty());
}

TEST_F(MonthlyChargeTest, TheRibbonRowAndTheExportNeedRight7)
{
    const ht::test::LoadedModule module(QString::fromLatin1(ht::transactions::kModule));
    EXPECT_NE(nullptr, module.get(ht::transactions::kMonthlyCharge));
    for (int right : {1, 0}) {
        SCOPED_TRACE(right);
        DBPERM rights;
        rights.rights.assign(600, 0);
        rights.rights[7] = right;
        ht::RibbonBar ribbon;
        std::map<int, EXPORTMENU> commands;
        transactions::addMenuItems(&rights, &ribbon, &commands, 300, nullptr);
        ASSERT_EQ(commands.size(), size_t(right));
        if (!right)
            continue;
        const EXPORTMENU& entry = commands.at(300);
        EXPECT_EQ(entry.label, QStringLiteral("Monthly Charges"));
        EXPECT_EQ(entry.function, QStringLiteral("MonthlyCharge"));
        EXPECT_EQ(entry.category, QStringLiteral("Receivables"));
        EXPECT_EQ(entry.panel, QStringLiteral("Charges/Payments"));
        EXPECT_NE(nullptr, ribbon.findByCommand(300));
    }
}

TEST_F(MonthlyChargeTest, Screenshot)
{
    open({3, 4});
    ASSERT_TRUE(go());
    dialog->m_propertyList->topLevelItem(0)->setSelected(true);
    ht::test::saveScreenshot(dialog.get(), QStringLiteral("Monthly Charges"));
}

// After a committed run the rent rolls of the selected properties are
// printed when asked for, as of the end of the month charged, whose rows
// their balances hold; the preview needs no run.
TEST_F(MonthlyChargeTest, RentRollsPrintedAfterTheRunAndPreviewedOfTheSelection)
{
    const ht::test::RecordingStandIn reports(QStringLiteral("Reports"), QStringLiteral("ht_test_reports"));
    ASSERT_TRUE(reports);
    std::vector<RecordedCall>& calls = reports.calls();
    calls.clear();
    open({3, 4});
    dialog->OnPreviewRentRolls();
    dialog->m_printRentRolls->setChecked(true);
    const bool ran = go();
    QStringList seen;
    for (const RecordedCall& call : calls)
        seen << call.function + QLatin1Char(':') + call.texts.join(QLatin1Char('|'));
    calls.clear();
    ASSERT_TRUE(ran);
    EXPECT_EQ(seen,
              (QStringList{QStringLiteral("PrintReport:Report Name=Rent Roll Preview;All_Buildings= 3, 4"),
                           QStringLiteral("PrintReport:Report Name=Rent Roll;HT_BuildingList=-1;"
                                          "HT_Date_As_Of=2026-06-30;HT_String_AllBuildings= 3,4")}));
}

}  // namespace
}  // namespace transactions::test
