#pragma once
// The exports of the module "Transactions" that other modules and the grids
// call by name: posting, deleting or scheduling one tenant transaction, and
// its viewer.

#include "core/accounting/transaction.h"
#include "core/modules/module_export.h"

class DBPERM;
class QWidget;

// Acts on the transaction by its action bits (0x02 add and post, with 0x04
// filed as a scheduled item at its date instead; 0x08 read back with its
// balance, 0x10 delete unless locked, 0x80 nothing); 1 when done, 0 when
// refused.
using ExecuteTransactionFn = int (*)(DBPERM* session, QWidget* parent, TRANSACTION* transaction);
// Opens the transaction for viewing and editing; nonzero when it was changed.
using ViewTransactionFn = int (*)(DBPERM* session, QWidget* parent, TRANSACTION* transaction);

namespace ht::transactions {
inline constexpr const char* kModule = "Transactions";
inline constexpr ModuleExport<ExecuteTransactionFn> kExecuteTransaction{"ExecuteTransaction"};
inline constexpr ModuleExport<ViewTransactionFn> kViewTransaction{"ViewTransaction"};
// Action bits.
inline constexpr int kAdd = 0x02;
// With kAdd: scheduled at the transaction's date instead of posted. In what
// ViewTransaction leaves: the tenant file must reload.
inline constexpr int kFuture = 0x04;
inline constexpr int kReadBack = 0x08;
inline constexpr int kDelete = 0x10;
inline constexpr int kView = 0x20;
// Deferred: not posted; the caller keeps the transaction.
inline constexpr int kDeferred = 0x80;
}  // namespace ht::transactions
