// The GST/HST sums against plain SQL, side by side:
//   calculation: GstRemittance::calculate through the session: the sums of
//                every classified account into the session's table, then
//                their totals read back;
//   reference:   one SELECT of the same sums per account through the bare
//                client library, totalled in cents as they are read.
// 200,000 ledger lines of one company over a year on eight classified
// accounts (two of each type) and an unclassified one. Both read the same
// copy, warmed by one untimed run of each before the rounds; within a round
// they alternate, and which goes first alternates from round to round, so
// that neither always meets the caches the other left or a busy machine at
// the same moment. The figure is the ratio of the medians. Each round checks
// that both found the same cents.
//
// Run by scripts/bench, or against a test server (see scripts/test):
//   HT_TEST_DB_PORT=... HT_TEST_DB_CNF=.../admin.cnf bin/gst_bench

#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"
#include "core/util/money_cents.h"
#include "modules/accounting/tax/gst_remittance.h"
#include "tests/support/admin_connection.h"

#include "bench/bench_schema.h"
#include "bench/bench_support.h"
#include "bench/raw_connection.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <mysql.h>

namespace {

using ht::test::AdminConnection;
using ht::test::DatabaseTest;

constexpr int kLines = 200000;
constexpr int kRounds = 15;
constexpr double kAllowedRatio = 1.5;

ConnectionObjectFn g_newConnection = nullptr;
QString g_database;

void makeLedger()
{
    const QString schema = g_database + QStringLiteral("_schema");
    ht::bench::makeUpgradedSchema(schema, g_newConnection);
    DatabaseTest::cloneDatabase(schema, g_database);
    DatabaseTest::dropDatabase(schema);
    AdminConnection db(g_database);
    for (const char* table : {"expenseentry", "gst_types", "companies", "chartofaccounts"})
        db.exec(ht::sql("DELETE FROM ?", ht::sqlIdentifier(QLatin1String(table))));
    db.execAll({
        ht::sql("INSERT INTO companies (ID, Name, apid) VALUES (1, 'Birch Holdings', 20)"),
        ht::sql("INSERT INTO chartofaccounts (ID, Name, AccountNumber, CompanyID) SELECT seq, CONCAT('Account ', seq), "
                "1000 + seq, 1 FROM seq_10_to_20"),
        ht::sql("INSERT INTO gst_types (chartid, type) SELECT seq, (seq - 10) % 4 FROM seq_10_to_17"),
        // Signed amounts with cents, on the classified accounts and the unclassified 18.
        ht::sql(
            "INSERT INTO expenseentry (RecordType, RecordID, RecordID2, Amount, ChartID, buildingid, "
            "companyid, `date`, Description) SELECT 4, seq, 0, IF(seq % 3 = 0, -1, 1) * CAST((seq * 37) % "
            "100000 AS SIGNED) / 100, 10 + seq % 9, 1 + seq % 40, 1, '2025-01-01' + INTERVAL seq % 365 DAY, '' FROM "
            "seq_1_to_?",
            kLines),
        ht::sql("ANALYZE TABLE expenseentry, gst_types"),
    });
}

const QByteArray kReference =
    ht::sql("SELECT -SUM(IF(g.type = 0, CAST(e.amount AS DECIMAL(12,2)), 0)), -SUM(IF((g.type = 1 AND e.amount < 0) OR "
            "g.type = 3, CAST(e.amount AS DECIMAL(12,2)), 0)), SUM(IF((g.type = 1 AND e.amount > 0) OR g.type = 2, "
            "CAST(e.amount AS DECIMAL(12,2)), 0)) FROM expenseentry e JOIN gst_types g ON g.chartid = e.chartid WHERE "
            "e.`date` BETWEEN '2025-01-01' AND '2025-12-31' AND e.companyid = 1 GROUP BY g.chartid")
        .toString()
        .toUtf8();

struct RawClient : ht::bench::RawConnection {
    RawClient() : RawConnection(g_database) {}

    int accounts = 0;  // rows of the last run

    accounting::GstTotals totals()
    {
        if (mysql_real_query(mysql, kReference.constData(), (unsigned long)kReference.size()) != 0)
            throw std::runtime_error(std::string("the statement failed: ") + mysql_error(mysql));
        MYSQL_RES* result = mysql_store_result(mysql);
        accounting::GstTotals totals;
        accounts = 0;
        while (MYSQL_ROW row = mysql_fetch_row(result)) {
            const auto cents = [&](int column) {
                const auto value = centsFromText(QString::fromLatin1(row[column] ? row[column] : ""));
                if (!value)
                    throw std::runtime_error("the reference gave no amount");
                return *value;
            };
            totals.revenueCents += cents(0);
            totals.collectedCents += cents(1);
            totals.paidCents += cents(2);
            ++accounts;
        }
        mysql_free_result(result);
        return totals;
    }
};

void BM_GstSumsAgainstPlainSql(benchmark::State& state)
{
    std::vector<double> calculationSeconds, referenceSeconds;
    try {
        ht::bench::BenchSession session(g_newConnection, g_database);
        RawClient raw;
        accounting::GstRemittance remittance(session.db);
        const accounting::GstPeriod year{1, accounting::GstPeriod::kAllProperties, QDate(2025, 1, 1),
                                         QDate(2025, 12, 31)};
        raw.totals();
        remittance.calculate(year);
        for (auto _ : state) {
            QElapsedTimer clock;
            accounting::GstTotals expected;
            std::optional<accounting::GstTotals> found;
            double reference = 0, calculation = 0;
            const auto timeReference = [&] {
                clock.start();
                expected = raw.totals();
                reference = clock.nsecsElapsed() / 1e9;
            };
            const auto timeCalculation = [&] {
                clock.start();
                found = remittance.calculate(year);
                calculation = clock.nsecsElapsed() / 1e9;
            };
            if (referenceSeconds.size() % 2 == 0) {
                timeReference();
                timeCalculation();
            } else {
                timeCalculation();
                timeReference();
            }
            if (!found || found->revenueCents != expected.revenueCents
                || found->collectedCents != expected.collectedCents || found->paidCents != expected.paidCents)
                throw std::runtime_error("the calculation does not find the reference's sums");
            if (raw.accounts != 8
                || session.db.MakeResultSet(ht::sql("SELECT COUNT(*) FROM gst_sums")).GetNextRow()(0).intVal()
                    != raw.accounts)
                throw std::runtime_error("the calculation does not hold one row per classified account");
            referenceSeconds.push_back(reference);
            calculationSeconds.push_back(calculation);
            std::fprintf(stderr, "round %zu: reference %.0f ms, calculation %.0f ms, ratio %.2f (net %s)\n",
                         calculationSeconds.size(), reference * 1000, calculation * 1000, calculation / reference,
                         qPrintable(centsText(found->netCents())));
            state.SetIterationTime(calculation);
            state.counters["reference_ms"] = reference * 1000;
            state.counters["ratio"] = calculation / reference;
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    const double reference = ht::bench::median(referenceSeconds);
    const double calculation = ht::bench::median(calculationSeconds);
    const auto [referenceLow, referenceHigh] = std::minmax_element(referenceSeconds.begin(), referenceSeconds.end());
    const auto [calculationLow, calculationHigh] =
        std::minmax_element(calculationSeconds.begin(), calculationSeconds.end());
    std::printf("%d ledger lines, median of %zu rounds: reference %.0f ms (%.0f-%.0f), calculation %.0f ms "
                "(%.0f-%.0f), ratio %.2f (at most %.1f)\n",
                kLines, calculationSeconds.size(), reference * 1000, *referenceLow * 1000, *referenceHigh * 1000,
                calculation * 1000, *calculationLow * 1000, *calculationHigh * 1000, calculation / reference,
                kAllowedRatio);
    std::fflush(stdout);
    if (calculation / reference > kAllowedRatio)
        state.SkipWithError("the GST/HST calculation is slower than its reference allows");
}

BENCHMARK(BM_GstSumsAgainstPlainSql)->Unit(benchmark::kMillisecond)->Iterations(kRounds)->UseManualTime();

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return ht::bench::runOnTestServer(&argc, argv, "gst_bench", "bench_gst", g_newConnection, g_database, makeLedger);
}
