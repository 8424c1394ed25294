/*
 * Runs the INVENTORIES record against a MySQL database: how it selects, counts stock, books
 * adjustments, deletes and opens its editor. SetUp rebuilds the tables with known rows, so the
 * expected figures follow from them. A test gives a record its session with SetDB and its id with
 * PutID, loads it with GetItem where the stored values matter, puts the add_ entries into
 * restrictions and calls WriteData. That call saves the item and books the adjustment as an
 * invoice with an expense entry, and the tests then read the tables directly to see that both or
 * neither were kept.
 */
#include "core/db/dbperm.h"
#include "core/property/inventory.h"
#include "core/tests/people_lists.h"
#include "core/tests/plugins/recorded_call.h"
#include "platform/ole_date_time.h"
#include "tests/support/record_round_trip.h"
#include "tests/support/recording_stand_in.h"
#include "tests/support/session_test.h"

#include <gtest/gtest.h>

#include <functional>

using ht::test::SessionTest;

namespace {

// The using declarations make GetSelectString callable from the tests and take over the
// constructors, so the probe otherwise behaves as the record does.
class INVENTORIES_PROBE : public INVENTORIES {
public:
    using INVENTORIES::GetSelectString;
    using INVENTORIES::INVENTORIES;
};

// Items 9 Filter (company 4), 10 Bulb (shared) and 11 Paint (company 5).
// Filter: 10 bought, 5 received, 4 returned (type 2), 2.5 used on a work
// order, 7 on an open purchase order and 3 on a closed one. Company 2 pays
// from account 50. Each item's account is in its company's chart (the shared
// chart for Bulb).
class InventoryTest : public SessionTest {
protected:
    // The base class goes first, because the session and the database used below come from it.
    void SetUp() override
    {
        SessionTest::SetUp();
        session.options[QStringLiteral("use_last_query")] = QStringLiteral("0");
        // The trigger has to go first: the test that creates it leaves it in place, and it would
        // refuse the expense entries inserted here. The deletes come before the inserts because
        // the rows use fixed ids, which would collide with those of the test before.
        db().execAll({
            QStringLiteral("DROP TRIGGER IF EXISTS refuse_adjustment"),
            QStringLiteral("DELETE FROM inventories"),
            QStringLiteral("DELETE FROM expenseentry"),
            QStringLiteral("DELETE FROM invoices"),
            QStringLiteral("DELETE FROM work_order_inventories"),
            QStringLiteral("DELETE FROM extraexpenseentry"),
            QStringLiteral("DELETE FROM purchaseorders"),
            QStringLiteral("DELETE FROM companies"),
            QStringLiteral("DELETE FROM chartofaccounts WHERE ID IN (30, 31, 32, 50)"),
            QStringLiteral("INSERT INTO companies (ID, Name, apid) VALUES (2, 'Co', 50)"),
            QStringLiteral("INSERT INTO chartofaccounts (ID, AccountNumber, Name, CompanyID) VALUES (30, '1300', "
                           "'Filters', 4), (31, '1310', 'Bulbs', 0), (32, '1320', 'Paint', 5), (50, '2000', "
                           "'Payable', 2)"),
            QStringLiteral("INSERT INTO inventories (id, name, company_id, chartid, quantity, unit_price) VALUES "
                           "(9, 'Filter', 4, 30, 1, 2.5), (10, 'Bulb', 0, 31, 1, 1), (11, 'Paint', 5, 32, 1, 9)"),
            QStringLiteral(
                "INSERT INTO expenseentry (itemid, quantity, recordtype, description, chartid, companyid, `date`) "
                "VALUES (9, 10, 1, '', 30, 4, '2024-01-10'), (9, 5, 3, '', 30, 4, '2024-01-12'), (9, 4, 2, '', 30, 4, "
                "'2024-01-15')"),
            QStringLiteral(
                "INSERT INTO work_order_inventories (quantity, inventory_id, work_order_id) VALUES (2.5, 9, 1)"),
            QStringLiteral("INSERT INTO purchaseorders (ID, Name, itemnumber, isclosed) VALUES (1, 'open', 'P1', 0), "
                           "(2, 'closed', 'P2', 1)"),
            QStringLiteral("INSERT INTO extraexpenseentry (itemid, quantity, recordtype, recordid, description, "
                           "chartid, companyid, `date`) VALUES (9, 7, 3, 1, '', 30, 4, '2024-01-20'), (9, 3, 3, 2, '', "
                           "30, 4, '2024-01-22')"),
        });
    }

    // The record gets only a session and an id and is not loaded, so the figures come from the
    // booking tables and not from the item's own quantity field.
    INVENTORIES::items stock(int id)
    {
        INVENTORIES item;
        item.SetDB(&session);
        item.PutID(id);
        return item.CheckInventory();
    }
};

// Company 0 marks shared items, so a company's list takes in 0 as well as its own number. Without
// an id the condition starts with 1=1, to which the company part can be added with AND. The text
// is compared exactly, down to the two spaces before WHERE.
TEST_F(InventoryTest, SelectsByCompanyAndId)
{
    const QString head = QStringLiteral("SELECT DISTINCT i.id, i.name, i.chartid,i.company_id,i.quantity,i.unit_price,"
                                        "i.taxable FROM inventories i  WHERE ");
    const struct {
        const char* what;
        std::map<QString, QString> restrictions;
        int id;
        int company;
        QString select;
        QStringList names;
    } cases[] = {
        {"no restriction", {}, 0, 0, head + QStringLiteral("1=1"), {"Filter", "Bulb", "Paint"}},
        {"a company: its own and the shared",
         {{"companyid", "4"}},
         0,
         4,
         head + QStringLiteral("1=1 AND company_id in (0,4)"),
         {"Filter", "Bulb"}},
        {"company and id",
         {{"companyid", "4"}, {"id", "9"}},
         9,
         4,
         head + QStringLiteral("ID = 9 AND company_id in (0,4)"),
         {"Filter"}},
        {"an id alone", {{"id", "9"}}, 9, 0, head + QStringLiteral("ID = 9"), {"Filter"}},
    };
    for (auto c : cases) {
        INVENTORIES_PROBE probe;
        probe.SetRestrictions(c.restrictions);
        EXPECT_EQ(c.id, probe.ID) << c.what;
        EXPECT_EQ(c.company, probe.company_id) << c.what;
        EXPECT_EQ(c.select, probe.GetSelectString()) << c.what;
        QStringList names = ht::test::listedNames(session, static_cast<INVENTORIES&>(probe));
        EXPECT_EQ(c.names, names) << c.what;
    }
    // A new record starts with a quantity of 1, not 0.
    EXPECT_DOUBLE_EQ(1.0, INVENTORIES().quantity);
}

// Made from a map, the record is a default one; only the given map shows
// that it was read (the missing key it added).
TEST_F(InventoryTest, MadeFromAMapIsADefaultRecord)
{
    std::map<QString, QString> given{{QStringLiteral("id"), QStringLiteral("7")}};
    const INVENTORIES item(given);
    EXPECT_EQ(0, item.ID);
    EXPECT_EQ(0, item.company_id);
    EXPECT_TRUE(item.restrictions.empty());
    EXPECT_DOUBLE_EQ(1.0, item.quantity);
    EXPECT_EQ((std::map<QString, QString>{{QStringLiteral("companyid"), QString()}, {QStringLiteral("id"), QStringLiteral("7")}}),
              given);
}

// For the Filter, record types 1 and 3 add and type 2 subtracts: 10 + 5 - 4 = 11 bought. What a
// work order used is reported apart and not taken off that figure. The 3 on the closed purchase
// order are left out, so 7 are on order.
TEST_F(InventoryTest, ReportsStockFigures)
{
    const struct {
        const char* what;
        int id;
        double bought, used, onorder;
    } cases[] = {
        {"entries in and out, a work order, open and closed orders", 9, 11, 2.5, 7},
        {"nothing booked", 10, 0, 0, 0},
        {"no item", 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const INVENTORIES::items s = stock(c.id);
        EXPECT_DOUBLE_EQ(c.bought, s.bought) << c.what;
        EXPECT_DOUBLE_EQ(c.used, s.used) << c.what;
        EXPECT_DOUBLE_EQ(c.onorder, s.onorder) << c.what;
    }
    // Without a session there is nothing to ask, and the figures stay at zero.
    INVENTORIES detached;
    detached.PutID(9);
    EXPECT_DOUBLE_EQ(0, detached.CheckInventory().bought);
}

TEST_F(InventoryTest, AdjustmentLowersTheStock)
{
    INVENTORIES item;
    item.SetDB(&session);
    item.PutID(9);
    ASSERT_TRUE(CDBItem::GetItem(&item));
    // The apostrophe and the umlaut must pass through the statements unharmed, since the name
    // becomes part of the invoice name and of the entry's description.
    item.name = QStringLiteral("Öl 'fin'");
    item.restrictions = {{"add_num", "-3"}, {"add_date", "2024-02-15"}, {"add_company", "2"}};
    ASSERT_TRUE(item.WriteData());
    // 11 bought before, with -3 added, gives 8.
    EXPECT_DOUBLE_EQ(8, stock(9).bought);

    const std::vector<QStringList> invoices =
        db().rows(QStringLiteral("SELECT ID, name, date, period, paid, apchartid, companyid, changedby FROM invoices"));
    ASSERT_EQ(1u, invoices.size());
    // The period is the first day of the date's month. Account 50 is the apid of company 2, which
    // pays, and not the item's own account 30. The invoice's id is skipped here because the
    // database chooses it.
    EXPECT_EQ((QStringList{"Inventory Adjustment: Öl 'fin'", "2024-02-15", "2024-02-01", "1", "50", "2",
                           session.GetUser()}),
              invoices[0].mid(1));
    // The entry points to its invoice through recordid. It is of type 3, which counts as stock
    // coming in, so the negative quantity is what lowers the stock. The condition on recordid
    // leaves out the entries made by SetUp.
    EXPECT_EQ((std::vector<QStringList>{{"-3.00", "Inventory Adjustment: Öl 'fin'", "50", invoices[0][0], "3",
                                         "2024-02-15", "2024-02-01", "2"}}),
              db().rows(QStringLiteral("SELECT quantity, description, chartid, recordid, recordtype, date, period, "
                                       "companyid FROM expenseentry WHERE itemid = 9 AND recordid > 0")));
}

// The adjustment's date is read as the program reads any date: with a time
// after it, or in the user's own short form, it is booked on that day.
TEST_F(InventoryTest, AdjustmentDateTakesEveryFormTheDateParserReads)
{
    // The second text is made by the same class in the current locale's form, so the test fits
    // whatever date order the machine uses.
    const QString dates[] = {QStringLiteral("2024-02-15 10:30"), COleDateTime(2024, 2, 15, 0, 0, 0).Format()};
    for (const QString& date : dates) {
        SCOPED_TRACE(date.toStdString());
        // The query below expects exactly one row, so the invoice of the round before has to go.
        db().exec(QStringLiteral("DELETE FROM invoices"));
        INVENTORIES item;
        item.SetDB(&session);
        item.PutID(9);
        ASSERT_TRUE(CDBItem::GetItem(&item));
        item.restrictions = {{"add_num", "1"}, {"add_date", date}, {"add_company", "2"}};
        ASSERT_TRUE(item.WriteData());
        EXPECT_EQ((std::vector<QStringList>{{"2024-02-15", "2024-02-01"}}),
                  db().rows(QStringLiteral("SELECT date, period FROM invoices")));
    }
}

// An adjustment is booked only with a quantity other than 0, a date that can be read and a
// company. If one of these is lacking, the save still succeeds and the item is stored without a
// booking.
TEST_F(InventoryTest, SavesWithoutAdjustmentWhenOneIsIncomplete)
{
    const std::map<QString, QString> cases[] = {
        {{"add_num", "0"}, {"add_date", "2024-02-15"}, {"add_company", "2"}},
        {{"add_num", "4"}, {"add_date", "2024-02-15"}},
        {{"add_num", "4"}, {"add_date", "soon"}, {"add_company", "2"}},
    };
    for (const auto& c : cases) {
        INVENTORIES item;
        item.SetDB(&session);
        item.PutID(-1);
        // The count grows with each item saved, so the three get different names: New 3, New 4 and
        // New 5.
        item.name = QStringLiteral("New ")
            + QString::number(db().value(QStringLiteral("SELECT COUNT(*) FROM "
                                                        "inventories"))
                                  .toInt());
        item.restrictions = c;
        ASSERT_TRUE(item.WriteData());
        // The save puts the new id into the record, and it lies above the highest one that SetUp
        // used.
        EXPECT_GT(item.ID, 11);
    }
    EXPECT_EQ(QStringLiteral("0"), db().value(QStringLiteral("SELECT COUNT(*) FROM invoices")));
    // These three are the entries from SetUp, so the saves added none.
    EXPECT_EQ(QStringLiteral("3"), db().value(QStringLiteral("SELECT COUNT(*) FROM expenseentry")));
}

TEST_F(InventoryTest, FailedEntryKeepsNeitherInvoiceNorChange)
{
    // Recording has to be on before the save that fails, so that its one report can be counted at
    // the end.
    recordProblemReports();
    // The trigger lets the invoice through and refuses the expense entry, which makes the save
    // fail partway. The invoice and the new price must then both be undone.
    db().exec(QStringLiteral("CREATE TRIGGER refuse_adjustment BEFORE INSERT ON expenseentry FOR EACH ROW BEGIN "
                             "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END"));
    INVENTORIES item;
    item.SetDB(&session);
    item.PutID(9);
    ASSERT_TRUE(CDBItem::GetItem(&item));
    // Differs from the stored 2.50, so a change that was kept in spite of the failure would show.
    item.unit_price = 7;
    item.restrictions = {{"add_num", "5"}, {"add_date", "2024-02-15"}, {"add_company", "2"}};
    EXPECT_FALSE(item.WriteData());
    EXPECT_EQ(QStringLiteral("0"), db().value(QStringLiteral("SELECT COUNT(*) FROM invoices")));
    EXPECT_EQ(QStringLiteral("2.50"), db().value(QStringLiteral("SELECT unit_price FROM inventories WHERE id = 9")));
    EXPECT_EQ(1, problemReports().size());
}

// An adjustment into a company that does not exist books nothing, so the
// save with it is refused and the item keeps its stored values.
TEST_F(InventoryTest, AdjustmentIntoNoCompanyFailsTheSave)
{
    INVENTORIES item;
    item.SetDB(&session);
    item.PutID(9);
    ASSERT_TRUE(CDBItem::GetItem(&item));
    item.unit_price = 7;
    item.restrictions = {{"add_num", "5"}, {"add_date", "2024-02-15"}, {"add_company", "777"}};
    // Unlike a missing company, which just skips the booking, a company number without a row in
    // companies counts as a failure of the whole save.
    EXPECT_FALSE(item.WriteData());
    EXPECT_EQ(QStringLiteral("0"), db().value(QStringLiteral("SELECT COUNT(*) FROM invoices")));
    EXPECT_EQ(QStringLiteral("0"), db().value(QStringLiteral("SELECT COUNT(*) FROM expenseentry WHERE recordid > 0")));
    EXPECT_EQ(QStringLiteral("2.50"), db().value(QStringLiteral("SELECT unit_price FROM inventories WHERE id = 9")));
}

TEST_F(InventoryTest, DeletesOnlyUnusedItems)
{
    // Returns how many rows with this id remain after the delete: "1" means the item was kept, "0"
    // that it is gone.
    const auto remove = [this](int id) {
        INVENTORIES item;
        item.SetDB(&session);
        item.PutID(id);
        item.Delete();
        return db().value(QStringLiteral("SELECT COUNT(*) FROM inventories WHERE id = %1").arg(id));
    };
    EXPECT_EQ(QStringLiteral("1"), remove(9));   // used by expense entries
    EXPECT_EQ(QStringLiteral("0"), remove(10));  // unused

    // A count that could not be read keeps the item.
    recordProblemReports();
    // With the table renamed, the query for its entries fails. Item 11 has no entries, so it would
    // be deleted if a failed count were taken for 0.
    db().exec(QStringLiteral("RENAME TABLE expenseentry TO expenseentry_away"));
    const QString kept = remove(11);
    // The name is put back before the result is checked, because later tests need the table.
    db().exec(QStringLiteral("RENAME TABLE expenseentry_away TO expenseentry"));
    EXPECT_EQ(QStringLiteral("1"), kept);
}

TEST_F(InventoryTest, RoundTripsAndOpensTheModuleEditor)
{
    INVENTORIES prototype;
    prototype.SetDB(&session);
    EXPECT_TRUE(ht::test::recordRoundTrip(prototype));

    const ht::test::RecordingStandIn module(QStringLiteral("Appliances"), QStringLiteral("ht_test_appliances"));
    ASSERT_TRUE(module);
    std::vector<RecordedCall>& recorded = module.calls();
    // The reference shows calls made later as well; clearing it first leaves just the one from
    // EditItem to be counted.
    recorded.clear();
    INVENTORIES item;
    item.EditItem(&session, nullptr);
    // This must stop the test on failure, because front() on an empty vector is undefined.
    ASSERT_EQ(1u, recorded.size());
    EXPECT_EQ(QStringLiteral("EditInventory"), recorded.front().function);
    // The cast compares the address of the CDBItem part, the form in which the record is handed to
    // the module.
    EXPECT_EQ(static_cast<CDBItem*>(&item), recorded.front().pointer);
    // The changes made during the call are seen in the caller's record, so the editor works on the
    // record itself and not on a copy.
    EXPECT_TRUE(item.flag2);
    EXPECT_EQ(QStringLiteral("edited"), item.name);
}

}  // namespace
