#include "modules/accounting/tests/books_setup_fixture.h"

namespace accounting::test {

void BooksSetupTest::SetUp()
{
    SqlSessionTest::SetUp();
    // Rows the test writes behind the session's back are read again.
    session.options[QStringLiteral("use_last_query")] = QStringLiteral("0");
    grantEverything(session);
    recordProblemReports();
    for (const char* table : {"companies", "accperiods", "chartofaccounts", "vendors", "buildings", "generalledger",
                              "expenseentry", "visible_fields"})
        sql(QStringLiteral("DELETE FROM ") + QLatin1String(table));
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
    return value(QStringLiteral("SELECT IFNULL(MAX(value), '') FROM options WHERE name = 'AccountingCompany'"));
}

}  // namespace accounting::test
