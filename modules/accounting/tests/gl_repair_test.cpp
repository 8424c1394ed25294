// "Fix GL Entries" on the test server: lines whose document is gone go, all
// in one transaction; the user hears of it once it has ended.

#include "core/accounting/accounting_exports.h"
#include "core/db/dbperm.h"
#include "modules/accounting/tests/accounting_data_test.h"
#include "tests/support/books_check.h"

#include <gtest/gtest.h>

HT_MODULE_EXPORT void FixGL(DBPERM* session, QWidget* frame, int, int);

namespace {

class GlRepairTest : public accounting::test::AccountingDataTest {
protected:
    void SetUp() override
    {
        SqlSessionTest::SetUp();
        grantEverything(session);
        emptyTables({"expenseentry", "payments", "invoices", "generalledger", "deposits", "sales", "chartofaccounts"});
        // The lines' accounts, in the shared chart: the documents belong to no company.
        sql(QStringLiteral("INSERT INTO chartofaccounts (ID, AccountNumber, Name, AccountType, IsActive, CompanyID) "
                           "VALUES (901, '1000', 'Bank', 3, 1, 0), (902, '5100', 'Repairs', 19, 1, 0)"));
        // One document of each kind that exists (ID 5); its lines and those of
        // the missing document 6 balance each.
        sql(QStringLiteral("INSERT INTO payments (ID, Memo, Name, `Date`, ItemNumber) VALUES (5, '', '', "
                           "'2014-01-02', '5')"));
        sql(QStringLiteral("INSERT INTO invoices (ID, `Date`) VALUES (5, '2014-01-02')"));
        sql(QStringLiteral("INSERT INTO generalledger (ID, `date`) VALUES (5, '2014-01-02')"));
        sql(QStringLiteral("INSERT INTO deposits (ID, `Date`) VALUES (5, '2014-01-02')"));
        sql(QStringLiteral("INSERT INTO sales (ID, `Date`) VALUES (5, '2014-01-02')"));
        QStringList lines;
        for (int type : {1, 3, 4, 5, 6, 7, 10})
            for (int document : {5, 6, -1})
                for (int amount : {25, -25})
                    lines << QStringLiteral("(%1, %2, %3, %4, '', '2014-01-02')")
                                 .arg(type)
                                 .arg(document)
                                 .arg(amount > 0 ? 901 : 902)
                                 .arg(amount);
        sql(QStringLiteral("INSERT INTO expenseentry (RecordType, RecordID, ChartID, Amount, Description, `date`) "
                           "VALUES ")
            + lines.join(QStringLiteral(", ")));
    }

    // "type:document" of each document that still has lines.
    QString remaining()
    {
        return value(QStringLiteral("SELECT GROUP_CONCAT(DISTINCT CONCAT(RecordType, ':', RecordID) ORDER BY "
                                    "RecordType, RecordID) FROM expenseentry"));
    }

    static QString everything()
    {
        return QStringLiteral(
            "1:-1,1:5,1:6,3:-1,3:5,3:6,4:-1,4:5,4:6,5:-1,5:5,5:6,6:-1,6:5,6:6,7:-1,7:5,7:6,10:-1,10:5,"
            "10:6");
    }
};

TEST_F(GlRepairTest, LinesWithoutTheirDocumentGoAndTheRestStay)
{
    // The tenant ledger's row 5 exists only for this call: no tenancy stands behind it.
    sql(QStringLiteral("INSERT INTO tenanthistory (ID, TenantID, `Date`) VALUES (5, 0, '2014-01-02')"));
    FixGL(&session, nullptr, -1, 0);
    sql(QStringLiteral("DELETE FROM tenanthistory"));
    // Documents 6 lost their lines; type 5 (discounts) and negative documents are never touched.
    EXPECT_EQ(QStringLiteral("1:-1,1:5,3:-1,3:5,4:-1,4:5,5:-1,5:5,5:6,6:-1,6:5,7:-1,7:5,10:-1,10:5"), remaining());
    EXPECT_EQ(QStringList{QStringLiteral("Fixed GL entries")}, prompts.texts());
}

TEST_F(GlRepairTest, WithoutTheRightNothingHappens)
{
    session.rights[65] = 0;
    FixGL(&session, nullptr, -1, 0);
    EXPECT_EQ(everything(), remaining());
    EXPECT_TRUE(prompts.texts().isEmpty());
}

// The sales lines fail after the payments', invoices', journal's and
// deposits' lines were deleted: the transaction takes all back, and the
// user is told so instead of "Fixed".
TEST_F(GlRepairTest, AFailedDeleteLeavesEveryLineAndARetryRepairsOnce)
{
    sql(QStringLiteral("CREATE TRIGGER test_fail_sales_lines BEFORE DELETE ON expenseentry FOR EACH ROW IF "
                       "OLD.RecordType = 7 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused by the test'; "
                       "END IF"));
    FixGL(&session, nullptr, -1, 0);
    sql(QStringLiteral("DROP TRIGGER test_fail_sales_lines"));
    EXPECT_EQ(everything(), remaining());
    EXPECT_FALSE(prompts.texts().contains(QStringLiteral("Fixed GL entries")));
    EXPECT_TRUE(prompts.texts().contains(QStringLiteral("The GL entries could not be fixed: nothing was changed.")))
        << prompts.texts().join(QLatin1Char('|')).toStdString();

    failOn(QStringLiteral("expenseentry"), QStringLiteral("DELETE"));
    prompts.clear();
    FixGL(&session, nullptr, -1, 0);
    EXPECT_EQ(everything(), remaining());
    EXPECT_FALSE(prompts.texts().contains(QStringLiteral("Fixed GL entries")));
    clearFailures();

    prompts.clear();
    FixGL(&session, nullptr, -1, 0);
    EXPECT_EQ(QStringLiteral("1:-1,1:5,3:-1,3:5,4:-1,4:5,5:-1,5:5,5:6,6:-1,6:5,7:-1,7:5,10:-1"), remaining());
    EXPECT_EQ(QStringList{QStringLiteral("Fixed GL entries")}, prompts.texts());
}

}  // namespace
