#pragma once
// The direct-banking module's export that the person editor calls by name: it
// bears the module's name.

#include "core/modules/module_export.h"

class DBPERM;
class QWidget;
struct BANKINFO;

// Shows and edits the person's bank account record.
using ZelmontFn = void (*)(DBPERM* session, QWidget* parent, BANKINFO* bank);

namespace ht::zelmont {
inline constexpr char kModule[] = "Zelmont";
inline constexpr ModuleExport<ZelmontFn> kZelmont{"Zelmont"};
}  // namespace ht::zelmont
