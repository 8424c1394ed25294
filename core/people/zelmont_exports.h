#pragma once
// The direct-banking module's export that the person editor calls by name: it
// bears the module's name.

#include "core/modules/module_export.h"

class DBPERM;
class QWidget;
struct BANKINFO;

// Shows and edits the person's bank account record.
using ZelmontFn = void (*)(DBPERM* session, QWidget* parent, BANKINFO* bank);

// Asks for the bank password when the session has none yet and one is set up;
// a correct answer is kept as the session's option "bank_password" for the run.
using CheckBankPasswordFn = void (*)(DBPERM* session, QWidget* parent);

namespace ht::zelmont {
inline constexpr char kModule[] = "Zelmont";
inline constexpr ModuleExport<ZelmontFn> kZelmont{"Zelmont"};
inline constexpr ModuleExport<CheckBankPasswordFn> kCheckBankPassword{"CheckBankPassword"};
}  // namespace ht::zelmont
