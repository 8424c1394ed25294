/*
 * Gives the transaction suites a small, known set of books in a real database and the means to
 * change and inspect it. Before each test the fixture empties the tables it uses and inserts one
 * company, property, unit and tenant with fixed ids, which the helpers and tests then refer to.
 * Further helpers switch accounting on, add charges or make chosen statements fail, and they must
 * run after SetUp(), which would wipe or reset their work. The failures are triggers stored in the
 * database, so TearDown() has to remove them. The two free functions go through the program's own
 * record classes instead of plain SQL.
 */
#include "modules/Transactions/tests/transactions_test_support.h"

#include "core/accounting/company.h"
#include "core/property/building.h"
#include "core/records/property_sql.h"

namespace transactions::test {

// Returns the id the record holds after it is written, or 0 when the write fails, so a caller can
// test the result before using it as a company id.
int makeDefaultAccountsCompany(DBPERM& session, const QString& name)
{
    COMPANY company;
    company.SetDB(&session);
    company.PutID(-1);
    company.PutName(name);
    company.year_start = COleDateTime(2026, 1, 1, 0, 0, 0);
    company.restrictions = {{QStringLiteral("copy_company"), QStringLiteral("-1")},
                            {QStringLiteral("copy_vendors"), QStringLiteral("0")},
                            {QStringLiteral("copy_accounts"), QStringLiteral("0")}};
    return company.WriteData() ? company.GetID() : 0;
}

// Reads the property before changing it, so that the write carries the fields already stored and
// alters just the company and the defaults flag. The list permission it sets stays on the caller's
// session afterwards.
bool followCompanyDefaults(DBPERM& session, int property, int company)
{
    session.listPerms[ht::kPropertiesList].all = 1;
    BUILDING building;
    building.SetDB(&session);
    building.PutID(property);
    // The id and a filled-in name are checked along with the result of the read, so that a record
    // that did not really load is never written back.
    if (!CDBItem::GetItem(&building) || building.GetID() != property || building.GetName().isEmpty())
        return false;
    building.company.PutID(company);
    building.use_building_defaults = true;
    return building.WriteData();
}

// The base class goes first, so that the rights and options set here replace whatever it put in
// the session. Every right is granted; a test of a refusal has to take its right away itself.
void TransactionsTest::SetUp()
{
    SessionTest::SetUp();
    session.rights.assign(600, 1);
    // A statement made to fail is reported to the stand-in, not shown.
    recordProblemReports();
    // The tables are emptied, not dropped. The rows inserted below name their own ids, so they
    // come out the same whatever an earlier test left behind.
    for (const char* table : {"tenanthistory",
                              "tenantinfo",
                              "apts",
                              "buildings",
                              "people",
                              "codes",
                              "futureitems",
                              "bonuses_tenant",
                              "payments",
                              "tenant_payment",
                              "expenseentry",
                              "extraexpenseentry",
                              "deleted_header",
                              "deleted_expenseentry",
                              "direct_banking",
                              "bank_information",
                              "tenanthistory_group",
                              "chargelist",
                              "tax_types",
                              "tax_types_group",
                              "companies",
                              "chartofaccounts",
                              "parking",
                              "deposits"})
        sql(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    // The rows hang together by id: occupant 41 belongs to tenant 5, who is in unit 7 of property
    // 3, owned by company 1, and the property names accounts 101 to 109. Codes 90 and 91 point to
    // ledger 9, the HST row of chargelist. Changing an id here means changing it in each row that
    // refers to it.
    for (const char* statement : {
             "INSERT INTO companies (ID, Name, cash_accounting, BankID) VALUES (1, 'Birch Holdings', 0, 106)",
             // The property's accounts, in the chart every company shares (company 0).
             "INSERT INTO chartofaccounts (ID, AccountNumber, Name, CompanyID, Description) VALUES (101, '1200', "
             "'Rent Receivable', 0, ''), (102, '1210', 'Other Receivable', 0, ''), (103, '2200', 'LMR Held', 0, ''), "
             "(104, '4000', 'Rent Income', 0, ''), (105, '4100', 'Other Income', 0, ''), (106, '1000', 'Bank', 0, "
             "''), (107, '2210', 'Rent Credit', 0, ''), (108, '5900', 'LMR Credit', 0, ''), (109, '2000', "
             "'Accounts Payable', 0, '')",
             "INSERT INTO buildings (ID, Name, CompanyID, rentrecid, otherrecid, lmracctid, rentincomeid, "
             "otherincomeid, bankid, rentcreditid, lmrcreditid, ap_id) VALUES (3, 'Birch Hall', 1, 101, 102, 103, "
             "104, 105, 106, 107, 108, 109)",
             "INSERT INTO apts (ID, Name, BuildingID, province, unit_name, address, city, postal) VALUES (7, '101', "
             "3, 1, '101', '12 Birch Road', 'Halton', 'K1A 0B1')",
             "INSERT INTO tenantinfo (ID, AptID, Balance) VALUES (5, 7, 0)",
             "INSERT INTO people (ID, TenantID, LastName, FirstName, Type, onlease) VALUES (41, 5, 'Park', 'Ann', "
             "'Primary', 1)",
             "INSERT INTO codes (ID, Name, PlusMinus, include_late, credit_type, debit_type, ledger_id, system_id) "
             "VALUES (1, 'Payment', -1, -1, 1, 7, 0, 1), (4, 'Rent', 1, 1, 0, 1, 0, 4), (6, 'Misc Paid', -1, -1, 3, "
             "7, 0, 6), (60, 'Deposit Held', 0, 0, 4, 7, 0, 60), (70, 'Cheque to Tenant', 1, 0, 13, 7, 0, 100), "
             "(80, 'Key Fee', 1, 1, 2, 3, 0, 0), (81, 'Key Refund', -1, -1, 3, 7, 0, 0), (90, 'HST', 1, 1, 2, 3, "
             "9, 90), (91, 'HST Paid', -1, -1, 3, 7, 9, 91)",
             "INSERT INTO chargelist (ID, Name, prov_tax) VALUES (9, 'HST', 1)",
             "INSERT INTO tax_types (id, name, province, percent, default_type) VALUES (1, 'HST', 1, 13, 1)",
         })
        sql(QString::fromUtf8(statement));
    // The other accounts the fixtures' properties name: 110 to 199 in the shared chart too, 201 to 299 in
    // Cedar Trust's own (company 2, made by the suites that want it).
    QStringList accounts;
    // The first hundred starts at 110 because 101 to 109 are already inserted above. That makes 90
    // accounts for company 0, then 99 for company 2, from 201 to 299.
    for (const int hundred : {1, 2})
        for (int account = hundred * 100 + (hundred == 1 ? 10 : 1); account <= hundred * 100 + 99; ++account)
            accounts << QStringLiteral("(%1, '%1', 'Account %1', '', 1, %2, 0)").arg(account).arg(hundred == 1 ? 0 : 2);
    sql(QStringLiteral("INSERT INTO chartofaccounts (ID, AccountNumber, Name, Description, IsActive, CompanyID, "
                       "ListID) VALUES ")
        + accounts.join(QStringLiteral(", ")));
    session.options[QStringLiteral("IntegratedAccounting")] = QStringLiteral("0");
    // The options table is not among those emptied above, so a row stored by integrateAccounting()
    // in an earlier test is removed here, to agree with the session.
    sql(QStringLiteral("DELETE FROM options WHERE name = 'IntegratedAccounting'"));
    session.options[QStringLiteral("end_of_month")] = QString();
}

// The triggers are dropped before the base class ends the session, since dropping them still takes
// SQL statements. One left behind would refuse statements in later tests.
void TransactionsTest::TearDown()
{
    clearFailures();
    SessionTest::TearDown();
}

void TransactionsTest::sql(const QString& statement) { db().exec(statement); }

QString TransactionsTest::value(const QString& query) { return db().value(query); }

// Makes one string of each row, with its columns joined by a bar, so a row of 5 and 7 reads 5|7
// and a result can be compared with a plain list.
QStringList TransactionsTest::rows(const QString& query)
{
    QStringList joined;
    for (const QStringList& row : db().rows(query))
        joined << row.join(QLatin1Char('|'));
    return joined;
}

// Makes the given event on a table fail, for every row or just for those where the SQL condition
// in when holds, such as NEW.Amount > 100. The trigger's name comes from table and event alone:
// payments and INSERT give tx_fail_payments_insert. A second condition for the same pair therefore
// needs clearFailures() first.
void TransactionsTest::failOn(const QString& table, const QString& event, const QString& when)
{
    const QString name = QStringLiteral("tx_fail_%1_%2").arg(table, event).toLower();
    // 45000 is the SQL state for errors raised by user code. Raised in a BEFORE trigger, it aborts
    // the statement that fired it.
    const QString refuse = QStringLiteral("SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused by the test'");
    // The arguments go in with a single call, so a percent sign followed by a digit inside the
    // condition is not taken for a placeholder.
    sql(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW %4")
            .arg(name, event, table,
                 when.isEmpty() ? refuse : QStringLiteral("IF %1 THEN %2; END IF").arg(when, refuse)));
    m_triggers << name;
}

// May be called in the middle of a test to let the statements through again. The list is emptied
// too, so the call from TearDown() then has nothing left to drop.
void TransactionsTest::clearFailures()
{
    for (const QString& name : m_triggers)
        sql(QStringLiteral("DROP TRIGGER IF EXISTS ") + name);
    m_triggers.clear();
    problemReports();
}

// Sets the basis on every company present at the time of the call; one created afterwards keeps
// the basis it was created with.
void TransactionsTest::integrateAccounting(bool cashBasis)
{
    session.options[QStringLiteral("IntegratedAccounting")] = QStringLiteral("1");
    session.options[QStringLiteral("2.1_upgrade_date")] = QStringLiteral("2020-01-01");
    // Stored too, as the program keeps them: what the books check reads.
    sql(QStringLiteral("DELETE FROM options WHERE name IN ('IntegratedAccounting', '2.1_upgrade_date')"));
    sql(QStringLiteral("INSERT INTO options (name, value) VALUES ('IntegratedAccounting', '1'), ('2.1_upgrade_date', "
                       "'2020-01-01')"));
    sql(QStringLiteral("UPDATE companies SET cash_accounting = %1").arg(cashBasis ? 1 : 0));
}

// Codes 30 and 31 refer to ledger 8, the chargelist row inserted first. The ids are fixed, so this
// is meant for one call in a test.
void TransactionsTest::addParking()
{
    sql(QStringLiteral("INSERT INTO chargelist (ID, Name, priority, prov_tax) VALUES (8, 'Parking', 1, 0)"));
    sql(QStringLiteral("INSERT INTO codes (ID, Name, PlusMinus, include_late, ledger_id, system_id) VALUES (30, "
                       "'Parking', 1, 1, 8, 30), (31, 'Parking Paid', -1, -1, 8, 31)"));
}

// Writes the history row and the balance directly, without the posting engine. The amount counts
// with the sign given, whatever the code's PlusMinus: charge(4, 800) on the fresh tenant takes the
// balance from 0 to 800, and a negative amount lowers it.
void TransactionsTest::charge(int code, double amount)
{
    sql(QStringLiteral("INSERT INTO tenanthistory (TenantID, Code, Amount, `date`, OccupantID, Notes) VALUES (5, "
                       "%1, %2, '2026-03-01', 41, 'charged')")
            .arg(code)
            .arg(amount));
    sql(QStringLiteral("UPDATE tenantinfo SET Balance = Balance + %1 WHERE ID = %2").arg(amount).arg(kTenant));
}

// Copies the code into system_id, which matches the codes rows for 1, 4 or 90 but not for 70,
// stored with 100, or 80, stored with 0.
TRANSACTION TransactionsTest::transaction(int code, double amount, int action)
{
    TRANSACTION t;
    t.TenantID = kTenant;
    t.Code = code;
    t.system_id = code;
    t.Amount = amount;
    t.action = action;
    t.Type = QStringLiteral("Cash");
    t.date = COleDateTime(2026, 3, 2, 0, 0, 0);
    // A quote, a backslash and an accented letter, so that text put into a statement without
    // proper escaping or encoding shows up in the test.
    t.Notes = QStringLiteral("O'Hara \\ é");
    return t;
}

// Sums up the ledger as one string, to be taken before and after an operation and compared.
// Balances and history rows are listed in id order, so equal data gives equal text; tables that
// are only counted show rows added or removed, but not a row changed in place.
QString TransactionsTest::snapshot()
{
    QStringList parts;
    // In the parking query IFNULL keeps spaces without a tenant in the list: CONCAT with a NULL
    // gives NULL, which GROUP_CONCAT skips.
    for (const char* query :
         {"SELECT GROUP_CONCAT(CONCAT(ID, ':', Balance) ORDER BY ID) FROM tenantinfo",
          "SELECT GROUP_CONCAT(CONCAT(ID, ':', Code, ':', Amount, ':', Balance) ORDER BY ID) FROM tenanthistory",
          "SELECT COUNT(*) FROM futureitems", "SELECT COUNT(*) FROM bonuses_tenant", "SELECT COUNT(*) FROM payments",
          "SELECT COUNT(*) FROM tenant_payment", "SELECT COUNT(*) FROM expenseentry",
          "SELECT COUNT(*) FROM extraexpenseentry", "SELECT COUNT(*) FROM direct_banking",
          "SELECT COUNT(*) FROM tenanthistory_group", "SELECT COUNT(*) FROM deleted_header",
          "SELECT COUNT(*) FROM deleted_expenseentry",
          "SELECT GROUP_CONCAT(CONCAT(ID, ':', IFNULL(TenantID, '-')) ORDER BY ID) FROM parking"})
        parts << value(QString::fromUtf8(query));
    return parts.join(QLatin1Char(' '));
}

}  // namespace transactions::test
