#pragma once
// The descriptor of a tenant transaction: the text that carries a
// TRANSACTION with its ledger lines until it is posted (a future-dated
// transaction, a move-in charge, a recurring charge). It begins with "3" and
// ends with ";", so it is itself a complete kind-3 command of a scheduled
// item:
//
//   3<tenant>,<code>,<amount>,<payment type>,<date>,<notes>,<occupant>,<deposit>,<cheque no>[,<line>...,];
//
// each line "<amount>><property>><unit>>0><date>><account>><description>>0>10".
// In the texts (payment type, notes, cheque number, descriptions) the
// characters that would end a field or the command are written as codes:
// "," as U+0001, ">" as U+0002, ";" as U+0003. Text without them is written
// as it stands.
//
// Both are plain exports of Functions, bound by name by the modules that
// schedule and post transactions.

#include "core/accounting/transaction.h"
#include "core/modules/module_export.h"

#include <QString>

// The descriptor of the transaction and all its ledger lines.
extern "C" QString MakeTransaction(TRANSACTION transaction);
// The transaction that a descriptor carries, read from the text after its
// "3"; the final ";" may be there. Every line to be read must be followed by
// its ",". Fields that are no number read 0, a date that does not parse
// leaves the date invalid, an occupant or deposit id above 100000 reads 0; a
// payment type given as a number 0 to 15 reads as that type's name. Text
// written before the cheque number existed (the first line right after the
// deposit id) reads with an empty cheque number.
extern "C" TRANSACTION GetTransaction(QString descriptor);

using MakeTransactionFn = QString (*)(TRANSACTION);
using GetTransactionFn = TRANSACTION (*)(QString);

namespace ht::functions {
inline constexpr ModuleExport<MakeTransactionFn> kMakeTransaction{"MakeTransaction"};
inline constexpr ModuleExport<GetTransactionFn> kGetTransaction{"GetTransaction"};
}  // namespace ht::functions
