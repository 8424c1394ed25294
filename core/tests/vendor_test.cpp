/*
 * Tests VENDOR's listing, saving, column texts and deletion against small vendors, vendor_gl and
 * payments tables that are refilled for each test. Listing combines the company and activity
 * restrictions with an account looked up per company, while saving depends on a session option and
 * fills in or converts some fields. Plain column storage is checked through a subclass that leaves
 * out the special write and filter rules, so a failure there points to a column and not to a rule.
 */
#include "core/people/vendor.h"
#include "core/tests/people_lists.h"
#include "tests/support/record_round_trip.h"
#include "tests/support/session_test.h"

using ht::test::SessionTest;

namespace {

// The columns alone, by ID: the cheque-name rule and the company filter are
// tested on their own.
class VENDOR_COLUMNS : public VENDOR {
    HT_RECORD(VENDOR_COLUMNS, "Vendors")
protected:
    ht::SqlFragment GetWriteData() override { return CDBItem::GetWriteData(); }
    ht::SqlFragment GetRestrictionsString() override { return whereId(); }
};

HT_IMPLEMENT_RECORD(VENDOR_COLUMNS, VENDOR)

class VendorTest : public SessionTest {
protected:
    // Shared vendors Alder (account of company -1 only) and Birch (of
    // company 0), Cedar and Dogwood (inactive) of company 3, Elm of company 5.
    void SetUp() override
    {
        // Dogwood gets no vendor_gl row, so its account reads as 0 wherever it is listed. Payments
        // are emptied so that a vendor counts as unpaid until a test adds a payment.
        SessionTest::SetUp();
        db().execAll({QStringLiteral("DELETE FROM vendors"), QStringLiteral("DELETE FROM vendor_gl"),
                      QStringLiteral("DELETE FROM payments"),
                      QStringLiteral("INSERT INTO vendors (id, name, CompanyID, IsActive) VALUES (1, 'Alder', 0, 1), "
                                     "(2, 'Birch', 0, 1), (3, 'Cedar', 3, 1), (4, 'Dogwood', 3, 0), (5, 'Elm', 5, 1)"),
                      QStringLiteral("INSERT INTO vendor_gl (vendorid, companyid, chartid) VALUES (1, -1, 199), "
                                     "(2, 0, 100), (3, 3, 303), (5, 5, 505)")});
    }
};

// Joins name and account so that one comparison covers which vendors are listed, their order and
// the account found for each.
QString vendorNameAndAccount(VENDOR& v) { return v.GetName() + QLatin1Char(':') + QString::number(v.AccountID); }

TEST_F(VendorTest, ListsByCompanyAndActivityWithTheCompanysAccount)
{
    using Map = std::map<QString, QString>;
    const QString company = QStringLiteral("companyid");
    const QString active = QStringLiteral("isactive");
    // For company 3, Alder shows 0 because its only account row is for company -1, Birch keeps 100
    // from its company 0 row, and Cedar has 303 of its own. Elm is left out as a vendor of company
    // 5.
    const struct {
        const char* name;
        Map restrictions;
        QStringList expected;
    } cases[] = {
        {"no company (-1): the shared vendors, accounts of company 0 or -1",
         {},
         {QStringLiteral("Alder:199"), QStringLiteral("Birch:100")}},
        {"company 3, active",
         Map{{company, QStringLiteral("3")}},
         {QStringLiteral("Alder:0"), QStringLiteral("Birch:100"), QStringLiteral("Cedar:303")}},
        {"company 3, isactive 0 filters nothing",
         Map{{company, QStringLiteral("3")}, {active, QStringLiteral("0")}},
         {QStringLiteral("Alder:0"), QStringLiteral("Birch:100"), QStringLiteral("Cedar:303"),
          QStringLiteral("Dogwood:0")}},
        {"company 0, every vendor with the account of any company",
         Map{{company, QStringLiteral("0")}, {active, QStringLiteral("0")}},
         {QStringLiteral("Alder:199"), QStringLiteral("Birch:100"), QStringLiteral("Cedar:303"),
          QStringLiteral("Dogwood:0"), QStringLiteral("Elm:505")}},
    };
    for (auto c : cases) {
        VENDOR prototype(c.restrictions);
        EXPECT_EQ(c.expected, ht::test::listed(session, prototype, vendorNameAndAccount)) << c.name;
    }
}

TEST_F(VendorTest, WritesTheSharedCompanyItsCodeAndItsChequeName)
{
    const QString hostileCode = QStringLiteral("O'N \\' é");
    // The name Fir's serves as the cheque name when none is given. An empty code and a null date
    // are stored as NULL, not as empty text.
    const struct {
        const char* name;
        const char* global;
        QString code;
        QString chequeName;
        COleDateTime wsib;
        QString expected;  // CompanyID|VendorID|cheque_name|wsib as stored
    } cases[] = {
        {"own company, empty code and cheque name",
         "0",
         {},
         {},
         ht::nullDate(),
         QStringLiteral("3|(null)|Fir's|(null)")},
        {"shared vendors", "1", hostileCode, QStringLiteral("Pay \"Fir\""), COleDateTime(2024, 2, 29, 0, 0, 0),
         QStringLiteral("0|") + hostileCode + QStringLiteral("|Pay \"Fir\"|2024-02-29")},
    };
    for (const auto& c : cases) {
        // Set on every pass because the session is shared by the cases. With "1" the row is stored
        // under company 0 although the record says 3.
        session.options[QStringLiteral("GlobalAccounting")] = QString::fromLatin1(c.global);
        VENDOR v;
        v.SetDB(&session);
        v.PutID(-1);
        v.PutName(QStringLiteral("Fir's"));
        v.CompanyID = 3;
        v.VendorID = c.code;
        v.cheque_name = c.chequeName;
        v.wsib = c.wsib;
        ASSERT_TRUE(v.WriteData()) << c.name;
        // CONCAT_WS skips NULL arguments, so without IFNULL a NULL code would vanish and the
        // remaining fields would move up one place.
        EXPECT_EQ(c.expected,
                  db().value(QStringLiteral("SELECT CONCAT_WS('|', CompanyID, IFNULL(VendorID, "
                                            "'(null)'), cheque_name, IFNULL(wsib, '(null)')) FROM "
                                            "vendors WHERE id = %1")
                                 .arg(v.ID)))
            << c.name;
        // The save also puts the substituted cheque name into the object, whereas the shared
        // company number goes to the row alone and CompanyID stays 3.
        EXPECT_EQ(c.chequeName.isEmpty() ? v.name : c.chequeName, v.cheque_name) << c.name;
        EXPECT_EQ(3, v.CompanyID) << c.name;
    }

    VENDOR unnamed;
    unnamed.SetDB(&session);
    unnamed.PutID(-1);
    // With neither name nor company set, the write is refused; the default widths and company
    // number are then read from this same object.
    EXPECT_FALSE(unnamed.WriteData());
    EXPECT_EQ((std::map<int, int>{{0, 150}}), unnamed.column_widths);
    EXPECT_EQ(-1, unnamed.CompanyID);
    unnamed.PhoneNumber1 = QStringLiteral("6135550199");
    unnamed.VendorID = QStringLiteral("V1");
    // Ten digits are shown as a phone number with a trailing blank, which belongs to the expected
    // text. Column 3 has no text and gives the invalid marker.
    EXPECT_EQ((QStringList{QStringLiteral("V1"), QStringLiteral("(613) 555-0199 "), INVALID_COLUMN_TEXT}),
              (QStringList{unnamed.GetColumnText(1), unnamed.GetColumnText(2), unnamed.GetColumnText(3)}));
}

TEST_F(VendorTest, WritesItsDiscountPercentWithTwoDecimalsAsShown)
{
    // A half in the third decimal goes where printf's two decimals put it,
    // the text the vendor editor shows: no money rounding of a percent.
    const struct {
        // As doubles, 2.675 and 1.005 lie slightly below the half, so two decimals give 2.67 and
        // 1.00; rounding the decimal as written would give 2.68 and 1.01.
        double percent;
        const char* stored;
    } cases[] = {{2.675, "2.67"}, {1.005, "1.00"}, {12.5, "12.50"}, {0.0, "0.00"}};
    for (const auto& c : cases) {
        VENDOR v;
        v.SetDB(&session);
        v.PutID(-1);
        v.PutName(QStringLiteral("Spruce"));
        v.discount_percent = c.percent;
        ASSERT_TRUE(v.WriteData()) << c.percent;
        EXPECT_EQ(QString::fromLatin1(c.stored),
                  db().value(QStringLiteral("SELECT CAST(discount_percent AS DECIMAL(6,2)) FROM vendors WHERE id = %1")
                                 .arg(v.ID)))
            << c.percent;
        // Reads the row by its ID alone, so neither the company nor the activity filter can hide
        // it.
        VENDOR_COLUMNS back;
        back.SetDB(&session);
        back.PutID(v.ID);
        ASSERT_TRUE(CDBItem::GetItem(&back)) << c.percent;
        EXPECT_DOUBLE_EQ(QString::fromLatin1(c.stored).toDouble(), back.discount_percent) << c.percent;
        // Copying the record must carry the percent along.
        EXPECT_DOUBLE_EQ(back.discount_percent, VENDOR(back).discount_percent) << c.percent;
        back.reset();
        EXPECT_EQ(0.0, back.discount_percent) << c.percent;
    }
}

TEST_F(VendorTest, StaysWhilePaymentsNameItOrCannotBeCounted)
{
    // Has to come before the loop so that the failed count in the second case is captured.
    recordProblemReports();
    db().exec(QStringLiteral("INSERT INTO payments (VendorID, Name) VALUES (3, 'Cedar')"));
    // The order matters: vendor 5 must survive the failed count, because the last case deletes
    // that same vendor once payments can be counted again.
    const struct {
        const char* name;
        int id;
        bool countable;
        bool deleted;
    } cases[] = {
        {"payments", 3, true, false},
        {"no count", 5, false, false},
        {"no payments", 5, true, true},
    };
    for (const auto& c : cases) {
        // Moving the table away makes the payment count fail, which must be taken as a reason to
        // keep the vendor and not as zero payments.
        if (!c.countable)
            db().exec(QStringLiteral("RENAME TABLE payments TO payments_away"));
        VENDOR v;
        v.SetDB(&session);
        v.PutID(c.id);
        EXPECT_EQ(c.deleted, v.Delete()) << c.name;
        if (!c.countable) {
            // The table goes back before the checks, since the next case needs it.
            db().exec(QStringLiteral("RENAME TABLE payments_away TO payments"));
            EXPECT_EQ(1, problemReports().size()) << c.name;
        }
        // After a deletion the select finds no row, which is compared with an empty text.
        EXPECT_EQ(c.deleted ? QString() : QString::number(c.id),
                  db().value(QStringLiteral("SELECT id FROM vendors WHERE id = %1").arg(c.id)))
            << c.name;
    }
}

TEST_F(VendorTest, WritesItsColumns)
{
    VENDOR_COLUMNS prototype;
    prototype.SetDB(&session);
    EXPECT_TRUE(ht::test::recordRoundTrip(prototype));
}

}  // namespace
