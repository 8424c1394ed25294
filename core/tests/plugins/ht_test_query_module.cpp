// A module that runs statements written as literals of its own, for the test
// that the session's copies of them outlive the module.

#include "core/tests/plugins/ht_test_query_module.h"

#include "core/db/dbperm.h"

HT_MODULE_EXPORT void HtTestRunLiteralStatements(DBPERM* db)
{
    db->PerformQuickQuery(QStringLiteral("SELECT 'a literal of the module' AS said"));
    db->PerformQuery(QStringLiteral("SHOW DATABASES"), nullptr, 1);
}

HT_CHECK_EXPORT(ht::test::kHtTestRunLiteralStatements, HtTestRunLiteralStatements);
