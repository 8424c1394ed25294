// Rents brought up to date from the lease information before a charge run,
// and the vacancy loss booked after its charges.
#include "modules/Transactions/charge_run/monthly_charge_dlg.h"
#include "modules/Transactions/charge_run/rent_update.h"
#include "modules/Transactions/tests/charge_run_fixture.h"

#include "core/db/next_number.h"
#include "core/db/transaction_scope.h"
#include "core/records/property_sql.h"
#include "core/records/sql_values.h"
#include "shell/tests/recording_host_frame.h"
#include "tests/support/admin_connection.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>

#include <gtest/gtest.h>
#include <thread>

namespace transactions::test {
namespace {

class RentUpdateTest : public ChargeRunTest {
protected:
    void SetUp() override
    {
        ChargeRunTest::SetUp();
        for (const char* statement : {
                 "DELETE FROM lease_information",
                 "DELETE FROM lease_information_other",
                 "DELETE FROM cam_information",
                 "DELETE FROM generalledger",
                 // Dana's unit and the late starter's are offices (style type 2), the shop is retail (type 1).
                 "INSERT INTO unit_style (ID, name, short_name, type) VALUES (3, 'Office', 'OFF', 2)",
                 "UPDATE apts SET bedroom = 3 WHERE ID IN (10, 12)",
                 "UPDATE apts SET rent = 1200 WHERE ID = 7",
                 "UPDATE apts SET rent = 1000 WHERE ID = 9",
                 "UPDATE apts SET rent = 700 WHERE ID IN (10, 12)",
                 "UPDATE apts SET rent = 650 WHERE ID = 11",
                 // Elm House, not in the run: an office let with a lease of its own.
                 "INSERT INTO buildings (ID, Name, CompanyID, rentincomeid, vacancylossid) VALUES (5, 'Elm House', "
                 "1, 104, 150)",
                 "INSERT INTO apts (ID, Name, BuildingID, TenantID, bedroom, rent) VALUES (16, '1', 5, 15, 3, 100), "
                 "(17, '2', 5, NULL, 3, 400)",
                 "INSERT INTO tenantinfo (ID, AptID, RentCharge) VALUES (15, 16, 500)",
                 "UPDATE tenantinfo SET MaximumRent = 1",
                 // The shop's lease this half year and the next; Ann's lease does not count (an apartment);
                 // the late starter's from July, when the date is June.
                 "INSERT INTO lease_information (tenantid, start, end, amount) VALUES (10, '2026-01-01', "
                 "'2026-06-30', 2100), (10, '2026-07-01', '2026-12-31', 2200), (5, '2026-01-01', '2026-12-31', "
                 "1200), (13, '2026-01-01', '2026-12-31', 750), (15, '2026-01-01', '2026-12-31', 900)",
                 // The shop's CAM: June, one without a start, another kind, last year's.
                 "INSERT INTO cam_information (tenantid, recordtype, amount, start, end) VALUES (10, 0, 150, "
                 "'2026-06-01', '2026-06-30'), (10, 0, 100, NULL, NULL), (10, 1, 999, NULL, NULL), (10, 0, 77, "
                 "'2025-01-01', '2025-12-31'), (13, 0, 60, NULL, NULL)",
                 // Ann's Storage and Water by their periods, Sewer's period is over; the late starter's Storage.
                 "INSERT INTO lease_information_other (id, tenantid, amount, start, end) VALUES (20, 5, 40, "
                 "'2026-01-01', '2026-12-31'), (21, 5, 33, NULL, NULL), (23, 5, 99, '2025-01-01', '2025-12-31'), "
                 "(20, 13, 35, NULL, NULL), (20, 15, 45, NULL, NULL)",
                 // Sewer is left out of provincial taxes; Ann also pays a tax on the rent alone and a levy
                 // on the rent and every other charge.
                 "UPDATE chargetenant SET exclude_from_prov = 1 WHERE ID = 4",
                 "INSERT INTO chargetenant (ID, TenantID, ChargeID, Amount, name, prov_tax, tax_amount, "
                 "include_other) VALUES (6, 5, 9, 0, 'Federal', 0, 13, 0), (7, 5, 9, 0, 'Levy', 0, 5, 1), (8, 13, "
                 "20, 10, 'Storage', 0, 0, 0), (9, 15, 9, 1, 'HST', 1, 13, 0), (10, 15, 20, 5, 'Storage', 0, 0, 0)",
             })
            sql(QString::fromUtf8(statement));
    }

    // Birch Hall and Cedar Court book vacancy loss; Birch Hall has a vacant
    // unit, one let to tenant 0 and one without rent, Cedar Court its 202.
    // Journals of both companies and of another one exist.
    void vacancies()
    {
        for (const char* statement : {
                 "UPDATE buildings SET vacancylossid = 150 WHERE ID = 3",
                 "UPDATE buildings SET vacancylossid = 250 WHERE ID = 4",
                 "INSERT INTO apts (ID, Name, BuildingID, TenantID, bedroom, rent) VALUES (13, '104', 3, NULL, 1, "
                 "500), (14, '105', 3, 0, 1, 300), (15, '106', 3, NULL, 1, 0)",
                 "INSERT INTO generalledger (ItemNumber, `date`, BuildingID, Memo, companyid, period) VALUES ('41', "
                 "'2026-05-31', 0, 'Prepaid Rents', 1, '2026-05-01'), ('7', '2026-05-31', 0, 'Prepaid Rents', 2, "
                 "'2026-05-01'), ('500', '2026-05-31', 0, 'Opening', 3, '2026-05-01')",
             })
            sql(QString::fromUtf8(statement));
    }

    QStringList journals()
    {
        return rows(QStringLiteral("SELECT ItemNumber, `date`, BuildingID, Memo, companyid, period FROM generalledger "
                                   "ORDER BY ID"));
    }
    // Each line with its journal's number, by journal, unit and amount.
    QStringList vacancyLines()
    {
        return rows(QStringLiteral("SELECT g.ItemNumber, e.chartid, e.description, e.amount, e.recordtype, "
                                   "e.buildingid, e.unitid, e.`date`, e.companyid, e.period FROM expenseentry e JOIN "
                                   "generalledger g ON g.ID = e.recordid ORDER BY g.ID, e.unitid, e.amount"));
    }
    QString rentState()
    {
        return rows(QStringLiteral("SELECT ID, RentCharge, MaximumRent, ExtraCharge FROM tenantinfo ORDER BY ID"))
                   .join(QLatin1Char(' '))
            + rows(QStringLiteral("SELECT ID, Amount FROM chargetenant ORDER BY ID")).join(QLatin1Char(' '))
            + rows(QStringLiteral("SELECT ID, rent FROM apts ORDER BY ID")).join(QLatin1Char(' '))
            + rows(QStringLiteral("SELECT ID, ItemNumber FROM generalledger ORDER BY ID")).join(QLatin1Char(' '))
            + value(QStringLiteral("SELECT COUNT(*) FROM expenseentry"));
    }
    bool vacancyLoss(std::vector<int> properties = {3, 4})
    {
        CHARGERUNPARAM r = run(std::move(properties));
        ht::TransactionScope scope(session);
        return AddVacancyLoss(&r) && scope.commit();
    }
    QString sessionUser()
    {
        CResultSet result = session.MakeResultSet(ht::trustedSql("SELECT SUBSTRING_INDEX(SYSTEM_USER(),'@',1)"));
        return result.GetNextRow()(0).str();
    }
};

// The cases of a rent update on June 1st, Birch Hall and Cedar Court.

TEST_F(RentUpdateTest, RentsAndChargesBroughtUpToDateFromTheLeaseInformation)
{
    CHARGERUNPARAM r = run();
    {
        ht::TransactionScope scope(session);
        EXPECT_TRUE(UpdateRents(&r));
        ASSERT_TRUE(scope.commit());
    }
    EXPECT_EQ(m_status, QStringList{QStringLiteral("Updating rents...")});
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, RentCharge, MaximumRent, ExtraCharge FROM tenantinfo ORDER BY ID")),
              (QStringList{
                  // Ann's apartment is no commercial style: her lease does not count.
                  "5|1000.00|1.00|0.00",
                  "6|900.00|1.00|0.00",
                  // The shop: June's lease; CAM of June and the one without a start.
                  "10|2100.00|2100.00|250.00",
                  // Dana's office has no lease: the rent stays and becomes the maximum.
                  "11|800.00|800.00|0.00",
                  // Starts in July: nothing changes.
                  "13|700.00|1.00|0.00",
                  // Moved out: no unit's tenancy.
                  "14|600.00|1.00|0.00",
                  // Elm House is not in the run.
                  "15|500.00|1.00|0.00",
              }));
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, name, Amount FROM chargetenant ORDER BY ID")),
              (QStringList{
                  "1|Storage|40.00",  // its period
                  "2||33.00",         // a period without a start
                  // Provincial: 13% of rent 1000, parking 50 and the charges not left out (40 + 33).
                  "3|HST|145.99",
                  "4|Water|12.00",  // its period is over
                  // 13% of rent 800 and parking 40.
                  "5|GST/PST|109.20",
                  // 13% of rent 1000 and parking 50, no other charge.
                  "6|Federal|136.50",
                  // 5% of rent, parking and every other charge (40 + 33 + 12).
                  "7|Levy|56.75",
                  "8|Storage|10.00",  // the late starter's
                  "9|HST|1.00",       // Elm House's
                  "10|Storage|5.00",
              }));
    // Raised to the tenancy's rent, never lowered; the vacant unit and Elm House's stay.
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, rent FROM apts ORDER BY ID")),
              (QStringList{"7|1200.00", "8|900.00", "9|2100.00", "10|800.00", "11|650.00", "12|700.00", "16|100.00",
                           "17|400.00"}));
}

TEST_F(RentUpdateTest, VacancyLossJournalPerPropertyWithALinePairPerVacantUnitWithRent)
{
    vacancies();
    EXPECT_TRUE(vacancyLoss());
    EXPECT_EQ(m_status, QStringList{QStringLiteral("Adding in vacancy loss...")});
    // One counter over both companies, after their largest number (41); the
    // other company's 500 does not count.
    EXPECT_EQ(journals(),
              (QStringList{"41|2026-05-31|0|Prepaid Rents|1|2026-05-01", "7|2026-05-31|0|Prepaid Rents|2|2026-05-01",
                           "500|2026-05-31|0|Opening|3|2026-05-01",
                           "42|2026-06-01|3|Vacancy Loss for Birch Hall|1|2026-06-01",
                           "43|2026-06-01|4|Vacancy Loss for Cedar Court|2|2026-06-01"}));
    // Rent income down, vacancy loss up, by each vacant unit's rent; the unit without rent has no lines.
    EXPECT_EQ(vacancyLines(),
              (QStringList{"42|104|Vacancy Loss|-500.00|4|3|13|2026-06-01|1|2026-06-01",
                           "42|150|Vacancy Loss|500.00|4|3|13|2026-06-01|1|2026-06-01",
                           "42|104|Vacancy Loss|-300.00|4|3|14|2026-06-01|1|2026-06-01",
                           "42|150|Vacancy Loss|300.00|4|3|14|2026-06-01|1|2026-06-01",
                           "43|204|Vacancy Loss|-650.00|4|4|11|2026-06-01|2|2026-06-01",
                           "43|250|Vacancy Loss|650.00|4|4|11|2026-06-01|2|2026-06-01"}));
    const QString user = sessionUser();
    ASSERT_FALSE(user.isEmpty());
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM generalledger WHERE changedby = %1").arg(ht::sqlText(user))),
              QStringLiteral("2"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM expenseentry WHERE changedby = %1").arg(ht::sqlText(user))),
              QStringLiteral("6"));
}

// Which property gets a journal, Cedar Court alone.
TEST_F(RentUpdateTest, VacancyLossOnlyWhereThereIsAnAccountOfItsOwnAndAVacantUnit)
{
    vacancies();
    const struct {
        const char* name;
        const char* change;
        const char* undo;
        int journals;
        int lines;
    } cases[] = {
        {"as it is", "DO 0", "DO 0", 1, 2},
        {"no vacancy-loss account", "UPDATE buildings SET vacancylossid = 0 WHERE ID = 4",
         "UPDATE buildings SET vacancylossid = 250 WHERE ID = 4", 0, 0},
        {"vacancy loss on the rent income account", "UPDATE buildings SET vacancylossid = 204 WHERE ID = 4",
         "UPDATE buildings SET vacancylossid = 250 WHERE ID = 4", 0, 0},
        {"no vacant unit", "UPDATE apts SET TenantID = 12 WHERE ID = 11",
         "UPDATE apts SET TenantID = NULL WHERE ID = 11", 0, 0},
        {"a vacant unit let to tenant 0", "UPDATE apts SET TenantID = 0 WHERE ID = 11",
         "UPDATE apts SET TenantID = NULL WHERE ID = 11", 1, 2},
        {"vacant units without rent", "UPDATE apts SET rent = 0 WHERE ID = 11",
         "UPDATE apts SET rent = 650 WHERE ID = 11", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sql(QString::fromUtf8(c.change));
        EXPECT_TRUE(vacancyLoss({4}));
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM generalledger WHERE Memo LIKE 'Vacancy Loss%'")),
                  QString::number(c.journals));
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM expenseentry")), QString::number(c.lines));
        sql(QString::fromUtf8(c.undo));
        sql(QStringLiteral("DELETE FROM generalledger WHERE Memo LIKE 'Vacancy Loss%'"));
        sql(QStringLiteral("DELETE FROM expenseentry"));
    }
}

// The companies have no journal yet: the first is numbered 2, the next
// company's follows from the same counter. Journals numbered 0 or by a text
// count as 0: the first is numbered 1.
TEST_F(RentUpdateTest, FirstVacancyJournalsNumberedFromTwoAcrossCompanies)
{
    vacancies();
    const struct {
        const char* name;
        const char* change;
        QStringList journals;  // number|company
    } cases[] = {
        {"no journal yet", "DELETE FROM generalledger WHERE companyid IN (1, 2)", {"2|1", "3|2"}},
        {"journals numbered 0 or by a text",
         "UPDATE generalledger SET ItemNumber = IF(companyid = 1, '0', 'VL') WHERE companyid IN (1, 2)",
         {"1|1", "2|2"}},
    };
    sql(QStringLiteral("CREATE TEMPORARY TABLE saved_journals SELECT * FROM generalledger"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sql(QStringLiteral("DELETE FROM expenseentry"));
        sql(QStringLiteral("DELETE FROM generalledger"));
        sql(QStringLiteral("INSERT INTO generalledger SELECT * FROM saved_journals"));
        sql(QString::fromLatin1(c.change));
        EXPECT_TRUE(vacancyLoss());
        EXPECT_EQ(rows(QStringLiteral("SELECT ItemNumber, companyid FROM generalledger WHERE Memo LIKE 'Vacancy "
                                      "Loss%' ORDER BY ID")),
                  c.journals);
    }
}

// Two properties whose journals read alike: one name where the database
// allows it, or names alike up to the length the memo keeps. Each journal
// gets its own property's lines.
TEST_F(RentUpdateTest, TwoPropertiesOfOneNameEachGetTheirOwnLines)
{
    vacancies();
    const QString alike = QStringLiteral("Birch Hall ") + QString(240, QLatin1Char('x'));
    const struct {
        const char* name;
        QString first;
        QString second;
    } cases[] = {
        {"one name", QStringLiteral("Birch Hall"), QStringLiteral("Birch Hall")},
        {"names alike past the memo's length", alike + QLatin1Char('1'), alike + QLatin1Char('2')},
    };
    sql(QStringLiteral("ALTER TABLE buildings DROP INDEX name"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sql(QStringLiteral("UPDATE buildings SET Name = %1 WHERE ID = 3").arg(ht::sqlText(c.first)));
        sql(QStringLiteral("UPDATE buildings SET Name = %1 WHERE ID = 4").arg(ht::sqlText(c.second)));
        EXPECT_TRUE(vacancyLoss());
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(DISTINCT Memo) FROM generalledger WHERE Memo LIKE 'Vacancy%'")),
                  QStringLiteral("1"));
        EXPECT_EQ(rows(QStringLiteral("SELECT g.ItemNumber, g.BuildingID, e.buildingid, e.unitid, e.amount FROM "
                                      "generalledger g JOIN expenseentry e ON e.recordid = g.ID AND e.recordtype = 4 "
                                      "ORDER BY g.ID, e.unitid, e.amount")),
                  (QStringList{"42|3|3|13|-500.00", "42|3|3|13|500.00", "42|3|3|14|-300.00", "42|3|3|14|300.00",
                               "43|4|4|11|-650.00", "43|4|4|11|650.00"}));
        sql(QStringLiteral("DELETE FROM generalledger WHERE Memo LIKE 'Vacancy Loss%'"));
        sql(QStringLiteral("DELETE FROM expenseentry"));
    }
    sql(QStringLiteral("UPDATE buildings SET Name = CONCAT('Property ', ID)"));
    sql(QStringLiteral("ALTER TABLE buildings ADD UNIQUE KEY name (name)"));
}

// Another client writes Birch Hall's vacancy journal meanwhile: the run
// waits for its journal lock, numbers after it and leaves it without lines.
TEST_F(RentUpdateTest, AnotherClientsJournalIsNeverTaken)
{
    vacancies();
    ht::test::AdminConnection other(databaseName());
    other.exec(QStringLiteral("START TRANSACTION"));
    const QString lock = ht::numberLockName(databaseName(), ht::NumberSeries::Journal);
    ASSERT_EQ(QStringLiteral("1"), other.value(QStringLiteral("SELECT GET_LOCK(%1, 5)").arg(ht::sqlText(lock))));
    other.exec(QStringLiteral("INSERT INTO generalledger (ItemNumber, `date`, BuildingID, Memo, companyid, period) "
                              "VALUES ('42', '2026-06-01', 3, 'Vacancy Loss for Birch Hall', 1, '2026-06-01')"));
    bool done = false;
    std::thread mine([&] { done = vacancyLoss(); });
    const bool waiting = waitForALockWaiter();
    other.exec(QStringLiteral("COMMIT"));
    other.value(QStringLiteral("SELECT RELEASE_LOCK(%1)").arg(ht::sqlText(lock)));
    mine.join();

    EXPECT_TRUE(waiting) << "the vacancy loss did not wait for the other client";
    EXPECT_TRUE(done);
    EXPECT_EQ(rows(QStringLiteral("SELECT g.ItemNumber, g.BuildingID, COUNT(e.ID) FROM generalledger g LEFT JOIN "
                                  "expenseentry e ON e.recordid = g.ID AND e.recordtype = 4 WHERE g.Memo LIKE "
                                  "'Vacancy Loss%' GROUP BY g.ID ORDER BY g.ID")),
              (QStringList{"42|3|0", "43|3|4", "44|4|2"}));
}

// The rent update and the vacancy loss do not depend on integrated
// accounting: the same journals and lines whether it is on or off.
TEST_F(RentUpdateTest, AccountingOffOrOnTheSameRentsJournalsAndLines)
{
    vacancies();
    QString first;
    for (const char* option : {"0", "1"}) {
        SCOPED_TRACE(option);
        session.options[QStringLiteral("IntegratedAccounting")] = QString::fromLatin1(option);
        CHARGERUNPARAM r = run();
        {
            ht::TransactionScope scope(session);
            EXPECT_TRUE(UpdateRents(&r) && AddVacancyLoss(&r));
            ASSERT_TRUE(scope.commit());
        }
        const QString state =
            rows(QStringLiteral("SELECT ID, RentCharge, MaximumRent, ExtraCharge FROM tenantinfo ORDER BY ID"))
                .join(QLatin1Char(' '))
            + rows(QStringLiteral("SELECT ID, Amount FROM chargetenant ORDER BY ID")).join(QLatin1Char(' '))
            + rows(QStringLiteral("SELECT ItemNumber, BuildingID FROM generalledger WHERE Memo LIKE 'Vacancy%'"))
                  .join(QLatin1Char(' '))
            + vacancyLines().join(QLatin1Char(' '));
        if (first.isEmpty())
            first = state;
        EXPECT_EQ(state, first);
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM expenseentry")), QStringLiteral("6"));
        sql(QStringLiteral("DELETE FROM generalledger WHERE Memo LIKE 'Vacancy Loss%'"));
        sql(QStringLiteral("DELETE FROM expenseentry"));
    }
}

TEST_F(RentUpdateTest, AFailedStatementLeavesTheDatabaseAsItWas)
{
    vacancies();
    const struct {
        const char* name;
        const char* table;
        const char* event;
        const char* when;
        const char* statement;  // instead of a refused statement
        const char* undo;
    } cases[] = {
        {"the rents", "tenantinfo", "UPDATE", "NEW.ID = 10", nullptr, nullptr},
        {"two lease periods for the charge date", nullptr, nullptr, nullptr,
         "INSERT INTO lease_information (tenantid, start, end, amount) VALUES (10, '2026-06-01', '2026-06-30', 2150)",
         "DELETE FROM lease_information WHERE amount = 2150"},
        {"the taxes", "chargetenant", "UPDATE", "NEW.ID = 7", nullptr, nullptr},
        {"the unit rents", "apts", "UPDATE", "NEW.ID = 10", nullptr, nullptr},
        {"the journals", "generalledger", "INSERT", "", nullptr, nullptr},
        {"the lines", "expenseentry", "INSERT", "NEW.amount > 0", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.statement)
            sql(QString::fromUtf8(c.statement));
        else
            failOn(QString::fromLatin1(c.table), QString::fromLatin1(c.event), QString::fromLatin1(c.when));
        const QString before = rentState();
        CHARGERUNPARAM r = run();
        {
            ht::TransactionScope scope(session);
            UpdateRents(&r);
            AddVacancyLoss(&r);
            EXPECT_FALSE(scope.commit());
        }
        clearFailures();
        if (c.undo)
            sql(QString::fromUtf8(c.undo));
        EXPECT_EQ(rentState(), before);
    }
}

// The run's property list: properties in use with a unit, as far as the
// user may see them or one of their units.
TEST_F(RentUpdateTest, ThePropertyListOffersPropertiesInUseWithUnitsTheUserMaySee)
{
    for (const char* statement : {
             "UPDATE buildings SET LastCharge = '2001-01-01' WHERE ID = 3",
             "UPDATE buildings SET LastCharge = '2026-05-01' WHERE ID = 4",
             "UPDATE buildings SET LastCharge = NULL WHERE ID = 5",
             // Without units; deactivated; deleted.
             "INSERT INTO buildings (ID, Name, CompanyID, InDatabase) VALUES (6, 'Empty Lot', 1, 1), (7, 'Old Mill', "
             "1, -2), (8, 'Gone Row', 1, -1)",
             "INSERT INTO apts (ID, Name, BuildingID) VALUES (18, '1', 7), (19, '1', 8)",
         })
        sql(QString::fromUtf8(statement));
    const QString may = ht::shortDateText(QDate(2026, 5, 1));
    const struct {
        const char* name;
        const char* properties;  // permitted property ids; null: all
        const char* units;
        QStringList shown;
    } cases[] = {
        {"every property",
         nullptr,
         nullptr,
         {"Birch Hall|Never Charged", "Cedar Court|" + may, "Elm House|Never Charged"}},
        {"a permitted property", "5, 6", "-1", {"Elm House|Never Charged"}},
        {"a permitted unit", "-1", "10", {"Cedar Court|" + may}},
        {"units of properties not in use", "7, 8", "18, 19", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        session.listPerms[ht::kPropertiesList].all = c.properties ? 0 : 1;
        session.listPerms[ht::kPropertiesList].ids = QString::fromLatin1(c.properties ? c.properties : "");
        session.listPerms[ht::kUnitsList].all = c.units ? 0 : 1;
        session.listPerms[ht::kUnitsList].ids = QString::fromLatin1(c.units ? c.units : "");
        CMonthlyCharge dialog(&session, nullptr, 0);
        dialog.show();
        QStringList shown;
        for (int i = 0; i < dialog.m_propertyList->topLevelItemCount(); ++i)
            shown << dialog.m_propertyList->topLevelItem(i)->text(0) + QLatin1Char('|')
                    + dialog.m_propertyList->topLevelItem(i)->text(1);
        EXPECT_EQ(shown, c.shown);
    }
}

// The dialog's run brings the rents up to date before it charges and books
// the vacancy loss after the charges.
TEST_F(RentUpdateTest, TheMonthlyRunUpdatesRentsFirstAndAddsVacancyLossAfterTheCharges)
{
    vacancies();
    session.listPerms[ht::kPropertiesList].all = 1;
    session.listPerms[ht::kUnitsList].all = 1;
    sql(QStringLiteral("UPDATE buildings SET LastCharge = '2026-05-01'"));
    ht::test::RecordingHostFrame frame;
    CMonthlyCharge dialog(&session, nullptr, 0);
    dialog.show();
    dialog.m_chargeDate->setDate(QDate(2026, 6, 1));
    for (int i = 0; i < dialog.m_propertyList->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = dialog.m_propertyList->topLevelItem(i);
        const int id = item->data(0, Qt::UserRole).toInt();
        item->setSelected(id == 3 || id == 4);
    }
    QSignalSpy finished(&dialog, &CMonthlyCharge::runFinished);
    dialog.goButton->click();
    ASSERT_TRUE(finished.wait(20000));

    EXPECT_EQ(prompts.texts(), QStringList{kFutureItemsQuestion});
    EXPECT_EQ(frame.calls.filter(QStringLiteral("showNotification ")),
              (QStringList{"showNotification Updating rents...", "showNotification Adjusting prepaid rents...",
                           "showNotification Performing monthly charge...", "showNotification Charging CAM...",
                           "showNotification Performing monthly charge...",
                           "showNotification Performing other monthly charges...", "showNotification Charging tax...",
                           "showNotification Charging Parking...", "showNotification Adding in vacancy loss...",
                           "showNotification Charged 4 units in 2 properties."}));
    // The shop is charged June's lease rent and CAM; Ann's tax as brought up to date.
    const QStringList charged = ledger();
    EXPECT_TRUE(charged.contains(QStringLiteral("10|63|2026-06-01|4|2100.00|Charge|")))
        << charged.join(" ; ").toStdString();
    EXPECT_TRUE(charged.contains(QStringLiteral("10|63|2026-06-01|4|250.00|Charge|CAM Charge")));
    EXPECT_TRUE(charged.contains(QStringLiteral("5|41|2026-06-01|90|145.99|Charge|Sales Tax: HST")));
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT g.ItemNumber, g.BuildingID, COUNT(e.ID) FROM generalledger g JOIN expenseentry e "
                  "ON e.recordid = g.ID AND e.recordtype = 4 WHERE g.Memo LIKE 'Vacancy Loss%' GROUP "
                  "BY g.ID ORDER BY g.ID")),
              (QStringList{"42|3|4", "43|4|2"}));
    EXPECT_EQ(value(QStringLiteral("SELECT GROUP_CONCAT(ID, ':', LastCharge ORDER BY ID) FROM buildings WHERE ID IN "
                                   "(3, 4)")),
              QStringLiteral("3:2026-06-01,4:2026-06-01"));
}

}  // namespace
}  // namespace transactions::test
