#include "modules/Zelmont/zelmont_ribbon.h"

namespace ht::zelmont {

namespace {

// clang-format off
const RibbonRow kRows[] = {
    {.label = "Submit Banking", .function = kBankingSubmitDlg.name, .category = "Accounting",
     .panel = "Bank Accounts", .order = 60, .icon = 5004, .large = false},
    {.label = "Direct Banking Defaults", .function = kBankingDefaultsDlg.name, .category = "Accounting",
     .panel = "Bank Accounts", .order = 30, .icon = 5005, .large = false},
};
// clang-format on

}  // namespace

std::span<const RibbonRow> ribbonRows() { return kRows; }

int addRibbonRows(RibbonBar* ribbon, CommandMap* commands, int nextId, HMODULE ownHandle)
{
    return ht::addRibbonRows(nullptr, ribbon, commands, nextId, {QStringLiteral("Zelmont"), ownHandle}, kRows);
}

}  // namespace ht::zelmont
