#pragma once
// The module's two ribbon rows under Accounting, "Bank Accounts", and the
// exports they call in the host's form 0, each with the right it needs. A row whose screen is not built yet
// is not placed and takes no command id.

#include "core/menu/export_menu.h"
#include "core/menu/ribbon_rows.h"
#include "shell/module_protocol.h"

#include <span>

namespace ht {
class RibbonBar;
}

namespace ht::zelmont {

inline constexpr ModuleExport<shell::CallForm0Fn> kBankingSubmitDlg{"BankingSubmitDlg"};
inline constexpr ModuleExport<shell::CallForm0Fn> kBankingDefaultsDlg{"BankingDefaultsDlg"};

// The rights the two commands need, on the ribbon and when called.
inline constexpr Right kSubmitRight = Right::AccountingPayments;
inline constexpr Right kDefaultsRight = Right::AccountingSettings;

using RibbonRow = ht::RibbonRow;
std::span<const RibbonRow> ribbonRows();

// Places the built rows the session's user may run, numbered from `nextId` in
// the table's order; the next free id.
int addRibbonRows(const DBPERM* session, RibbonBar* ribbon, CommandMap* commands, int nextId, HMODULE ownHandle);

}  // namespace ht::zelmont
