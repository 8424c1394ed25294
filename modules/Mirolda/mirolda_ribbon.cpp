/*
 * Describes the module's ribbon entries as a table of rows and hands it to ht::addRibbonRows,
 * whose result, the next free command id, goes back to the caller. A row names its target in one
 * of two ways: `function` is the name of one of the module's exports, `viewName` with call type 6
 * is a name that menuView turns into a view class. Both are plain strings, so an export or view
 * that is renamed must be renamed here too. The table is built on each call because two of its
 * rows depend on the month.
 */
#include "modules/Mirolda/mirolda_ribbon.h"

#include "core/menu/ribbon_rows.h"
#include "core/tenants/mirolda_exports.h"
#include "modules/Mirolda/mirolda_views.h"

namespace mirolda {

// The preselected months count from 0 (January) while `month` counts from 1, so (month + 3) % 12
// is four months ahead and month % 12 is the next month. January (1) gives 4 (May) and 1
// (February); December (12) gives 3 (April) and 0 (January).
int addMenuItems(DBPERM* session, ht::RibbonBar* ribbon, std::map<int, EXPORTMENU>* commands, int nextId, int month,
                 HMODULE self)
{
    using ht::Right;
    // Serves both as the panel of the tenant entries and as the parent button of "RGI
    // Calculations", so changing the text affects both.
    const char* tenants = "Tenants";
    const char* management = "Property Management";
    const char* receivables = "Receivables";
    // A row without a button still takes its id when the right is held. The increase views
    // preselect a month: four months ahead for the notices, the next month for applying them.
    // clang-format off
    const ht::RibbonRow rows[] = {
        {.label = "Add/View/Edit Tenants", .function = "EditTenant", .category = management, .panel = tenants,
         .order = 10, .icon = 17054, .right = Right::Tenants},
        {.label = "Move In", .function = "AddTenant", .category = management, .panel = tenants, .order = 20,
         .right = Right::MoveIn, .button = false},
        {.label = "Pending Occupants", .function = "PendingTenants2", .category = management, .panel = tenants,
         .order = 50, .icon = 17053, .large = false, .recordId = 1, .right = Right::FutureTenants},
        {.label = "Future Tenants", .function = "EditFutureTenant", .category = management, .panel = tenants,
         .order = 50, .right = Right::FutureTenants, .button = false},
        {.label = "Send Increase Notices", .viewName = "IncreaseForm", .callType = 6, .category = management,
         .panel = "Increases/LMR", .order = 10, .icon = 17048, .large = false, .buildingId = (month + 3) % 12,
         .right = Right::Increases},
        {.label = "LMR Update", .viewName = "LMRIncrease", .callType = 6, .category = management,
         .panel = "Increases/LMR", .order = 70, .icon = 17047, .large = false, .recordId = 1,
         .right = Right::Increases},
        {.label = "Apply Increases", .viewName = "RentIncrease", .callType = 6, .category = management,
         .panel = "Increases/LMR", .order = 20, .icon = 17049, .large = false, .buildingId = month % 12,
         .right = Right::ApplyIncreases},
        {.label = "Prompt Payment", .function = "PromptPayment", .category = receivables, .panel = "Charges/Payments",
         .order = 99, .icon = 17050, .large = false, .right = Right::PromptPayment},
        {.label = "RGI Calculations", .function = "RGICalculations", .category = management, .panel = "Setup",
         .order = 95, .parentButton = tenants, .parentOrder = 80, .right = Right::PromptPayment},
        {.label = "Expiring Leases", .function = "ExpiredLeases", .category = management, .panel = tenants,
         .order = 80, .icon = 17046, .large = false, .right = Right::ExpiringLeases},
        {.label = "AR Deposit", .function = "ARDeposit", .category = receivables, .panel = "Tenant", .order = 80,
         .right = Right::ArDeposit},
        {.label = "Previous Tenants", .function = "PrevTenant", .category = management, .panel = tenants,
         .order = 70, .right = Right::PreviousTenants, .button = false},
    };
    // clang-format on
    return ht::addRibbonRows(session, ribbon, commands, nextId,
                             {QString::fromLatin1(ht::mirolda::kModule), self, mirolda::menuView}, rows);
}

}  // namespace mirolda
