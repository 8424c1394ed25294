#pragma once
// The export of ht_test_query_module.so: runs statements written as literals of
// the module itself through the session it is given.

#include "core/modules/module_export.h"

class DBPERM;

namespace ht::test {

using RunLiteralStatementsFn = void (*)(DBPERM* db);
inline constexpr ModuleExport<RunLiteralStatementsFn> kHtTestRunLiteralStatements{"HtTestRunLiteralStatements"};

}  // namespace ht::test
