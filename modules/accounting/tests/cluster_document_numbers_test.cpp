// Two clients on different nodes of a cluster save journal entries, sales
// and deposits at the same time, each taking its number as the user's save
// does: the named lock is each node's own, so both may take the same number;
// the one whose commit loses saves its whole document again. Under load a
// save may still lose every attempt: it is given up with the deadlock as its
// error and leaves no document and no number behind. Every number that stood
// is given once, without a gap, every document stands whole, and the books
// agree.

#include "core/db/dbperm.h"
#include "core/db/next_number.h"
#include "core/db/server_errors.h"
#include "core/records/sql_statement.h"
#include "modules/accounting/ledger/journal_save.h"
#include "modules/accounting/receivables/deposit_save.h"
#include "modules/accounting/receivables/sales_lines.h"
#include "modules/accounting/receivables/sales_save.h"
#include "tests/support/books_check.h"
#include "tests/support/cluster_test.h"

#include <QProcess>
#include <cstdio>
#include <gtest/gtest.h>
#include <set>
#include <vector>

using ht::test::ClusterTest;

namespace {

const char kOtherDatabase[] = "HT_TEST_CLUSTER_DOCUMENTS_DB";
constexpr int kEach = 8;
constexpr int kCompany = 3;
constexpr int kReceivables = 120;
constexpr int kBank = 102;

EXPENSEENTRY documentLine(int account, double amount)
{
    EXPENSEENTRY l;
    l.chartid = account;
    l.amount = amount;
    l.companyid = kCompany;
    l.quantity = 1.0;
    return l;
}

// The stored number of the row `id` of `table`, read by the client itself.
QString storedNumber(DBPERM& session, const ht::SqlFragment& table, int id)
{
    CResultSet result = session.MakeResultSet(ht::sql("SELECT ItemNumber FROM ? WHERE ID = ?", table, id));
    return result.GetNextRow()(0).str();
}

bool saveJournal(DBPERM& session, int client, int turn)
{
    accounting::JournalEntry entry;
    entry.header.SetDB(&session);
    entry.header.PutID(-1);
    entry.header.company.ID = kCompany;
    entry.header.memo = QStringLiteral("Client %1, entry %2").arg(client).arg(turn);
    entry.header.date = COleDateTime(2014, 3, 20, 0, 0, 0);
    entry.postingDate = entry.header.date;
    entry.nextNumber = true;
    entry.lines = {documentLine(401, 10.0 + turn), documentLine(kBank, -10.0 - turn)};
    if (!accounting::JournalSave(session).save(entry))
        return false;
    // What the entry holds is what was stored.
    EXPECT_EQ(entry.header.itemnumber, storedNumber(session, ht::trustedSql("generalledger"), entry.header.ID));
    return true;
}

bool saveSale(DBPERM& session, int client, int turn)
{
    accounting::Sale sale;
    sale.billed = accounting::Billed::Customer;
    sale.customerId = 31;
    sale.name = QStringLiteral("Client %1, sale %2").arg(client).arg(turn);
    sale.advance = true;
    sale.proposal = ht::proposedNumber(session, ht::NumberSeries::Sales);
    sale.itemNumber = sale.proposal;
    sale.date = COleDateTime(2014, 3, 21, 0, 0, 0);
    sale.postingDate = sale.date;
    sale.arAccountId = kReceivables;
    sale.companyId = kCompany;
    sale.lines = accounting::salesLedgerLines({documentLine(400, 5.0 + turn)}, kReceivables, kCompany);
    if (!accounting::SalesSave(session).save(sale))
        return false;
    EXPECT_EQ(sale.itemNumber, storedNumber(session, ht::trustedSql("sales"), sale.id));
    return true;
}

bool saveDeposit(DBPERM& session, int client, int turn)
{
    accounting::DepositEntry entry;
    entry.header.PutID(-1);
    entry.nextNumber = true;
    entry.header.companyid = kCompany;
    entry.header.depositid = kBank;
    entry.header.memo = QStringLiteral("Client %1, deposit %2").arg(client).arg(turn);
    entry.header.date = COleDateTime(2014, 3, 10, 0, 0, 0);
    entry.header.period = entry.header.date;
    entry.lines = accounting::depositLines({}, {documentLine(401, 20.0 + turn)}, kBank);
    if (accounting::DepositSave(session).save(entry) != accounting::DepositSave::Result::Saved)
        return false;
    EXPECT_EQ(entry.header.GetName(), storedNumber(session, ht::trustedSql("deposits"), entry.header.ID));
    return true;
}

// Saves a journal entry, a sale and a deposit, kEach times over; how many
// stood of each kind, in that order. A save given up lost to conflicts alone.
std::vector<int> saveDocuments(DBPERM& session, int client)
{
    std::vector<int> stood(3, 0);
    const auto count = [&](size_t kind, bool saved) {
        if (saved)
            ++stood[kind];
        else
            EXPECT_EQ(ht::kDeadlockError, session.LastError()) << "document kind " << kind;
    };
    for (int turn = 0; turn < kEach; ++turn) {
        count(0, saveJournal(session, client, turn));
        count(1, saveSale(session, client, turn));
        count(2, saveDeposit(session, client, turn));
    }
    return stood;
}

class ClusterDocumentNumbers : public ClusterTest {
protected:
    void SetUp() override
    {
        ClusterTest::SetUp();
        for (const char* table :
             {"generalledger", "sales", "deposits", "expenseentry", "expenseentry_tax", "chartofaccounts"})
            db().exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        // The accounts the documents name, in the company's chart.
        db().exec(QStringLiteral("INSERT INTO chartofaccounts (ID, AccountNumber, Name, Description, IsActive, "
                                 "CompanyID) VALUES (%1, '1000', 'Bank', '', 1, %3), (%2, '1200', 'Receivables', '', "
                                 "1, %3), (400, '4000', 'Sales', '', 1, %3), (401, '4100', 'Other income', '', 1, %3)")
                      .arg(kBank)
                      .arg(kReceivables)
                      .arg(kCompany));
        session.options[QStringLiteral("end_of_month")] = QString();
    }
};

// The other client: a program of its own (its own connection turn), on node 2.
TEST_F(ClusterDocumentNumbers, DISABLED_SavesDocumentsOnNodeTwo)
{
    auto client = clientOn(2, qEnvironmentVariable(kOtherDatabase));
    ASSERT_TRUE(client);
    client->session->options[QStringLiteral("end_of_month")] = QString();
    std::printf("saving\n");
    std::fflush(stdout);
    const std::vector<int> stood = saveDocuments(*client->session, 2);
    std::printf("stood %d %d %d\n", stood[0], stood[1], stood[2]);
    std::fflush(stdout);
}

TEST_F(ClusterDocumentNumbers, DocumentsSavedOnTwoNodesAtOnceAreNumberedApartAndWhole)
{
    auto mine = clientOn(1);
    ASSERT_TRUE(mine);
    mine->session->options[QStringLiteral("end_of_month")] = QString();
    QProcess other;
    startOtherClient(other, QStringLiteral("ClusterDocumentNumbers.DISABLED_SavesDocumentsOnNodeTwo"),
                     QString::fromLatin1(kOtherDatabase));
    ASSERT_TRUE(other.waitForStarted());
    // Both save at once: the other client has started its first.
    QByteArray said;
    while (!said.contains("saving") && other.waitForReadyRead(120000))
        said += other.readAllStandardOutput();
    ASSERT_TRUE(said.contains("saving")) << said.toStdString();
    const std::vector<int> mineStood = saveDocuments(*mine->session, 1);
    ASSERT_TRUE(other.waitForFinished(300000));
    said += other.readAllStandardOutput();
    EXPECT_EQ(0, other.exitCode()) << said.toStdString();
    int theirs[3] = {-1, -1, -1};
    const qsizetype line = said.indexOf("stood ");
    ASSERT_GE(line, 0) << said.toStdString();
    ASSERT_EQ(3, std::sscanf(said.constData() + line, "stood %d %d %d", &theirs[0], &theirs[1], &theirs[2]));

    syncNode(1);
    const struct {
        const char* numbers;
        const char* wholeness;  // documents whose lines are not the ones saved
    } series[] = {
        {"SELECT ItemNumber FROM generalledger",
         "SELECT COUNT(*) FROM generalledger g WHERE (SELECT COUNT(*) FROM expenseentry e WHERE e.recordtype = 4 AND "
         "e.recordid = g.ID) <> 2"},
        {"SELECT ItemNumber FROM sales",
         "SELECT COUNT(*) FROM sales s WHERE (SELECT COUNT(*) FROM expenseentry e WHERE e.recordtype = 7 AND "
         "e.recordid = s.ID) <> 2"},
        {"SELECT ItemNumber FROM deposits",
         "SELECT COUNT(*) FROM deposits d WHERE (SELECT COUNT(*) FROM expenseentry e WHERE e.recordtype = 6 AND "
         "e.recordid = d.ID) <> 2"},
    };
    for (size_t kind = 0; kind < std::size(series); ++kind) {
        const auto& s = series[kind];
        SCOPED_TRACE(s.numbers);
        const int stood = mineStood[kind] + theirs[kind];
        // Most stand; the two clients save 2 * kEach in all.
        EXPECT_GT(stood, kEach);
        std::multiset<int> taken;
        for (const QStringList& row : db().rows(QString::fromLatin1(s.numbers)))
            taken.insert(row.at(0).toInt());
        EXPECT_EQ(size_t(stood), taken.size());
        EXPECT_EQ(size_t(stood), std::set<int>(taken.begin(), taken.end()).size());
        EXPECT_EQ(stood, taken.empty() ? 0 : *taken.rbegin());
        EXPECT_EQ(QStringLiteral("0"), db().value(QString::fromLatin1(s.wholeness)));
    }
    EXPECT_EQ(QStringList(), ht::test::suiteBooksFaults(db()));
}

}  // namespace
