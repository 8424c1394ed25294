// The test cheque on the test server: numbered after the bank account's
// cheques, printed through the reports module, and gone afterwards; one
// client prints at a time, and what a client left behind is removed first.

#include "core/db/dbperm.h"
#include "modules/accounting/ledger/test_cheque.h"
#include "tests/support/books_check.h"
#include "tests/support/recording_stand_in.h"
#include "tests/support/sql_session_test.h"
#include "tests/support/test_modules.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

constexpr char kChequeOtherClientDatabase[] = "HT_TEST_CHEQUE_OTHER_CLIENT_DB";
constexpr int kCompany = 3;
constexpr int kBank = 1010;

class TestChequeTest : public ht::test::SqlSessionTest {
protected:
    void SetUp() override
    {
        SqlSessionTest::SetUp();
        prepare(session);
        sql(QStringLiteral("DELETE FROM payments"));
        sql(QStringLiteral("DELETE FROM expenseentry"));
        sql(QStringLiteral("DELETE FROM companies"));
        sql(QStringLiteral("DELETE FROM chartofaccounts"));
        sql(QStringLiteral("INSERT INTO chartofaccounts (ID, AccountNumber, Name, AccountType, IsActive, CompanyID) "
                           "VALUES (1010, '1010', 'Chequing', 3, 1, 3), (2020, '1020', 'South Chequing', 3, 1, 4)"));
        sql(QStringLiteral("INSERT INTO companies (ID, Name, bankid) VALUES (3, 'North Office', 1010), (4, 'South', "
                           "2020)"));
    }

    static void prepare(DBPERM& s)
    {
        grantEverything(s);
        s.options[QStringLiteral("AccountingCompany")] = QString::number(kCompany);
    }

    void addPayment(int id, const QString& number, int company, int account)
    {
        sql(QStringLiteral(
                "INSERT INTO payments (ID, ItemNumber, CompanyID, ChartID, Memo, Name, `Date`, period) VALUES "
                "(%1, '%2', %3, %4, '', '', '2014-01-02', '2014-01-01')")
                .arg(id)
                .arg(number)
                .arg(company)
                .arg(account));
    }

    // "number|name|memo|address|lines|sum" of the test cheque; empty when there is none.
    QString testCheque()
    {
        return value(QStringLiteral(
            "SELECT CONCAT(ItemNumber, '|', Name, '|', Memo, '|', REPLACE(Address, '\\n', '/'), '|', (SELECT COUNT(*) "
            "FROM expenseentry WHERE "
            "RecordType = 1 AND RecordID = -1 AND ChartID = 1010 AND companyid = 3), '|', (SELECT FORMAT(SUM(Amount), "
            "2) "
            "FROM expenseentry WHERE RecordType = 1 AND RecordID = -1)) FROM payments WHERE ID = -1 AND ChartID = 1010 "
            "AND CompanyID = 3"));
    }

    QString leftOver()
    {
        return value(
            QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM payments WHERE ID = -1), '|', (SELECT COUNT(*) "
                           "FROM expenseentry WHERE RecordType = 1 AND RecordID = -1))"));
    }

    // A test cheque as a client that died while printing leaves it.
    void leaveACheque(const QString& number)
    {
        addPayment(-1, number, kCompany, kBank);
        sql(QStringLiteral(
            "INSERT INTO expenseentry (Amount, `date`, period, RecordType, RecordID, RecordID2, ChartID, "
            "companyid, Description) VALUES (1000, '2000-01-01', '2000-01-01', 1, -1, 0, 1010, 3, ''), "
            "(-1000, '2000-01-01', '2000-01-01', 1, -1, -1, 1010, 3, '')"));
    }

    // Prints with a printer that notes the cheque as it stands while printing.
    accounting::TestChequeOutcome printNoting(QStringList& printed, const std::function<void()>& meanwhile = {})
    {
        return accounting::printTestCheque(session, QStringLiteral("Laser Cheque"), [&](const QString& parameters) {
            printed << parameters << testCheque();
            if (meanwhile)
                meanwhile();
        });
    }
};

TEST_F(TestChequeTest, NumberedAfterTheBankAccountsChequesAndGoneAfterwards)
{
    const struct {
        const char* name;
        std::vector<std::tuple<int, const char*, int, int>> payments;  // id, number, company, account
        const char* number;
    } cases[] = {
        {"no cheque yet", {}, "1"},
        {"12A counts as 12", {{20, "5", 3, 1010}, {21, "12A", 3, 1010}}, "13"},
        {"other accounts and companies do not count",
         {{20, "7", 3, 1010}, {21, "40", 3, 1020}, {22, "50", 4, 1010}, {23, "n/a", 3, 1010}},
         "8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sql(QStringLiteral("DELETE FROM payments"));
        for (const auto& [id, number, company, account] : c.payments)
            addPayment(id, QString::fromLatin1(number), company, account);
        QStringList printed;
        EXPECT_EQ(accounting::TestChequeOutcome::Printed, printNoting(printed));
        EXPECT_EQ((QStringList{QStringLiteral("Report Name=Laser Cheque;Item ID=-1;Item Type=Payment"),
                               QString::fromLatin1(c.number)
                                   + QStringLiteral("|VOID|VOID|333 VOID Street/VOID, VD/V0I3D3|2|0.00")}),
                  printed);
        EXPECT_EQ(QStringLiteral("0|0"), leftOver());
    }
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
}

// PrintVoid binds the reports module's PrintReport before it writes: the
// cheque is printed through it, and without it nothing is written.
TEST_F(TestChequeTest, PrintVoidPrintsThroughTheReportsModuleOrWritesNothing)
{
    addPayment(20, QStringLiteral("41"), kCompany, kBank);
    {
        const ht::test::RecordingStandIn reports(QStringLiteral("Reports"), QStringLiteral("ht_test_reports"));
        ASSERT_TRUE(reports);
        reports.calls().clear();
        accounting::PrintVoid(&session, QStringLiteral("Preprinted Cheque"));
        ASSERT_EQ(1u, reports.calls().size());
        EXPECT_EQ(QStringLiteral("PrintReport"), reports.calls()[0].function);
        EXPECT_EQ(QStringList{QStringLiteral("Report Name=Preprinted Cheque;Item ID=-1;Item Type=Payment")},
                  reports.calls()[0].texts);
        EXPECT_EQ(&session, reports.calls()[0].session);
    }
    EXPECT_EQ(QStringLiteral("0|0"), leftOver());
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('|')).toStdString();

    // A cheque left behind shows that nothing at all was written, not even its removal.
    leaveACheque(QStringLiteral("42"));
    ht::test::setModuleStandIn(QStringLiteral("Reports"), QStringLiteral("ht_test_no_such_module"));
    accounting::PrintVoid(&session, QStringLiteral("Preprinted Cheque"));
    ht::test::setModuleStandIn(QStringLiteral("Reports"), QString());
    EXPECT_EQ(1, prompts.texts().size());
    EXPECT_EQ(QStringLiteral("1|2"), leftOver());
    EXPECT_EQ(QStringLiteral("2"), value(QStringLiteral("SELECT COUNT(*) FROM payments")));
}

// A client that died while printing left its cheque: the next one removes
// it first and numbers its own as if it had never been.
TEST_F(TestChequeTest, AChequeLeftBehindIsRemovedFirst)
{
    addPayment(20, QStringLiteral("41"), kCompany, kBank);
    leaveACheque(QStringLiteral("42"));
    QStringList printed;
    EXPECT_EQ(accounting::TestChequeOutcome::Printed, printNoting(printed));
    EXPECT_EQ(QStringLiteral("42|VOID|VOID|333 VOID Street/VOID, VD/V0I3D3|2|0.00"), printed.value(1));
    EXPECT_EQ(QStringLiteral("0|0"), leftOver());
}

// A failed write prints nothing and leaves nothing; a failed removal after
// printing is told and left to the next cheque, which removes it.
TEST_F(TestChequeTest, FailuresAreToldAndARetryPrintsOnce)
{
    for (const char* table : {"payments", "expenseentry"}) {
        SCOPED_TRACE(table);
        failOn(QString::fromLatin1(table), QStringLiteral("INSERT"));
        QStringList printed;
        prompts.clear();
        EXPECT_EQ(accounting::TestChequeOutcome::NotWritten, printNoting(printed));
        clearFailures();
        EXPECT_TRUE(printed.isEmpty());
        EXPECT_TRUE(prompts.texts().contains(QStringLiteral("The test cheque could not be written: nothing was "
                                                            "printed.")))
            << prompts.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(QStringLiteral("0|0"), leftOver());
    }

    QStringList printed;
    prompts.clear();
    EXPECT_EQ(accounting::TestChequeOutcome::NotRemoved,
              printNoting(printed, [&] { failOn(QStringLiteral("payments"), QStringLiteral("DELETE")); }));
    clearFailures();
    EXPECT_EQ(2, printed.size());
    EXPECT_TRUE(prompts.texts().contains(QStringLiteral("The test cheque was printed but could not be removed from "
                                                        "the books. The next test cheque removes it.")))
        << prompts.texts().join(QLatin1Char('|')).toStdString();
    // Payment and lines stay together.
    EXPECT_EQ(QStringLiteral("1|2"), leftOver());

    printed.clear();
    EXPECT_EQ(accounting::TestChequeOutcome::Printed, printNoting(printed));
    EXPECT_EQ(QStringLiteral("1|VOID|VOID|333 VOID Street/VOID, VD/V0I3D3|2|0.00"), printed.value(1));
    EXPECT_EQ(QStringLiteral("0|0"), leftOver());
}

// The other client of the test below: a program of its own, as on another
// machine, printing one test cheque through the reports stand-in. Run only by
// that test, which names its database.
TEST_F(TestChequeTest, DISABLED_OtherClientPrintsATestCheque)
{
    const QString database = qEnvironmentVariable(kChequeOtherClientDatabase);
    if (database.isEmpty())
        GTEST_SKIP() << "run by TwoClientsAtOncePrintOneAfterTheOther";
    auto otherConnection = newConnection();
    DBPERM other;
    other.connection = otherConnection.get();
    ASSERT_EQ(0, connectAsAdmin(other, database)) << other.LastErrorMessage().toStdString();
    prepare(other);
    {
        const ht::test::RecordingStandIn reports(QStringLiteral("Reports"), QStringLiteral("ht_test_reports"));
        ASSERT_TRUE(reports);
        reports.calls().clear();
        accounting::PrintVoid(&other, QStringLiteral("Laser Cheque"));
        std::printf("printed %d\n%s\n", int(reports.calls().size()),
                    qPrintable(prompts.texts().join(QLatin1Char('|'))));
        std::fflush(stdout);
    }
    other.EndSession();
    other.connection = nullptr;
}

// Two clients at once: while this one prints, the other is told that a test
// cheque is printing elsewhere and writes nothing; this one's cheque stays
// whole under it. Once this one is done, the other prints its own.
TEST_F(TestChequeTest, TwoClientsAtOncePrintOneAfterTheOther)
{
    addPayment(20, QStringLiteral("41"), kCompany, kBank);
    const auto runOther = [this] {
        QProcess other;
        startOtherClient(other, QStringLiteral("TestChequeTest.DISABLED_OtherClientPrintsATestCheque"),
                         QString::fromLatin1(kChequeOtherClientDatabase));
        EXPECT_TRUE(other.waitForStarted());
        EXPECT_TRUE(other.waitForFinished(120000));
        return QString::fromUtf8(other.readAllStandardOutput());
    };
    QString whilePrinting;
    QString chequeAfterTheOther;
    QStringList printed;
    EXPECT_EQ(accounting::TestChequeOutcome::Printed, printNoting(printed, [&] {
                  whilePrinting = runOther();
                  chequeAfterTheOther = testCheque();
              }));
    EXPECT_TRUE(whilePrinting.contains(QStringLiteral("printed 0\nA test cheque is printing elsewhere. Please try "
                                                      "again in a moment.\n")))
        << whilePrinting.toStdString();
    EXPECT_EQ(QStringLiteral("42|VOID|VOID|333 VOID Street/VOID, VD/V0I3D3|2|0.00"), printed.value(1));
    EXPECT_EQ(printed.value(1), chequeAfterTheOther);
    EXPECT_EQ(QStringLiteral("0|0"), leftOver());

    const QString afterwards = runOther();
    EXPECT_TRUE(afterwards.contains(QStringLiteral("printed 1\n\n"))) << afterwards.toStdString();
    EXPECT_EQ(QStringLiteral("0|0"), leftOver());
}

}  // namespace
