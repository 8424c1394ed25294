#include "modules/Onvarda/onvarda_ribbon.h"

#include "core/db/dbperm.h"
#include "core/db/function_rights.h"
#include "core/menu/ribbon_rows.h"
#include "core/modules/module_loader.h"

namespace ht::onvarda {

namespace {

// Once the accounting is integrated the wizard has nothing left to do, and its
// scripts would throw away the books: the entry goes with it.
bool accountingNotIntegrated(const DBPERM* session)
{
    return session && session->options.value(QStringLiteral("IntegratedAccounting")) != QLatin1String("1");
}

// The same right as the accounting settings, where integrated accounting is switched on.
// clang-format off
const ht::RibbonRow kRows[] = {
    {.label = "Integrated Accounting Wizard", .function = "UpgradeWizard", .callType = 1, .category = "Accounting",
     .panel = "Other", .order = 10, .parentButton = "Setup", .right = ht::Right::AccountingSettings,
     .check = accountingNotIntegrated},
};
// clang-format on

HMODULE onvardaOwnHandle() { return ht::moduleHandleAt(reinterpret_cast<const void*>(&onvardaOwnHandle)); }

}  // namespace

int addRibbonEntries(const DBPERM* session, ht::RibbonBar* ribbon, CommandMap* commands, int nextId)
{
    return ht::addRibbonRows(session, ribbon, commands, nextId, {QStringLiteral("Onvarda"), onvardaOwnHandle()}, kRows);
}

}  // namespace ht::onvarda
