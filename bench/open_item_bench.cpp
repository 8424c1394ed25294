// "Open an existing item" listing every payment of a company against its own
// statement, side by side:
//   Find Now:  the dialog's Find Now with all periods shown and no date bound:
//              the statement through the session, then the list filled;
//   reference: the same statement through the bare client library, every
//              value of every row read.
// 20,000 payments over two years in 50 properties, each with an expense line
// (every tenth over two properties) and its bank line. The two alternate
// within a round, so that a busy machine slows both alike. Before the times
// count, each round checks that the list shows what the statement returns.
//
// Run by scripts/bench, or against a test server (see scripts/test):
//   HT_TEST_DB_PORT=... HT_TEST_DB_CNF=.../admin.cnf bin/open_item_bench

#include "controls/gridkit/grid_ctrl.h"
#include "core/records/sql_statement.h"
#include "modules/accounting/items/open_item.h"
#include "modules/accounting/items/open_item_query.h"
#include "tests/support/admin_connection.h"

#include "bench/bench_schema.h"
#include "bench/bench_support.h"
#include "bench/raw_connection.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <mysql.h>

namespace {

using ht::test::AdminConnection;
using ht::test::DatabaseTest;

// Both the number of payments generated and the row count each round must find, so changing it
// moves the data and the check together.
constexpr int kDocuments = 20000;
constexpr int kProperties = 50;
constexpr int kRounds = 7;
// Upper limit for the median Find Now time divided by the median reference time: with a reference
// of 200 ms, Find Now may take 300 ms.
constexpr double kAllowedRatio = 1.5;

// main hands this and g_database to runOnTestServer along with makeDocuments. Both must be set
// before makeDocuments, BenchSession or RawClient uses them.
ConnectionObjectFn g_newConnection = nullptr;
QString g_database;

// Builds the upgraded schema under a scratch name, clones it into g_database and drops the scratch
// copy, then fills the clone with generated rows.
void makeDocuments()
{
    const QString schema = g_database + QStringLiteral("_schema");
    ht::bench::makeUpgradedSchema(schema, g_newConnection);
    DatabaseTest::cloneDatabase(schema, g_database);
    DatabaseTest::dropDatabase(schema);
    AdminConnection db(g_database);
    // The inserts below use fixed IDs, so rows already there could collide. expenseentry must
    // start empty for another reason too: the bank lines are summed over the whole table, grouped
    // by RecordID alone.
    for (const char* table : {"payments", "expenseentry", "buildings", "companies", "accperiods", "chartofaccounts"})
        db.exec(ht::sql("DELETE FROM ?", ht::sqlIdentifier(QLatin1String(table))));
    // Order matters: expense lines are selected from payments, and bank lines sum the expense
    // lines, so they come last. Payment 10 falls on property 1 + 10 % 50 = 11 and gets 60 + 10 % 7
    // = 63 there, 40 on property 12, and a bank line of -103 on account 11. RecordID2 is 0 on
    // expense lines and -1 on bank lines. Dates run from 2025-01-01 to 2026-12-31, well outside
    // the single March 2026 period.
    db.execAll({
        ht::sql("INSERT INTO companies (ID, Name, current_period) VALUES (1, 'Birch Holdings', 1)"),
        ht::sql("INSERT INTO accperiods (ID, CompanyID, Start, End, PeriodNo, active) VALUES (1, 1, '2026-03-01', "
                "'2026-03-31', 3, 1)"),
        ht::sql("INSERT INTO chartofaccounts (ID, Name, AccountNumber, CompanyID) VALUES (11, 'Bank', '1000', 1), (12, "
                "'Repairs', '5100', 1)"),
        ht::sql("INSERT INTO buildings (ID, Name, CompanyID) SELECT seq, CONCAT('Property ', seq), 1 FROM seq_1_to_?",
                kProperties),
        ht::sql("INSERT INTO payments (ID, ItemNumber, `Date`, Name, Memo, CompanyID, BuildingID, payment_type) SELECT "
                "seq, seq, '2025-01-01' + INTERVAL seq % 730 DAY, CONCAT('Vendor ', seq % 400), '', 1, 1 + seq % ?, 0 "
                "FROM seq_1_to_?",
                kProperties, kDocuments),
        ht::sql("INSERT INTO expenseentry (RecordType, RecordID, RecordID2, Amount, ChartID, buildingid, companyid, "
                "`date`, Description) SELECT 1, ID, 0, IF(ID % 10 = 0, 60, 100) + ID % 7, 12, BuildingID, 1, `Date`, "
                "'' FROM payments"),
        ht::sql("INSERT INTO expenseentry (RecordType, RecordID, RecordID2, Amount, ChartID, buildingid, companyid, "
                "`date`, Description) SELECT 1, ID, 0, 40, 12, 1 + (BuildingID % ?), 1, `Date`, '' FROM payments WHERE "
                "ID % 10 = 0",
                kProperties),
        ht::sql("INSERT INTO expenseentry (RecordType, RecordID, RecordID2, Amount, ChartID, buildingid, companyid, "
                "`date`, Description) SELECT 1, RecordID, -1, -SUM(Amount), 11, MIN(buildingid), 1, MIN(`date`), '' "
                "FROM expenseentry GROUP BY RecordID"),
        ht::sql("ANALYZE TABLE payments, expenseentry, buildings"),
    });
}

struct RawClient : ht::bench::RawConnection {
    RawClient() : RawConnection(g_database) {}

    // Runs the statement and reads every value; the rows' ids, first column of `idColumn`.
    std::vector<int> run(const QByteArray& statement, unsigned idColumn)
    {
        // The length is passed explicitly, so the statement's end does not depend on a terminating
        // zero.
        if (mysql_real_query(mysql, statement.constData(), (unsigned long)statement.size()) != 0)
            throw std::runtime_error(std::string("the statement failed: ") + mysql_error(mysql));
        // Buffers the complete result in the client, so the row loop below no longer waits for the
        // server. The buffer is held until mysql_free_result.
        MYSQL_RES* result = mysql_store_result(mysql);
        const unsigned columns = mysql_num_fields(result);
        std::vector<int> ids;
        qsizetype characters = 0;
        while (MYSQL_ROW row = mysql_fetch_row(result)) {
            const unsigned long* lengths = mysql_fetch_lengths(result);
            // Converting to QString makes the reference pay for decoding text as well as fetching
            // it. A NULL column arrives as a null pointer and counts as length 0.
            for (unsigned i = 0; i < columns; ++i)
                characters += QString::fromUtf8(row[i], qsizetype(row[i] ? lengths[i] : 0)).size();
            ids.push_back(row[idColumn] ? std::atoi(row[idColumn]) : 0);
        }
        // Keeps the compiler from discarding the conversions, whose sum is otherwise unused.
        benchmark::DoNotOptimize(characters);
        mysql_free_result(result);
        return ids;
    }
};

// Reads the ids in displayed order from the item data of column 0, starting below the fixed
// heading rows.
std::vector<int> listedIds(CGridCtrl& grid)
{
    std::vector<int> ids;
    for (int row = grid.GetFixedRowCount(); row < grid.GetRowCount(); ++row)
        ids.push_back(int(grid.GetItemData(row, 0)));
    return ids;
}

void BM_FindNowAgainstItsStatement(benchmark::State& state)
{
    std::vector<double> findSeconds, referenceSeconds;
    try {
        ht::bench::BenchSession session(g_newConnection, g_database);
        for (LISTACCESS& list : session.db.listPerms)
            list.all = 1;
        // Must name the same company as filter.company below, the one makeDocuments creates.
        session.db.options[QStringLiteral("AccountingCompany")] = QStringLiteral("1");
        // Each Find Now runs the statement again instead of reusing the last result.
        session.db.options[QStringLiteral("use_last_query")] = QStringLiteral("0");
        RawClient raw;
        COpenItem dialog(&session.db, nullptr, 0);
        dialog.m_documentKind = accounting::kPaymentItems;
        dialog.show();
        dialog.allPeriodsCheck->setChecked(true);
        dialog.fromUsed->setChecked(false);
        dialog.toUsed->setChecked(false);

        // Mirrors the dialog's settings above: payments, company 1, all periods, no dates. If the
        // two drift apart, the row comparison fails.
        accounting::OpenItemFilter filter;
        filter.kind = accounting::kPaymentItems;
        filter.company = 1;
        filter.allPeriods = true;
        filter.from = filter.to = ht::nullDate();
        // Built once, before the rounds, so composing the text is not part of the reference time.
        const QByteArray statement = accounting::openItemQuery(session.db, filter).toString().toUtf8();
        // Zero-based position of the payment id in the columns openItemQuery selects; it has to
        // follow any change to that column order.
        constexpr unsigned kIdColumn = 4;

        for (auto _ : state) {
            QElapsedTimer clock;
            clock.start();
            const std::vector<int> expected = raw.run(statement, kIdColumn);
            const double reference = clock.nsecsElapsed() / 1e9;
            clock.restart();
            dialog.OnFindNow();
            const double find = clock.nsecsElapsed() / 1e9;
            // Runs after both clocks are read, so checking costs neither side. Comparing the
            // vectors also compares row order, and the fixed count stops two equally short or
            // empty results from passing.
            if (expected.size() != size_t(kDocuments) || listedIds(*dialog.grid) != expected)
                throw std::runtime_error("the list does not show the statement's " + std::to_string(expected.size())
                                         + " rows");
            referenceSeconds.push_back(reference);
            findSeconds.push_back(find);
            std::fprintf(stderr, "round %zu: statement %.0f ms, Find Now %.0f ms, ratio %.2f\n", findSeconds.size(),
                         reference * 1000, find * 1000, find / reference);
            // Only Find Now is reported as the benchmark's time; the reference appears through the
            // counters, which each round overwrites, leaving the last round's values.
            state.SetIterationTime(find);
            state.counters["reference_ms"] = reference * 1000;
            state.counters["ratio"] = find / reference;
        }
    } catch (const std::exception& e) {
        // Returning here keeps the medians below from being taken over missing rounds.
        state.SkipWithError(e.what());
        return;
    }
    // Each side's median is taken separately and then divided, so the final ratio need not equal
    // any round's printed ratio.
    const double reference = ht::bench::median(referenceSeconds), find = ht::bench::median(findSeconds);
    std::printf("%d payments, median of %zu rounds: statement %.0f ms, Find Now %.0f ms, ratio %.2f (at most %.1f)\n",
                kDocuments, findSeconds.size(), reference * 1000, find * 1000, find / reference, kAllowedRatio);
    std::fflush(stdout);
    if (find / reference > kAllowedRatio)
        state.SkipWithError("Find Now is slower than its statement allows");
}

// Manual time makes the library use SetIterationTime, and the fixed iteration count stops it from
// choosing its own number of rounds.
BENCHMARK(BM_FindNowAgainstItsStatement)->Unit(benchmark::kMillisecond)->Iterations(kRounds)->UseManualTime();

}  // namespace

int main(int argc, char** argv)
{
    // Must precede QApplication, which loads the platform plugin when constructed. Offscreen lets
    // the dialog be shown without a display; a platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return ht::bench::runOnTestServer(&argc, argv, "open_item_bench", "bench_open_item", g_newConnection, g_database,
                                      makeDocuments);
}
