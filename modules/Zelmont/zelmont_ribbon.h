#pragma once
// The module's two ribbon rows under Accounting, "Bank Accounts", and the
// exports they call in the host's form 0. A row whose screen is not built yet
// is not placed and takes no command id.

#include "core/menu/export_menu.h"
#include "shell/module_protocol.h"

#include <span>

namespace ht {
class RibbonBar;
}

namespace ht::zelmont {

inline constexpr ModuleExport<shell::CallForm0Fn> kBankingSubmitDlg{"BankingSubmitDlg"};
inline constexpr ModuleExport<shell::CallForm0Fn> kBankingDefaultsDlg{"BankingDefaultsDlg"};

struct RibbonRow {
    const char* function;
    const char* label;
    int order;
    int iconId;
    bool built;
};
std::span<const RibbonRow> ribbonRows();

// Places the built rows, numbered from `nextId` in the table's order; the next free id.
int addRibbonRows(RibbonBar* ribbon, CommandMap* commands, int nextId, HMODULE ownHandle);

}  // namespace ht::zelmont
