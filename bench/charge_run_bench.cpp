// The monthly charge run against the server's own work, side by side:
//   run:       MonthlyChargeThread, the worker's one transaction from its
//              property lock to its commit (no dialog), on a fresh copy of a
//              generated portfolio;
//   reference: a few INSERT ... SELECT and UPDATE statements in one
//              transaction on another fresh copy, written for speed.
// The two alternate within a round, so that a busy machine slows both alike;
// only the transactions are timed. After each round the rows both made are
// compared table by table.
//
// The portfolio is made by a handful of set-based statements: 10,000 units
// in one property, or 50 properties of 200, every tenth unit vacant and the
// others' tenancies in the mix of the charge run's test fixture (rent with a
// discount, a charge in the rent, one posted apart and a tax; roommates; a
// shop with CAM; a withdrawal on the 15th; a late starter), odd properties
// on the cash basis. The reference is written for that portfolio: it has no
// CAM or parking charge type, no prepaid rent account and no direct debits.
// The statement counts are measured for 1,000 and 10,000 units: those the
// program sends (`Questions`) and all of them, routines and triggers
// included (`Queries`).
//
// Run against a test server (see scripts/test):
//   HT_TEST_DB_PORT=... HT_TEST_DB_CNF=.../admin.cnf bin/charge_run_bench

#include "core/db/dbperm.h"
#include "core/modules/module_loader.h"
#include "core/records/sql_money.h"
#include "core/records/sql_statement.h"
#include "modules/Onvarda/onvarda_exports.h"
#include "modules/Transactions/charge_run/monthly_charge_dlg.h"
#include "platform/app_folders.h"
#include "platform/prompt_service.h"
#include "platform/settings_store.h"
#include "tests/support/admin_connection.h"
#include "tests/support/books_check.h"
#include "tests/support/database_test.h"

#include "bench/bench_schema.h"
#include "bench/bench_support.h"
#include "ht_client_version.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>

namespace {

using ht::test::AdminConnection;
using ht::test::DatabaseTest;

// Iterations of each size in BM_ChargeRunAgainstReference. An odd number makes the median one
// measured round rather than the mean of two.
constexpr int kRounds = 5;

// runOnTestServer fills this and g_schema through references before it calls makeSchema. Nothing
// may open a RunSession earlier, as its constructor calls this function to get its connection.
ConnectionObjectFn g_newConnection = nullptr;
QString g_schema;  // the upgraded empty schema every portfolio starts from
// Seconds of the rounds that passed every check, with matching indexes in both.
// BM_ChargeRunAgainstReference appends to them and empties them at its end, so the next size
// starts without the last one's rounds.
std::vector<double> g_runSeconds, g_referenceSeconds;

// The session the program's run uses, connected to `database`.
const std::map<QString, QString> kRunSettings = {{QStringLiteral("IntegratedAccounting"), QStringLiteral("1")},
                                                  {QStringLiteral("2.1_upgrade_date"), QStringLiteral("2020-01-01")},
                                                  {QStringLiteral("end_of_month"), QString()}};

// The base constructor connects first and throws if it cannot, so the settings go only into a
// session that is connected. They are the same ones makeSchema hands to the upgrade, so the schema
// is built and charged under the same options.
struct RunSession : ht::bench::BenchSession {
    explicit RunSession(const QString& database) : ht::bench::BenchSession(g_newConnection, database)
    {
        for (const auto& [key, value] : kRunSettings)
            db.options[key] = value;
    }
};

// The `prepare` step of runOnTestServer. It takes no arguments because both values it needs are
// already in the globals when it is called.
void makeSchema() { ht::bench::makeUpgradedSchema(g_schema, g_newConnection, kRunSettings); }

// The portfolio: `properties` properties of `perProperty` units each, every
// tenth unit vacant, the others' tenancies in the fixture's mix by unit number.
void makePortfolio(const QString& database, int properties, int perProperty)
{
    // A copy of the upgraded schema is made for each portfolio, so the start-up upgrade runs once
    // per process and not once per size.
    DatabaseTest::cloneDatabase(g_schema, database);
    AdminConnection db(database);
    // Rows a new installation brings are removed from the tables filled below, which are given
    // fixed ids (companies 1 and 2, codes 1, 3, 4 and so on) that could otherwise collide. The
    // chart of accounts is among them, so this has to come before the shared accounts are
    // inserted.
    for (const char* table :
         {"tenanthistory", "tenantinfo", "apts", "buildings", "people", "codes", "futureitems", "batches", "unit_style",
          "chargetenant", "chargelist", "tax_types", "tax_types_group", "companies", "parking", "deposits",
          "chartofaccounts"})
        db.exec(ht::sql("DELETE FROM ?", ht::sqlIdentifier(QLatin1String(table))));
    // The range covers every account the properties name below, from 101 (rentrecid) to 233
    // (prop_custom13). A property given an account outside 101 to 299 would need the range
    // widened.
    db.exec(ht::bench::sharedChartAccounts(101, 299));
    // bench_n can number 0 to 19,999, since its last digit table holds only 0 and 1. A portfolio
    // of more than 20,000 units would come out short without an error.
    const int units = properties * perProperty;
    // Everything derives from the unit number n. With 200 units a property, n = 1234 is unit 2234,
    // named U34, in property 1 + 1234 DIV 200 = 7. Its last digit 4 makes it a roommates' tenancy:
    // rent 900, split as 500 for occupant 102468 and 400 for occupant 102469. Last digit 9 is
    // vacant at a rent of 750, and 8 starts in July, after the charge date. Properties come from
    // the same numbers: an odd n gives an even ID, company 2, cash basis and province 2. With a
    // single property there is thus no cash-basis side at all.
    db.execAll({
        ht::sql("CREATE TEMPORARY TABLE bench_n (n int PRIMARY KEY) ENGINE=MEMORY"),
        ht::sql("INSERT INTO bench_n SELECT a.d + 10 * b.d + 100 * c.d + 1000 * e.d + 10000 * f.d FROM "
                "(SELECT 0 d UNION SELECT 1 UNION SELECT 2 UNION SELECT 3 UNION SELECT 4 UNION SELECT 5 UNION "
                "SELECT 6 UNION SELECT 7 UNION SELECT 8 UNION SELECT 9) a, (SELECT 0 d UNION SELECT 1 UNION "
                "SELECT 2 UNION SELECT 3 UNION SELECT 4 UNION SELECT 5 UNION SELECT 6 UNION SELECT 7 UNION "
                "SELECT 8 UNION SELECT 9) b, (SELECT 0 d UNION SELECT 1 UNION SELECT 2 UNION SELECT 3 UNION "
                "SELECT 4 UNION SELECT 5 UNION SELECT 6 UNION SELECT 7 UNION SELECT 8 UNION SELECT 9) c, "
                "(SELECT 0 d UNION SELECT 1 UNION SELECT 2 UNION SELECT 3 UNION SELECT 4 UNION SELECT 5 UNION "
                "SELECT 6 UNION SELECT 7 UNION SELECT 8 UNION SELECT 9) e, (SELECT 0 d UNION SELECT 1) f"),
        ht::sql("DELETE FROM bench_n WHERE n >= ?", units),
        ht::sql("INSERT INTO companies (ID, Name, cash_accounting) VALUES (1, 'Birch Holdings', 0), (2, "
                "'Cedar Trust', 1)"),
        // Odd properties are on the cash basis with parking posted apart and a tax group.
        ht::sql("INSERT INTO buildings (ID, Name, CompanyID, province, rentrecid, otherrecid, lmracctid, "
                "rentincomeid, otherincomeid, bankid, rentcreditid, lmrcreditid, ap_id, parkingincomeid, "
                "prop_custom5, prop_custom6, prop_custom11, prop_custom12, prop_custom13, commercial_rent_income, "
                "separate_parking, vacancylossid) SELECT n + 1, CONCAT('Property ', n + 1), 1 + n MOD 2, 1 + "
                "n MOD 2, 101, 102, 103, 104, 105, 106, 107, 108, 109, 114, 115, 116, 131, 232, 233, 120, n "
                "MOD 2, 140 FROM bench_n WHERE n < ?",
                properties),
        ht::sql("INSERT INTO unit_style (ID, name, short_name, type) VALUES (1, 'Apartment', 'APT', 0), (2, "
                "'Retail', 'RET', 1)"),
        ht::sql("INSERT INTO apts (ID, Name, BuildingID, TenantID, bedroom, province, rent) SELECT 1000 + n, "
                "CONCAT('U', n MOD ?), 1 + n DIV ?, IF(n MOD 10 = 9, NULL, 1000 + n), IF(n MOD 10 = 6, 2, "
                "1), 1 + (n DIV ?) MOD 2, IF(n MOD 10 = 9, 750, 0) FROM bench_n",
                perProperty, perProperty, perProperty),
        ht::sql("INSERT INTO tenantinfo (ID, AptID, Balance, RentCharge, ParkingCharge, ExtraCharge, "
                "Roommates, direct_withdrawal_date, StartDate, discountuse, discountrent, rentcharge_note) "
                "SELECT 1000 + n, 1000 + n, 0, ELT(1 + n MOD 10, 1000, 1000, 1000, 1000, 900, 900, 2000, 800, "
                "700), IF(n MOD 10 IN (0, 7), 50, 0), IF(n MOD 10 = 6, 300, 0), IF(n MOD 10 IN (4, 5), 1, 0), "
                "IF(n MOD 10 = 7, 15, 1), IF(n MOD 10 = 8, '2026-07-01', NULL), IF(n MOD 10 < 4, 1, 0), "
                "IF(n MOD 10 < 4, 0.95, 1), IF(n MOD 10 < 4, 'June rent', '') FROM bench_n WHERE n MOD 10 <> 9"),
        ht::sql("INSERT INTO people (ID, TenantID, LastName, FirstName, Type, Charge, onlease) SELECT 100000 + "
                "2 * n, 1000 + n, CONCAT('Last', n), 'First', 'Primary', IF(n MOD 10 IN (4, 5), 500, 0), 1 "
                "FROM bench_n WHERE n MOD 10 <> 9"),
        ht::sql("INSERT INTO people (ID, TenantID, LastName, FirstName, Type, Charge, onlease) SELECT 100001 + "
                "2 * n, 1000 + n, CONCAT('Last', n), 'Room', 'Roommate', 400, 1 FROM bench_n WHERE n MOD 10 IN "
                "(4, 5)"),
        ht::sql("INSERT INTO codes (ID, Name, PlusMinus, include_late, credit_type, debit_type, ledger_id, "
                "system_id) VALUES (1, 'Payment', -1, -1, 1, 7, 0, 1), (4, 'Rent', 1, 1, 0, 1, 0, 4), (6, "
                "'Misc Paid', -1, -1, 3, 7, 0, 6), (90, 'HST', 1, 1, 2, 1, 9, 90), (3, 'Discount', -1, -1, 1, "
                "6, 0, 3), (91, 'HST Paid', -1, -1, 3, "
                "7, 9, 91), (96, 'Water', 1, 1, 2, 3, 21, 0)"),
        ht::sql("INSERT INTO chargelist (ID, Name, separate, include_discount, prov_tax, debit_id, credit_id) "
                "VALUES (9, 'Sales Tax', 1, 0, 1, 0, 0), (20, 'Storage', 0, 1, 0, 1, 0), (21, 'Water', 1, 0, "
                "0, 3, 2)"),
        ht::sql("INSERT INTO tax_types (id, name, province, percent, chartid, default_type) VALUES (1, 'HST', "
                "1, 13, 20, 1), (2, 'GST', 2, 5, 21, 0), (3, 'PST', 2, 8, 22, 0), (4, 'GST/PST', 2, 13, 20, 1)"),
        ht::sql("INSERT INTO tax_types_group (tax_id, tax_sub_id) VALUES (4, 2), (4, 3)"),
        // The ordinary tenancies: storage in the rent, water apart, a tax.
        ht::sql("INSERT INTO chargetenant (TenantID, ChargeID, Amount, name, debit_id, credit_id, prov_tax, "
                "tax_amount) SELECT 1000 + n, c.id, c.amount, c.name, c.debit, c.credit, c.tax, c.tax_amount "
                "FROM bench_n JOIN (SELECT 20 id, 25 amount, 'Storage' name, 1 debit, 0 credit, 0 tax, 0 "
                "tax_amount UNION ALL SELECT 21, 30, '', 3, 2, 0, 0 UNION ALL SELECT 9, 13, 'HST', 1, 20, 1, 13) "
                "c WHERE n MOD 10 < 4"),
        ht::sql("INSERT INTO chargetenant (TenantID, ChargeID, Amount, name, debit_id, credit_id, prov_tax, "
                "tax_amount) SELECT 1000 + n, 9, 13, 'GST/PST', 1, 20, 1, 13 FROM bench_n WHERE n MOD 10 = 7"),
    });
}

// The server's statement counts: all statements, those of routines and
// triggers included (`Queries`), and those clients sent (`Questions`). The
// SELECT that reads them counts one of each.
struct StatementCounts {
    qint64 all = 0;
    qint64 sent = 0;
};

// The counters belong to the whole server, so statements that other clients send between two
// readings end up in the difference. The figures mean something only on a test server that nobody
// else is using.
StatementCounts serverQueries(AdminConnection& admin)
{
    // The two status variables come as two rows. The conditional sums fold them into one, so both
    // figures come from a single statement and countSince has just one reading to allow for.
    const auto rows = admin.rows(ht::sql(
        "SELECT SUM(IF(VARIABLE_NAME = 'QUERIES', VARIABLE_VALUE, 0)), SUM(IF(VARIABLE_NAME = 'QUESTIONS', "
        "VARIABLE_VALUE, 0)) FROM information_schema.GLOBAL_STATUS WHERE VARIABLE_NAME IN ('QUERIES', 'QUESTIONS')"));
    return {rows.at(0).value(0).toLongLong(), rows.at(0).value(1).toLongLong()};
}

struct RunFigures {
    double seconds = 0;
    // Divided by the number of tenancies, this shows whether the work done inside the server grows
    // with the units.
    qint64 statements = 0;  // all, routines and triggers included
    qint64 sent = 0;        // sent by the client
};

// Each reading counts its own SELECT. If the first reads 100 and the work sends 7 statements, the
// second reads 108, and 108 - 100 - 1 gives 7. Exactly one earlier reading must lie between
// `before` and this call, or the subtraction no longer fits.
void countSince(RunFigures& figures, AdminConnection& admin, const StatementCounts& before)
{
    const StatementCounts after = serverQueries(admin);
    figures.statements = after.all - before.all - 1;
    figures.sent = after.sent - before.sent - 1;
}

// Ids in ascending order. runProgram reads them before its first counter reading, so this query is
// in neither its count nor its time.
std::vector<int> propertyIds(AdminConnection& db)
{
    std::vector<int> ids;
    for (const QStringList& row : db.rows(ht::sql("SELECT ID FROM buildings ORDER BY ID")))
        ids.push_back(row.value(0).toInt());
    return ids;
}

// Connecting, reading the properties and filling the parameters all happen before the counters and
// the clock, so the figures hold MonthlyChargeThread alone. It throws when the run does not
// commit, and the benchmarks turn that into a skipped result.
RunFigures runProgram(const QString& database)
{
    // The counters are read on this connection and not through the program's session, which sends
    // nothing of the benchmark's own.
    AdminConnection admin(database);
    const std::vector<int> ids = propertyIds(admin);
    RunSession session(database);
    CHARGERUNPARAM run;
    // A plain pointer into `session`, which therefore has to live until MonthlyChargeThread
    // returns.
    run.db = &session.db;
    run.building_ids = ids;
    // Has to be the same day as `day` in runReference and the June dates written out in its SQL,
    // otherwise the two sides charge different months. It also lies before the 2026-07-01 start of
    // every tenth tenancy, which makes those the late starters.
    run.charge_date = COleDateTime(2026, 6, 1, 0, 0, 0);
    // There is no dialog to show progress in, so the worker's status texts are dropped.
    run.status = [](const QString&) {};
    // Every property gets an entry, with an empty text, so the map names the same properties as
    // building_ids.
    std::map<int, QString> confirmed;
    for (int id : ids)
        confirmed[id] = QString();
    RunFigures figures;
    // Read before the clock starts, as the second reading comes after it is stopped: neither
    // SELECT is timed.
    const StatementCounts before = serverQueries(admin);
    QElapsedTimer clock;
    clock.start();
    const ChargeRunOutcome outcome = MonthlyChargeThread(&run, confirmed);
    figures.seconds = double(clock.nsecsElapsed()) / 1e9;
    countSince(figures, admin, before);
    // A run that was rolled back would look fast and leave no rows, so its time must not reach the
    // report.
    if (!outcome.committed)
        throw std::runtime_error("the charge run did not commit: " + session.db.LastErrorMessage().toStdString());
    return figures;
}

// makePortfolio numbers tenancies from 1000. Nine units in ten have one, so 1,000 units give 900,
// and the late starters are included although the reference makes no rows for them.
int tenancies(AdminConnection& db)
{
    return db.value(ht::sql("SELECT COUNT(*) FROM tenantinfo WHERE ID >= 1000")).toInt();
}


// Measures how many statements a charge run takes, with no reference beside it. Each iteration
// builds its portfolio anew, because a run changes balances and ledger and could not be repeated
// on the same database.
void BM_ChargeRunStatements(benchmark::State& state)
{
    const int properties = int(state.range(0)), perProperty = int(state.range(1));
    const QString database = QStringLiteral("bench_charge_count_%1").arg(QCoreApplication::applicationPid());
    for (auto _ : state) {
        try {
            makePortfolio(database, properties, perProperty);
            AdminConnection db(database);
            const int count = tenancies(db);
            const RunFigures figures = runProgram(database);
            ht::bench::requireBooksAgree(database, "charge run");
            // Hands the library the transaction's own time, in place of a loop time that would
            // include making the portfolio and checking the books.
            state.SetIterationTime(figures.seconds);
            state.counters["sent"] = double(figures.sent);
            state.counters["statements"] = double(figures.statements);
            // The divisor is the tenancies counted before the run, not the units, so vacant units
            // do not lower the figure.
            state.counters["per_tenancy"] = double(figures.statements) / count;
            std::fprintf(stderr,
                         "%d properties of %d units, %d tenancies: the program sent %lld statements; all "
                         "statements %lld, %.2f per tenancy\n",
                         properties, perProperty, count, static_cast<long long>(figures.sent),
                         static_cast<long long>(figures.statements), double(figures.statements) / count);
        } catch (const std::exception& e) {
            // After SkipWithError the loop has to be left by hand. The break leads to the drop
            // below, so a failed run does not leave its database behind.
            state.SkipWithError(e.what());
            break;
        }
    }
    DatabaseTest::dropDatabase(database);
}

// The sizes come in pairs with equal units: 1,000 as one property or five, then 10,000 as one
// property or fifty. Within a pair a difference comes from the number of properties, and between
// pairs from the number of units.
BENCHMARK(BM_ChargeRunStatements)
    ->Args({1, 1000})
    ->Args({5, 200})
    ->Args({1, 10000})
    ->Args({50, 200})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

// The reference: the same month's rows for every property of the database,
// by a few statements in one transaction. The database is the bench's own,
// so the new ledger rows are numbered in one run from the first new id.
RunFigures runReference(const QString& database)
{
    AdminConnection db(database);
    // The reference keeps its working rows in memory tables; 50 properties of
    // 200 units outgrow the server's default size for them.
    db.exec(ht::sql("SET SESSION max_heap_table_size = 1073741824"));
    // Opened before the first counter reading, so whatever connecting costs is outside the count.
    AdminConnection counter(database);
    // Written to the changedby columns. outcome() does not compare those, so this text need not
    // match what the program writes.
    const ht::SqlFragment user = ht::trustedSql("SUBSTRING_INDEX(SYSTEM_USER(),'@',1)");
    // Only part of the SQL takes the day from here. The query behind ref_ten spells out
    // '2026-06-01' and builds its row dates from '2026-06-', so another month means changing those
    // too, along with the charge date in runProgram.
    const auto day = ht::date(COleDateTime(2026, 6, 1, 0, 0, 0));
    // The account a line of charge posts to, by the column that names it.
    const auto slot = [](const ht::SqlFragment& column) { return ht::sql("CASE ? ?", column, chargeAccountCase()); };
    // The lines' text column as the table gives it when a line has none: its
    // default, which the server writes as SQL (a text between quotes), read
    // back as a value.
    const QStringList descriptionDefault =
        db.rows(ht::sql("SELECT IFNULL(COLUMN_DEFAULT, 'NULL') = 'NULL', REPLACE(SUBSTRING(COLUMN_DEFAULT, 2, "
                        "CHAR_LENGTH(COLUMN_DEFAULT) - 2), '''''', '''') FROM information_schema.COLUMNS WHERE "
                        "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'expenseentry' AND COLUMN_NAME = 'description'"))
            .at(0);
    // The first column is 1 when the column has no default or its default is NULL. Otherwise the
    // second holds the text without its outer quotes: a default written as 'none' is six
    // characters long, and four taken from the second leave none. Doubled quotes inside become
    // single ones.
    const ht::SqlFragment noDescription = descriptionDefault.value(0) == QLatin1String("1")
        ? ht::trustedSql("NULL")
        : ht::sqlText(descriptionDefault.value(1));
    // Each new row with its unit, property, company and the accounts of its two lines;
    // `books` 0 none, 1 accrual, 2 cash basis.
    const ht::SqlFragment staged = ht::sql(
        "CREATE TEMPORARY TABLE ref_rows (seq INT AUTO_INCREMENT PRIMARY KEY, d DATE, tid INT, code INT, amount "
        "DOUBLE(10,2), type VARCHAR(10), occ INT, notes VARCHAR(255), aid INT, bid INT, company INT, debit INT, credit "
        "INT, books TINYINT, described TINYINT) ENGINE=MEMORY");
    // Started tenancies of a unit, with their primary occupant.
    const ht::SqlFragment tenancies = ht::sql(
        "CREATE TEMPORARY TABLE ref_ten ENGINE=MEMORY SELECT t.ID tid, a.ID aid, b.ID bid, b.companyid company, "
        "c.cash_accounting cash, IFNULL(s.type, -1) utype, CONCAT('2026-06-', t.direct_withdrawal_date) d, "
        "(SELECT MIN(p.ID) FROM people p WHERE p.TenantID = t.ID AND p.Type = 'Primary') occ, t.Roommates rm, "
        "b.rentrecid, b.rentincomeid, b.commercial_rent_income, b.prop_custom5, b.parkingincomeid, "
        "b.separate_parking, b.province FROM tenantinfo t JOIN apts a ON a.TenantID = t.ID JOIN buildings b ON b.ID "
        "= a.BuildingID JOIN companies c ON c.ID = b.companyid LEFT JOIN unit_style s ON s.ID = a.bedroom WHERE "
        "t.StartDate IS NULL OR t.StartDate <= '2026-06-01'");
    // Which books a line goes to: cash basis, accrual when its two accounts differ, none.
    const auto lineWhen = [](const ht::SqlFragment& accountsDiffer) {
        // The cash basis is tested first, so a cash company's row is staged as 2 even when both
        // accounts are the same. On accrual, property 1 with rent accounts 101 and 104 gives 1,
        // while equal accounts give 0, and `lines` then writes nothing for the row.
        return ht::sql("IF(x.cash = 1, 2, IF(?, 1, 0))", accountsDiffer);
    };
    // The discount, and a tax's share of a charge, rounded once as the program rounds.
    const ht::SqlFragment discount = ht::sqlCents(ht::sql(
        "-(1 - ?) * ?", ht::sqlRate(ht::trustedSql("t.discountrent")),
        ht::sqlCents(ht::trustedSql("t.RentCharge + t.ParkingCharge + t.ExtraCharge + IFNULL(disc.discounted, 0)"))));
    // A charge that covers a tax group is split by each tax's part of the whole rate. A tenancy
    // with last digit 7 has rent 800 and parking 50, so its tax charge is 850 * 13 / 100 = 110.50.
    // In province 2 that becomes 110.50 * 5 / 13 = 42.50 for GST and 110.50 * 8 / 13 = 68.00 for
    // PST. In province 1 the tax has no group, so the full 110.50 stays in one row.
    const ht::SqlFragment tax = ht::sqlCents(ht::sql("? * ? / ?", ht::sqlCents(ht::trustedSql("ct.Amount")),
                                                     ht::sqlRate(ht::trustedSql("IFNULL(sub.percent, tax.percent)")),
                                                     ht::sqlRate(ht::trustedSql("ct.tax_amount"))));
    // Each SELECT of the union stages one kind of row. Tenancy 1000 gets a rent row of 1000 + 50
    // parking + 25 storage = 1075, a discount of -(1 - 0.95) * 1075 = -53.75, and rows for water
    // and tax. Roommates get one row for each person with a charge and nothing else, as the other
    // branches ask for rm != 1. Codes are matched with plusminus = 1, so ledger 9 finds 90 and not
    // the payment code 91. The values at the end fill the question marks in order, so a new branch
    // needs its own at the matching place.
    const ht::SqlFragment rows = ht::sql(
        "INSERT INTO ref_rows (d, tid, code, amount, type, occ, notes, aid, bid, company, debit, credit, books, "
        "described) "
        // rent, one row per tenancy or per roommate's share
        "SELECT x.d, x.tid, 4, t.RentCharge + IF(x.separate_parking = 0, t.ParkingCharge, 0) + IF(x.utype IN (1, "
        "2), "
        "0, t.ExtraCharge) + IFNULL(inrent.whole, 0) AS amount, 'Charge', x.occ, t.rentcharge_note, x.aid, x.bid, "
        "x.company, "
        "x.rentrecid, IF(x.utype = 1, x.commercial_rent_income, x.rentincomeid), ?, 1 FROM ref_ten x JOIN "
        "tenantinfo t ON t.ID = x.tid LEFT JOIN ref_sums inrent ON inrent.tid = x.tid WHERE x.rm != 1 AND x.occ IS "
        "NOT NULL HAVING amount != 0 "
        "UNION ALL SELECT x.d, x.tid, 4, p.Charge, 'Charge', p.ID, t.rentcharge_note, x.aid, x.bid, x.company, "
        "x.rentrecid, IF(x.utype = 1, x.commercial_rent_income, x.rentincomeid), ?, 1 FROM ref_ten x JOIN "
        "tenantinfo t ON t.ID = x.tid JOIN people p ON p.TenantID = x.tid AND p.Charge != 0 WHERE x.rm = 1 "
        // CAM of commercial units
        "UNION ALL SELECT x.d, x.tid, 4, t.ExtraCharge, 'Charge', x.occ, 'CAM Charge', x.aid, x.bid, x.company, "
        "x.rentrecid, x.prop_custom5, ?, 0 FROM ref_ten x JOIN tenantinfo t ON t.ID = x.tid WHERE x.rm != 1 AND "
        "x.occ IS NOT NULL AND x.utype IN (1, 2) AND t.ExtraCharge != 0 "
        // the discount, rounded once as the program rounds
        "UNION ALL SELECT x.d, x.tid, 3, ?, 'None', x.occ, 'Prompt Payment Discount', x.aid, x.bid, x.company, "
        "x.rentrecid, x.rentincomeid, IF(x.cash = 1, 2, 1), 0 FROM ref_ten x JOIN tenantinfo t ON t.ID = x.tid "
        "LEFT "
        "JOIN ref_sums disc ON disc.tid = x.tid WHERE x.rm != 1 AND x.occ IS NOT NULL AND t.discountuse = 1 AND "
        "t.RentCharge + t.ParkingCharge + t.ExtraCharge + IFNULL(disc.discounted, 0) > 0 "
        // the charges posted apart, and their taxes
        "UNION ALL SELECT x.d, x.tid, IFNULL(code.ID, 4), ct.Amount, 'Charge', x.occ, IF(ct.name = '', cl.Name, "
        "ct.name), x.aid, x.bid, x.company, ?, ?, ?, 0 FROM ref_ten x JOIN chargetenant ct ON ct.TenantID = "
        "x.tid "
        "AND ct.Amount != 0 JOIN chargelist cl ON cl.ID = ct.ChargeID AND cl.separate = 1 AND cl.prov_tax = 0 AND "
        "IFNULL(cl.special_type, 0) IN (0, 5) JOIN buildings ON buildings.ID = x.bid LEFT JOIN codes code ON "
        "code.plusminus = 1 AND code.ledger_id = cl.ID WHERE x.rm != 1 AND x.occ IS NOT NULL "
        "UNION ALL SELECT x.d, x.tid, IFNULL(code.ID, 4), ?, 'Charge', x.occ, CONCAT(cl.Name, ': ', IFNULL(sub.name, "
        "tax.name)), x.aid, x.bid, "
        "x.company, "
        "?, ?, ?, 0 FROM ref_ten x JOIN chargetenant ct ON ct.TenantID = x.tid AND ct.Amount != 0 JOIN "
        "chargelist "
        "cl ON cl.ID = ct.ChargeID AND cl.separate = 1 AND cl.prov_tax = 1 JOIN tax_types tax ON tax.province = "
        "x.province AND tax.default_type = 1 LEFT JOIN tax_types_group g ON g.tax_id = tax.id LEFT JOIN tax_types "
        "sub ON sub.id = g.tax_sub_id JOIN buildings ON buildings.ID = x.bid LEFT JOIN codes code ON "
        "code.plusminus "
        "= 1 AND code.ledger_id = cl.ID WHERE x.rm != 1 AND x.occ IS NOT NULL "
        // parking posted apart
        "UNION ALL SELECT x.d, x.tid, 4, t.ParkingCharge, 'Charge', x.occ, IF(t.parkingcharge_note = '', 'Parking "
        "Charge', t.parkingcharge_note), x.aid, x.bid, x.company, x.rentrecid, x.parkingincomeid, ?, 0 FROM "
        "ref_ten "
        "x JOIN tenantinfo t ON t.ID = x.tid WHERE x.rm != 1 AND x.occ IS NOT NULL AND x.separate_parking = 1 AND "
        "t.ParkingCharge != 0",
        lineWhen(ht::trustedSql("x.rentrecid != x.rentincomeid")),
        lineWhen(ht::trustedSql("x.rentrecid != x.rentincomeid")),
        lineWhen(ht::trustedSql("x.rentrecid != x.prop_custom5")), discount, slot(ht::trustedSql("ct.debit_id")),
        slot(ht::trustedSql("ct.credit_id")), lineWhen(ht::trustedSql("ct.debit_id != ct.credit_id")), tax,
        slot(ht::trustedSql("ct.debit_id")), slot(ht::trustedSql("IFNULL(sub.chartid, tax.chartid)")),
        lineWhen(ht::trustedSql("ct.debit_id != IFNULL(sub.chartid, tax.chartid)")),
        lineWhen(ht::trustedSql("x.rentrecid != x.parkingincomeid")));
    // Writes two lines for every staged row of the given kind: side 0 puts the amount on the debit
    // account, side -1 its negative on the credit account, so each pair sums to zero. Water at 30
    // gives +30 and -30. The lines find their ledger row as @first + seq - 1, so @first must be
    // set and the ledger rows inserted in seq order beforehand. Kind 1 goes with expenseentry and
    // 2 with extraexpenseentry, where cash-basis lines wait until they are settled.
    const auto lines = [&](const ht::SqlFragment& table, int kind) {
        return ht::sql("INSERT INTO ? (RecordType, RecordID, RecordID2, Amount, ChartID, buildingid, unitid, `date`, "
                       "CompanyID, period, changedby, description) SELECT 10, @first + r.seq - 1, s.side, IF(s.side = "
                       "0, r.amount, -r.amount), IF(s.side = 0, r.debit, r.credit), r.bid, r.aid, r.d, r.company, ?, "
                       "?, IF(r.described, r.notes, ?) FROM ref_rows r JOIN (SELECT 0 side UNION ALL SELECT -1) s "
                       "WHERE r.books = ?",
                       table, day, user, noDescription, kind);
    };
    // Credits and running charges of the run's tenancies, for what each row still owes and
    // which pending cash-basis lines are settled.
    const ht::SqlFragment ledgerFigures = ht::sql(
        "CREATE TEMPORARY TABLE ref_owing ENGINE=MEMORY SELECT t.ID id, t.TenantID tid, t.Amount amount, c.plusminus "
        "pm, SUM(IF(c.plusminus <> 0 AND t.Amount > 0, t.Amount, 0)) OVER (PARTITION BY t.TenantID ORDER BY "
        "t.`date`, t.ID) running, CAST(IFNULL(-SUM(IF(c.plusminus <> 0 AND t.Amount < 0, t.Amount, 0)) OVER "
        "(PARTITION BY t.TenantID), 0) AS DECIMAL(15,2)) credit FROM tenanthistory t JOIN codes c ON c.ID = t.Code "
        "WHERE t.TenantID IN (SELECT DISTINCT tid FROM ref_rows)");

    RunFigures figures;
    // Taken ahead of the clock, as in runProgram, so both sides are measured in the same way.
    const StatementCounts before = serverQueries(counter);
    QElapsedTimer clock;
    clock.start();
    // The order matters. Lease amounts come first, then charges that are a percentage of them, and
    // only then the sums and rows that read both. LAST_INSERT_ID() gives the first id of the
    // ledger INSERT, so it is fetched right after it: with @first = 501, the row with seq 3 is
    // ledger row 503. The owing figures need all ledger rows in place, and the settled cash-basis
    // lines need the owing figures. Creating temporary tables does not commit, so all of it stays
    // one transaction.
    db.execAll({
        ht::sql("START TRANSACTION"),
        // rents, CAM and the taxes' amounts from the lease information
        ht::sql("UPDATE tenantinfo t JOIN apts a ON a.TenantID = t.ID JOIN unit_style s ON s.ID = a.bedroom "
                "AND s.type IN (1, 2) LEFT JOIN lease_information l ON l.tenantid = t.ID AND ? BETWEEN "
                "l.start AND l.end LEFT JOIN (SELECT tenantid, SUM(amount) cam FROM cam_information WHERE "
                "recordtype = 0 AND (? BETWEEN start AND end OR start IS NULL) GROUP BY tenantid) cam ON "
                "cam.tenantid = t.ID SET t.RentCharge = IFNULL(l.amount, t.RentCharge), t.MaximumRent = "
                "IFNULL(l.amount, t.RentCharge), t.ExtraCharge = IFNULL(cam.cam, t.ExtraCharge) WHERE "
                "t.StartDate IS NULL OR t.StartDate <= ?",
                day, day, day),
        ht::sql("UPDATE chargetenant c JOIN lease_information_other l ON l.tenantid = c.TenantID AND l.id = "
                "c.ChargeID AND (? BETWEEN l.start AND l.end OR l.start IS NULL) JOIN tenantinfo t ON t.ID = "
                "c.TenantID AND (t.StartDate IS NULL OR t.StartDate <= ?) JOIN apts a ON a.TenantID = t.ID "
                "SET c.Amount = l.amount",
                day, day),
        ht::sql("UPDATE chargetenant c JOIN tenantinfo t ON t.ID = c.TenantID JOIN apts a ON a.TenantID = "
                "t.ID LEFT JOIN (SELECT TenantID, SUM(Amount) whole, SUM(IF(exclude_from_prov = 1, 0, "
                "Amount)) prov FROM chargetenant WHERE tax_amount = 0 GROUP BY TenantID) o ON o.TenantID = "
                "t.ID SET c.Amount = (t.RentCharge + t.ParkingCharge + t.ExtraCharge + IF(c.include_other = "
                "1 OR c.prov_tax = 1, IFNULL(IF(c.prov_tax = 1, o.prov, o.whole), 0), 0)) * c.tax_amount / "
                "100 WHERE c.tax_amount != 0"),
        ht::sql("UPDATE apts a JOIN tenantinfo t ON t.ID = a.TenantID SET a.rent = t.RentCharge WHERE a.rent < "
                "t.RentCharge"),
        // the month's rows
        tenancies,
        ht::sql(
            "CREATE TEMPORARY TABLE ref_sums ENGINE=MEMORY SELECT ct.TenantID tid, SUM(IF(cl.separate = "
            "0, ct.Amount, 0)) whole, SUM(IF(cl.include_discount = 1, ct.Amount, 0)) discounted FROM chargetenant ct "
            "JOIN chargelist cl ON cl.ID = ct.ChargeID GROUP BY ct.TenantID"),
        staged,
        rows,
        ht::sql("INSERT INTO tenanthistory (`date`, TenantID, Code, Amount, Type, ChangedBy, OccupantID, "
                "Notes) SELECT d, tid, code, amount, type, ?, occ, notes FROM ref_rows ORDER BY seq",
                user),
        ht::sql("SET @first = LAST_INSERT_ID(), @batch = (SELECT IFNULL(MAX(batch_id), 0) + 1 FROM batches)"),
        ht::sql("INSERT INTO batches (batch_id, recordtype, recordid) SELECT @batch, 3, @first + seq - 1 FROM "
                "ref_rows"),
        lines(ht::trustedSql("expenseentry"), 1),
        lines(ht::trustedSql("extraexpenseentry"), 2),
        // balances: by the month's rows themselves
        ht::sql("UPDATE tenantinfo t JOIN (SELECT tid, SUM(amount) amount FROM ref_rows GROUP BY tid) r ON "
                "r.tid = t.ID SET t.Balance = t.Balance + r.amount"),
        // vacancy loss: a journal for each property with a vacant unit
        ht::sql("SET @gl = (SELECT IFNULL(MAX(ID), 0) FROM generalledger), @item = GREATEST(2, (SELECT "
                "IFNULL(MAX(ItemNumber + 0), 0) + 1 FROM generalledger WHERE companyid IN (SELECT companyid "
                "FROM buildings)))"),
        ht::sql("INSERT INTO generalledger (ItemNumber, `date`, BuildingID, Memo, companyid, period, changedby) "
                "SELECT @item - 1 + ROW_NUMBER() OVER (ORDER BY b.ID), ?, b.ID, CONCAT('Vacancy Loss for ', "
                "b.name), b.companyid, ?, ? FROM buildings b WHERE b.vacancylossid > 0 AND b.vacancylossid "
                "!= b.rentincomeid AND b.ID IN (SELECT BuildingID FROM apts WHERE IFNULL(TenantID, 0) = 0)",
                day, day, user),
        ht::sql("INSERT INTO expenseentry (chartid, description, amount, recordtype, recordid, buildingid, "
                "unitid, `date`, companyid, period, changedby) SELECT IF(s.side, b.vacancylossid, "
                "b.rentincomeid), 'Vacancy Loss', IF(s.side, a.rent, -a.rent), 4, g.ID, b.ID, a.ID, ?, "
                "b.companyid, ?, ? FROM generalledger g JOIN buildings b ON b.ID = g.BuildingID JOIN apts a "
                "ON a.BuildingID = b.ID AND IFNULL(a.TenantID, 0) = 0 AND a.rent > 0 JOIN (SELECT 0 side "
                "UNION ALL SELECT 1) s WHERE g.ID > @gl",
                day, day, user),
        // what each row still owes, and the pending cash-basis lines credits already cover
        ledgerFigures,
        ht::sql("UPDATE tenanthistory th JOIN ref_owing o ON o.id = th.ID SET th.amount_owing = IF(o.pm <> 0 "
                "AND o.amount > 0, ROUND(LEAST(o.amount, GREATEST(0, o.running - o.credit)), 2), NULL), "
                "th.LastChange = th.LastChange"),
        ht::sql("INSERT INTO expenseentry (RecordID, ChartID, Amount, Description, RecordType, JobID, "
                "buildingid, unitid, RecordID2, cam, companyid, `date`, period, changedby, invoice_owner, "
                "extraexpenseentry_id) SELECT e.RecordID, e.ChartID, e.Amount, e.Description, e.RecordType, "
                "e.JobID, e.buildingid, e.unitid, e.RecordID2, e.cam, e.companyid, e.`date`, e.period, "
                "e.changedby, e.invoice_owner, e.ID FROM extraexpenseentry e JOIN ref_owing o ON o.id = "
                "e.RecordID AND (NOT (o.pm <> 0 AND o.amount > 0) OR o.running <= o.credit + 0.005) LEFT JOIN "
                "(SELECT DISTINCT extraexpenseentry_id FROM expenseentry WHERE RecordType = 10 AND "
                "extraexpenseentry_id <> 0) posted ON posted.extraexpenseentry_id = e.ID WHERE e.RecordType = "
                "10 AND posted.extraexpenseentry_id IS NULL"),
        ht::sql("UPDATE buildings SET LastCharge = ?", day),
        ht::sql("COMMIT"),
    });
    // Read as soon as COMMIT has returned, so the time includes creating and filling the working
    // tables but not the second counter reading.
    figures.seconds = double(clock.nsecsElapsed()) / 1e9;
    countSince(figures, counter, before);
    return figures;
}

// What a run leaves, as rows to compare: ledger rows by their content, their
// lines and batch by the row they belong to, journals by number.
QStringList outcome(const QString& database)
{
    // Every query below sorts by enough columns that equal contents give equal lists, because
    // BM_ChargeRunAgainstReference compares the two lists position by position.
    AdminConnection db(database);
    QStringList all;
    // Each row becomes one line of text led by its name, which keeps rows of different tables
    // apart and tells in the report where a difference lies.
    const auto add = [&](const QString& name, const ht::SqlFragment& query) {
        for (const QStringList& row : db.rows(query))
            all << name + QLatin1Char(' ') + row.join(QLatin1Char('|'));
    };
    // Stands in for the ledger row's id, which depends on the order of insertion and may differ
    // between two runs that made the same rows.
    const ht::SqlFragment row = ht::trustedSql("t.TenantID, t.OccupantID, t.`date`, t.Code, t.Amount, t.Type, t.Notes");
    // amount_owing is part of the comparison, so both sides must spread credits alike. For tenancy
    // 1000 the rent of 1075 comes first and the discount is a credit of 53.75, so the rent row
    // still owes 1075 - 53.75 = 1021.25. The water row after it owes its full 30, as the credit is
    // already used up.
    add(QStringLiteral("ledger"),
        ht::sql("SELECT ?, t.amount_owing FROM tenanthistory t ORDER BY ?, t.amount_owing", row, row));
    add(QStringLiteral("batch"),
        ht::sql("SELECT b.batch_id, b.recordtype, ? FROM batches b JOIN tenanthistory t ON t.ID = b.recordid ORDER BY "
                "1, 2, 3, 4, 5, 6, 7, 8, 9",
                row));
    // The join above leaves out batch rows that point to no ledger row. The plain count brings
    // such strays to light.
    add(QStringLiteral("batch rows"), ht::sql("SELECT COUNT(*) FROM batches"));
    for (const ht::SqlFragment& table : {ht::trustedSql("expenseentry"), ht::trustedSql("extraexpenseentry")}) {
        // Thirteen columns. The sort lists below count them by position, so adding a column here
        // means extending both lists.
        const ht::SqlFragment columns = ht::trustedSql(
            "e.RecordType, e.RecordID2, e.Amount, e.ChartID, e.buildingid, e.unitid, e.`date`, e.CompanyID, "
            "e.period, e.description, e.JobID, e.cam, e.invoice_owner");
        // Lines of ledger rows. The link to a pending line is compared only as present or absent,
        // since its value is an id. On the cash basis the discount's lines are copied into
        // expenseentry at once with that link, while rent that credits do not cover keeps its
        // lines in extraexpenseentry alone.
        add(table,
            ht::sql("SELECT ?, ?, e.extraexpenseentry_id IS NULL FROM ? e JOIN tenanthistory t ON t.ID = e.RecordID "
                    "WHERE e.RecordType = 10 ORDER BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, "
                    "19, 20, 21",
                    columns, row, table));
        // Lines of the vacancy journals, matched by item number and memo. A property of 200 units
        // has 20 vacant ones at 750, so its journal has 40 lines: 750 to the vacancy loss account
        // and -750 to rent income for each unit, 15,000 on either side.
        add(table,
            ht::sql("SELECT ?, g.ItemNumber, g.Memo FROM ? e JOIN generalledger g ON g.ID = e.RecordID WHERE "
                    "e.RecordType = 4 ORDER BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15",
                    columns, table));
        // Catches lines of another record type, or lines whose ledger row or journal does not
        // exist, which both joins above pass over.
        add(table, ht::sql("SELECT COUNT(*) FROM ?", table));
    }
    // Item numbers are compared as they are, so the reference has to number its journals by
    // property just as the program does.
    add(QStringLiteral("journal"),
        ht::sql("SELECT ItemNumber, `date`, BuildingID, Memo, companyid, period FROM generalledger ORDER BY 1, 3, 4"));
    add(QStringLiteral("tenancy"),
        ht::sql("SELECT ID, Balance, RentCharge, MaximumRent, ExtraCharge, ParkingCharge "
                "FROM tenantinfo ORDER BY ID"));
    // Ids can be compared here and in the two queries below, because these rows were copied from
    // the same base and not made by the run.
    add(QStringLiteral("charge"), ht::sql("SELECT ID, Amount FROM chargetenant ORDER BY ID"));
    add(QStringLiteral("unit"), ht::sql("SELECT ID, rent FROM apts ORDER BY ID"));
    add(QStringLiteral("property"), ht::sql("SELECT ID, LastCharge FROM buildings ORDER BY ID"));
    // The reference writes no direct debits, so a charge run that made one would show up as a
    // difference here.
    add(QStringLiteral("debits"), ht::sql("SELECT COUNT(*) FROM direct_banking"));
    return all;
}


// Each round clones the base twice, runs both sides, and checks both before it keeps a time. A
// round that fails a check ends the loop and adds nothing to the medians.
void BM_ChargeRunAgainstReference(benchmark::State& state)
{
    const int properties = int(state.range(0)), perProperty = int(state.range(1));
    const qint64 pid = QCoreApplication::applicationPid();
    const QString base = QStringLiteral("bench_charge_base_%1").arg(pid);
    const QString forRun = QStringLiteral("bench_charge_run_%1").arg(pid);
    const QString forReference = QStringLiteral("bench_charge_ref_%1").arg(pid);
    try {
        // Built once for all rounds. Both sides of every round start from copies of the same rows,
        // so tenancy, charge and unit ids agree between them.
        makePortfolio(base, properties, perProperty);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    for (auto _ : state) {
        try {
            // Each copy is made just before the side that uses it, outside its timed part. The
            // names stay the same from round to round, so only three databases exist at a time.
            DatabaseTest::cloneDatabase(base, forReference);
            const RunFigures referenceFigures = runReference(forReference);
            const double reference = referenceFigures.seconds;
            DatabaseTest::cloneDatabase(base, forRun);
            const RunFigures runFigures = runProgram(forRun);
            const double run = runFigures.seconds;
            // Both checks wait until both sides have been timed, so the checking does not come
            // between the two measurements.
            ht::bench::requireBooksAgree(forReference, "reference");
            ht::bench::requireBooksAgree(forRun, "charge run");
            const QStringList ran = outcome(forRun), expected = outcome(forReference);
            // A speed comparison holds only if both did the same work, so any differing row ends
            // this size with the first few differences as its error.
            if (ran != expected)
                throw std::runtime_error("the run and the reference made different rows:"
                                         + ht::bench::differences(ran, expected));
            g_referenceSeconds.push_back(reference);
            g_runSeconds.push_back(run);
            std::fprintf(stderr,
                         "round %zu: reference %.0f ms (%lld statements), charge run %.0f ms (%lld statements), "
                         "ratio %.2f (%lld rows alike)\n",
                         g_runSeconds.size(), reference * 1000, static_cast<long long>(referenceFigures.statements),
                         run * 1000, static_cast<long long>(runFigures.statements), run / reference,
                         static_cast<long long>(ran.size()));
            // The library's own time is the charge run's. The reference appears only in the
            // counters, which each round overwrites, so they end up showing the last round and the
            // line printed after the loop gives the medians.
            state.SetIterationTime(run);
            state.counters["reference_ms"] = reference * 1000;
            state.counters["ratio"] = run / reference;
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
    }
    // Skipped when no round passed. The ratio is that of the two medians, not the median of the
    // rounds' ratios: reference times of 100, 120 and 110 ms against runs of 200, 260 and 210 ms
    // give 210 / 110 = 1.91, where the middle of the three ratios would be 2.00.
    if (!g_runSeconds.empty()) {
        const double reference = ht::bench::median(g_referenceSeconds), run = ht::bench::median(g_runSeconds);
        std::printf("%d properties of %d units, median of %zu rounds: reference %.0f ms, charge run %.0f ms, ratio "
                    "%.2f\n",
                    properties, perProperty, g_runSeconds.size(), reference * 1000, run * 1000, run / reference);
        std::fflush(stdout);
    }
    g_referenceSeconds.clear();
    g_runSeconds.clear();
    // Also reached when a round failed, as the error only breaks the loop.
    for (const QString& database : {base, forRun, forReference})
        DatabaseTest::dropDatabase(database);
}

// 1,000 and 10,000 units in properties of 200. Both sizes have cash and accrual properties, so
// both kinds of books are compared.
BENCHMARK(BM_ChargeRunAgainstReference)
    ->Args({5, 200})
    ->Args({50, 200})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kRounds)
    ->UseManualTime();

}  // namespace

int main(int argc, char** argv)
{
    // Has to exist before runOnTestServer and outlive it, as everything from loading the connector
    // to dropping the schema happens inside that call.
    QCoreApplication app(argc, argv);
    // The two globals are passed by reference and filled in there before makeSchema is called. The
    // schema is dropped only after all benchmarks have run, since makePortfolio clones it for each
    // size.
    return ht::bench::runOnTestServer(&argc, argv, "charge_run_bench", "bench_charge_schema", g_newConnection, g_schema,
                                      makeSchema);
}
