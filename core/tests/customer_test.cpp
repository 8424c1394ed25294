/*
 * Checks CUSTOMER against four known rows in the customers table, put there afresh before each
 * test. The tests follow a record through listing by company, its state before it has a row, the
 * writing of its columns, and deletion while sales refer to it. Listing uses CUSTOMER itself as
 * the prototype, while the tests that address a single row use the subclass that selects by ID.
 */
#include "core/people/customer.h"
#include "core/tests/people_lists.h"
#include "tests/support/record_round_trip.h"
#include "tests/support/session_test.h"

using ht::test::SessionTest;

namespace {

// Its own row by ID: the list is not narrowed to it.
class CUSTOMER_BY_ID : public CUSTOMER {
    HT_RECORD(CUSTOMER_BY_ID, "customers")
protected:
    ht::SqlFragment GetRestrictionsString() override { return whereId(); }
};

HT_IMPLEMENT_RECORD(CUSTOMER_BY_ID, CUSTOMER)

class CustomerTest : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        db().exec(QStringLiteral("DELETE FROM customers"));
        // The rows are out of name order so that sorting shows. Company 0 marks a shared customer:
        // for company 3 the list holds Alpha (0), Bravo (3, though inactive) and Delta (3), and
        // leaves out Charlie (4).
        db().exec(QStringLiteral("INSERT INTO customers (Name, CompanyID, IsActive) VALUES ('Delta', 3, 1), "
                                 "('Alpha', 0, 1), ('Charlie', 4, 1), ('Bravo', 3, 0)"));
    }
};

TEST_F(CustomerTest, ListsTheCompanysCustomersAndTheSharedOnesByName)
{
    const QStringList all{QStringLiteral("Alpha"), QStringLiteral("Bravo"), QStringLiteral("Charlie"),
                          QStringLiteral("Delta")};
    const struct {
        const char* name;
        std::map<QString, QString> restrictions;
        QStringList expected;
    } cases[] = {
        {"no restriction: every customer", {}, all},
        {"company 3 and the shared ones, active or not",
         {{QStringLiteral("companyid"), QStringLiteral("3")}},
         {QStringLiteral("Alpha"), QStringLiteral("Bravo"), QStringLiteral("Delta")}},
        {"company 0: every customer", {{QStringLiteral("companyid"), QStringLiteral("0")}}, all},
        {"without a company key: every customer", {{QStringLiteral("isactive"), QStringLiteral("1")}}, all},
    };
    // Taken by value, so that the constructor is handed a map that is not const.
    for (auto c : cases) {
        CUSTOMER prototype(c.restrictions);
        EXPECT_EQ(c.expected, ht::test::listedNames(session, prototype)) << c.name;
    }
}

TEST_F(CustomerTest, StartsActiveWithoutARowAndShowsItsColumns)
{
    std::map<QString, QString> company{{QStringLiteral("companyid"), QStringLiteral("3")}};
    CUSTOMER customer(company);
    EXPECT_EQ(0, customer.ID);
    EXPECT_EQ(1, customer.IsActive);
    EXPECT_EQ(3, customer.CompanyID);
    // A value other than 3 is needed here, or the check after reset would pass even if reset left
    // the field alone.
    customer.CompanyID = 9;
    customer.reset();
    EXPECT_EQ(3, customer.CompanyID) << "reset takes the company of the restrictions again";

    customer.PutName(QStringLiteral("Alpha"));
    customer.strID = QStringLiteral("C-1");
    customer.PhoneNumber1 = QStringLiteral("6135550199");
    // Columns 0 to 2 are name, strID and the formatted phone number, which ends in a space. Column
    // 3 is the first one past them and gives the marker text.
    EXPECT_EQ((QStringList{QStringLiteral("Alpha"), QStringLiteral("C-1"), QStringLiteral("(613) 555-0199 "),
                           INVALID_COLUMN_TEXT}),
              (QStringList{customer.GetColumnText(0), customer.GetColumnText(1), customer.GetColumnText(2),
                           customer.GetColumnText(3)}));
}

TEST_F(CustomerTest, WritesItsColumns)
{
    CUSTOMER_BY_ID prototype;
    prototype.SetDB(&session);
    EXPECT_TRUE(ht::test::recordRoundTrip(prototype));
}

// A sale or a distributed cheque that names the customer keeps it: it would
// reopen without a customer and could not be saved again. A sale billed to an
// owner whose id is the customer's names the owner, not the customer.
TEST_F(CustomerTest, IsNotDeletedWhileASaleOrADistributedChequeNamesIt)
{
    // Sales left in the table could name one of the new customers by chance and block a delete
    // that should succeed.
    db().exec(QStringLiteral("DELETE FROM sales"));
    const int delta = db().value(QStringLiteral("SELECT ID FROM customers WHERE Name = 'Delta'")).toInt();
    const int bravo = db().value(QStringLiteral("SELECT ID FROM customers WHERE Name = 'Bravo'")).toInt();
    const int charlie = db().value(QStringLiteral("SELECT ID FROM customers WHERE Name = 'Charlie'")).toInt();
    // Delta's sale, Charlie's distributed cheque (its customer type left to the column's default) and a sale
    // billed to the owner whose id is Bravo's.
    db().exec(QStringLiteral("INSERT INTO sales (CustomerID, cust_type, sales_type) VALUES (%1, 1, 0)").arg(delta));
    db().exec(QStringLiteral("INSERT INTO sales (CustomerID, sales_type) VALUES (%1, 1)").arg(charlie));
    db().exec(QStringLiteral("INSERT INTO sales (CustomerID, cust_type, sales_type) VALUES (%1, 0, 0)").arg(bravo));
    // Delta and Charlie must refuse and keep their row (count 1). Bravo's ID stands in a sale too,
    // but with cust_type 0, so the delete succeeds and the count falls to 0.
    for (const auto& [id, deleted] :
         {std::pair{delta, false}, std::pair{charlie, false}, std::pair{bravo, true}}) {
        CUSTOMER_BY_ID customer;
        customer.SetDB(&session);
        // The record gets nothing but its ID before Delete, so the outcome can't rest on fields
        // loaded from the row.
        customer.PutID(id);
        EXPECT_EQ(deleted, customer.Delete()) << id;
        EXPECT_EQ(deleted ? 0 : 1,
                  db().value(QStringLiteral("SELECT COUNT(*) FROM customers WHERE ID = %1").arg(id)).toInt());
    }
    // The fixture's own SetUp empties customers but not sales, so the test removes its rows
    // itself.
    db().exec(QStringLiteral("DELETE FROM sales"));
}

}  // namespace
