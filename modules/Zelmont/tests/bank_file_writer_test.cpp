// Writing a bank file on the test server: the tenant debits still to post go to
// their ledgers through the real rent transactions module, the items are marked
// with the batch, the options and the company's batch follow, and the file
// holds the bytes its format gives (a header and a trailer when nothing is
// ticked). A failure anywhere leaves the database and the folder as they were;
// runs that cannot be made are refused before anything is touched.

#include "core/accounting/transactions_exports.h"
#include "core/db/dbperm.h"
#include "core/db/result_set.h"
#include "core/records/sql_statement.h"
#include "core/modules/module_call.h"
#include "modules/Zelmont/writer/bank_file_writer.h"
#include "tests/support/sql_session_test.h"
#include "tests/support/test_modules.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using ht::zelmont::BankFileRun;
using ht::zelmont::BankFileWriter;
using Outcome = BankFileWriter::Outcome;

// A small format whose bytes can be written out here.
constexpr int kSmallFormat = 9;
// An unused segment is 240 blanks whatever the format's own segment length, here 55 characters for
// a debit.
const QString kBlank(240, QLatin1Char(' '));

// Starts each test from the same small company: two tenants who owe one rent charge, a last batch
// of 11, an empty folder and a real session. The helpers queue items, build a run, write it and
// read back what changed.
class BankFileWriterTest : public ht::test::SqlSessionTest {
protected:
    void SetUp() override
    {
        // The base class comes first: the statements below need its session.
        SqlSessionTest::SetUp();
        session.rights.assign(600, 1);
        for (const char* table : {"tenanthistory", "tenanthistory_group", "tenantinfo", "apts", "buildings", "people",
                                  "codes", "companies", "direct_banking", "companies_direct_bankings", "chargelist",
                                  "expenseentry"})
            sql(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        // Just these two options are removed; the table's other rows stay for the code that reads
        // them.
        sql(QStringLiteral("DELETE FROM options WHERE name IN ('bank_default', 'bank_eft_batch')"));
        sql(QStringLiteral("INSERT INTO companies (ID, Name, cash_accounting) VALUES (3, 'Birch Holdings', 0)"));
        sql(QStringLiteral("INSERT INTO buildings (ID, Name, CompanyID) VALUES (71, 'Birch Hall', 3)"));
        sql(QStringLiteral("INSERT INTO apts (ID, Name, BuildingID, TenantID) VALUES (81, '101', 71, 501), (82, '102', "
                           "71, 502)"));
        // The balances equal the charges inserted below, 300 and 250, so a posted payment of 300
        // has to bring Ann's to zero.
        sql(QStringLiteral("INSERT INTO tenantinfo (ID, AptID, Balance) VALUES (501, 81, 300), (502, 82, 250)"));
        sql(QStringLiteral("INSERT INTO people (ID, TenantID, LastName, FirstName, Type, onlease) VALUES (601, 501, "
                           "'Park', 'Ann', 'Primary', 1), (602, 502, 'Ray', 'Bob', 'Primary', 1)"));
        sql(QStringLiteral("INSERT INTO codes (ID, Name, PlusMinus, include_late, credit_type, debit_type, ledger_id, "
                           "system_id) VALUES (1, 'Payment', -1, -1, 1, 7, 0, 1), (4, 'Rent', 1, 1, 0, 1, 0, 4)"));
        sql(QStringLiteral("INSERT INTO tenanthistory (TenantID, Code, Amount, `date`, OccupantID, Notes) VALUES (501, "
                           "4, 300, '2014-12-01', 601, 'charged'), (502, 4, 250, '2014-12-01', 602, 'charged')"));
        // The last batch is 11 here and in the session's options, and run() sends 12. A test can
        // tell from either number whether a run was recorded.
        sql(QStringLiteral("INSERT INTO companies_direct_bankings (company_id, customerno, short_name, long_name, "
                           "data_centre, batch) VALUES (3, '555', 'Birch', 'Birch Holdings Ltd', '00310', '11')"));
        // The formats table is not emptied above, since the installed formats are tested too.
        // REPLACE lets this row be stored again in each test. The doubled backslash reaches the
        // server as \n, which it reads as a line feed.
        sql(QStringLiteral("REPLACE INTO direct_banking_formats (id, name, line_feed, a_record, d_head, d_record, c_head, "
                           "c_record, z_record) VALUES (%1, 'Small', '\\n', 'H{CUST_NUM}{FILE_NUM}{SHORT_NAME}', "
                           "'D{LINENUMBER}', '{TRANSTYPE}{AMOUNT}{OTHER_NAME}{RET_ACCOUNT}', 'C{LINENUMBER}', "
                           "'{TRANSTYPE}{AMOUNT}{OTHER_NAME}{SETTLE_NUM}', 'Z{DEBIT_NUM}{DEBIT_TOTAL}{CREDIT_NUM}"
                           "{CREDIT_TOTAL}')")
                .arg(kSmallFormat));
        // The session holds options in a map of its own beside the table, so both are set to the
        // same start: batch 11 and no default format.
        session.options[QStringLiteral("IntegratedAccounting")] = QStringLiteral("0");
        session.options[QStringLiteral("bank_eft_batch")] = QStringLiteral("11");
        session.options.remove(QStringLiteral("bank_default"));
        ASSERT_TRUE(folder.isValid());
    }

    void TearDown() override
    {
        // The module setting is made by a free function and does not belong to the fixture, so a
        // test that hides the module would otherwise hide it from the next one too.
        ht::test::setModuleStandIn(QStringLiteral("Transactions"), QString());
        SqlSessionTest::TearDown();
    }

    // A queued item of `kind` for `recordid`, stored and as the list holds it.
    BANKINGITEM queue(int kind, int recordid, double amount, const QString& name)
    {
        // batch_id is left out and takes its default 0, the mark of an item not sent yet.
        sql(QStringLiteral("INSERT INTO direct_banking (recordtype, recordid, amount, post_date, cust_institution, "
                           "cust_branch, cust_account, name, ref_id, institution, branch, account, sundry, company_id) "
                           "VALUES (%1, %2, %3, '2014-12-01', '004', '12345', '9876543', '%4', 'R', '002', '00011', "
                           "'4455667', 'Rent', 3)")
                .arg(kind)
                .arg(recordid)
                .arg(amount)
                .arg(name));
        BANKINGITEM item;
        // The table is emptied in SetUp and ids grow, so the highest one belongs to the row just
        // inserted. The writer marks rows by this id.
        item.id = value(QStringLiteral("SELECT MAX(id) FROM direct_banking")).toInt();
        item.recordtype = kind;
        item.recordid = recordid;
        item.amount = amount;
        item.post_date = COleDateTime(2014, 12, 1, 0, 0, 0);
        item.cust_institution = QStringLiteral("004");
        item.cust_branch = QStringLiteral("12345");
        item.cust_account = QStringLiteral("9876543");
        item.name = name;
        item.ref_id = QStringLiteral("R");
        item.institution = QStringLiteral("002");
        item.branch = QStringLiteral("00011");
        item.account = QStringLiteral("4455667");
        item.sundry = QStringLiteral("Rent");
        return item;
    }

    // A run that is valid as it stands; tests spoil one field of it. Batch 12 follows the stored
    // 11, and the path lies in the test's own folder.
    BankFileRun run(std::vector<BANKINGITEM> items, int format = kSmallFormat)
    {
        BankFileRun r;
        r.items = std::move(items);
        r.formatId = format;
        r.companyId = 3;
        r.batchText = QStringLiteral("12");
        r.customerText = QStringLiteral("555");
        r.path = folder.filePath(QStringLiteral("banking12_20141203.CPA"));
        return r;
    }

    Outcome write(const BankFileRun& r, BankFileWriter::Progress progress = {})
    {
        // Bound anew for each run, so a change of the module setting takes effect. If the module
        // is missing, the writer is still built and run, and its own outcome and message can be
        // checked. It is declared before the writer and so outlives it.
        ht::BoundExport<PayTenantTransactionFn> pay(QString::fromLatin1(ht::transactions::kModule),
                                                    ht::transactions::kPayTenantTransaction, ht::MissingExport::Quiet);
        BankFileWriter writer(session, pay.get());
        writer.setProgress(std::move(progress));
        // The day is passed in, which keeps the dates in the file independent of the clock.
        const Outcome outcome = writer.WriteBankFile(r, COleDateTime(2014, 12, 3, 0, 0, 0));
        // Kept in the fixture because the writer ends with this function.
        message = writer.message();
        return outcome;
    }

    // A snapshot of what a run may change: queue, ledgers, balances, options and company batch.
    // Two snapshots are equal only if the rows agree in number, order and content, and the fixed
    // sorting keeps the order stable.
    std::vector<QStringList> everything()
    {
        std::vector<QStringList> all;
        for (const char* query :
             {"SELECT id, recordtype, batch_id, amount FROM direct_banking ORDER BY id",
              "SELECT TenantID, Code, Amount, `date`, DepositID, Notes, Type FROM tenanthistory ORDER BY ID",
              "SELECT COUNT(*) FROM tenanthistory_group", "SELECT ID, Balance FROM tenantinfo ORDER BY ID",
              "SELECT name, value FROM options WHERE name IN ('bank_default', 'bank_eft_batch') ORDER BY name",
              "SELECT company_id, batch FROM companies_direct_bankings"})
            for (const QStringList& row : rows(QString::fromLatin1(query)))
                all.push_back(row);
        return all;
    }

    // Hidden files are listed as well, so a temporary file left behind under a dotted name would
    // show.
    QStringList files() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden); }

    // A missing file reads as empty bytes and fails the comparison instead of stopping the test.
    QByteArray written(const BankFileRun& r)
    {
        QFile file(r.path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir folder;
    QString message;
};

TEST_F(BankFileWriterTest, DebitsArePostedItemsMarkedAndTheFileHoldsTheFormatsBytes)
{
    // Kind 0 is a debit still to post and kind 3 one posted before, so only Ann's ledger may
    // change. The vendor is a payment out. The fourth item is queued but not part of the run.
    const BANKINGITEM ann = queue(0, 501, 300.0, QStringLiteral("Ann Park"));
    const BANKINGITEM bob = queue(3, 502, 250.0, QStringLiteral("Bob Ray"));
    const BANKINGITEM vendor = queue(1, 9, 12.34, QStringLiteral("Cedar Supply"));
    const BANKINGITEM left = queue(1, 9, 99.0, QStringLiteral("Not ticked"));
    const BankFileRun r = run({ann, bob, vendor});

    ASSERT_EQ(Outcome::Written, write(r)) << message.toStdString();

    const auto padded = [](const QString& text) { return text.leftJustified(30, QLatin1Char(' ')); };
    // Two debits leave four blank segments and one credit leaves five. A debit reads 450, ten
    // digits of cents, thirty characters of name and twelve of account. The trailer counts 2
    // debits of 550.00 together and 1 credit of 12.34.
    const QByteArray expected =
        (QStringLiteral("H555       0012Birch          \r\nD000000002") + QStringLiteral("4500000030000") + padded("Ann Park")
         + QStringLiteral("     4455667") + QStringLiteral("4500000025000") + padded("Bob Ray") + QStringLiteral("     4455667")
         + kBlank.repeated(4) + QStringLiteral("\r\nC000000003") + QStringLiteral("2600000001234") + padded("Cedar Supply")
         + QStringLiteral("01") + kBlank.repeated(5) + QStringLiteral("\r\nZ00000002000000000550000000000100000000001234"))
            .toLatin1();
    EXPECT_EQ(expected, written(r));
    EXPECT_EQ(QStringList{QStringLiteral("banking12_20141203.CPA")}, files());

    // Ann's debit was still to post: her ledger has the payment, Bob's was posted before.
    EXPECT_EQ((std::vector<QStringList>{{"501", "4", "300.00", "2014-12-01", "charged", "None"},
                                        {"502", "4", "250.00", "2014-12-01", "charged", "None"},
                                        {"501", "1", "-300.00", "2014-12-01", "Direct Deposit", "Direct"}}),
              rows(QStringLiteral("SELECT TenantID, Code, Amount, `date`, Notes, Type FROM tenanthistory "
                                  "ORDER BY ID")));
    // The charge of 300 less the payment of 300.
    EXPECT_EQ(QStringLiteral("0.00"), value(QStringLiteral("SELECT Balance FROM tenantinfo WHERE ID = 501")));
    // The three items sent carry batch 12; the one left out keeps 0 and can go into a later file.
    EXPECT_EQ((std::vector<QStringList>{{QString::number(ann.id), "12"},
                                        {QString::number(bob.id), "12"},
                                        {QString::number(vendor.id), "12"},
                                        {QString::number(left.id), "0"}}),
              rows(QStringLiteral("SELECT id, batch_id FROM direct_banking ORDER BY id")));
    // The format just used is stored as the default.
    EXPECT_EQ((std::vector<QStringList>{{"bank_default", QString::number(kSmallFormat)}, {"bank_eft_batch", "12"}}),
              rows(QStringLiteral("SELECT name, value FROM options WHERE name IN ('bank_default', 'bank_eft_batch') "
                                  "ORDER BY name")));
    EXPECT_EQ(QStringLiteral("12"), value(QStringLiteral("SELECT batch FROM companies_direct_bankings")));
    // The session proposes the next batch from what was just sent.
    EXPECT_EQ(QStringLiteral("12"), session.options.value(QStringLiteral("bank_eft_batch")));
    EXPECT_EQ(QString::number(kSmallFormat), session.options.value(QStringLiteral("bank_default")));
}

TEST_F(BankFileWriterTest, EachItemIsToldInListOrderBeforeItIsTakenUp)
{
    const BANKINGITEM ann = queue(0, 501, 300.0, QStringLiteral("Ann Park"));
    const BANKINGITEM vendor = queue(1, 9, 12.34, QStringLiteral("Cedar Supply"));
    // The vendor stands between the two debits on purpose. The file groups items by kind, but
    // progress has to follow the list.
    const BANKINGITEM bob = queue(3, 502, 250.0, QStringLiteral("Bob Ray"));
    // With each line, how many payments Ann's ledger holds in the run's own transaction: hers is posted after hers.
    std::vector<std::pair<int, int>> told;
    QStringList annsPayments;
    const auto tell = [&](int done, int total) {
        told.emplace_back(done, total);
        // Asked through the run's own session, which sees rows its transaction has not committed
        // yet. Another connection would normally not see them.
        CResultSet count = session.MakeResultSet(
            ht::sql("SELECT COUNT(*) FROM tenanthistory WHERE TenantID = ? AND Code = 1", ann.recordid));
        const CRow row = count.GetNextRow();
        annsPayments << (row ? row(0).str() : QStringLiteral("?"));
    };
    ASSERT_EQ(Outcome::Written, write(run({ann, vendor, bob}), tell)) << message.toStdString();
    // The first number is how many items are done, so it starts at 0 and no call reports 3 of 3.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}}), told);
    // Ann's payment is missing when her item is announced and there when the second one is, so
    // posting happens item by item between the calls.
    EXPECT_EQ((QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1")}), annsPayments);
    EXPECT_EQ(QStringLiteral("Processing 1 of 3 ..."), ht::zelmont::bankProgressText(1, 3));
}

TEST_F(BankFileWriterTest, TheInstalledFormatsMakeWholeLogicalRecords)
{
    for (const int format : {1, 2}) {
        SCOPED_TRACE(format);
        // Takes away the mark from the round before, so both formats start with nothing sent.
        sql(QStringLiteral("UPDATE direct_banking SET batch_id = 0"));
        const BankFileRun r = run({queue(3, 502, 250.0, QStringLiteral("Bob Ray"))}, format);
        ASSERT_EQ(Outcome::Written, write(r)) << message.toStdString();
        // Splitting at the line feed leaves the carriage return on the first two lines, hence
        // 1465. The trailer has no break after it and stays at 1464.
        const QList<QByteArray> lines = written(r).split('\n');
        ASSERT_EQ(3, lines.size());
        for (const QByteArray& line : lines.mid(0, 2))
            EXPECT_EQ(1465, line.size());  // with its CR
        EXPECT_EQ(1464, lines[2].size());
        // D, line number 000000002, customer 555 filled to ten characters, batch 0012 and then
        // 450, the kind code of the first segment.
        EXPECT_TRUE(lines[1].startsWith("D000000002555       0012450"));
    }
}

TEST_F(BankFileWriterTest, AFailureAnywhereLeavesDatabaseAndFolderAsTheyWere)
{
    // One debit to post and one payment out: the debit makes the run write to the ledger, so there
    // is something to undo when a later step fails.
    const BANKINGITEM ann = queue(0, 501, 300.0, QStringLiteral("Ann Park"));
    const BANKINGITEM vendor = queue(1, 9, 12.34, QStringLiteral("Cedar Supply"));
    const std::vector<QStringList> before = everything();
    // Each case breaks one step of the run. The options case can name INSERT because SetUp deleted
    // both rows, so storing them has to add new ones.
    const struct {
        const char* name;
        const char* table;
        const char* event;
    } cases[] = {
        {"the debit not posted", "tenanthistory", "INSERT"},
        {"the items not marked", "direct_banking", "UPDATE"},
        {"the options not stored", "options", "INSERT"},
        {"the company's batch not stored", "companies_direct_bankings", "UPDATE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        failOn(QLatin1String(c.table), QLatin1String(c.event));
        EXPECT_EQ(Outcome::Failed, write(run({ann, vendor})));
        // Lifted before the next round, or the failures would pile up and a later case would stop
        // at an earlier step.
        clearFailures();
        EXPECT_EQ(before, everything());
        EXPECT_EQ(QStringList(), files());
        // The session's own map must not run ahead of the database: after a failed run it still
        // proposes from batch 11 and has no default format.
        EXPECT_EQ(QStringLiteral("11"), session.options.value(QStringLiteral("bank_eft_batch")));
        EXPECT_FALSE(session.options.contains(QStringLiteral("bank_default")));
    }

    // A file that cannot be written: nothing posted or marked either.
    BankFileRun nowhere = run({ann, vendor});
    // The folder in this path does not exist, so the file cannot be created even though the
    // database would accept the run.
    nowhere.path = folder.filePath(QStringLiteral("no such folder/banking.CPA"));
    EXPECT_EQ(Outcome::Failed, write(nowhere));
    EXPECT_TRUE(message.contains(QStringLiteral("could not be written"))) << message.toStdString();
    EXPECT_EQ(before, everything());
    EXPECT_EQ(QStringList(), files());

    // Then it goes through.
    EXPECT_EQ(Outcome::Written, write(run({ann, vendor}))) << message.toStdString();
}

TEST_F(BankFileWriterTest, RunsThatCannotBeMadeAreRefusedBeforeAnythingIsTouched)
{
    const BANKINGITEM ann = queue(0, 501, 300.0, QStringLiteral("Ann Park"));
    const BANKINGITEM bob = queue(3, 502, 250.0, QStringLiteral("Bob Ray"));
    // Kind 4 lies just outside the four known ones. It is queued like the others, so the refusal
    // comes from the kind and not from a missing row.
    BANKINGITEM odd = queue(4, 9, 5.0, QStringLiteral("Odd"));
    const std::vector<QStringList> before = everything();
    BankFileRun batchZero = run({bob});
    batchZero.batchText = QStringLiteral("0");
    // In the second case Bob's item alone would be fine: one bad item refuses the whole run, and
    // he stays unsent.
    const struct {
        const char* name;
        BankFileRun run;
        bool transactionsMissing;
        QString refusal;
    } cases[] = {
        {"debits to post without the rent transactions module", run({ann, bob}), true, QStringLiteral("not installed")},
        {"a kind outside 0 to 3", run({bob, odd}), false, QStringLiteral("unknown kind (4)")},
        {"batch 0", batchZero, false, QStringLiteral("batch number")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty name brings the real module back, so the other two cases are refused for their
        // own reason.
        ht::test::setModuleStandIn(QStringLiteral("Transactions"),
                                   c.transactionsMissing ? QStringLiteral("ht_no_such_module") : QString());
        // The snapshot would be the same after a rollback. The outcome is what tells a refusal
        // from a run that was begun and then failed.
        EXPECT_EQ(Outcome::Refused, write(c.run));
        EXPECT_TRUE(message.contains(c.refusal)) << message.toStdString();
        EXPECT_EQ(before, everything());
        EXPECT_EQ(QStringList(), files());
    }

    // Without the module, debits already posted and payments out still go.
    ht::test::setModuleStandIn(QStringLiteral("Transactions"), QStringLiteral("ht_no_such_module"));
    EXPECT_EQ(Outcome::Written, write(run({bob}))) << message.toStdString();
}

// With nothing ticked the file holds the header and the trailer, with no
// item counted; the batch is recorded as for any file, and nothing is marked.
TEST_F(BankFileWriterTest, NothingTickedWritesTheHeaderAndTrailerAndRecordsTheBatch)
{
    // Queued but not ticked, so there is an item the run could wrongly post or mark.
    const BANKINGITEM ann = queue(0, 501, 300.0, QStringLiteral("Ann Park"));
    const BankFileRun r = run({});
    ASSERT_EQ(Outcome::Written, write(r)) << message.toStdString();
    // An eight digit count and a fourteen digit total, both zero, once for debits and once for
    // credits.
    const QString noItems = QStringLiteral("00000000") + QStringLiteral("00000000000000");
    EXPECT_EQ((QStringLiteral("H555       0012Birch          \r\nZ") + noItems + noItems).toLatin1(), written(r));
    EXPECT_EQ((std::vector<QStringList>{{QString::number(ann.id), "0", "0", "300.00"}}),
              rows(QStringLiteral("SELECT id, recordtype, batch_id, amount FROM direct_banking")));
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM tenanthistory WHERE Code = 1")));
    EXPECT_EQ((std::vector<QStringList>{{"bank_default", QString::number(kSmallFormat)}, {"bank_eft_batch", "12"}}),
              rows(QStringLiteral("SELECT name, value FROM options WHERE name IN ('bank_default', 'bank_eft_batch') "
                                  "ORDER BY name")));
    EXPECT_EQ(QStringLiteral("12"), value(QStringLiteral("SELECT batch FROM companies_direct_bankings")));
}

TEST_F(BankFileWriterTest, ItemsSentByAnotherClientMeanwhileRefuseTheRun)
{
    const BANKINGITEM ann = queue(0, 501, 300.0, QStringLiteral("Ann Park"));
    const BANKINGITEM vendor = queue(1, 9, 12.34, QStringLiteral("Cedar Supply"));
    // Changes just the row. The item in memory is now out of date, as in a list loaded before
    // someone else sent the payment.
    sql(QStringLiteral("UPDATE direct_banking SET batch_id = 7 WHERE id = %1").arg(vendor.id));
    // Taken after that change, so the other client's batch 7 must survive and not be replaced by
    // 12.
    const std::vector<QStringList> before = everything();
    // Ann's item is still unsent, yet the run is refused as a whole and her debit is not posted.
    EXPECT_EQ(Outcome::Refused, write(run({ann, vendor})));
    EXPECT_TRUE(message.contains(QStringLiteral("another user"))) << message.toStdString();
    EXPECT_EQ(before, everything());
    EXPECT_EQ(QStringList(), files());
}

}  // namespace
