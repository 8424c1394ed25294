// A module that runs statements written as literals of its own, for the test
// that the session's copies of them outlive the module.

#include "core/db/dbperm.h"

extern "C" __attribute__((visibility("default"))) void HtTestRunLiteralStatements(DBPERM* db)
{
    db->PerformQuickQuery(QStringLiteral("SELECT 'a literal of the module' AS said"));
    db->PerformQuery(QStringLiteral("SHOW DATABASES"), nullptr, 1);
}
