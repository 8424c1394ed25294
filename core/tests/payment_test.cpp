/*
 * Checks that listing payments yields the vendors as payees, limited by company, and that reset
 * and copying treat the record's fields as callers expect. The listing test runs against three
 * vendor rows; the other works on records in memory.
 */
#include "core/people/payment.h"
#include "core/tests/people_lists.h"
#include "tests/support/session_test.h"

using ht::test::SessionTest;

namespace {

class PaymentTest : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // The IDs run against the order of the names, so the expected 2, 3, 1 shows a list sorted
        // by name: Alder, Birch, Cedar. Alder has company 0, which makes it shared, and is listed
        // although IsActive is 0.
        db().execAll({QStringLiteral("DELETE FROM vendors"),
                      QStringLiteral("INSERT INTO vendors (id, name, CompanyID, IsActive) VALUES (1, 'Cedar', 3, 1), "
                                     "(2, 'Alder', 0, 0), (3, 'Birch', 5, 1)")});
    }
};

// Payees carry their ID only.
QString paymentPayee(PAYMENT& p) { return QString::number(p.ID) + QLatin1Char('|') + p.name + p.Name + p.Address; }

TEST_F(PaymentTest, ListsThePayeesOfTheCompanyByIdOnly)
{
    // Nothing follows the bar in the expected texts, so both name fields and the address must be
    // empty in a listed payee.
    const struct {
        const char* name;
        std::map<QString, QString> restrictions;
        QStringList expected;
    } cases[] = {
        {"no company: every vendor", {}, {QStringLiteral("2|"), QStringLiteral("3|"), QStringLiteral("1|")}},
        {"company 3 and the shared ones",
         {{QStringLiteral("companyid"), QStringLiteral("3")}},
         {QStringLiteral("2|"), QStringLiteral("1|")}},
    };
    for (auto c : cases) {
        PAYMENT prototype(c.restrictions);
        EXPECT_EQ(c.expected, ht::test::listed(session, prototype, paymentPayee)) << c.name;
    }
}

TEST_F(PaymentTest, ResetChangesOnlyTheCompanyAndCopyKeepsEveryField)
{
    std::map<QString, QString> restrictions{{QStringLiteral("companyid"), QStringLiteral("3")}};
    PAYMENT p(restrictions);
    p.PutID(9);
    p.Memo = QStringLiteral("rent");
    // The 7 differs from the restriction's 3, so reset must take the company from the restrictions
    // again.
    p.CompanyID = 7;
    p.reset();
    EXPECT_EQ(3, p.CompanyID);
    EXPECT_EQ(9, p.ID);
    EXPECT_EQ(QStringLiteral("rent"), p.Memo);

    p.VendorID = 1;
    p.Address = QStringLiteral("1 Main");
    p.ItemNumber = QStringLiteral("100");
    p.Date = COleDateTime(2024, 2, 29, 0, 0, 0);
    p.BuildingID = 2;
    p.UnitID = 3;
    p.ChartID = 4;
    p.number1 = 5;
    p.number2 = 6;
    p.Name = QStringLiteral("Cedar");
    const PAYMENT copy(p);
    EXPECT_EQ((QStringList{QStringLiteral("1 Main"), QStringLiteral("rent"), QStringLiteral("100"),
                           QStringLiteral("Cedar"), QStringLiteral("Payments")}),
              (QStringList{copy.Address, copy.Memo, copy.ItemNumber, copy.Name, copy.table}));
    // The values mostly differ, so that swapped fields would show. The two 3s are UnitID and
    // CompanyID, the latter as reset left it.
    EXPECT_EQ((std::vector<int>{9, 1, 2, 3, 4, 3, 5, 6}),
              (std::vector<int>{copy.ID, copy.VendorID, copy.BuildingID, copy.UnitID, copy.ChartID, copy.CompanyID,
                                copy.number1, copy.number2}));
    EXPECT_EQ(p.Date, copy.Date);
    EXPECT_EQ(restrictions, copy.restrictions);
}

}  // namespace
