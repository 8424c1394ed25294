#pragma once
// The export of the setup module (Onvarda) that gives a company its default
// chart of accounts, as the company set-up binds it by name: the session, a
// window (not used), the company (0: the chart that all companies share) and
// a number that callers pass as 0.

#include "core/modules/module_export.h"

class DBPERM;
class QWidget;

using CreateDefaultAccountsFn = void (*)(DBPERM* session, QWidget* window, int companyId, int unused);

namespace ht {
inline constexpr ModuleExport<CreateDefaultAccountsFn> kOnvardaCreateDefaultAccounts{"CreateDefaultAccounts"};
}  // namespace ht
