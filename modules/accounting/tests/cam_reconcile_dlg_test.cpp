// "CAM Reconciliation" on the test server: per occupied commercial unit of
// the property, what its tenant was charged on the property's CAM account,
// the CAM expenses of its charges and its share of them, over the dates
// chosen; the tenant file and the report of the selected unit through their
// modules' stand-ins, or the loader's message when a module is missing.

#include "controls/date_edit.h"
#include "controls/gridkit/grid_ctrl.h"
#include "core/db/dbperm.h"
#include "core/text/number.h"
#include "modules/accounting/cam/cam_reconcile_dlg.h"
#include "modules/accounting/cam/cam_reconciliation.h"
#include "modules/accounting/tests/accounting_screen_test.h"
#include "modules/accounting/tests/grid_texts.h"
#include "tests/support/recording_stand_in.h"
#include "tests/support/screenshot.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/test_modules.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace {

class CamReconcileDlgTest : public accounting::test::AccountingScreenTest {
protected:
    // Harbour Plaza (9201) books CAM charged to tenants on account 9601.
    // Units: A (9211, commercial) of tenant 9311, who shares Snow Removal
    // (21) at 25 % and Cleaning (22) at 10 % of the expenses; B (9212,
    // residential) of tenant 9312, who shares Snow Removal too; C (9213,
    // commercial) of tenant 9313, who pays Taxes (23) at 1.50 on 1000 of
    // area; D (9214, commercial) vacant; E (9215, commercial) whose tenancy
    // names none. Willow Row (9202) has a residential unit only.
    // June 2014: Snow Removal 400 (the 1st) and Cleaning 1000 (the 30th) at
    // Harbour Plaza, 999 of Snow Removal at Willow Row, and Taxes 800 (the
    // 15th); Snow Removal 200 on 31 May. Tenant A was charged 150 of CAM on
    // 30 June and again on 1 July, tenant C 1600 on 15 June, tenant B 75.
    // Each invoice and each tenant charge balances on its own.
    void SetUp() override
    {
        AccountingScreenTest::SetUp();
        emptyTables({"buildings", "apts", "tenantinfo", "tenanthistory", "cam_charges", "cam_information",
                     "chartofaccounts", "expenseentry"});
        sql("INSERT INTO buildings (ID, Name, prop_custom5) VALUES (9201, 'Harbour Plaza', 9601), (9202, 'Willow "
            "Row', 9601)");
        sql("INSERT INTO apts (ID, Name, BuildingID, Bedroom, TenantID) VALUES (9211, 'A', 9201, 100, 9311), (9212, "
            "'B', 9201, 2, 9312), (9213, 'C', 9201, 150, 9313), (9214, 'D', 9201, 100, NULL), (9215, 'E', 9201, 100, "
            "0), (9221, '1', 9202, 1, 9321)");
        sql("INSERT INTO tenantinfo (ID, AptID, Balance) VALUES (9311, 9211, 0), (9312, 9212, 0), (9313, 9213, 0), "
            "(9321, 9221, 0)");
        sql("INSERT INTO cam_charges (id, name) VALUES (21, 'Snow Removal'), (22, 'Cleaning'), (23, 'Taxes')");
        sql("INSERT INTO cam_information (recordid, tenantid, calc_type, area_percent, unit_area, calc_amount) VALUES "
            "(21, 9311, 1, 25, 0, 0), (22, 9311, 2, 10, 0, 0), (21, 9312, 1, 50, 0, 0), (23, 9313, 0, 0, 1000, 1.5)");
        sql("INSERT INTO chartofaccounts (ID, AccountNumber, Name, accounttype) VALUES (9601, '4300', 'CAM Income', "
            "9), (9602, '2000', 'Payables', 1), (9603, '1200', 'Receivables', 2), (9604, '5300', 'CAM Expense', 7)");
        // Expenses: invoices, each line with its payables line.
        struct Expense {
            int invoice;
            int building;
            int cam;
            const char* amount;
            const char* date;
        };
        for (const Expense& e :
             {Expense{9701, 9201, 21, "400", "2014-06-01"}, Expense{9702, 9201, 22, "1000", "2014-06-30"},
              Expense{9703, 9202, 21, "999", "2014-06-10"}, Expense{9704, 9201, 23, "800", "2014-06-15"},
              Expense{9705, 9201, 21, "200", "2014-05-31"}})
            sql(QStringLiteral("INSERT INTO expenseentry (RecordType, RecordID, ChartID, Amount, cam, buildingid, "
                               "`date`) VALUES (3, %1, 9604, %3, %4, %2, '%5'), (3, %1, 9602, -%3, 0, %2, '%5')")
                    .arg(e.invoice)
                    .arg(e.building)
                    .arg(QLatin1String(e.amount))
                    .arg(e.cam)
                    .arg(QLatin1String(e.date)));
        // Tenant charges: the ledger row (under no code: the balance stays)
        // and its lines, CAM income against receivables.
        struct Charge {
            int row;
            int tenant;
            const char* amount;
            const char* date;
        };
        for (const Charge& c : {Charge{9401, 9311, "150", "2014-06-30"}, Charge{9402, 9311, "150", "2014-07-01"},
                                Charge{9403, 9313, "1600", "2014-06-15"}, Charge{9404, 9312, "75", "2014-06-15"}}) {
            sql(QStringLiteral("INSERT INTO tenanthistory (ID, TenantID, Amount, Code, `Date`) VALUES (%1, %2, %3, 0, "
                               "'%4')")
                    .arg(c.row)
                    .arg(c.tenant)
                    .arg(QLatin1String(c.amount))
                    .arg(QLatin1String(c.date)));
            sql(QStringLiteral("INSERT INTO expenseentry (RecordType, RecordID, ChartID, Amount, buildingid, `date`) "
                               "VALUES (10, %1, 9601, -%2, 9201, '%3'), (10, %1, 9603, %2, 9201, '%3')")
                    .arg(c.row)
                    .arg(QLatin1String(c.amount))
                    .arg(QLatin1String(c.date)));
        }
    }

    std::unique_ptr<CCamReconcileDlg> open()
    {
        auto dialog = std::make_unique<CCamReconcileDlg>(&session);
        dialog->show();
        QApplication::processEvents();
        return dialog;
    }
    static void go(CCamReconcileDlg& dialog, int property, const QDate& from, const QDate& to)
    {
        dialog.propertyBox->SetCurSelData(property, 0);
        dialog.fromEdit->setDate(from);
        dialog.toEdit->setDate(to);
        dialog.goButton->click();
    }
    // Per row: the unit's id, its name and the amount owed.
    static QStringList gridRows(const CCamReconcileDlg& d) { return accounting::test::gridTexts(*d.grid, 1, 2); }
    // Total Remitted, Collected, Remitted % and Total Owed.
    static QString figures(const CCamReconcileDlg& d)
    {
        return QStringList{d.remittedEdit->text(), d.collectedEdit->text(), d.shareEdit->text(), d.owedEdit->text()}
            .join(QLatin1Char('|'));
    }
    static void select(CCamReconcileDlg& d, int row) { d.grid->SetFocusCell(d.grid->GetFixedRowCount() + row, 0); }

    ht::test::ScriptedPrompts prompts;
};

// A: remitted 400 + 1000, share 25 % of 400 + 10 % of 1000 = 200, collected
// 150: owes 50. C: remitted 800, share 1000 × 1.50, collected 1600: a
// credit of 100. E: nothing at all. B is residential, D vacant.
TEST_F(CamReconcileDlgTest, EachOccupiedCommercialUnitShowsWhatItsTenantOwes)
{
    const auto dialog = open();
    EXPECT_EQ(QDate::currentDate(), dialog->fromEdit->date());
    EXPECT_EQ(QDate::currentDate(), dialog->toEdit->date());
    EXPECT_EQ(QStringLiteral("Unit Name|Amount Owed"),
              dialog->grid->GetItemText(0, 0) + QLatin1Char('|') + dialog->grid->GetItemText(0, 1));

    go(*dialog, 9201, QDate(2014, 6, 1), QDate(2014, 6, 30));
    EXPECT_EQ((QStringList{"9211|A|50.00", "9213|C|-100.00", "9215|E|0.00"}), gridRows(*dialog));
    // The first unit's figures come with the list.
    EXPECT_EQ(QStringLiteral("1400.00|150.00|200.00|50.00"), figures(*dialog));
    select(*dialog, 1);
    EXPECT_EQ(QStringLiteral("800.00|1600.00|1500.00|-100.00"), figures(*dialog));
    select(*dialog, 2);
    EXPECT_EQ(QStringLiteral("0.00|0.00|0.00|0.00"), figures(*dialog));
    for (int row = dialog->grid->GetFixedRowCount(); row < dialog->grid->GetRowCount(); ++row)
        for (int column : {0, 1})
            EXPECT_FALSE(dialog->grid->IsCellEditable(row, column)) << row << ',' << column;

    select(*dialog, 1);
    dialog->resize(640, 360);
    ht::test::saveScreenshot(dialog.get(), QStringLiteral("cam_reconciliation"));
    EXPECT_TRUE(prompts.texts().isEmpty());
}

// The share computed per area (C's) has no date limit; the rest counts the
// entries of the range, both days included.
TEST_F(CamReconcileDlgTest, TheFiguresFollowTheDatesButAShareByAreaHasNone)
{
    const struct {
        const char* name;
        QDate from, to;
        QStringList units;  // id|remitted|collected|share|owed
    } cases[] = {
        {"June",
         QDate(2014, 6, 1),
         QDate(2014, 6, 30),
         {"9211|1400.00|150.00|200.00|50.00", "9213|800.00|1600.00|1500.00|-100.00", "9215|0.00|0.00|0.00|0.00"}},
        {"31 May to 1 June",
         QDate(2014, 5, 31),
         QDate(2014, 6, 1),
         {"9211|600.00|0.00|150.00|150.00", "9213|0.00|0.00|1500.00|1500.00", "9215|0.00|0.00|0.00|0.00"}},
        {"July",
         QDate(2014, 7, 1),
         QDate(2014, 7, 31),
         {"9211|0.00|150.00|0.00|-150.00", "9213|0.00|0.00|1500.00|1500.00", "9215|0.00|0.00|0.00|0.00"}},
        {"a year without entries",
         QDate(2015, 1, 1),
         QDate(2015, 12, 31),
         {"9211|0.00|0.00|0.00|0.00", "9213|0.00|0.00|1500.00|1500.00", "9215|0.00|0.00|0.00|0.00"}},
    };
    for (const auto& c : cases) {
        QStringList units;
        for (const CamUnit& unit : accounting::camReconciliation(session, 9201, c.from, c.to))
            units << QStringList{QString::number(unit.unitId), ht::moneyText(unit.data.remitted),
                                 ht::moneyText(unit.data.collected), ht::moneyText(unit.data.percent),
                                 ht::moneyText(unit.owed())}
                         .join(QLatin1Char('|'));
        EXPECT_EQ(c.units, units) << c.name;
    }
}

TEST_F(CamReconcileDlgTest, APropertyWithoutCommercialUnitsGivesAnEmptyList)
{
    const auto dialog = open();
    go(*dialog, 9201, QDate(2014, 6, 1), QDate(2014, 6, 30));
    ASSERT_EQ(3, gridRows(*dialog).size());

    // No property chosen: nothing happens.
    dialog->propertyBox->setCurrentIndex(-1);
    dialog->goButton->click();
    EXPECT_EQ(3, gridRows(*dialog).size());

    go(*dialog, 9202, QDate(2014, 6, 1), QDate(2014, 6, 30));
    EXPECT_TRUE(gridRows(*dialog).isEmpty());
    EXPECT_EQ(QStringLiteral("|||"), figures(*dialog));
    EXPECT_TRUE(accounting::camReconciliation(session, 9202, QDate(2014, 6, 1), QDate(2014, 6, 30)).empty());
    EXPECT_TRUE(prompts.texts().isEmpty());
}

// With the session answering a repeated SELECT from its last result, Go
// still reads what changed since the last Go.
TEST_F(CamReconcileDlgTest, GoAgainReadsWhatChangedSince)
{
    session.options[QStringLiteral("use_last_query")] = QStringLiteral("1");
    const auto dialog = open();
    go(*dialog, 9202, QDate(2014, 6, 1), QDate(2014, 6, 30));
    EXPECT_TRUE(gridRows(*dialog).isEmpty());
    sql("UPDATE apts SET Bedroom = 100 WHERE ID = 9221");
    dialog->goButton->click();
    EXPECT_EQ(QStringList{QStringLiteral("9221|1|0.00")}, gridRows(*dialog));

    go(*dialog, 9201, QDate(2014, 6, 1), QDate(2014, 6, 30));
    EXPECT_EQ(QStringLiteral("9211|A|50.00"), gridRows(*dialog).value(0));
    sql("UPDATE cam_information SET area_percent = 50 WHERE tenantid = 9311 AND recordid = 21");
    dialog->goButton->click();
    EXPECT_EQ(QStringLiteral("9211|A|150.00"), gridRows(*dialog).value(0));
}

TEST_F(CamReconcileDlgTest, TheSelectedUnitsTenantFileAndReportOpenThroughTheirModules)
{
    const ht::test::RecordingStandIn mirolda(QStringLiteral("Mirolda"), QStringLiteral("ht_test_mirolda"));
    const ht::test::RecordingStandIn reports(QStringLiteral("Reports"), QStringLiteral("ht_test_reports"));
    ASSERT_TRUE(mirolda);
    ASSERT_TRUE(reports);
    mirolda.calls().clear();
    reports.calls().clear();
    const auto dialog = open();

    // Nothing listed: no unit; both name the property chosen, or -1.
    dialog->viewUnitButton->click();
    dialog->OnPrintReport();
    dialog->propertyBox->SetCurSelData(9202, 0);
    dialog->viewUnitButton->click();
    dialog->OnPrintReport();

    go(*dialog, 9201, QDate(2014, 6, 1), QDate(2014, 6, 30));
    select(*dialog, 1);
    dialog->viewUnitButton->click();
    dialog->OnPrintReport();

    QStringList opened;
    for (const RecordedCall& call : mirolda.calls()) {
        EXPECT_EQ(QStringLiteral("EditTenant"), call.function);
        EXPECT_EQ(&session, call.session);
        EXPECT_EQ(dialog.get(), call.frame);
        opened << QStringLiteral("%1/%2").arg(call.mode).arg(call.recordId);
    }
    EXPECT_EQ((QStringList{"-1/0", "9202/0", "9201/9213"}), opened);
    QStringList asked;
    for (const RecordedCall& call : reports.calls())
        asked << call.function + QLatin1Char(' ') + call.texts.join(QLatin1Char(','));
    EXPECT_EQ((QStringList{"ViewReport Report Name=Cam Reconcilliation;HT_BuildingID=-1;HT_AptID=0",
                           "ViewReport Report Name=Cam Reconcilliation;HT_BuildingID=9202;HT_AptID=0",
                           "ViewReport Report Name=Cam Reconcilliation;HT_BuildingID=9201;HT_AptID=9213"}),
              asked);
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(CamReconcileDlgTest, AMissingModuleIsToldAndNothingIsCalled)
{
    const auto dialog = open();
    go(*dialog, 9201, QDate(2014, 6, 1), QDate(2014, 6, 30));
    ht::test::setModuleStandIn(QStringLiteral("Mirolda"), QStringLiteral("ht_test_missing_mirolda"));
    ht::test::setModuleStandIn(QStringLiteral("Reports"), QStringLiteral("ht_test_missing_reports"));
    dialog->viewUnitButton->click();
    dialog->OnPrintReport();
    ht::test::setModuleStandIn(QStringLiteral("Mirolda"), QString());
    ht::test::setModuleStandIn(QStringLiteral("Reports"), QString());
    EXPECT_EQ((QStringList{"Invalid handle to DLL. Cannot load EditTenant",
                            "Invalid handle to DLL. Cannot load ViewReport"}), prompts.texts());
}

}  // namespace
