// Outstanding invoices and their batch payment against plain SQL written for
// speed, side by side, on fresh copies of one generated set of books:
//   list:      UnpaidInvoices::load of the company, every due date, through
//              the program's session, five times in turn with the reference,
//              one hand-written SELECT through the bare client library;
//   batch:     BatchPayment::pay of every listed invoice, one payment per
//              vendor, through the session; the reference is a few set-based
//              statements in one transaction through the bare client library.
// The two alternate within a round, each on a fresh copy of the books, so
// that a busy machine slows both alike; after each round the list's rows and
// the rows both batches made are compared. Before the times count, the batch
// must send the same number of statements per invoice for 10, 200 and 2,000
// invoices.
//
// The books: one company, 200 vendors (every fifth paid directly, with bank
// details) of 10 invoices each, every invoice of two parts on different
// accounts and properties; every fourth invoice paid in part and every tenth
// paid by a payment since voided; 200,000 classified ledger lines besides
// (journal lines over accounts, properties and jobs).
//
// Run by scripts/bench, or against a test server (see scripts/test):
//   HT_TEST_DB_PORT=... HT_TEST_DB_CNF=.../admin.cnf bin/payables_bench

#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"
#include "modules/accounting/payables/batch_payment.h"
#include "modules/accounting/payables/unpaid_invoices_list.h"
#include "tests/support/admin_connection.h"
#include "tests/support/books_check.h"

#include "bench/bench_schema.h"
#include "bench/bench_support.h"
#include "bench/raw_connection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

namespace {

using accounting::BatchInvoice;
using accounting::BatchPayment;
using accounting::UnpaidInvoice;
using accounting::UnpaidInvoices;
using ht::test::AdminConnection;
using ht::test::DatabaseTest;

constexpr int kCompany = 1;
constexpr int kBank = 11;
constexpr int kVendors = 200;
constexpr int kInvoices = 2000;  // 10 per vendor
constexpr int kRounds = 7;
constexpr int kListLoads = 5;  // per round and side
constexpr double kListRatio = 1.5;
constexpr double kBatchRatio = 3.0;

ConnectionObjectFn g_newConnection = nullptr;
QString g_schema;  // the upgraded empty schema the books start from

void makeSchema() { ht::bench::makeUpgradedSchema(g_schema, g_newConnection); }

void makeBooks(const QString& database)
{
    DatabaseTest::cloneDatabase(g_schema, database);
    AdminConnection db(database);
    for (const char* table : {"companies", "chartofaccounts", "buildings", "vendors", "invoices", "payments",
                              "expenseentry", "extraexpenseentry", "payment_invoice", "batches", "direct_banking",
                              "bank_information", "generalledger", "jobs"})
        db.exec(ht::sql("DELETE FROM ?", ht::sqlIdentifier(QLatin1String(table))));
    db.execAll({
        ht::sql("INSERT INTO companies (ID, Name, BankID, cash_accounting) VALUES (1, 'Birch Holdings', 11, 0)"),
        ht::sql("INSERT INTO chartofaccounts (ID, AccountNumber, Name, AccountType, IsActive, CompanyID) VALUES (11, "
                "'1000', 'Bank', 3, 1, 1), (20, '2000', 'Payables', 1, 1, 1) "),
        ht::sql("INSERT INTO chartofaccounts (ID, AccountNumber, Name, AccountType, IsActive, CompanyID) SELECT 30 + "
                "seq, 5000 + seq, CONCAT('Expense ', seq), 7, 1, 1 FROM seq_1_to_20"),
        ht::sql("INSERT INTO buildings (ID, Name, companyid, InDatabase) SELECT seq, CONCAT('Property ', seq), 1, 1 "
                "FROM seq_1_to_20"),
        ht::sql("INSERT INTO vendors (ID, VendorID, Name, AccountNumber, Address, Address2, City, Province, Postal, "
                "CompanyID, IsActive, direct_payment) SELECT seq, CONCAT('V', seq), CONCAT('Vendor ', seq), "
                "CONCAT('ACCOUNT-NUMBER-', seq), CONCAT(seq, ' Main St'), IF(seq % 3 = 0, 'Unit 2', ''), 'Kingston', "
                "0, 'K7L 1A1', 1, 1, seq % 5 = 0 FROM seq_1_to_?",
                kVendors),
        ht::sql("INSERT INTO bank_information (account_id, person_type, companyid, name, institution, branch, account) "
                "SELECT ID, 2, 0, Name, '001', '00011', CONCAT('7', ID) FROM vendors WHERE direct_payment = 1 UNION "
                "ALL SELECT 11, 0, 1, 'Birch Holdings', '002', '00022', '7654321'"),
        ht::sql("INSERT INTO invoices (ID, ItemNumber, VendorID, Name, CompanyID, APChartID, BuildingID, UnitID, "
                "`date`, due_date, paid, period, tax_id) SELECT seq, CONCAT('INV-', seq), 1 + (seq - 1) DIV 10, "
                "CONCAT('Vendor ', 1 + (seq - 1) DIV 10), 1, 20, 1 + seq % 20, 0, '2026-01-01', '2026-01-01' + "
                "INTERVAL seq % 120 DAY, 0, '2026-01-01', 0 FROM seq_1_to_?",
                kInvoices),
        // Two parts and the payables line of each invoice.
        ht::sql("INSERT INTO expenseentry (RecordType, RecordID, RecordID2, ChartID, Amount, Description, buildingid, "
                "unitid, jobid, companyid, `date`, period) SELECT 3, ID, 0, 31 + ID % 10, 60 + ID % 7, 'Labour', "
                "BuildingID, 0, 0, 1, '2026-01-01', '2026-01-01' FROM invoices UNION ALL SELECT 3, ID, 0, 41 + ID % "
                "10, 40.25, 'Materials', 1 + (ID + 7) % 20, 0, 0, 1, '2026-01-01', '2026-01-01' FROM invoices UNION "
                "ALL SELECT 3, ID, -1, 20, -(100.25 + ID % 7), '', BuildingID, 0, 0, 1, '2026-01-01', '2026-01-01' "
                "FROM invoices"),
        // A payment of 25.00 on the labour of every fourth invoice; a voided one of 70.00 on every tenth.
        ht::sql("INSERT INTO payments (ID, VendorID, Name, Memo, Address, ItemNumber, `date`, period, ChartID, "
                "CompanyID, voided, unique_cheque) SELECT ID, VendorID, Name, '', '', ID, '2026-02-01', '2026-02-01', "
                "11, 1, ID % 4 != 0, 1 FROM invoices WHERE ID % 4 = 0 OR ID % 10 = 0"),
        ht::sql("INSERT INTO expenseentry (RecordType, RecordID, RecordID2, ChartID, Amount, Description, buildingid, "
                "unitid, jobid, companyid, `date`, period) SELECT 1, p.ID, i.ID, 20, IF(p.voided, 70, 25), 'Labour', "
                "i.BuildingID, 0, 0, 1, '2026-02-01', '2026-02-01' FROM payments p JOIN invoices i ON i.ID = p.ID "
                "UNION ALL SELECT 1, p.ID, -1, 11, IF(p.voided, -70, -25), 'Labour', i.BuildingID, 0, 0, 1, "
                "'2026-02-01', '2026-02-01' FROM payments p JOIN invoices i ON i.ID = p.ID"),
        // The rest of the books: journal lines over accounts, properties and jobs.
        ht::sql("INSERT INTO generalledger (ID, ItemNumber, `date`, Memo, companyid, period) SELECT seq, seq, "
                "'2025-06-01' + INTERVAL seq % 300 DAY, 'Journal', 1, '2025-06-01' FROM seq_1_to_100000"),
        ht::sql("INSERT INTO expenseentry (RecordType, RecordID, RecordID2, ChartID, Amount, Description, buildingid, "
                "unitid, jobid, companyid, `date`, period) SELECT 4, g.ID, 0, IF(s.side, 31 + g.ID % 20, 11), "
                "IF(s.side, 1, -1) * (10 + g.ID % 90), 'Journal line', 1 + g.ID % 20, 0, g.ID % 50, 1, g.`date`, "
                "g.period FROM generalledger g JOIN (SELECT 0 AS side UNION ALL SELECT 1) s"),
        ht::sql("ANALYZE TABLE invoices, payments, expenseentry, vendors, bank_information"),
    });
}

// The session the program works through.
struct Session : ht::bench::BenchSession {
    explicit Session(const QString& database) : ht::bench::BenchSession(g_newConnection, database)
    {
        db.options[QStringLiteral("end_of_month")] = QString();
        db.options[QStringLiteral("AccountingCompany")] = QString::number(kCompany);
    }
};

accounting::UnpaidFilter everyDueDate()
{
    accounting::UnpaidFilter filter;
    filter.from.SetStatus(COleDateTime::invalid);
    filter.to.SetStatus(COleDateTime::invalid);
    return filter;
}

// What the list shows, one text per row, in its order.
QStringList listRows(const std::vector<UnpaidInvoice>& invoices)
{
    QStringList rows;
    for (const UnpaidInvoice& invoice : invoices)
        rows << QStringLiteral("%1|%2|%3|%4|%5|%6")
                    .arg(invoice.id)
                    .arg(invoice.itemNumber, invoice.dueDate, invoice.name)
                    .arg(invoice.vendorId)
                    .arg(QString::number(invoice.outstanding, 'f', 2));
    return rows;
}

struct RawClient : ht::bench::RawConnection {
    explicit RawClient(const QString& database) : RawConnection(database) {}

    // Runs the statements; the rows of the last that gives any, each as its columns joined by '|'.
    QStringList run(const std::vector<ht::SqlFragment>& statements)
    {
        QStringList rows;
        for (const ht::SqlFragment& statement : statements) {
            const QByteArray text = statement.toString().toUtf8();
            if (mysql_real_query(mysql, text.constData(), (unsigned long)text.size()) != 0)
                throw std::runtime_error(std::string("the reference failed: ") + mysql_error(mysql));
            if (MYSQL_RES* result = mysql_store_result(mysql)) {
                rows.clear();
                const unsigned columns = mysql_num_fields(result);
                while (MYSQL_ROW row = mysql_fetch_row(result)) {
                    QStringList fields;
                    for (unsigned c = 0; c < columns; ++c)
                        fields << QString::fromUtf8(row[c] ? row[c] : "");
                    rows << fields.join(QLatin1Char('|'));
                }
                mysql_free_result(result);
            }
        }
        return rows;
    }
};

// The list, written for speed: what each invoice's parts, credits and the
// payments that stand (discount lines apart) leave open, joined once.
const ht::SqlFragment kReferenceList = ht::sql(
    "SELECT i.ID, i.ItemNumber, i.due_date, i.Name, i.vendorid, CAST(l.total - IFNULL(p.paid, 0) + IFNULL(c.credit, "
    "0) AS DECIMAL(12,2)) FROM invoices i JOIN (SELECT RecordID, SUM(Amount) AS total FROM expenseentry WHERE "
    "RecordType = 3 AND RecordID2 != -1 GROUP BY RecordID) l ON l.RecordID = i.ID LEFT JOIN (SELECT e.RecordID2, "
    "SUM(e.Amount) AS paid FROM expenseentry e JOIN payments pay ON pay.ID = e.RecordID AND pay.voided = 0 WHERE "
    "e.RecordType = 1 AND e.RecordID2 > 0 AND e.Description NOT LIKE 'Discount for%' GROUP BY e.RecordID2) p ON "
    "p.RecordID2 = i.ID LEFT JOIN (SELECT RecordID, SUM(Amount) AS credit FROM expenseentry WHERE RecordType = 5 AND "
    "RecordID2 = 0 GROUP BY RecordID) c ON c.RecordID = i.ID WHERE i.CompanyID = 1 AND i.paid = 0 AND ABS(l.total - "
    "IFNULL(p.paid, 0) + IFNULL(c.credit, 0)) > 0.005 ORDER BY IF(NOW() <= i.discount_date AND i.discount_amount != 0, "
    "i.discount_date, i.due_date), i.ID");

// The batch, written for speed: every unpaid invoice, one payment per vendor
// dated 15 April 2026, each open part paid on the payables account, a bank
// line against each line, the links, the paid marks, one batch and the queue.
std::vector<ht::SqlFragment> referenceBatch()
{
    return {
        ht::sql("START TRANSACTION"),
        ht::sql("CREATE TEMPORARY TABLE ref_invoices (ID INT PRIMARY KEY) ENGINE=MEMORY SELECT ID FROM invoices WHERE "
                "CompanyID = 1 AND paid = 0 FOR UPDATE"),
        ht::sql(
            "CREATE TEMPORARY TABLE ref_parts ENGINE=MEMORY SELECT l.RecordID AS inv, l.buildingid AS b, l.unitid AS "
            "u, l.jobid AS j, l.description AS d, SUM(l.Amount) - IFNULL((SELECT SUM(e.Amount) FROM expenseentry e "
            "JOIN payments p ON p.ID = e.RecordID AND IFNULL(p.voided, 0) != 1 WHERE e.RecordType = 1 AND e.RecordID2 "
            "= l.RecordID AND e.companyid = 1 AND e.buildingid = l.buildingid AND e.unitid = l.unitid AND e.jobid = "
            "l.jobid AND e.description = l.description), 0) AS amount FROM expenseentry l JOIN ref_invoices r ON r.ID "
            "= l.RecordID WHERE l.RecordType = 3 AND l.RecordID2 != -1 AND l.companyid = 1 GROUP BY l.RecordID, "
            "l.buildingid, l.unitid, l.jobid, l.cam, l.description"),
        ht::sql("SET @first = (SELECT IFNULL(MAX(ID), 0) FROM payments), @batch = (SELECT IFNULL(MAX(batch_id), 0) + 1 "
                "FROM batches)"),
        ht::sql(
            "INSERT INTO payments (vendorid, address, memo, itemnumber, `date`, buildingid, unitid, chartid, "
            "companyid, name, voided, payment_type, period, printed, tax_id, changedby, unique_cheque) SELECT "
            "invoices.vendorid, CONCAT(vendors.address, '\\n', vendors.address2, IF(vendors.address2 != '', '\\n', "
            "''), vendors.city, ', ', IFNULL(pr.shortform, ''), '\\n', vendors.postal), "
            "TRIM(CONCAT(vendors.accountnumber, ' ', vendors.vendorid)), IF(direct_payment = 1, 'Direct', NULL), "
            "'2026-04-15', invoices.buildingid, invoices.unitid, 11, 1, invoices.name, 0, 0, '2026-04-01', 0, "
            "invoices.tax_id, SUBSTRING_INDEX(SYSTEM_USER(), '@', 1), IF(direct_payment = 1, NULL, 1) FROM invoices "
            "JOIN vendors ON vendors.id = invoices.vendorid LEFT JOIN provinces pr ON vendors.province = pr.id WHERE "
            "invoices.ID IN (SELECT ID FROM (SELECT i.ID, ROW_NUMBER() OVER (PARTITION BY i.VendorID ORDER BY "
            "i.due_date, i.ID) AS n FROM invoices i JOIN ref_invoices r ON r.ID = i.ID) f WHERE n = 1) ORDER BY "
            "invoices.due_date, invoices.ID"),
        ht::sql(
            "INSERT INTO expenseentry (RecordID, ChartID, Amount, Description, RecordType, RecordID2, `date`, period, "
            "buildingid, unitid, jobid, cam, companyid, changedby, discount) SELECT p.ID, i.APChartID, ROUND(r.amount, "
            "2), r.d, 1, r.inv, '2026-04-15', '2026-04-01', r.b, r.u, r.j, 0, 1, SUBSTRING_INDEX(SYSTEM_USER(), '@', "
            "1), 0 FROM ref_parts r JOIN invoices i ON i.ID = r.inv JOIN payments p ON p.ID > @first AND p.VendorID = "
            "i.VendorID WHERE ABS(r.amount) > 0.005"),
        ht::sql(
            "INSERT INTO expenseentry (recordid, chartid, amount, description, recordtype, recordid2, `date`, period, "
            "buildingid, unitid, companyid, changedby) SELECT e.RecordID, 11, -e.Amount, e.Description, 1, -1, "
            "p.`date`, p.period, e.buildingid, e.unitid, e.companyid, SUBSTRING_INDEX(SYSTEM_USER(), '@', 1) FROM "
            "expenseentry e JOIN payments p ON p.ID = e.RecordID WHERE p.ID > @first AND e.RecordType = 1 AND "
            "e.RecordID2 > 0"),
        ht::sql("INSERT INTO payment_invoice (payment_id, invoice_id) SELECT p.ID, i.ID FROM invoices i JOIN "
                "ref_invoices r ON r.ID = i.ID JOIN payments p ON p.ID > @first AND p.VendorID = i.VendorID"),
        ht::sql("UPDATE invoices i JOIN ref_invoices r ON r.ID = i.ID SET i.paid = 1"),
        ht::sql("INSERT INTO batches (batch_id, recordtype, recordid) SELECT @batch, 1, ID FROM payments WHERE ID > "
                "@first"),
        ht::sql(
            "INSERT INTO direct_banking (recordtype, recordid, amount, post_date, cust_institution, cust_branch, "
            "cust_account, sundry, name, ref_id, institution, branch, account, company_id) SELECT 1, v.ID, s.paid, "
            "s.day, IFNULL(b.institution, ''), IFNULL(b.branch, ''), IFNULL(b.account, ''), 'Payment', IFNULL(b.name, "
            "''), LEFT(v.AccountNumber, 15), IFNULL(bo.institution, ''), IFNULL(bo.branch, ''), IFNULL(bo.account, "
            "''), 1 FROM (SELECT p.vendorid, -SUM(e.amount) AS paid, MIN(e.`date`) AS day FROM payments p JOIN "
            "expenseentry e ON e.recordtype = 1 AND e.recordid = p.id AND e.recordid2 = -1 WHERE p.ID > @first GROUP "
            "BY p.vendorid) s JOIN vendors v ON v.ID = s.vendorid AND v.direct_payment = 1 LEFT JOIN bank_information "
            "b ON b.id = (SELECT MIN(id) FROM bank_information WHERE person_type = 2 AND account_id = v.ID) LEFT JOIN "
            "bank_information bo ON bo.id = (SELECT MIN(id) FROM bank_information WHERE person_type = 0 AND "
            "account_id = 11 AND companyid = 1)"),
        ht::sql("COMMIT"),
        ht::sql("DROP TEMPORARY TABLE ref_invoices, ref_parts"),
    };
}

// What a batch leaves, as rows to compare: payments by their vendor, their
// lines, links, paid marks, batch and queue.
QStringList batchOutcome(const QString& database)
{
    AdminConnection db(database);
    QStringList all;
    const auto add = [&](const char* name, const ht::SqlFragment& query) {
        for (const QStringList& row : db.rows(query))
            all << QLatin1String(name) + QLatin1Char(' ') + row.join(QLatin1Char('|'));
    };
    add("payment",
        ht::sql("SELECT vendorid, address, memo, IFNULL(itemnumber, '-'), `date`, buildingid, unitid, chartid, "
                "companyid, name, voided, payment_type, period, printed, tax_id, IFNULL(unique_cheque, '-') FROM "
                "payments WHERE `date` = '2026-04-15' ORDER BY 1"));
    add("line",
        ht::sql("SELECT p.vendorid, e.RecordID2, e.ChartID, e.Amount, e.Description, e.`date`, e.period, e.buildingid, "
                "e.unitid, e.jobid, e.cam, e.companyid, e.discount FROM expenseentry e JOIN payments p ON p.ID = "
                "e.RecordID AND e.RecordType = 1 WHERE p.`date` = '2026-04-15' ORDER BY 1, 2, 3, 4, 5, 8"));
    add("link",
        ht::sql("SELECT p.vendorid, l.invoice_id FROM payment_invoice l JOIN payments p ON p.ID = l.payment_id ORDER "
                "BY 1, 2"));
    add("paid", ht::sql("SELECT paid, COUNT(*) FROM invoices GROUP BY paid ORDER BY 1"));
    add("batch", ht::sql("SELECT batch_id, recordtype, COUNT(*) FROM batches GROUP BY 1, 2"));
    add("queued",
        ht::sql("SELECT recordtype, recordid, amount, post_date, cust_institution, cust_branch, cust_account, sundry, "
                "name, ref_id, institution, branch, account, company_id, batch_id FROM direct_banking ORDER BY "
                "recordid"));
    return all;
}



accounting::BatchRun batchOf(const std::vector<UnpaidInvoice>& listed, int count)
{
    accounting::BatchRun run;
    run.companyId = kCompany;
    run.bankAccountId = kBank;
    run.chequeDate = COleDateTime(2026, 4, 15, 0, 0, 0);
    // Whole vendors, 10 invoices each, in the list's order.
    for (const UnpaidInvoice& invoice : listed)
        if (invoice.vendorId <= count / 10)
            run.invoices.push_back(BatchInvoice{invoice.id, invoice.itemNumber, invoice.outstanding, 0.0});
    return run;
}

qint64 sessionStatements(DBPERM& db)
{
    CResultSet result = db.MakeResultSet(QStringLiteral(
        "SELECT VARIABLE_VALUE FROM information_schema.SESSION_STATUS WHERE VARIABLE_NAME = 'QUESTIONS'"));
    return QString(result.GetNextRow()(0)).toLongLong();
}

// The statements the program's batch sends for `count` listed invoices.
qint64 statementsOfABatch(const QString& database, int count)
{
    makeBooks(database);
    Session session(database);
    session.db.options[QStringLiteral("use_last_query")] = QStringLiteral("0");
    const accounting::BatchRun run = batchOf(UnpaidInvoices(session.db).load(kCompany, false, everyDueDate()), count);
    const qint64 before = sessionStatements(session.db);
    if (BatchPayment(session.db).pay(run) != BatchPayment::Outcome::Paid)
        throw std::runtime_error("the batch of " + std::to_string(count) + " invoices did not stand");
    return sessionStatements(session.db) - before - 1;
}

void BM_PayablesAgainstReference(benchmark::State& state)
{
    const qint64 pid = QCoreApplication::applicationPid();
    const QString base = QStringLiteral("bench_payables_base_%1").arg(pid);
    const QString forRun = QStringLiteral("bench_payables_run_%1").arg(pid);
    const QString forReference = QStringLiteral("bench_payables_ref_%1").arg(pid);
    std::vector<double> listSeconds, listReference, batchSeconds, batchReference;
    try {
        // The same statements per invoice, whatever the number: a line through three points.
        const qint64 s10 = statementsOfABatch(forRun, 10), s200 = statementsOfABatch(forRun, 200),
                     s2000 = statementsOfABatch(forRun, kInvoices);
        std::printf("statements of a batch: %lld for 10 invoices, %lld for 200, %lld for %d\n", (long long)s10,
                    (long long)s200, (long long)s2000, kInvoices);
        if ((s200 - s10) * 1800 != (s2000 - s200) * 190)
            throw std::runtime_error("the batch's statements per invoice grow with the number of invoices");
        std::printf("per invoice: %.2f statements\n", double(s2000 - s200) / 1800);
        makeBooks(base);
        for (auto _ : state) {
            // The reference first, on its fresh copy.
            DatabaseTest::cloneDatabase(base, forReference);
            RawClient raw(forReference);
            DatabaseTest::cloneDatabase(base, forRun);
            Session session(forRun);
            // The list reads and changes nothing: each side loads it a few
            // times in turn, and the round takes the median of each.
            QElapsedTimer clock;
            QStringList referenceRows;
            std::vector<UnpaidInvoice> listed;
            std::vector<double> listTimes, listReferenceTimes;
            for (int load = 0; load < kListLoads; ++load) {
                clock.start();
                referenceRows = raw.run({kReferenceList});
                listReferenceTimes.push_back(clock.nsecsElapsed() / 1e9);
                clock.restart();
                listed = UnpaidInvoices(session.db).load(kCompany, false, everyDueDate());
                listTimes.push_back(clock.nsecsElapsed() / 1e9);
            }
            const double listRef = ht::bench::median(listReferenceTimes);
            const double list = ht::bench::median(listTimes);

            // The batches, each on its own copy: the reference first.
            clock.restart();
            raw.run(referenceBatch());
            const double batchRef = clock.nsecsElapsed() / 1e9;
            const accounting::BatchRun run = batchOf(listed, kInvoices);
            clock.restart();
            const BatchPayment::Outcome outcome = BatchPayment(session.db).pay(run);
            const double batch = clock.nsecsElapsed() / 1e9;
            if (outcome != BatchPayment::Outcome::Paid)
                throw std::runtime_error("the batch did not stand");

            // The list is ordered by its date alone: rows of one date come in the server's order, so the rows are
            // compared as a whole, and their dates in the order shown.
            const QStringList shown = listRows(listed);
            const auto sorted = [](QStringList rows) {
                rows.sort();
                return rows;
            };
            const auto dates = [](const QStringList& rows) {
                QStringList column;
                for (const QString& row : rows)
                    column << row.section(QLatin1Char('|'), 2, 2);
                return column;
            };
            if (sorted(shown) != sorted(referenceRows) || dates(shown) != dates(referenceRows)
                || shown.size() != kInvoices)
                throw std::runtime_error("the list and its reference differ (" + std::to_string(shown.size())
                                         + " rows):" + ht::bench::differences(shown, referenceRows));
            ht::bench::requireBooksAgree(forReference, "reference");
            ht::bench::requireBooksAgree(forRun, "batch");
            const QStringList ran = batchOutcome(forRun), expected = batchOutcome(forReference);
            if (ran != expected)
                throw std::runtime_error("the batch and its reference made different rows:"
                                         + ht::bench::differences(ran, expected));
            listSeconds.push_back(list);
            listReference.push_back(listRef);
            batchSeconds.push_back(batch);
            batchReference.push_back(batchRef);
            std::fprintf(stderr,
                         "round %zu: list %.0f ms against %.0f ms (%.2f), batch %.0f ms against %.0f ms (%.2f), "
                         "%lld rows alike\n",
                         batchSeconds.size(), list * 1000, listRef * 1000, list / listRef, batch * 1000,
                         batchRef * 1000, batch / batchRef, static_cast<long long>(ran.size()));
            state.SetIterationTime(list + batch);
            state.counters["list_ratio"] = list / listRef;
            state.counters["batch_ratio"] = batch / batchRef;
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
    for (const QString& database : {base, forRun, forReference})
        DatabaseTest::dropDatabase(database);
    if (batchSeconds.empty())
        return;
    const double listRatio = ht::bench::median(listSeconds) / ht::bench::median(listReference);
    const double batchRatio = ht::bench::median(batchSeconds) / ht::bench::median(batchReference);
    std::printf("%d invoices of %d vendors, median of %zu rounds: list %.0f ms against %.0f ms, ratio %.2f (at most "
                "%.1f); batch %.0f ms against %.0f ms, ratio %.2f (at most %.1f)\n",
                kInvoices, kVendors, batchSeconds.size(), ht::bench::median(listSeconds) * 1000,
                ht::bench::median(listReference) * 1000, listRatio, kListRatio,
                ht::bench::median(batchSeconds) * 1000, ht::bench::median(batchReference) * 1000, batchRatio,
                kBatchRatio);
    std::fflush(stdout);
    if (listRatio > kListRatio)
        state.SkipWithError("the list is slower than its reference allows");
    else if (batchRatio > kBatchRatio)
        state.SkipWithError("the batch is slower than its reference allows");
}

BENCHMARK(BM_PayablesAgainstReference)->Unit(benchmark::kMillisecond)->Iterations(kRounds)->UseManualTime();

// The GST/HST remittance's sums against their reference belong here, on the same books.

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return ht::bench::runOnTestServer(&argc, argv, "payables_bench", "bench_payables_schema", g_newConnection,
                                      g_schema, makeSchema);
}
