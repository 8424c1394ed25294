#include "tests/support/books_check.h"

#include "core/accounting/lookups.h"
#include "core/accounting/posting_dates.h"
#include "core/db/dbperm.h"
#include "core/records/sql_fragment.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "platform/ole_date_time.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace ht::test {
namespace {

// The tables of the books: the tenancies, their ledger, the accounting
// documents' lines (accrual and cash basis), the journals they belong to, the
// companies whose basis says which lines are in the books yet, their charts,
// and what names a row's other side: deposits, charge types, a tenancy's own
// charges and the taxes. The options say whether integrated accounting is on.
const char* const kBookTables[] = {"tenantinfo", "tenanthistory",  "codes",       "expenseentry", "extraexpenseentry",
                                   "generalledger", "apts",        "buildings",   "companies",    "chartofaccounts",
                                   "deposits",   "chargelist",     "chargetenant", "tax_types",   "options"};

// The dates that place a row in the books: a ledger row's and an accounting
// line's day, a journal's, a tenancy's term.
const std::map<QString, QStringList>& bookDates()
{
    static const std::map<QString, QStringList> dates{
        {QStringLiteral("tenanthistory"), {QStringLiteral("Date")}},
        {QStringLiteral("expenseentry"), {QStringLiteral("date")}},
        {QStringLiteral("extraexpenseentry"), {QStringLiteral("date")}},
        {QStringLiteral("generalledger"), {QStringLiteral("Date")}},
        {QStringLiteral("tenantinfo"),
         {QStringLiteral("StartDate"), QStringLiteral("MoveOut"), QStringLiteral("LeaseStart"),
          QStringLiteral("LeaseExpire")}},
    };
    return dates;
}

std::map<QString, std::map<BooksRule, QString>>& leftOutRules()
{
    static std::map<QString, std::map<BooksRule, QString>> suites;
    return suites;
}

QString rowText(const QStringList& row)
{
    QStringList shown;
    for (const QString& value : row)
        shown << (value.isNull() ? QStringLiteral("NULL") : value);
    return shown.join(QStringLiteral(", "));
}

// What the check knows of the database: its book tables and their dates.
struct Schema {
    std::set<QString> tables;
    std::map<QString, QStringList> dates;  // table -> the book dates it has
    bool cashBasisKnown = false;
    bool has(const char* table) const { return tables.count(QString::fromLatin1(table)) > 0; }
};

class Check {
public:
    Check(AdminConnection& db, const std::set<BooksRule>& leftOut) : m_db(db), m_leftOut(leftOut) {}

    bool runs(BooksRule rule) const { return m_leftOut.count(rule) == 0; }
    // Adds a line per row of `query` when `rule` runs; `columns` names what the row shows.
    void add(BooksRule rule, const QString& columns, const QString& query)
    {
        if (!runs(rule))
            return;
        for (const QStringList& row : m_db.rows(query))
            m_faults << QStringLiteral("%1 (%2): %3").arg(ruleText(rule), columns, rowText(row));
    }
    AdminConnection& db() { return m_db; }
    QStringList faults() const { return m_faults; }

private:
    AdminConnection& m_db;
    const std::set<BooksRule>& m_leftOut;
    QStringList m_faults;
};

Schema readSchema(AdminConnection& db)
{
    Schema schema;
    QStringList tables;
    for (const char* table : kBookTables)
        tables << ht::sqlText(QString::fromLatin1(table)).toString();
    const auto columns =
        db.rows(QStringLiteral("SELECT LOWER(TABLE_NAME), LOWER(COLUMN_NAME) FROM information_schema.COLUMNS WHERE "
                               "TABLE_SCHEMA = DATABASE() AND LOWER(TABLE_NAME) IN (%1)")
                    .arg(tables.join(QStringLiteral(", "))));
    for (const QStringList& column : columns) {
        schema.tables.insert(column.value(0));
        if (column.value(0) == QLatin1String("companies") && column.value(1) == QLatin1String("cash_accounting"))
            schema.cashBasisKnown = true;
        const auto wanted = bookDates().find(column.value(0));
        if (wanted != bookDates().end())
            for (const QString& name : wanted->second)
                if (name.toLower() == column.value(1))
                    schema.dates[column.value(0)] << name;
    }
    return schema;
}

// The first day integrated accounting covers, as the posting engine decides
// it from the stored options; none while it is off or has no readable start.
std::optional<QString> firstBookedDay(AdminConnection& db, const Schema& schema)
{
    if (!schema.has("options"))
        return std::nullopt;
    DBPERM session;
    for (const QStringList& option :
         db.rows(QStringLiteral("SELECT name, value FROM options WHERE name IN ('IntegratedAccounting', "
                                "'2.1_upgrade_date') ORDER BY ID")))
        session.options[option.value(0)] = option.value(1);
    COleDateTime start;
    if (!start.ParseDateTime(session.options.value(QStringLiteral("2.1_upgrade_date"))))
        return std::nullopt;
    // A ledger day is covered from its midnight on: the start's day or the next.
    COleDateTime day(start.GetYear(), start.GetMonth(), start.GetDay(), 0, 0, 0);
    if (!ht::accountingCovers(session, day)) {
        day += COleDateTimeSpan(1, 0, 0, 0);
        if (!ht::accountingCovers(session, day))
            return std::nullopt;
    }
    return day.Format(QStringLiteral("%Y-%m-%d"));
}

// Each balance-moving ledger row with what places it in the books: the
// account of its tenant's side (the debit of a charge, the credit of a
// payment or credit: the receivable, or the prepaid, deposit or LMR account)
// and of the other side, both as the posting engine takes them from its
// code, its property and company, and its company's basis.
QString sidedRows(const Schema& schema)
{
    const auto account = [](bool credit) {
        return ht::codeAccount(ht::trustedSql("h.Code"), credit).toString();
    };
    return QStringLiteral("(SELECT h.ID, h.TenantID, h.Code, h.Amount, h.`Date` AS day, h.DepositID, c.PlusMinus > 0 "
                          "AS plus, c.ledger_id, h.Notes, buildings.ID AS building, IF(c.PlusMinus > 0, %1, %2) AS "
                          "side, IF(c.PlusMinus > 0, %2, %1) AS other, %3 AS cash FROM tenanthistory h JOIN codes c "
                          "ON c.ID = h.Code JOIN tenantinfo t ON t.ID = h.TenantID JOIN apts ON apts.ID = t.AptID "
                          "JOIN buildings ON buildings.ID = apts.BuildingID WHERE c.PlusMinus != 0)")
        .arg(account(false), account(true),
             schema.cashBasisKnown
                 ? QStringLiteral("(SELECT co.cash_accounting FROM companies co WHERE co.ID = buildings.CompanyID)")
                 : QStringLiteral("0"));
}

// What each ledger row's lines move, per table and account.
QString movesOf(const Schema& schema)
{
    QStringList tables;
    for (const char* table : {"expenseentry", "extraexpenseentry"})
        if (schema.has(table))
            tables << ht::sql("SELECT ? AS tbl, RecordID, ChartID, SUM(Amount) AS net FROM ? WHERE RecordType = 10 "
                              "GROUP BY RecordID, ChartID",
                              QString::fromLatin1(table), ht::sqlIdentifier(QLatin1String(table)))
                          .toString();
    return QStringLiteral("(%1)").arg(tables.join(QStringLiteral(" UNION ALL ")));
}

// Whether `account` (over the row x and its property, joined as
// `buildings`) is an other side a road that posts x names: its code's (the
// posting engine's default lines), the bank account of the deposit it is in,
// its charge type's, the monthly rent's roads (rent income, a commercial
// unit's, CAM without a charge type of its own, parking without one), the
// prompt-payment discount's (rent income), the LMR interest credit's (the
// LMR credit expense), a
// tenancy's own charge's, or the account of one of its province's taxes for
// a tax charge.
QString namedOtherSide(const Schema& schema, const QString& account)
{
    const auto slot = [](const ht::SqlFragment& column) {
        return ht::slotAccountWhens(column, ht::trustedSql("buildings")).toString();
    };
    QStringList roads{QStringLiteral("%1 <=> x.other").arg(account),
                      QStringLiteral("(x.Code = 4 AND %1 IN (buildings.rentincomeid, buildings.commercial_rent_income, "
                                     "buildings.prop_custom5, buildings.parkingincomeid))")
                          .arg(account),
                      QStringLiteral("(x.Code = 3 AND %1 IN (buildings.rentincomeid, buildings.lmrcreditid))")
                          .arg(account)};
    if (schema.has("deposits"))
        roads << QStringLiteral("EXISTS (SELECT 1 FROM deposits d WHERE d.ID = x.DepositID AND d.depositid = %1)")
                     .arg(account);
    if (schema.has("chargelist"))
        roads << QStringLiteral("EXISTS (SELECT 1 FROM chargelist cl WHERE cl.ID = x.ledger_id AND (CASE %1 END) = %2)")
                     .arg(slot(ht::trustedSql("IF(x.plus, cl.credit_id, cl.debit_id)")), account);
    if (schema.has("chargetenant"))
        roads << QStringLiteral("EXISTS (SELECT 1 FROM chargetenant ct WHERE ct.TenantID = x.TenantID AND (CASE %1 "
                                "END) = %2)")
                     .arg(slot(ht::trustedSql("IF(x.plus, ct.credit_id, ct.debit_id)")), account);
    if (schema.has("tax_types") && schema.has("chargelist"))
        roads << QStringLiteral("EXISTS (SELECT 1 FROM chargelist cl JOIN tax_types tt ON tt.province = "
                                "buildings.Province WHERE cl.ID = x.ledger_id AND cl.prov_tax = 1 AND (CASE %1 END) = "
                                "%2)")
                     .arg(slot(ht::trustedSql("tt.chartid")), account);
    return QStringLiteral("(%1)").arg(roads.join(QStringLiteral(" OR ")));
}

// Each ledger row's lines move two accounts by its amount in opposite
// directions: its tenant's side and one other side a road names (in each
// table its lines are in).
void bothSides(Check& check, const Schema& schema)
{
    const QString perRow =
        QStringLiteral("(SELECT r.*, m.tbl, ROUND(SUM(IF(m.ChartID <=> r.side, m.net, 0)), 2) AS moved, "
                       "SUM(ABS(m.net) > 0.005 AND NOT m.ChartID <=> r.side) AS others, MAX(IF(ABS(m.net) > 0.005 AND "
                       "NOT m.ChartID <=> r.side, m.ChartID, NULL)) AS moved_other, ROUND(SUM(IF(m.ChartID <=> "
                       "r.side, 0, m.net)), 2) AS other_moved FROM %1 r JOIN %2 m ON m.RecordID = r.ID GROUP BY r.ID, "
                       "m.tbl)")
            .arg(sidedRows(schema), movesOf(schema));
    check.add(BooksRule::BothSides,
              QStringLiteral("id, tenant, code, amount, table, tenant's account, moved, other accounts, other, "
                             "moved there"),
              QStringLiteral("SELECT x.ID, x.TenantID, x.Code, x.Amount, x.tbl, x.side, x.moved, x.others, "
                             "x.moved_other, x.other_moved FROM %1 x JOIN buildings ON buildings.ID = x.building WHERE "
                             "ABS(x.moved - x.Amount) > 0.005 OR (ABS(x.Amount) > 0.005 AND (x.others != 1 OR "
                             "ABS(x.other_moved + x.Amount) > 0.005 OR NOT %3)) ORDER BY x.ID, x.tbl")
                  .arg(perRow, namedOtherSide(schema, QStringLiteral("x.moved_other"))));
}

// Lines of a row: in either table.
QString lined(const Schema& schema, const QString& row)
{
    QStringList exists;
    for (const char* table : {"expenseentry", "extraexpenseentry"})
        if (schema.has(table))
            exists << QStringLiteral("EXISTS (SELECT 1 FROM %1 l WHERE l.RecordType = 10 AND l.RecordID = %2)")
                          .arg(QLatin1String(table), row);
    return QStringLiteral("(%1)").arg(exists.join(QStringLiteral(" OR ")));
}

// Under integrated accounting from the day it covers, a row that moves the
// balance carries lines, the tenancy's first row too; a row whose code
// posts both sides to one account is the engine's only row without.
void rowsCarryLines(Check& check, const Schema& schema, const std::optional<QString>& firstDay)
{
    if (!firstDay)
        return;
    check.add(BooksRule::RowsCarryLines, QStringLiteral("id, tenant, code, amount, date"),
              QStringLiteral("SELECT r.ID, r.TenantID, r.Code, r.Amount, r.day FROM %1 r WHERE r.day >= %2 AND "
                             "ABS(r.Amount) > 0.005 AND NOT r.side <=> r.other AND NOT %3 ORDER BY r.ID")
                  .arg(sidedRows(schema), ht::sqlText(*firstDay).toString(), lined(schema, QStringLiteral("r.ID"))));
}

// Each tenants' account holds, of every document in the books (ledger rows,
// deposits, sales, journals, cheques), what the tenants' rows in the books on
// it add up to. The rows in the books: with integrated accounting's first
// day known, those from it on and those that carry lines; else those of a
// tenancy with a row that carries lines. Of a cash-basis company only the
// rows whose lines are in the books already (its charges wait outside them
// until paid, while its payments and discounts are booked at once).
void accountsHold(Check& check, const Schema& schema, const std::optional<QString>& firstDay)
{
    const QString inBooks = QStringLiteral("EXISTS (SELECT 1 FROM expenseentry l WHERE l.RecordType = 10 AND "
                                           "l.RecordID = r.ID)");
    const QString placed =
        firstDay ? QStringLiteral("(r.day >= %1 OR %2)").arg(ht::sqlText(*firstDay).toString(), inBooks)
                 : QStringLiteral("r.TenantID IN (SELECT h.TenantID FROM tenanthistory h JOIN expenseentry l ON "
                                  "l.RecordType = 10 AND l.RecordID = h.ID)");
    const QString booked = QStringLiteral("(SELECT r.* FROM %1 r WHERE %2 AND (NOT (r.cash <=> 1) OR %3))")
                               .arg(sidedRows(schema), placed, inBooks);
    check.add(BooksRule::AccountsHold, QStringLiteral("account, ledger, held"),
              QStringLiteral("SELECT s.side, s.ledger, ROUND(IFNULL((SELECT SUM(l.Amount) FROM expenseentry l WHERE "
                             "l.ChartID = s.side), 0), 2) AS held FROM (SELECT side, ROUND(SUM(Amount), 2) AS ledger "
                             "FROM %1 r GROUP BY side) s HAVING ABS(held - s.ledger) > 0.005 ORDER BY s.side")
                  .arg(booked));
}

// Every line names an account of the chart of its document's company (its
// own accounts and the shared chart's, company 0): a
// ledger row's is its property's, any other document's the one it wrote.
void realAccounts(Check& check, const Schema& schema)
{
    for (const char* table : {"expenseentry", "extraexpenseentry"}) {
        if (!schema.has(table))
            continue;
        const bool tenancies = schema.has("tenanthistory") && schema.has("tenantinfo");
        const QString company = tenancies ? QStringLiteral("IFNULL(b.CompanyID, l.CompanyID)")
                                          : QStringLiteral("l.CompanyID");
        const QString joins =
            tenancies ? QStringLiteral(" LEFT JOIN tenanthistory h ON l.RecordType = 10 AND h.ID = l.RecordID LEFT "
                                       "JOIN tenantinfo t ON t.ID = h.TenantID LEFT JOIN apts a ON a.ID = t.AptID "
                                       "LEFT JOIN buildings b ON b.ID = a.BuildingID")
                      : QString();
        check.add(BooksRule::RealAccounts,
                  QStringLiteral("%1 line, record type, record id, account, company").arg(QLatin1String(table)),
                  QStringLiteral("SELECT l.ID, l.RecordType, l.RecordID, l.ChartID, %1 FROM %2 l%3 WHERE NOT EXISTS "
                                 "(SELECT 1 FROM chartofaccounts ca WHERE ca.ID = l.ChartID AND ca.CompanyID IN (%1, 0)) "
                                 "ORDER BY l.ID")
                      .arg(company, QLatin1String(table), joins));
    }
}

}  // namespace

QString ruleText(BooksRule rule)
{
    switch (rule) {
    case BooksRule::Balances: return QStringLiteral("tenancy whose balance is not its ledger's sum");
    case BooksRule::LedgerTenancies: return QStringLiteral("ledger row of no tenancy");
    case BooksRule::DocumentSums: return QStringLiteral("document whose lines do not sum to zero");
    case BooksRule::ZeroDates: return QStringLiteral("row with a zero date");
    case BooksRule::RealAccounts: return QStringLiteral("line on no account of its company's chart");
    case BooksRule::BothSides:
        return QStringLiteral("ledger row whose lines do not move its tenant's account and one other its road "
                              "names by its amount");
    case BooksRule::RowsCarryLines: return QStringLiteral("ledger row without lines under integrated accounting");
    case BooksRule::AccountsHold:
        return QStringLiteral("tenants' account that does not hold what their ledger rows on it add up to");
    }
    return QString();
}

QStringList booksFaults(AdminConnection& db, const std::set<BooksRule>& leftOut)
{
    const Schema schema = readSchema(db);
    Check check(db, leftOut);
    if (schema.has("tenantinfo") && schema.has("tenanthistory") && schema.has("codes")) {
        // Rows under a code that moves nothing (plusminus 0), or under no code, leave the balance.
        check.add(BooksRule::Balances, QStringLiteral("id, balance, sum"),
                  QStringLiteral("SELECT t.ID, t.Balance, ROUND(IFNULL(SUM(IF(c.PlusMinus != 0, h.Amount, 0)), 0), "
                                 "2) AS ledger FROM tenantinfo t LEFT JOIN tenanthistory h ON h.TenantID = t.ID LEFT "
                                 "JOIN codes c ON c.ID = h.Code GROUP BY t.ID HAVING t.Balance IS NULL OR "
                                 "ABS(t.Balance - ledger) > 0.005 ORDER BY t.ID"));
        check.add(BooksRule::LedgerTenancies, QStringLiteral("id, tenant, amount"),
                  QStringLiteral("SELECT h.ID, h.TenantID, h.Amount FROM tenanthistory h LEFT JOIN tenantinfo t ON "
                                 "t.ID = h.TenantID WHERE t.ID IS NULL ORDER BY h.ID"));
    }
    if (schema.has("chartofaccounts"))
        realAccounts(check, schema);
    const bool ledgerInBooks = schema.has("tenantinfo") && schema.has("tenanthistory") && schema.has("codes")
        && schema.has("apts") && schema.has("buildings") && schema.has("expenseentry");
    if (ledgerInBooks) {
        if (check.runs(BooksRule::BothSides))
            bothSides(check, schema);
        const std::optional<QString> firstDay = check.runs(BooksRule::RowsCarryLines)
                || check.runs(BooksRule::AccountsHold)
            ? firstBookedDay(db, schema)
            : std::nullopt;
        if (check.runs(BooksRule::RowsCarryLines))
            rowsCarryLines(check, schema, firstDay);
        if (check.runs(BooksRule::AccountsHold))
            accountsHold(check, schema, firstDay);
    }
    for (const char* table : {"expenseentry", "extraexpenseentry"}) {
        if (!schema.has(table))
            continue;
        check.add(BooksRule::DocumentSums, QStringLiteral("%1: record type, record id, sum").arg(QLatin1String(table)),
                  QStringLiteral("SELECT RecordType, RecordID, ROUND(SUM(Amount), 2) AS total FROM %1 GROUP BY "
                                 "RecordType, RecordID HAVING ABS(total) > 0.005 ORDER BY RecordType, RecordID")
                      .arg(QLatin1String(table)));
    }
    for (const auto& [table, names] : schema.dates) {
        QStringList zero, shown;
        for (const QString& name : names) {
            const QString column = ht::sqlIdentifier(name).toString();
            zero << QStringLiteral("CAST(%1 AS CHAR) LIKE '0000-00-00%'").arg(column);
            shown << QStringLiteral("IF(CAST(%1 AS CHAR) LIKE '0000-00-00%', %2, NULL)")
                         .arg(column, ht::sqlText(name).toString());
        }
        check.add(BooksRule::ZeroDates, QStringLiteral("%1: id, columns").arg(table),
                  QStringLiteral("SELECT ID, CONCAT_WS(' ', %1) FROM %2 WHERE %3 ORDER BY ID")
                      .arg(shown.join(QStringLiteral(", ")), table, zero.join(QStringLiteral(" OR "))));
    }
    return check.faults();
}

QStringList suiteBooksFaults(AdminConnection& db)
{
    const auto* suite = ::testing::UnitTest::GetInstance()->current_test_suite();
    return booksFaults(db, suite ? rulesLeftOut(QString::fromUtf8(suite->name())) : std::set<BooksRule>{});
}

bool holdsBookRows(AdminConnection& db)
{
    QStringList held;
    for (const QStringList& table :
         db.rows(QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND "
                                "LOWER(TABLE_NAME) IN ('tenanthistory', 'expenseentry', 'extraexpenseentry', "
                                "'generalledger')")))
        held << QStringLiteral("EXISTS (SELECT 1 FROM %1)").arg(ht::sqlIdentifier(table.value(0)).toString());
    return !held.isEmpty()
        && db.value(QStringLiteral("SELECT ") + held.join(QStringLiteral(" OR "))) == QLatin1String("1");
}

bool leaveRuleOut(const char* suite, BooksRule rule, const char* reason)
{
    leftOutRules()[QString::fromLatin1(suite)][rule] = QString::fromUtf8(reason);
    return true;
}

std::set<BooksRule> rulesLeftOut(const QString& suite)
{
    std::set<BooksRule> rules;
    const auto found = leftOutRules().find(suite);
    if (found != leftOutRules().end())
        for (const auto& [rule, reason] : found->second)
            rules.insert(rule);
    return rules;
}

}  // namespace ht::test
