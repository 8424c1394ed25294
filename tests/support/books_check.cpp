#include "tests/support/books_check.h"

#include "core/accounting/lookups.h"
#include "core/records/sql_fragment.h"
#include "core/records/sql_values.h"

#include <map>
#include <set>

namespace ht::test {
namespace {

// The tables of the books: the tenancies, their ledger, the accounting
// documents' lines (accrual and cash basis), the journals they belong to and
// the companies whose basis says which lines are in the books yet.
const char* const kBookTables[] = {"tenantinfo",    "tenanthistory", "codes",     "expenseentry", "extraexpenseentry",
                                   "generalledger", "apts",          "buildings", "companies"};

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

std::map<QString, QString>& uncheckedSuites()
{
    static std::map<QString, QString> suites;
    return suites;
}

QString rowText(const QStringList& row)
{
    QStringList shown;
    for (const QString& value : row)
        shown << (value.isNull() ? QStringLiteral("NULL") : value);
    return shown.join(QStringLiteral(", "));
}

void addRows(QStringList& faults, AdminConnection& db, const QString& what, const QString& query)
{
    for (const QStringList& row : db.rows(query))
        faults << what + QStringLiteral(": ") + rowText(row);
}

// Under integrated accounting a ledger row that moves the balance carries
// lines; on the account its code names for the tenant's side (the debit of
// a charge, the credit of a payment or credit: the receivable, or the
// prepaid, deposit or LMR account) they move it by the row's own amount.
// And the tenants' lines on each such account add up to what the tenants'
// rows on it do: lines left behind by a row that is gone, or rows of a
// tenancy in the books that never reached them, break the tie. (Sales and
// deposits are documents of their own on the same accounts.)
void ledgerTiesToTheBooks(QStringList& faults, AdminConnection& db, bool cashBasisKnown)
{
    // The books of record: a cash-basis company's waiting lines are no movement of the receivable.
    const QString lines = QStringLiteral("(SELECT RecordType, RecordID, ChartID, Amount FROM expenseentry)");
    // Each balance-moving row with the account of its tenant's side and its company's basis.
    const QString sided =
        QStringLiteral("(SELECT h.ID, h.TenantID, h.Code, h.Amount, CASE %1 END AS side, %2 AS cash FROM tenanthistory "
                       "h JOIN codes c ON c.ID = h.Code JOIN tenantinfo t ON t.ID = h.TenantID JOIN apts a ON a.ID = "
                       "t.AptID JOIN buildings b ON b.ID = a.BuildingID%3 WHERE c.PlusMinus != 0)")
            .arg(ht::slotAccountWhens(ht::trustedSql("IF(c.PlusMinus > 0, c.debit_type, c.credit_type)"),
                                      ht::trustedSql("b"))
                     .toString(),
                 cashBasisKnown ? QStringLiteral("co.cash_accounting") : QStringLiteral("0"),
                 cashBasisKnown ? QStringLiteral(" LEFT JOIN companies co ON co.ID = b.CompanyID") : QString());
    addRows(faults, db,
            QStringLiteral("ledger row whose lines do not move its tenant's account by its amount (id, tenant, code, "
                           "amount, account, moved)"),
            QStringLiteral("SELECT r.ID, r.TenantID, r.Code, r.Amount, r.side, ROUND(SUM(IF(l.ChartID = r.side, "
                           "l.Amount, 0)), 2) AS moved FROM %1 r JOIN %2 l ON l.RecordType = 10 AND l.RecordID = "
                           "r.ID GROUP BY r.ID HAVING ABS(moved - r.Amount) > 0.005 ORDER BY r.ID")
                .arg(sided, lines));
    // The rows in the books: those of a tenancy with a row that carries
    // lines; of a cash-basis company only the rows whose lines are in the
    // books already (its charges wait outside them until paid, while its
    // payments and discounts are booked at once).
    const QString booked = QStringLiteral("(SELECT r.* FROM %1 r WHERE r.TenantID IN (SELECT h.TenantID FROM "
                                          "tenanthistory h JOIN %2 l ON l.RecordType = 10 AND l.RecordID = h.ID) AND "
                                          "(NOT (r.cash <=> 1) OR EXISTS (SELECT 1 FROM expenseentry l WHERE "
                                          "l.RecordType = 10 AND l.RecordID = r.ID)))")
                               .arg(sided, lines);
    addRows(
        faults, db,
        QStringLiteral("tenants' account that does not hold what their ledger rows on it add up to (account, "
                       "ledger, held)"),
        QStringLiteral(
            "SELECT s.side, s.ledger, ROUND(IFNULL((SELECT SUM(l.Amount) FROM %1 l WHERE l.RecordType = "
            "10 AND l.ChartID = s.side), 0), 2) AS held FROM (SELECT side, ROUND(SUM(Amount), 2) AS ledger FROM %2 r "
            "GROUP BY side) s HAVING ABS(held - s.ledger) > 0.005 ORDER BY s.side")
            .arg(lines, booked));
}

}  // namespace

QStringList booksFaults(AdminConnection& db)
{
    QStringList faults;
    QStringList tables;
    for (const char* table : kBookTables)
        tables << ht::sqlText(QString::fromLatin1(table)).toString();
    std::set<QString> present;
    std::map<QString, QStringList> dates;  // table -> its book dates it has
    bool cashBasisKnown = false;
    const auto columns =
        db.rows(QStringLiteral("SELECT LOWER(TABLE_NAME), LOWER(COLUMN_NAME) FROM information_schema.COLUMNS WHERE "
                               "TABLE_SCHEMA = DATABASE() AND LOWER(TABLE_NAME) IN (%1)")
                    .arg(tables.join(QStringLiteral(", "))));
    for (const QStringList& column : columns) {
        present.insert(column.value(0));
        if (column.value(0) == QLatin1String("companies") && column.value(1) == QLatin1String("cash_accounting"))
            cashBasisKnown = true;
        const auto wanted = bookDates().find(column.value(0));
        if (wanted != bookDates().end())
            for (const QString& name : wanted->second)
                if (name.toLower() == column.value(1))
                    dates[column.value(0)] << name;
    }
    const auto has = [&present](const char* table) { return present.count(QString::fromLatin1(table)) > 0; };

    if (has("tenantinfo") && has("tenanthistory") && has("codes")) {
        // Rows under a code that moves nothing (plusminus 0), or under no code, leave the balance.
        addRows(faults, db, QStringLiteral("tenancy whose balance is not its ledger's sum (id, balance, sum)"),
                QStringLiteral("SELECT t.ID, t.Balance, ROUND(IFNULL(SUM(IF(c.PlusMinus != 0, h.Amount, 0)), 0), 2) "
                               "AS ledger FROM tenantinfo t LEFT JOIN tenanthistory h ON h.TenantID = t.ID LEFT JOIN "
                               "codes c ON c.ID = h.Code GROUP BY t.ID HAVING t.Balance IS NULL OR ABS(t.Balance - "
                               "ledger) > 0.005 ORDER BY t.ID"));
        addRows(faults, db, QStringLiteral("ledger row of no tenancy (id, tenant, amount)"),
                QStringLiteral("SELECT h.ID, h.TenantID, h.Amount FROM tenanthistory h LEFT JOIN tenantinfo t ON t.ID "
                               "= h.TenantID WHERE t.ID IS NULL ORDER BY h.ID"));
    }
    if (has("tenantinfo") && has("tenanthistory") && has("codes") && has("apts") && has("buildings")
        && has("expenseentry"))
        ledgerTiesToTheBooks(faults, db, cashBasisKnown);
    for (const char* table : {"expenseentry", "extraexpenseentry"}) {
        if (!has(table))
            continue;
        addRows(faults, db,
                QStringLiteral("%1 document whose lines do not sum to zero (record type, record id, sum)")
                    .arg(QLatin1String(table)),
                QStringLiteral("SELECT RecordType, RecordID, ROUND(SUM(Amount), 2) AS total FROM %1 GROUP BY "
                               "RecordType, RecordID HAVING ABS(total) > 0.005 ORDER BY RecordType, RecordID")
                    .arg(QLatin1String(table)));
    }
    for (const auto& [table, names] : dates) {
        QStringList zero, shown;
        for (const QString& name : names) {
            const QString column = ht::sqlIdentifier(name).toString();
            zero << QStringLiteral("CAST(%1 AS CHAR) LIKE '0000-00-00%'").arg(column);
            shown << QStringLiteral("IF(CAST(%1 AS CHAR) LIKE '0000-00-00%', %2, NULL)")
                         .arg(column, ht::sqlText(name).toString());
        }
        addRows(faults, db, QStringLiteral("%1 row with a zero date (id, columns)").arg(table),
                QStringLiteral("SELECT ID, CONCAT_WS(' ', %1) FROM %2 WHERE %3 ORDER BY ID")
                    .arg(shown.join(QStringLiteral(", ")), table, zero.join(QStringLiteral(" OR "))));
    }
    return faults;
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

bool leaveBooksUnchecked(const char* suite, const char* reason)
{
    uncheckedSuites()[QString::fromLatin1(suite)] = QString::fromUtf8(reason);
    return true;
}

bool booksChecked(const QString& suite) { return uncheckedSuites().count(suite) == 0; }

}  // namespace ht::test
