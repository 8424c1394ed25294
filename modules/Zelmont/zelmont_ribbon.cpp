#include "modules/Zelmont/zelmont_ribbon.h"

#include "core/menu/ribbon_building.h"

namespace ht::zelmont {

namespace {

const RibbonRow kRows[] = {
    {kBankingSubmitDlg.name, "Submit Banking", 60, 5004, true},
    {kBankingDefaultsDlg.name, "Direct Banking Defaults", 30, 5005, true},
};

}  // namespace

std::span<const RibbonRow> ribbonRows() { return kRows; }

int addRibbonRows(RibbonBar* ribbon, CommandMap* commands, int nextId, HMODULE ownHandle)
{
    int id = nextId;
    for (const RibbonRow& row : kRows) {
        if (!row.built)
            continue;
        EXPORTMENU entry;
        entry.function = QString::fromLatin1(row.function);
        entry.module = QStringLiteral("Zelmont");
        entry.module_handle = ownHandle;
        entry.call_type = 0;
        entry.order = row.order;
        entry.label = QString::fromLatin1(row.label);
        entry.icon_id = row.iconId;
        entry.category = QStringLiteral("Accounting");
        entry.panel = QStringLiteral("Bank Accounts");
        entry.large_button = false;
        entry.command_id = id++;
        AddFindMenuItem(ribbon, entry, commands);
    }
    return id;
}

}  // namespace ht::zelmont
