#pragma once
// The test exports of ht_test_transactions.so, the stand-in of the module
// "Transactions": what ViewTransaction answers and what the user enters in it,
// and ExecuteTransaction's refusals.

#include "core/modules/module_export.h"

namespace ht::test {

using TransactionsSetViewAnswerFn = void (*)(int answer);
inline constexpr ModuleExport<TransactionsSetViewAnswerFn> kHtTestSetViewAnswer{"HtTestSetViewAnswer"};
// After HtTestSetViewAnswer (which clears it): a confirmed ViewTransaction
// takes `amount` as entered (today's date when it has none), posts it unless
// it is deferred, and leaves `leaveAction` set in the action.
using TransactionsSetViewEntryFn = void (*)(double amount, int leaveAction);
inline constexpr ModuleExport<TransactionsSetViewEntryFn> kHtTestSetViewEntry{"HtTestSetViewEntry"};
// After HtTestSetViewAnswer (which clears it): the next `count` calls of
// ExecuteTransaction refuse (answer 0) and write nothing.
using TransactionsRefuseExecutesFn = void (*)(int count);
inline constexpr ModuleExport<TransactionsRefuseExecutesFn> kHtTestRefuseExecutes{"HtTestRefuseExecutes"};

}  // namespace ht::test
