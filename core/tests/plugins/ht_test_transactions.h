#pragma once
// The test exports of ht_test_transactions.so, the stand-in of the module
// "Transactions": what ViewTransaction answers, and which rows its delete refuses.

#include "core/modules/module_export.h"

namespace ht::test {

using TransactionsSetViewAnswerFn = void (*)(int answer);
inline constexpr ModuleExport<TransactionsSetViewAnswerFn> kHtTestSetViewAnswer{"HtTestSetViewAnswer"};

}  // namespace ht::test
