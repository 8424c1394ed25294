#pragma once
// The test export of ht_test_zelmont.so, the stand-in of the module "Zelmont":
// the bank password its CheckBankPassword takes as the user's answer.

#include "core/modules/module_export.h"

#include <QString>

namespace ht::test {

// Empty: the user gives no password. Also what the editor puts into the account it is given.
using ZelmontSetAnswersFn = void (*)(const QString& password, const QString& account);
inline constexpr ModuleExport<ZelmontSetAnswersFn> kHtTestZelmontAnswers{"HtTestZelmontAnswers"};

// What the editor also puts into the holder's name, the institution and the
// branch; an empty text leaves that field as it was given (the default).
using ZelmontSetHolderFn = void (*)(const QString& name, const QString& institution, const QString& branch);
inline constexpr ModuleExport<ZelmontSetHolderFn> kHtTestZelmontHolder{"HtTestZelmontHolder"};

// How the editor ends from now on: 0 fills in the account and keeps the id
// (the default), 1 is OK as the module answers it (the account filled in, a
// negative id made 0), 2 is Cancel (the record unchanged).
using ZelmontSetOutcomeFn = void (*)(int outcome);
inline constexpr ModuleExport<ZelmontSetOutcomeFn> kHtTestZelmontOutcome{"HtTestZelmontOutcome"};

}  // namespace ht::test
