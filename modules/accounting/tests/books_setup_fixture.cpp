/*
 * Starts a set-up screen test with emptied tables and no company chosen; makeCurrent writes just
 * the session's options, while storedCurrentCompany reads just the options table.
 */
#include "modules/accounting/tests/books_setup_fixture.h"

namespace accounting::test {

void BooksSetupTest::SetUp()
{
    AccountingScreenTest::SetUp();
    emptyTables({"companies", "accperiods", "chartofaccounts", "vendors", "buildings", "generalledger", "expenseentry",
                 "visible_fields"});
    sql(QStringLiteral("DELETE FROM options WHERE name IN ('AccountingCompany', 'GlobalAccounting')"));
    session.options.remove(QStringLiteral("AccountingCompany"));
    session.options[QStringLiteral("GlobalAccounting")] = QStringLiteral("0");
}

void BooksSetupTest::makeCurrent(int companyId)
{
    session.options[QStringLiteral("AccountingCompany")] = QString::number(companyId);
}

QString BooksSetupTest::storedCurrentCompany()
{
    // MAX yields one row even when nothing matches, and IFNULL turns its NULL into empty text.
    return value(QStringLiteral("SELECT IFNULL(MAX(value), '') FROM options WHERE name = 'AccountingCompany'"));
}

}  // namespace accounting::test
