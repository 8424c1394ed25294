// The bank reconciliation against the same statements, side by side, in two
// halves:
//   load:      the two lists (deposits and cheques) loaded for the account
//              as the view loads them, through the session;
//   finish:    the finish as "&Reconcile" runs it with every open item of the
//              account ticked, through the session;
//   reference: the statements that half sent, recorded once, sent again
//              through the bare client library (results read).
// One bank account with 10,000 open items of every kind the lists show:
// payments, journal lines, deposits with two tenant payments each, tenant
// payments on their own and groups of two. Each round puts the items back to
// open before each side, and the two alternate, so that a busy machine slows
// both alike. Before the times count, a finish with 100 ticks and one with
// 10,000 must send the same number of statements; each load must list every
// open item.
//
// Run by scripts/bench, or against a test server (see scripts/test):
//   HT_TEST_DB_PORT=... HT_TEST_DB_CNF=.../admin.cnf bin/reconcile_bench

#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"
#include "modules/accounting/reconciliation/reconcile_finish.h"
#include "modules/accounting/reconciliation/reconcile_grid.h"
#include "tests/support/admin_connection.h"

#include "bench/bench_schema.h"
#include "bench/bench_support.h"
#include "bench/raw_connection.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

using accounting::ReconcileFinish;
using accounting::ReconcileItemKind;
using accounting::ReconcileTick;
using ht::test::AdminConnection;
using ht::test::DatabaseTest;

constexpr int kEach = 2000;  // items of each of the five kinds
constexpr int kItems = 5 * kEach;
constexpr int kBank = 11;
constexpr int kRounds = 7;
constexpr double kAllowedRatio = 1.5;

ConnectionObjectFn g_newConnection = nullptr;
QString g_database;

// Ids: payments 1.., journal entries 1.., deposits 1.. with tenant payments
// 100000 + 2n and + 2n + 1, tenant payments 200000.., groups 1.. of the
// tenant payments 300000 + 2n and + 2n + 1.
void makeItems()
{
    const QString schema = g_database + QStringLiteral("_schema");
    ht::bench::makeUpgradedSchema(schema, g_newConnection);
    DatabaseTest::cloneDatabase(schema, g_database);
    DatabaseTest::dropDatabase(schema);
    AdminConnection db(g_database);
    for (const char* table : {"payments", "expenseentry", "generalledger", "deposits", "tenanthistory",
                              "tenanthistory_group", "companies", "chartofaccounts", "recon_save", "recon_adj"})
        db.exec(ht::sql("DELETE FROM ?", ht::sqlIdentifier(QLatin1String(table))));
    db.execAll({
        ht::sql("INSERT INTO companies (ID, Name, BuildingID) VALUES (1, 'Birch Holdings', 1)"),
        ht::sql("INSERT INTO chartofaccounts (ID, Name, AccountNumber, CompanyID) VALUES (11, 'Bank', '1000', 1), (12, "
                "'Repairs', '5100', 1), (13, 'Receivable', '1200', 1), (14, 'Interest', '4200', 1)"),
        // Payments: a bank line and its expense line.
        ht::sql("INSERT INTO payments (ID, ItemNumber, `Date`, Name, Memo, CompanyID, ChartID) SELECT seq, seq, "
                "'2026-03-01' + INTERVAL seq % 28 DAY, 'Vendor', '', 1, 11 FROM seq_1_to_?",
                kEach),
        ht::sql("INSERT INTO expenseentry (RecordType, RecordID, RecordID2, Amount, ChartID, companyid, `date`) SELECT "
                "1, ID, -1, -100, 11, 1, `Date` FROM payments UNION ALL SELECT 1, ID, 0, 100, 12, 1, `Date` FROM "
                "payments"),
        // Journal lines on the bank.
        ht::sql("INSERT INTO generalledger (ID, ItemNumber, `date`, Memo, companyid) SELECT seq, seq, '2026-03-05', "
                "'Transfer', 1 FROM seq_1_to_?",
                kEach),
        ht::sql("INSERT INTO expenseentry (RecordType, RecordID, RecordID2, Amount, ChartID, companyid, `date`) SELECT "
                "4, ID, 0, 50, 11, 1, `date` FROM generalledger UNION ALL SELECT 4, ID, 0, -50, 12, 1, `date` FROM "
                "generalledger"),
        // Deposits, each with a line of its own and two tenant payments.
        ht::sql("INSERT INTO deposits (ID, ItemNumber, `Date`, DepositID, companyid) SELECT seq, seq, '2026-03-10', "
                "11, 1 FROM seq_1_to_?",
                kEach),
        ht::sql("INSERT INTO expenseentry (RecordType, RecordID, RecordID2, Amount, ChartID, companyid, `date`) SELECT "
                "6, ID, -1, 10, 11, 1, `Date` FROM deposits UNION ALL SELECT 6, ID, 0, -10, 13, 1, `Date` FROM "
                "deposits"),
        ht::sql("INSERT INTO tenanthistory (ID, TenantID, `Date`, Amount, DepositID) SELECT 100000 + 2 * d.ID + k.n, "
                "1, '2026-03-09', -40, d.ID FROM deposits d, (SELECT 0 AS n UNION ALL SELECT 1) k"),
        // Tenant payments on their own, and groups of two.
        ht::sql("INSERT INTO tenanthistory (ID, TenantID, `Date`, Amount) SELECT 200000 + seq, 1, '2026-03-12', -25 "
                "FROM seq_1_to_?",
                kEach),
        ht::sql("INSERT INTO tenanthistory (ID, TenantID, `Date`, Amount) SELECT 300000 + 2 * seq + k.n, 1, "
                "'2026-03-14', -30 FROM seq_1_to_?, (SELECT 0 AS n UNION ALL SELECT 1) k",
                kEach),
        ht::sql("INSERT INTO tenanthistory_group (ID, tenanthistory_id) SELECT (ID - 300000) DIV 2, ID FROM "
                "tenanthistory WHERE ID > 300000"),
        ht::sql("INSERT INTO expenseentry (RecordType, RecordID, RecordID2, Amount, ChartID, companyid, `date`) SELECT "
                "10, ID, GREATEST(DepositID, 0), -Amount, 11, 1, `Date` FROM tenanthistory UNION ALL SELECT 10, ID, 0, "
                "Amount, 13, 1, `Date` FROM tenanthistory"),
        ht::sql("ANALYZE TABLE payments, expenseentry, generalledger, deposits, tenanthistory, tenanthistory_group"),
    });
}

// Every item open again, the adjustments of the last finish gone and some
// work saved for later to drop.
void reopen(AdminConnection& db)
{
    db.execAll({
        ht::sql("DELETE FROM expenseentry WHERE RecordType = 4 AND Description = 'interest earned'"),
        ht::sql("DELETE FROM generalledger WHERE Memo = 'Bank Reconciliation'"),
        ht::sql("UPDATE expenseentry SET reconciled = 0, reconcile_date = NULL WHERE reconciled != 0"),
        ht::sql("UPDATE payments SET reconciled = 0, reconcile_date = NULL WHERE reconciled != 0"),
        ht::sql("UPDATE tenanthistory SET locked_edit = 0 WHERE locked_edit != 0"),
        ht::sql("DELETE FROM recon_save"),
        ht::sql("INSERT INTO recon_save (companyid, chartid, recordid, recordtype, expenseid, recon_date) SELECT 1, "
                "11, seq, 1, 0, '2026-03-31' FROM seq_1_to_500"),
    });
}

// The ticks of the open items of the bank account, as the lists hand them on.
std::vector<ReconcileTick> allTicks(AdminConnection& db, int limit)
{
    std::vector<ReconcileTick> ticks;
    const auto add = [&](const ht::SqlFragment& query, int recordType, ReconcileItemKind kind) {
        for (const QStringList& row : db.rows(query))
            ticks.push_back({row.value(0).toInt(), recordType, row.value(1).toInt(), kind, true});
    };
    add(ht::sql("SELECT ID, RecordID FROM expenseentry WHERE ChartID = 11 AND RecordType IN (1, 4)"), 1,
        ReconcileItemKind::LedgerLine);
    add(ht::sql("SELECT ID, ID FROM deposits"), 6, ReconcileItemKind::Deposit);
    add(ht::sql("SELECT ID, ID FROM tenanthistory WHERE ID BETWEEN 200000 AND 299999"), 10,
        ReconcileItemKind::TenantTransaction);
    add(ht::sql("SELECT ID, MIN(tenanthistory_id) FROM tenanthistory_group GROUP BY ID"), 10,
        ReconcileItemKind::TenantGroup);
    // Fewer ticks: spread over the kinds, so that each kind's statements run.
    if (int(ticks.size()) > limit) {
        std::vector<ReconcileTick> some;
        for (int k = 0; k < limit; ++k)
            some.push_back(ticks[size_t(k) * ticks.size() / size_t(limit)]);
        ticks.swap(some);
    }
    return ticks;
}

// The session, noting each statement it sends while `recording`.
class RecordingSession : public DBPERM {
public:
    bool recording = false;
    QStringList statements;

protected:
    int RunQuery(const QString& text, int tolerated) override
    {
        if (recording)
            statements << text;
        return DBPERM::RunQuery(text, tolerated);
    }
};

// The finish's session, connected as the program's.
struct Session : ht::bench::BenchSessionOf<RecordingSession> {
    Session() : BenchSessionOf(g_newConnection, g_database) { db.options[QStringLiteral("end_of_month")] = QString(); }
};

struct RawClient : ht::bench::RawConnection {
    RawClient() : RawConnection(g_database) {}

    void run(const QStringList& statements)
    {
        for (const QString& statement : statements) {
            const QByteArray text = statement.toUtf8();
            if (mysql_real_query(mysql, text.constData(), (unsigned long)text.size()) != 0)
                throw std::runtime_error(std::string("the statement failed: ") + mysql_error(mysql));
            if (MYSQL_RES* result = mysql_store_result(mysql)) {
                while (mysql_fetch_row(result)) {}
                mysql_free_result(result);
            }
        }
    }
};

accounting::ReconcileStatement statement()
{
    accounting::ReconcileStatement s;
    s.companyId = 1;
    s.bankAccountId = kBank;
    s.statementDate = COleDateTime(2026, 3, 31, 0, 0, 0);
    s.adjustments.interest = {1.25, 14};
    return s;
}

qsizetype statementsOfAFinish(Session& session, AdminConnection& db, int ticks)
{
    reopen(db);
    session.db.statements.clear();
    session.db.recording = true;
    const auto outcome = ReconcileFinish(session.db).finish(statement(), allTicks(db, ticks));
    session.db.recording = false;
    if (outcome != ReconcileFinish::Outcome::Finished)
        throw std::runtime_error("the finish failed");
    return session.db.statements.size();
}

void BM_FinishAgainstItsStatements(benchmark::State& state)
{
    std::vector<double> finishSeconds, referenceSeconds;
    try {
        Session session;
        AdminConnection db(g_database);
        RawClient raw;
        const qsizetype few = statementsOfAFinish(session, db, 100);
        const qsizetype all = statementsOfAFinish(session, db, kItems);
        std::printf("statements of a finish: %lld with 100 ticks, %lld with %d\n", (long long)few, (long long)all,
                    kItems);
        if (few != all)
            throw std::runtime_error("the finish sends more statements for more ticks");
        const QStringList recorded = session.db.statements;
        reopen(db);
        const std::vector<ReconcileTick> ticks = allTicks(db, kItems);
        const ht::SqlFragment reconciled = ht::sql("SELECT COUNT(*) FROM expenseentry WHERE reconciled = 2");
        for (auto _ : state) {
            reopen(db);
            QElapsedTimer clock;
            clock.start();
            raw.run(recorded);
            const double reference = clock.nsecsElapsed() / 1e9;
            const QString expected = db.value(reconciled);
            reopen(db);
            clock.restart();
            const auto outcome = ReconcileFinish(session.db).finish(statement(), ticks);
            const double finish = clock.nsecsElapsed() / 1e9;
            const QString marked = db.value(reconciled);
            if (outcome != ReconcileFinish::Outcome::Finished || marked != expected)
                throw std::runtime_error(QStringLiteral("the finish marked %1 lines, its statements %2")
                                             .arg(marked, expected)
                                             .toStdString());
            referenceSeconds.push_back(reference);
            finishSeconds.push_back(finish);
            std::fprintf(stderr, "round %zu: statements %.0f ms, finish %.0f ms, ratio %.2f\n", finishSeconds.size(),
                         reference * 1000, finish * 1000, finish / reference);
            state.SetIterationTime(finish);
            state.counters["reference_ms"] = reference * 1000;
            state.counters["ratio"] = finish / reference;
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    const double reference = ht::bench::median(referenceSeconds), finish = ht::bench::median(finishSeconds);
    std::printf("%d items ticked, median of %zu rounds: statements %.0f ms, finish %.0f ms, ratio %.2f (at most "
                "%.1f)\n",
                kItems, finishSeconds.size(), reference * 1000, finish * 1000, finish / reference, kAllowedRatio);
    std::fflush(stdout);
    if (finish / reference > kAllowedRatio)
        state.SkipWithError("the finish is slower than its statements allow");
}

// The view's two lists of the account, loaded as the view loads them; the rows they list.
int loadLists(CReconcileGrid& deposits, CReconcileGrid& cheques)
{
    const COleDateTime date = statement().statementDate;
    deposits.LoadItems(kBank, 1, date, 1);
    cheques.LoadItems(kBank, -1, date, 1);
    return deposits.GetRowCount() - deposits.GetFixedRowCount() + cheques.GetRowCount() - cheques.GetFixedRowCount();
}

void BM_ListsLoadAgainstItsStatements(benchmark::State& state)
{
    std::vector<double> loadSeconds, referenceSeconds;
    try {
        Session session;
        AdminConnection db(g_database);
        reopen(db);
        RawClient raw;
        CReconcileGrid deposits, cheques;
        for (CReconcileGrid* grid : {&deposits, &cheques}) {
            grid->SetDB(&session.db);
            grid->Attach();
            grid->resize(700, 500);
            grid->show();
        }
        session.db.recording = true;
        const int listed = loadLists(deposits, cheques);
        session.db.recording = false;
        const QStringList recorded = session.db.statements;
        std::printf("statements of a load: %lld, rows listed: %d\n", (long long)recorded.size(), listed);
        if (listed != kItems)
            throw std::runtime_error("the lists show " + std::to_string(listed) + " of the open items");
        for (auto _ : state) {
            QElapsedTimer clock;
            clock.start();
            raw.run(recorded);
            const double reference = clock.nsecsElapsed() / 1e9;
            clock.restart();
            const int rows = loadLists(deposits, cheques);
            const double load = clock.nsecsElapsed() / 1e9;
            if (rows != kItems)
                throw std::runtime_error("the lists show " + std::to_string(rows) + " of the open items");
            referenceSeconds.push_back(reference);
            loadSeconds.push_back(load);
            std::fprintf(stderr, "round %zu: statements %.0f ms, load %.0f ms, ratio %.2f\n", loadSeconds.size(),
                         reference * 1000, load * 1000, load / reference);
            state.SetIterationTime(load);
            state.counters["reference_ms"] = reference * 1000;
            state.counters["ratio"] = load / reference;
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    const double reference = ht::bench::median(referenceSeconds), load = ht::bench::median(loadSeconds);
    std::printf("%d items listed, median of %zu rounds: statements %.0f ms, load %.0f ms, ratio %.2f (at most %.1f)\n",
                kItems, loadSeconds.size(), reference * 1000, load * 1000, load / reference, kAllowedRatio);
    std::fflush(stdout);
    if (load / reference > kAllowedRatio)
        state.SkipWithError("the lists' load is slower than its statements allow");
}

BENCHMARK(BM_ListsLoadAgainstItsStatements)->Unit(benchmark::kMillisecond)->Iterations(kRounds)->UseManualTime();
BENCHMARK(BM_FinishAgainstItsStatements)->Unit(benchmark::kMillisecond)->Iterations(kRounds)->UseManualTime();

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return ht::bench::runOnTestServer(&argc, argv, "reconcile_bench", "bench_reconcile", g_newConnection, g_database,
                                      makeItems);
}
