#pragma once
// Fixture of the module's suites on the test server that write their own
// rows: the tables they use are emptied first.

#include "tests/support/sql_session_test.h"

#include <QString>

#include <initializer_list>

namespace accounting::test {

class AccountingDataTest : public ht::test::SqlSessionTest {
protected:
    // Removes every row of these tables.
    void emptyTables(std::initializer_list<const char*> tables)
    {
        for (const char* table : tables)
            sql(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    }
};

}  // namespace accounting::test
