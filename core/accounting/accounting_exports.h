#pragma once
// The exports of the accounting module that Functions calls by name, so the
// records can open their editors without linking the module.

#include "core/modules/module_export.h"

class DBPERM;
class QWidget;

// Opens the chart-of-accounts editor on the account given as the third
// argument; the fourth is not read.
using ChartOfAccountsFn = void (*)(DBPERM* session, QWidget* parent, int accountId, int unused);

namespace ht::accounting {
inline constexpr ModuleExport<ChartOfAccountsFn> kChartOfAccounts{"ChartOfAccounts"};
}  // namespace ht::accounting
