// The bank deposit page's load of a new deposit against its own statements,
// side by side:
//   page:      the page cleared for a new deposit: the sales owing and their
//              open amounts per property read into the receipt grid, the
//              payments waiting listed in the tenant grid;
//   reference: the same statements through the bare client library, every
//              value of every row read.
// 10,000 tenant payments waiting for a deposit (1,000 tenants in 50
// properties, each payment with its two ledger lines) and 2,000 open sales
// (every fifth over two properties). The two alternate within a round, so
// that a busy machine slows both alike. Before the times count, each round
// checks that the grids show what the statements return.
//
// Run by scripts/bench, or against a test server (see scripts/test):
//   HT_TEST_DB_PORT=... HT_TEST_DB_CNF=.../admin.cnf bin/deposit_page_bench

#include "controls/ledger/tenant_history.h"
#include "core/db/dbperm.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "modules/accounting/receivables/deposit_dlg.h"
#include "modules/accounting/receivables/pay_sales_grid.h"
#include "modules/accounting/receivables/receipt_queries.h"
#include "tests/support/admin_connection.h"

#include "bench/bench_schema.h"
#include "bench/bench_support.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <iostream>
#include <mysql.h>

namespace {

using ht::test::AdminConnection;
using ht::test::DatabaseTest;
using ht::test::TestServer;

// Each tenant gets ten payments (10,000 over 1,000) and each property twenty units (1,000 over
// 50). The checks in the benchmark compare the grids with kSales and kPayments, so the INSERTs in
// makeBooks must go on yielding exactly these counts.
constexpr int kPayments = 10000;
constexpr int kTenants = 1000;
constexpr int kProperties = 50;
constexpr int kSales = 2000;
constexpr int kRounds = 7;
constexpr double kAllowedRatio = 1.5;

// Both are set in main before makeBooks and the benchmark use them; until then the function is
// null and the name empty.
ConnectionObjectFn g_newConnection = nullptr;
QString g_database;

// Builds the books in g_database by set-based INSERTs. The order counts: later statements select
// from the rows of earlier ones, so units need properties, and ledger lines need payments or
// sales.
void makeBooks()
{
    // The schema is made under a name of its own, cloned into g_database and dropped again, so one
    // database is left to remove at the end of the run.
    const QString schema = g_database + QStringLiteral("_schema");
    ht::bench::makeUpgradedSchema(schema, g_newConnection);
    DatabaseTest::cloneDatabase(schema, g_database);
    DatabaseTest::dropDatabase(schema);
    AdminConnection db(g_database);
    // Rows that come with the schema would upset the exact counts and the fixed ids below. The
    // codes table is not emptied, which is why its INSERT allows for code 9001 being there
    // already.
    for (const char* table : {"sales", "expenseentry", "buildings", "apts", "tenantinfo", "tenanthistory", "companies",
                              "accperiods", "chartofaccounts", "deposits"})
        db.exec(ht::sql("DELETE FROM ?", ht::sqlIdentifier(QLatin1String(table))));
    // seq_1_to_N is MariaDB's built-in table of the numbers 1 to N. Payment 1 goes to tenant 2
    // with -101; its ledger lines are -101 on account 12 and, mirrored from that, 101 on account
    // 11. Sale 5 belongs to property 6: -55 there, -20 on property 7, then one line of 75 on
    // account 12 that balances both. That last INSERT sums the sale's lines, so it must follow
    // them. ANALYZE comes last, so that the optimizer plans with the filled tables' statistics.
    db.execAll({
        ht::sql("INSERT INTO companies (ID, Name, current_period) VALUES (1, 'Birch Holdings', 1)"),
        ht::sql("INSERT INTO accperiods (ID, CompanyID, Start, End, PeriodNo, active) VALUES (1, 1, '2026-03-01', "
                "'2026-03-31', 3, 1)"),
        ht::sql("INSERT INTO chartofaccounts (ID, Name, AccountNumber, AccountType, CompanyID) VALUES (11, 'Bank', "
                "'1000', 3, 1), (12, 'Receivables', '1200', 2, 1), (13, 'Sales', '4000', 9, 1)"),
        ht::sql("INSERT INTO codes (ID, Name, PlusMinus, include_late, credit_type, debit_type) VALUES (9001, 'Rent "
                "Paid', -1, 0, 1, 7) ON DUPLICATE KEY UPDATE Name = 'Rent Paid'"),
        ht::sql("INSERT INTO buildings (ID, Name, CompanyID, rentrecid, bankid) SELECT seq, CONCAT('Property ', seq), "
                "1, 12, 11 FROM seq_1_to_?",
                kProperties),
        ht::sql("INSERT INTO apts (ID, Name, BuildingID) SELECT seq, CONCAT('U', seq), 1 + seq % ? FROM seq_1_to_?",
                kProperties, kTenants),
        ht::sql("INSERT INTO tenantinfo (ID, AptID, Balance) SELECT seq, seq, 0 FROM seq_1_to_?", kTenants),
        ht::sql("INSERT INTO tenanthistory (ID, TenantID, `Date`, Code, Amount, DepositID, Type, Notes) SELECT seq, 1 "
                "+ seq % ?, '2026-03-01' + INTERVAL seq % 28 DAY, 9001, -(100 + seq % 400), 0, IF(seq % 3 = 0, 'Cash', "
                "'Cheque'), '' FROM seq_1_to_?",
                kTenants, kPayments),
        ht::sql("INSERT INTO expenseentry (RecordType, RecordID, RecordID2, ChartID, Amount, `date`, period, "
                "buildingid, unitid, companyid, Description) SELECT 10, t.ID, 0, 12, t.Amount, t.`Date`, '2026-03-01', "
                "a.BuildingID, a.ID, 1, '' FROM tenanthistory t JOIN tenantinfo i ON i.ID = t.TenantID JOIN apts a ON "
                "a.ID = i.AptID"),
        ht::sql("INSERT INTO expenseentry (RecordType, RecordID, RecordID2, ChartID, Amount, `date`, period, "
                "buildingid, unitid, companyid, Description) SELECT 10, RecordID, 0, 11, -Amount, `date`, period, "
                "buildingid, unitid, 1, '' FROM expenseentry WHERE RecordType = 10"),
        ht::sql("INSERT INTO sales (ID, Name, ItemNumber, ARChartID, `Date`, period, BuildingID, CompanyID, "
                "sales_type, paid) SELECT seq, CONCAT('Customer ', seq % 300), seq, 12, '2026-02-01' + INTERVAL seq % "
                "40 DAY, '2026-02-01', 1 + seq % ?, 1, IF(seq % 50 = 0, 1, 0), 0 FROM seq_1_to_?",
                kProperties, kSales),
        ht::sql("INSERT INTO expenseentry (RecordType, RecordID, RecordID2, ChartID, Amount, `date`, period, "
                "buildingid, unitid, companyid, Description) SELECT 7, ID, 0, 13, -(50 + ID % 90), `Date`, period, "
                "BuildingID, 0, 1, '' FROM sales"),
        ht::sql("INSERT INTO expenseentry (RecordType, RecordID, RecordID2, ChartID, Amount, `date`, period, "
                "buildingid, unitid, companyid, Description) SELECT 7, ID, 0, 13, -20, `Date`, period, 1 + BuildingID "
                "% ?, 0, 1, '' FROM sales WHERE ID % 5 = 0",
                kProperties),
        ht::sql("INSERT INTO expenseentry (RecordType, RecordID, RecordID2, ChartID, Amount, `date`, period, "
                "buildingid, unitid, companyid, Description) SELECT 7, RecordID, -1, 12, -SUM(Amount), MIN(`date`), "
                "MIN(period), MIN(buildingid), 0, 1, '' FROM expenseentry WHERE RecordType = 7 GROUP BY RecordID"),
        ht::sql("ANALYZE TABLE sales, expenseentry, tenanthistory, tenantinfo, apts, buildings"),
    });
}

// One connection of its own to g_database, past the program's database layer, so that the
// reference time holds little beyond the server, the client library and the decoding of the
// values.
struct RawClient {
    MYSQL* mysql = mysql_init(nullptr);
    RawClient()
    {
        const TestServer& s = TestServer::get();
        // Set before connecting, since the option applies to the connection being made; run()
        // decodes the values as UTF-8 and relies on it.
        mysql_optionsv(mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
        // The temporary byte arrays live until the whole condition is evaluated, so their pointers
        // stay valid during the call.
        if (!mysql_real_connect(mysql, s.host.toUtf8().constData(), s.user.toUtf8().constData(),
                                s.password.toUtf8().constData(), g_database.toUtf8().constData(), unsigned(s.port),
                                nullptr, 0))
            throw std::runtime_error(std::string("raw connection: ") + mysql_error(mysql));
    }
    ~RawClient() { mysql_close(mysql); }

    // Runs the statement and reads every value; the rows' ids, from column `idColumn`.
    std::vector<int> run(const QByteArray& statement, unsigned idColumn)
    {
        // The length is passed along, so the statement need not end at its first zero byte.
        if (mysql_real_query(mysql, statement.constData(), (unsigned long)statement.size()) != 0)
            throw std::runtime_error(std::string("the statement failed: ") + mysql_error(mysql));
        // Brings the whole result to the client at once; the loop below then works on local
        // memory, and the connection is free for the next statement.
        MYSQL_RES* result = mysql_store_result(mysql);
        const unsigned columns = mysql_num_fields(result);
        std::vector<int> ids;
        qsizetype characters = 0;
        while (MYSQL_ROW row = mysql_fetch_row(result)) {
            // The lengths belong to the row just fetched and must be asked for again after each
            // fetch.
            const unsigned long* lengths = mysql_fetch_lengths(result);
            // Each value is turned into a QString, so that the reference also pays for decoding.
            // An SQL NULL arrives as a null pointer and counts as an empty text.
            for (unsigned i = 0; i < columns; ++i)
                characters += QString::fromUtf8(row[i], qsizetype(row[i] ? lengths[i] : 0)).size();
            // A NULL id becomes 0 instead of being left out, so the list's size is still the
            // number of rows.
            ids.push_back(row[idColumn] ? std::atoi(row[idColumn]) : 0);
        }
        // Keeps the compiler from dropping the decoding above, whose result is otherwise unused.
        benchmark::DoNotOptimize(characters);
        mysql_free_result(result);
        return ids;
    }
};

// The item data of one column, top to bottom without the heading rows. The order is kept, so
// comparing with a statement's ids also checks the sorting.
std::vector<int> listedIds(const CGridCtrl& grid, int column)
{
    std::vector<int> ids;
    for (int row = grid.GetFixedRowCount(); row < grid.GetRowCount(); ++row)
        ids.push_back(int(grid.GetItemData(row, column)));
    return ids;
}

// What the page reads for a new deposit, as it reads it.
std::vector<int> readAsThePageDoes(RawClient& raw, CDepositDlg& page, std::vector<int>& payments)
{
    // Run for its time alone; the returned ids are dropped, as are those of the split query below.
    raw.run(ht::sql("SELECT cash_accounting FROM companies WHERE id = 1").toString().toUtf8(), 0);
    // The receipt query's seventh column is sales.ID (its due date stands before it).
    const std::vector<int> sales = raw.run(accounting::receiptQuery(1, -1, false).toString().toUtf8(), 6);
    // Needs the sale ids of the query before it, so the two cannot change places.
    raw.run(accounting::receiptSplitQuery(1, -1, false, ht::idList(sales)).toString().toUtf8(), 3);
    // The same filter is set again at the end of the benchmark for the ledger grid's fill; the two
    // must change together.
    TRANSACTION filter;
    filter.action = 2;
    filter.number4 = 1;
    filter.number1 = -1;
    filter.number3 = -1;
    filter.Type = QStringLiteral("All");
    // The page's own grid composes the statement, so the reference follows when the grid's query
    // changes. The page must therefore exist before this runs.
    payments = raw.run(page.tenant_grid->LoadQuery(filter).toString().toUtf8(), 9);
    return sales;
}

// Times the statements and the page in turn, checks the grids after each pair, and judges the
// medians once the rounds are over. Failures inside are thrown and end up as the benchmark's
// error.
void BM_NewDepositAgainstItsStatements(benchmark::State& state)
{
    std::vector<double> pageSeconds, referenceSeconds;
    try {
        // The page holds a pointer to the session's db, so the session is declared first and
        // outlives it.
        ht::bench::BenchSession session(g_newConnection, g_database);
        session.db.rights.assign(600, 1);
        for (LISTACCESS& list : session.db.listPerms)
            list.all = 1;
        // Company 1 is the one makeBooks creates and the one readAsThePageDoes asks for; the three
        // must agree.
        session.db.options[QStringLiteral("AccountingCompany")] = QStringLiteral("1");
        session.db.options[QStringLiteral("2.1_upgrade_date")] = QStringLiteral("2000-01-01");
        session.db.options[QStringLiteral("use_last_query")] = QStringLiteral("0");
        RawClient raw;
        // The page is built, loaded and shown before the loop, so none of this enters the times.
        CDepositDlg page(&session.db, nullptr, 0, 0);
        page.resize(1000, 700);
        page.loadPage(nullptr);
        page.show();

        for (auto _ : state) {
            QElapsedTimer clock;
            clock.start();
            std::vector<int> payments;
            const std::vector<int> sales = readAsThePageDoes(raw, page, payments);
            const double reference = clock.nsecsElapsed() / 1e9;
            clock.restart();
            // The step being measured. The clock is read right after it, so the checks below cost
            // the page nothing.
            page.PrepareNextEntry();
            const double load = clock.nsecsElapsed() / 1e9;
            // The count catches the case where grid and statement are both short or empty and so
            // agree; the comparison then wants the same sales in the same order.
            if (sales.size() != size_t(kSales) || listedIds(*page.receipt_grid, CPaySales::kInvoice) != sales)
                throw std::runtime_error("the receipt grid does not show the statement's "
                                         + std::to_string(sales.size()) + " sales");
            // One row of the grid is its heading. For the payments the numbers of rows are
            // compared, not the ids.
            if (payments.size() != size_t(kPayments) || page.tenant_grid->GetRowCount() - 1 != kPayments)
                throw std::runtime_error("the payment list does not show the statement's "
                                         + std::to_string(payments.size()) + " payments");
            referenceSeconds.push_back(reference);
            pageSeconds.push_back(load);
            std::fprintf(stderr, "round %zu: statements %.0f ms, page %.0f ms, ratio %.2f\n", pageSeconds.size(),
                         reference * 1000, load * 1000, load / reference);
            // The library reports this time in place of its own, which would also include the
            // statements and the checks.
            state.SetIterationTime(load);
            // The counters are overwritten each round, so the library's report shows the last
            // round's values; the medians are printed below.
            state.counters["reference_ms"] = reference * 1000;
            state.counters["ratio"] = load / reference;
        }
        // Where the page's time goes, once, for whoever reads the log.
        QElapsedTimer part;
        part.start();
        page.receipt_grid->SetData(-1);
        const double receipts = part.nsecsElapsed() / 1e9;
        part.restart();
        page.RefreshPayments();
        const double payments = part.nsecsElapsed() / 1e9;
        TRANSACTION filter;
        filter.action = 2;
        filter.number4 = 1;
        filter.number1 = filter.number3 = -1;
        filter.Type = QStringLiteral("All");
        part.restart();
        // The grid's fill is run once more by itself, so the third figure comes from a separate
        // run and is not a part cut out of the payment list's time.
        page.tenant_grid->SetData(&session.db, filter);
        std::fprintf(stderr, "receipt grid %.0f ms, payment list %.0f ms, of which the ledger grid's fill %.0f ms\n",
                     receipts * 1000, payments * 1000, part.nsecsElapsed() / 1e6);
    } catch (const std::exception& e) {
        // An exception can leave the loop before its seven rounds are done, which the library
        // accepts from a run marked as skipped. Returning here also keeps the medians from being
        // taken of empty lists.
        state.SkipWithError(e.what());
        return;
    }
    // The medians are taken first and then divided, so a single slow round among the seven hardly
    // moves the result. With statements at 200 ms, a page at 290 ms gives 1.45 and passes; 310 ms
    // gives 1.55 and is reported as an error.
    const double reference = ht::bench::median(referenceSeconds), load = ht::bench::median(pageSeconds);
    std::printf("%d payments and %d sales, median of %zu rounds: statements %.0f ms, page %.0f ms, ratio %.2f (at "
                "most %.1f)\n",
                kPayments, kSales, pageSeconds.size(), reference * 1000, load * 1000, load / reference, kAllowedRatio);
    std::fflush(stdout);
    if (load / reference > kAllowedRatio)
        state.SkipWithError("the page's load is slower than its statements allow");
}

// The fixed count stops the library from choosing its own number of iterations, so a full run
// collects seven pairs of times. Manual time requires SetIterationTime in each round.
BENCHMARK(BM_NewDepositAgainstItsStatements)->Unit(benchmark::kMillisecond)->Iterations(kRounds)->UseManualTime();

}  // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform when constructed. A value already in
    // the environment is kept, so the page can be watched on a real screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt takes its own arguments out of argv, then the benchmark library takes its own; what is
    // left after both is reported as unknown and ends the run.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    // Lives until main returns and then removes the directory, so it has to stay in this scope
    // while the run uses the path.
    QTemporaryDir settings;
    ht::bench::isolateRun(settings.path());
    HMODULE connector = nullptr;
    LoadDll(connector, QStringLiteral("connector_mariadb"));
    g_newConnection = ht::resolveExport(connector, ht::kConnectionObject);
    if (!g_newConnection) {
        std::cerr << "deposit_page_bench: connector_mariadb.so cannot be loaded\n";
        return 1;
    }
    // The process id keeps two runs on the same server from working in one database.
    g_database = QStringLiteral("bench_deposit_page_%1").arg(QCoreApplication::applicationPid());
    try {
        const TestServer& s = TestServer::get();
        // The test server's port goes into the settings before makeBooks and the benchmark make
        // use of g_newConnection.
        ht::SettingsStore::writeDword(ht::SettingsStore::optionsKey(), QStringLiteral("FakeUse"), 1);
        ht::SettingsStore::writeDword(ht::SettingsStore::optionsKey(), QStringLiteral("FakePort"), quint32(s.port));
        makeBooks();
        benchmark::RunSpecifiedBenchmarks();
        // The benchmark catches its own exceptions, so the database is dropped after a failed
        // round too.
        DatabaseTest::dropDatabase(g_database);
    } catch (const std::exception& e) {
        std::cerr << "deposit_page_bench: " << e.what() << "\n";
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
