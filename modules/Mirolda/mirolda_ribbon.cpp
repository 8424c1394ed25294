#include "modules/Mirolda/mirolda_ribbon.h"

#include "core/db/function_rights.h"
#include "core/menu/export_menu.h"
#include "core/menu/ribbon_building.h"
#include "core/tenants/mirolda_exports.h"
#include "modules/Mirolda/mirolda_views.h"
#include "modules/Mirolda/tenant_file/tenant_sheet_link.h"

namespace {

struct MiroldaRibbonRow {
    const char* label;
    const char* function;  // or the view's name
    ht::Right right;
    const char* category;
    const char* panel;
    int order;
    int icon;
    bool large;
    bool added;
    int callForm = 0;
    int buildingId = 0;
    int recordId = 0;
    const char* parentButton = nullptr;
    int intArg = 0;
};

}  // namespace

namespace mirolda {

int addMenuItems(DBPERM* session, ht::RibbonBar* ribbon, std::map<int, EXPORTMENU>* commands, int nextId, int month,
                 HMODULE self)
{
    const char* tenants = "Tenants";
    const char* management = "Property Management";
    const char* receivables = "Receivables";
    // The views of rows 5 to 7 preselect a month: four months ahead, and the next month.
    const MiroldaRibbonRow rows[] = {
        {"Add/View/Edit Tenants", "EditTenant", ht::Right::Tenants, management, tenants, 10, 17054, true, true},
        {"Move In", "AddTenant", ht::Right::MoveIn, management, tenants, 20, 0, true, false},
        {"Pending Occupants", "PendingTenants2", ht::Right::FutureTenants, management, tenants, 50, 17053, false,
         true, 0, 0, 1},
        {"Future Tenants", "EditFutureTenant", ht::Right::FutureTenants, management, tenants, 50, 0, true, false},
        {"Send Increase Notices", "IncreaseForm", ht::Right::Increases, management, "Increases/LMR", 10, 17048,
         false, true, 6, (month + 3) % 12},
        {"LMR Update", "LMRIncrease", ht::Right::Increases, management, "Increases/LMR", 70, 17047, false, true, 6,
         0, 1},
        {"Apply Increases", "RentIncrease", ht::Right::ApplyIncreases, management, "Increases/LMR", 20, 17049,
         false, true, 6, month % 12},
        {"Prompt Payment", "PromptPayment", ht::Right::PromptPayment, receivables, "Charges/Payments", 99, 17050,
         false, true},
        {"RGI Calculations", "RGICalculations", ht::Right::PromptPayment, management, "Setup", 95, 0, true, true,
         0, 0, 0, tenants, 80},
        {"Expiring Leases", "ExpiredLeases", ht::Right::ExpiringLeases, management, tenants, 80, 17046, false,
         true},
        {"AR Deposit", "ARDeposit", ht::Right::ArDeposit, receivables, "Tenant", 80, 0, true, true},
        {"Previous Tenants", "PrevTenant", ht::Right::PreviousTenants, management, tenants, 70, 0, true, false},
    };
    int id = nextId;
    for (const MiroldaRibbonRow& row : rows) {
        if (!ht::hasRight(session, row.right))
            continue;
        // An entry with its right takes an id whether or not it gets a button.
        const int commandId = id++;
        if (!row.added)
            continue;
        EXPORTMENU entry;
        entry.module = QString::fromLatin1(ht::mirolda::kModule);
        entry.module_handle = self;
        entry.label = QString::fromLatin1(row.label);
        entry.category = QString::fromLatin1(row.category);
        entry.panel = QString::fromLatin1(row.panel);
        entry.order = row.order;
        entry.icon_id = row.icon;
        entry.large_button = row.large;
        entry.call_type = row.callForm;
        // The views come with their screens; the frame finds them by name then.
        if (row.callForm == 6) {
            entry.view_name = QString::fromLatin1(row.function);
            entry.view_class = mirolda::menuView(entry.view_name);
        } else
            entry.function = QString::fromLatin1(row.function);
        entry.building_id = row.buildingId;
        entry.record_id = row.recordId;
        if (row.parentButton)
            entry.parent_button = QString::fromLatin1(row.parentButton);
        entry.int_arg = row.intArg;
        entry.command_id = commandId;
        AddFindMenuItem(ribbon, entry, commands);
    }
    return id;
}

}  // namespace mirolda
