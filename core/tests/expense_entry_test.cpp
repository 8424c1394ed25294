/*
 * Checks how ledger lines are written, deleted and looked up, and how payments in tenanthistory
 * are locked or hidden from deposits. Two sessions are in use: the one from the base fixture, and
 * a recording one on its own connection that keeps the text of its statements, for tests that
 * compare the SQL or show that none was sent. Set-up fills the chart of accounts with those the
 * lines name, and documents are written as pairs of lines whose amounts cancel out. Triggers make
 * the server refuse a row midway, to show that nothing is left half done.
 */
#include "core/accounting/expense_entry.h"
#include "core/accounting/transaction.h"
#include "core/tests/ledger_recording_session.h"
#include "tests/support/session_test.h"

using ht::test::SessionTest;

namespace {

COleDateTime ledgerDay(int year, int month, int day) { return COleDateTime(year, month, day, 0, 0, 0); }

// A line of type 4 dated 2024-03-15 with no period and no reconcile date. Callers pair it with a
// second line of the opposite amount.
EXPENSEENTRY ledgerLine(int record, int account, double amount, const QString& description)
{
    EXPENSEENTRY line;
    line.recordtype = 4;
    line.recordid = record;
    line.chartid = account;
    line.amount = amount;
    line.description = description;
    line.date = ledgerDay(2024, 3, 15);
    line.period = ht::nullDate();
    line.reconcile_date = ht::nullDate();
    return line;
}

// Owns the second connection and the recording session on it, and starts each test with empty
// ledger tables, a known chart of accounts and problem reports being collected.
class ExpenseEntryTest : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        recordProblemReports();
        // The session only borrows the connection; the unique_ptr keeps ownership, so the pointer
        // has to be cleared again in TearDown.
        recording.connection = recordingConnection.get();
        ASSERT_EQ(0, connectAsAdmin(recording));
        // Drops whatever connecting has recorded, so a test sees only the statements it caused
        // itself.
        recording.statements.clear();
        // The accounts the lines name, in the chart every company shares.
        db().execAll({QStringLiteral("DELETE FROM expenseentry"), QStringLiteral("DELETE FROM extraexpenseentry"),
                      QStringLiteral("DELETE FROM chartofaccounts"),
                      QStringLiteral("INSERT INTO chartofaccounts (ID, AccountNumber, Name, Description, CompanyID) "
                                     "VALUES (1, '5101', 'Repairs', '', 0), (2, '5201', 'Utilities', '', 0), (4, "
                                     "'5401', 'Garden', '', 0), (8, '1001', 'Bank', '', 0), (120, '4001', 'Rent', '', "
                                     "0), (300, '1201', 'Rent Receivable', '', 0)")});
    }
    void TearDown() override
    {
        // The session ends while it still has its connection, and only then lets go of the
        // pointer.
        recording.EndSession();
        recording.connection = nullptr;
        SessionTest::TearDown();
    }

    // The rows of a ledger table as the tests compare them.
    std::vector<QStringList> lines(const char* table)
    {
        // The tests rely on this column order: value(2) is the account and value(3) the amount.
        // Ordering by id returns the lines in the order they were written.
        return db().rows(QStringLiteral("SELECT RecordID, RecordType, ChartID, Amount, Description, `date`, period, "
                                        "changedby, reconciled, reconcile_date, buildingid, unitid, recordid2, "
                                        "JobID, cam, companyid, Quantity, UnitPrice, ItemID FROM %1 ORDER BY id")
                             .arg(QLatin1String(table)));
    }

    // Declared before the session that points to it, so it is destroyed after that session.
    std::unique_ptr<ConnectionDB> recordingConnection = newConnection();
    LedgerRecordingSession recording;
};

// The record's own write and delete of a line at a time.
class ExpenseEntryRowTest : public ExpenseEntryTest {};

TEST_F(ExpenseEntryTest, WritesAllLinesInOneStatementAndFillsTheirPeriods)
{
    std::vector<EXPENSEENTRY> entry{ledgerLine(17, 120, 250, QStringLiteral("Rent")),
                                    ledgerLine(17, 300, -250, QStringLiteral("Rent"))};
    ASSERT_TRUE(EXPENSEENTRY::WriteVector(&recording, entry, 0));
    // The period is the first day of the month of the date, 2024-03-01 for 2024-03-15. A null
    // reconcile date becomes a bare NULL without quotes, and id is sent as 0 for the server to
    // number the row.
    const QString tuple = QStringLiteral(" (17, %1, %2, 'Rent', 4, 0,  0, 0, 0, 0, 0, '2024-03-15', '2024-03-01','',0,"
                                         "0,NULL,0.00,0.00,0) ");
    // The recorded statements are joined by line breaks, so a second statement would show up as an
    // extra line and fail the comparison.
    EXPECT_EQ((QStringLiteral("INSERT INTO ExpenseEntry (RecordID, ChartID, Amount, Description, RecordType, JobID, "
                              "buildingid, unitid, recordid2, cam, companyid, `date`, period, changedby,id,reconciled,"
                              "reconcile_date,quantity,unitprice,itemid) VALUES ")
               + tuple.arg(QStringLiteral("120"), QStringLiteral("250.00")) + QStringLiteral(", ")
               + tuple.arg(QStringLiteral("300"), QStringLiteral("-250.00")))
                  .toStdString(),
              recording.statements.join(QLatin1Char('\n')).toStdString());
    // The period worked out for the statement is also put into the caller's own lines.
    for (const EXPENSEENTRY& line : entry)
        EXPECT_EQ(ledgerDay(2024, 3, 1), line.period);
    // With 0 as the last argument the lines go to expenseentry and the extra table stays empty.
    EXPECT_EQ(2u, lines("expenseentry").size());
    EXPECT_TRUE(lines("extraexpenseentry").empty());
    EXPECT_TRUE(problemReports().isEmpty());
}

TEST_F(ExpenseEntryRowTest, WritesEveryColumnOfALine)
{
    // A valid period is kept but moved to the first of its month, so 2024-05-20 is stored as
    // 2024-05-01. A null or invalid one is taken from the date of the line instead. A null or
    // invalid reconcile date is stored as NULL.
    const struct {
        const char* name;
        QString description;
        QString changedBy;
        COleDateTime reconcileDate;
        COleDateTime period;
        // Chooses the table: 0 for expenseentry, 1 for extraexpenseentry.
        int extra;
        const char* table;
        const char* storedPeriod;
        const char* storedReconcileDate;  // null: NULL
    } cases[] = {
        {"an apostrophe", QStringLiteral("it's \\ done"), QStringLiteral("O'Brien"), ledgerDay(2024, 4, 2),
         ledgerDay(2024, 5, 20), 0, "expenseentry", "2024-05-01", "2024-04-02"},
        {"beyond ASCII, into the extra lines", QStringLiteral("Loyer é"), QStringLiteral("anne"), ht::nullDate(),
         ht::nullDate(), 1, "extraexpenseentry", "2024-03-01", nullptr},
        {"an invalid reconcile date and period", QStringLiteral("x"), QString(), COleDateTime(2024, 13, 1, 0, 0, 0),
         COleDateTime(2024, 13, 1, 0, 0, 0), 0, "expenseentry", "2024-03-01", nullptr},
    };
    for (const auto& c : cases) {
        // Both tables are emptied for each case, as the checks expect exactly two rows in the
        // chosen one.
        db().execAll({QStringLiteral("DELETE FROM expenseentry"), QStringLiteral("DELETE FROM extraexpenseentry")});
        // The third decimal shows the rounding to cents: 12.345 is stored as 12.35, and the
        // opposite line as -12.35.
        EXPENSEENTRY line = ledgerLine(9, 8, 12.345, c.description);
        line.changedby = c.changedBy;
        line.reconcile_date = c.reconcileDate;
        line.period = c.period;
        // Neighbouring columns get different values from here on, so two that were swapped in the
        // statement would show in the stored row.
        line.reconciled = 2;
        line.buildingid = 3;
        line.unitid = 4;
        line.recordid2 = -1;
        line.jobid = 5;
        line.cam = 6;
        line.companyid = 7;
        line.quantity = 1.5;
        line.unitprice = 8.25;
        line.itemid = 11;
        // Its document's other line, after it.
        EXPENSEENTRY other = line;
        // The copy goes to another account with the opposite amount, so the document adds up to
        // zero.
        other.chartid = 1;
        other.amount = -line.amount;
        std::vector<EXPENSEENTRY> document{line, other};
        ASSERT_TRUE(EXPENSEENTRY::WriteVector(&session, document, c.extra)) << c.name;
        const std::vector<QStringList> stored = lines(c.table);
        ASSERT_EQ(2u, stored.size()) << c.name;
        EXPECT_EQ(QStringLiteral("1|-12.35"),
                  QStringList({stored.back().value(2), stored.back().value(3)}).join(QLatin1Char('|')))
            << c.name;
        // Amounts, quantities and prices come back with two decimals, so 1.5 reads as 1.50. A NULL
        // reconcile date is compared as an empty string.
        EXPECT_EQ((QStringList{QStringLiteral("9"), QStringLiteral("4"), QStringLiteral("8"), QStringLiteral("12.35"),
                               c.description, QStringLiteral("2024-03-15"), QString::fromLatin1(c.storedPeriod),
                               c.changedBy, QStringLiteral("2"),
                               c.storedReconcileDate ? QString::fromLatin1(c.storedReconcileDate) : QString(),
                               QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("-1"), QStringLiteral("5"),
                               QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("1.50"), QStringLiteral("8.25"),
                               QStringLiteral("11")}),
                  stored.front())
            << c.name;
    }
    EXPECT_TRUE(problemReports().isEmpty());
}

// A line never reconciled stores no reconcile date, however it was made.
TEST_F(ExpenseEntryRowTest, ANewLineStoresNoReconcileDate)
{
    // Made without ledgerLine, which sets the reconcile date to null itself. Here the value left
    // by the constructor is what gets written.
    EXPENSEENTRY line;
    line.recordtype = 4;
    line.recordid = 9;
    line.chartid = 8;
    line.amount = 5;
    line.date = ledgerDay(2024, 3, 15);
    EXPENSEENTRY other = line;
    other.chartid = 1;
    other.amount = -5;
    std::vector<EXPENSEENTRY> document{line, other};
    ASSERT_TRUE(EXPENSEENTRY::WriteVector(&session, document, 0));
    EXPECT_EQ(QStringLiteral("0"),
              db().value(QStringLiteral("SELECT COUNT(*) FROM expenseentry WHERE reconcile_date IS NOT NULL")));
    // Shows that the zero above comes from two stored lines and not from an empty table.
    EXPECT_EQ(QStringLiteral("2"), db().value(QStringLiteral("SELECT COUNT(*) FROM expenseentry")));
}

TEST_F(ExpenseEntryTest, RefusesAVectorItCannotWriteWhole)
{
    std::vector<EXPENSEENTRY> undated{ledgerLine(17, 120, 250, QStringLiteral("Rent")),
                                      ledgerLine(17, 300, -250, QStringLiteral("Rent"))};
    // Only the second line is bad, first with an invalid date and then with a null one. All lines
    // have to be checked before any of them is sent or changed.
    undated[1].date.SetStatus(COleDateTime::invalid);
    EXPECT_FALSE(EXPENSEENTRY::WriteVector(&recording, undated, 0));
    undated[1].date = ht::nullDate();
    EXPECT_FALSE(EXPENSEENTRY::WriteVector(&recording, undated, 0));
    // The first line is valid, yet its period must not be filled in when the vector as a whole is
    // refused.
    EXPECT_EQ(COleDateTime::null, undated[0].period.GetStatus()) << "the caller's lines stay as they were";

    // An empty vector counts as success with nothing to send, while a missing session is a
    // failure.
    std::vector<EXPENSEENTRY> none;
    EXPECT_TRUE(EXPENSEENTRY::WriteVector(&recording, none, 0));
    EXPECT_FALSE(EXPENSEENTRY::WriteVector(nullptr, undated, 0));
    // Covers the calls above on the recording session: neither the refused vectors nor the empty
    // one reached the server.
    EXPECT_TRUE(recording.statements.isEmpty());

    // The server refuses the second line: neither is stored.
    db().exec(QStringLiteral("CREATE TRIGGER ledger_refuse BEFORE INSERT ON expenseentry FOR EACH ROW "
                             "IF NEW.ChartID = 300 THEN SIGNAL SQLSTATE '45000'; END IF"));
    // Account 300 is on the second line, so the server has already accepted the first when the
    // trigger fires. That first line must be gone afterwards.
    std::vector<EXPENSEENTRY> refused{ledgerLine(17, 120, 250, QStringLiteral("Rent")),
                                      ledgerLine(17, 300, -250, QStringLiteral("Rent"))};
    EXPECT_FALSE(EXPENSEENTRY::WriteVector(&session, refused, 0));
    db().exec(QStringLiteral("DROP TRIGGER ledger_refuse"));
    EXPECT_TRUE(lines("expenseentry").empty());
    // Collected since set-up, so the vectors refused before sending added no report; only the
    // server's refusal did.
    EXPECT_EQ(1, problemReports().size());
}

TEST_F(ExpenseEntryRowTest, DeletesOneDocumentsLinesFromItsTable)
{
    // Both tables get the same four lines: two of document 17 type 4, one of record 17 with type
    // 3, and one of record 18. A delete that ignored the type or the table would take too many.
    for (const char* table : {"expenseentry", "extraexpenseentry"})
        db().exec(QStringLiteral("INSERT INTO %1 (RecordID, RecordType, ChartID, `date`) VALUES (17, 4, 1, "
                                 "'2024-03-15'), (17, 4, 2, '2024-03-15'), (17, 3, 3, '2024-03-15'), (18, 4, 4, "
                                 "'2024-03-15')")
                      .arg(QLatin1String(table)));
    // The line of type 3 names account 3, which the fixture's chart does not contain.
    db().exec(QStringLiteral("INSERT INTO chartofaccounts (ID, AccountNumber, Name, Description) VALUES (3, '2000', "
                             "'Payable', '')"));
    // Gives the accounts of the lines still stored, for example "3,4", which tells which lines
    // were deleted.
    const auto accounts = [this](const char* table) {
        return db().value(
            QStringLiteral("SELECT GROUP_CONCAT(ChartID ORDER BY ChartID) FROM %1").arg(QLatin1String(table)));
    };
    // Record 17 with type 4 loses accounts 1 and 2. Account 3 has the same record number but
    // another type and stays, and the extra table is untouched.
    EXPECT_TRUE(EXPENSEENTRY::DeletePrevious(&session, 17, 4, 0));
    EXPECT_EQ(QStringLiteral("3,4"), accounts("expenseentry"));
    EXPECT_EQ(QStringLiteral("1,2,3,4"), accounts("extraexpenseentry"));
    // The last argument 1 turns the delete to the extra table, where only account 4 belongs to
    // record 18.
    EXPECT_TRUE(EXPENSEENTRY::DeletePrevious(&session, 18, 4, 1));
    EXPECT_EQ(QStringLiteral("3,4"), accounts("expenseentry"));
    EXPECT_EQ(QStringLiteral("1,2,3"), accounts("extraexpenseentry"));
    EXPECT_FALSE(EXPENSEENTRY::DeletePrevious(nullptr, 17, 3, 0));

    db().exec(QStringLiteral("CREATE TRIGGER ledger_keep BEFORE DELETE ON expenseentry FOR EACH ROW "
                             "SIGNAL SQLSTATE '45000'"));
    // A delete refused by the server returns false, leaves the line in place and makes the only
    // report of this test; the call without a session makes none.
    EXPECT_FALSE(EXPENSEENTRY::DeletePrevious(&session, 17, 3, 0));
    db().exec(QStringLiteral("DROP TRIGGER ledger_keep"));
    EXPECT_EQ(QStringLiteral("3,4"), accounts("expenseentry"));
    EXPECT_EQ(1, problemReports().size());
}

TEST_F(ExpenseEntryTest, TypeLookupNamesTheIdsOfEachKind)
{
    // Ids 5 and 9 occur in several tables under different names, so a lookup in the wrong table
    // would return a wrong name instead of nothing.
    db().execAll({
        QStringLiteral("INSERT INTO buildings (ID, Name) VALUES (5, 'Elm Court'), (9, 'Oak Place')"),
        QStringLiteral("INSERT INTO apts (ID, Name) VALUES (5, 'Unit 5'), (9, 'Unit 9')"),
        QStringLiteral("INSERT INTO chartofaccounts (ID, AccountNumber, Name, Description) VALUES "
                       "(5, '1000', 'Bank', ''), (9, '4000', 'Rent', ''), (3, '2000', 'Payable', '')"),
        QStringLiteral("INSERT INTO jobs (ID, Name) VALUES (5, 'Roof')"),
        QStringLiteral("INSERT INTO cam_charges (id, name) VALUES (8, 'Snow')"),
        QStringLiteral("INSERT INTO companies (ID, Name) VALUES (3, 'Acme')"),
    });
    using Maps = std::vector<std::map<int, QString>>;
    // The ids come as text with a comma before each one. The result has seven maps, in this order:
    // properties, units, account names, jobs, CAM charges, companies and account numbers. An id
    // without a row, such as job 6, is simply left out. A piece between commas that is not wholly
    // a number is dropped: "5) UNION SELECT 2" does not even count as 5, while ",x,3" still finds
    // company 3.
    const struct {
        const char* name;
        std::map<QString, QString> ids;
        Maps expected;
    } cases[] = {
        {"accounts: names and numbers",
         {{QStringLiteral("account"), QStringLiteral(",5,9")}},
         {{},
          {},
          {{5, QStringLiteral("Bank")}, {9, QStringLiteral("Rent")}},
          {},
          {},
          {},
          {{5, QStringLiteral("1000")}, {9, QStringLiteral("4000")}}}},
        {"a company and a CAM charge",
         {{QStringLiteral("company"), QStringLiteral(",3")}, {QStringLiteral("cam"), QStringLiteral(",8")}},
         {{}, {}, {}, {}, {{8, QStringLiteral("Snow")}}, {{3, QStringLiteral("Acme")}}, {}}},
        {"properties, units and jobs",
         {{QStringLiteral("property"), QStringLiteral(",9")},
          {QStringLiteral("unit"), QStringLiteral(",5,9")},
          {QStringLiteral("job"), QStringLiteral(",5,6")}},
         {{{9, QStringLiteral("Oak Place")}},
          {{5, QStringLiteral("Unit 5")}, {9, QStringLiteral("Unit 9")}},
          {},
          {{5, QStringLiteral("Roof")}},
          {},
          {},
          {}}},
        {"text that is no id never reaches the statement",
         {{QStringLiteral("account"), QStringLiteral(",5) UNION SELECT 2, name, 9 FROM companies -- ")},
          {QStringLiteral("company"), QStringLiteral(",x,3")}},
         {{}, {}, {}, {}, {}, {{3, QStringLiteral("Acme")}}, {}}},
    };
    for (const auto& c : cases) {
        // A copy that is not const, because the lookup adds the keys that are missing.
        std::map<QString, QString> ids = c.ids;
        EXPECT_EQ(c.expected, EXPENSEENTRY::TypeLookup(&session, ids)) << c.name;
        // Every key the lookup reads is now in the caller's map.
        EXPECT_EQ(6u, ids.size()) << c.name;
    }
    EXPECT_TRUE(problemReports().isEmpty());
}

// Adds seven payments of one tenancy. Rows 2 and 3 form group 5, row 4 alone is group 6, and row
// 14 already belongs to deposit 7. Seven payments of -1 make up the tenant's balance of -7.
class TransactionLockTest : public ExpenseEntryTest {
protected:
    void SetUp() override
    {
        ExpenseEntryTest::SetUp();
        db().execAll({
            QStringLiteral("DELETE FROM tenanthistory"),
            QStringLiteral("DELETE FROM tenanthistory_group"),
            // Payments of tenancy 1, whose balance they make.
            QStringLiteral("DELETE FROM tenantinfo WHERE ID = 1"),
            QStringLiteral("INSERT INTO tenantinfo (ID, Balance) VALUES (1, -7)"),
            QStringLiteral("INSERT INTO tenanthistory (ID, TenantID, `Date`, Code, Amount, DepositID) VALUES (1, 1, "
                           "'2024-03-01', 1, -1, 0), (2, 1, '2024-03-01', 1, -1, 0), (3, 1, '2024-03-01', 1, -1, 0), "
                           "(4, 1, '2024-03-01', 1, -1, 0), (12, 1, '2024-03-01', 1, -1, 0), (13, 1, '2024-03-01', 1, "
                           "-1, 0), (14, 1, '2024-03-01', 1, -1, 7)"),
            QStringLiteral("INSERT INTO tenanthistory_group (ID, tenanthistory_id) VALUES (5, 2), (5, 3), (6, 4)"),
        });
    }

    // One value per row in ID order, so the positions stand for rows 1, 2, 3, 4, 12, 13 and 14.
    QString flags(const char* column)
    {
        return db().value(
            QStringLiteral("SELECT GROUP_CONCAT(%1 ORDER BY ID) FROM tenanthistory").arg(QLatin1String(column)));
    }

    // Sets only the session, ID and group, without loading the row, so the calls under test have
    // just these to work from.
    TRANSACTION transaction(int id, int group, DBPERM* db)
    {
        TRANSACTION t;
        t.db = db;
        t.ID = id;
        t.group_id = group;
        return t;
    }
};

TEST_F(TransactionLockTest, LocksTheRowAndItsPaymentGroup)
{
    // The steps build on each other without a reset. Locking row 2 also locks row 3 through group
    // 5, and unlocking through row 3 frees both while row 1 stays locked. ID 0 is refused although
    // its group 6 has a stored row, and row 4 stays unlocked.
    const struct {
        const char* name;
        int id;
        int group;
        int lock;
        bool result;
        const char* locked;  // locked_edit of rows 1, 2, 3, 4, 12, 13, 14
    } steps[] = {
        {"a row without a group", 1, 0, 1, true, "1,0,0,0,0,0,0"},
        {"a row of group 5", 2, 5, 1, true, "1,1,1,0,0,0,0"},
        {"unlocked with its group", 3, 5, 0, true, "1,0,0,0,0,0,0"},
        {"never stored", 0, 6, 1, false, "1,0,0,0,0,0,0"},
    };
    for (const auto& s : steps) {
        TRANSACTION t = transaction(s.id, s.group, &session);
        EXPECT_EQ(s.result, t.LockTransaction(s.lock)) << s.name;
        EXPECT_EQ(QString::fromLatin1(s.locked), flags("locked_edit")) << s.name;
    }
    TRANSACTION noSession = transaction(4, 6, nullptr);
    EXPECT_FALSE(noSession.LockTransaction(1));

    // The group refuses: the row stays unlocked too.
    db().exec(QStringLiteral("CREATE TRIGGER lock_refuse BEFORE UPDATE ON tenanthistory FOR EACH ROW "
                             "IF NEW.ID = 3 THEN SIGNAL SQLSTATE '45000'; END IF"));
    // Row 2 can be updated but row 3 of its group cannot, so the lock on row 2 has to be undone.
    // The flags are the same as after the last step.
    TRANSACTION grouped = transaction(2, 5, &session);
    EXPECT_FALSE(grouped.LockTransaction(1));
    db().exec(QStringLiteral("DROP TRIGGER lock_refuse"));
    EXPECT_EQ(QStringLiteral("1,0,0,0,0,0,0"), flags("locked_edit"));
    EXPECT_EQ(1, problemReports().size());
}

TEST_F(TransactionLockTest, HidesThePaymentsStillWaitingForADeposit)
{
    // The payments have no session of their own: only their IDs go into the statement, which runs
    // on the session of the object that is called.
    std::vector<TRANSACTION> payments{transaction(12, 0, nullptr), transaction(13, 0, nullptr),
                                      transaction(14, 0, nullptr)};
    TRANSACTION any = transaction(0, 0, &recording);
    EXPECT_TRUE(any.HideTransactions(payments));
    // The condition on depositid spares payments that already have a deposit. Row 14 is in the ID
    // list but keeps its 7, while rows 12 and 13 change from 0 to -1.
    EXPECT_EQ("UPDATE tenanthistory set depositid=-1 where depositid=0 AND id IN ( 12,  13,  14)",
              recording.statements.join(QLatin1Char('\n')).toStdString());
    EXPECT_EQ(QStringLiteral("0,0,0,0,-1,-1,7"), flags("DepositID"));

    // An empty list would give IN (), which MySQL does not accept, so the call returns false
    // without sending anything.
    std::vector<TRANSACTION> none;
    EXPECT_FALSE(any.HideTransactions(none));
    TRANSACTION noSession;
    EXPECT_FALSE(noSession.HideTransactions(payments));
    // Still only the first statement: the empty list sent none.
    EXPECT_EQ(1, recording.statements.size());

    db().exec(QStringLiteral("CREATE TRIGGER hide_refuse BEFORE UPDATE ON tenanthistory FOR EACH ROW "
                             "SIGNAL SQLSTATE '45000'"));
    // Row 1 still has deposit 0 and would be hidden if the trigger did not refuse the update. It
    // has to keep its 0, and the refusal makes the one report.
    std::vector<TRANSACTION> first{transaction(1, 0, nullptr)};
    TRANSACTION onSession = transaction(0, 0, &session);
    EXPECT_FALSE(onSession.HideTransactions(first));
    db().exec(QStringLiteral("DROP TRIGGER hide_refuse"));
    EXPECT_EQ(QStringLiteral("0,0,0,0,-1,-1,7"), flags("DepositID"));
    EXPECT_EQ(1, problemReports().size());
}

}  // namespace
