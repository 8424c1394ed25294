#include "modules/Zelmont/zelmont_ribbon.h"

namespace ht::zelmont {

namespace {

// The bank file pays and collects money, and the defaults hold the office's
// bank identity and its bank password: each stays with the users whose
// accounting right covers it.
// clang-format off
const RibbonRow kRows[] = {
    {.label = "Submit Banking", .function = kBankingSubmitDlg.name, .category = "Accounting",
     .panel = "Bank Accounts", .order = 60, .icon = 5004, .large = false, .right = kSubmitRight},
    {.label = "Direct Banking Defaults", .function = kBankingDefaultsDlg.name, .category = "Accounting",
     .panel = "Bank Accounts", .order = 30, .icon = 5005, .large = false, .right = kDefaultsRight},
};
// clang-format on

}  // namespace

std::span<const RibbonRow> ribbonRows() { return kRows; }

int addRibbonRows(const DBPERM* session, RibbonBar* ribbon, CommandMap* commands, int nextId, HMODULE ownHandle)
{
    return ht::addRibbonRows(session, ribbon, commands, nextId, {QStringLiteral("Zelmont"), ownHandle}, kRows);
}

}  // namespace ht::zelmont
