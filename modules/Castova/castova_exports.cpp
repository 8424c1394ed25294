#include "modules/Castova/castova_exports.h"

#include "core/db/dbperm.h"
#include "core/menu/export_menu.h"
#include "core/menu/ribbon_building.h"
#include "platform/host_frame.h"
#include "modules/Castova/building_sheet.h"
#include "modules/Castova/castova_views.h"
#include "modules/Castova/security_deposit_dlg.h"

#include <dlfcn.h>

namespace castova {

bool hasRight(const DBPERM* session, int right)
{
    return session && right >= 0 && size_t(right) < session->rights.size() && session->rights[size_t(right)] != 0;
}

}  // namespace castova

namespace {

// This module's own handle: the ribbon loads the entries' icons from it.
HMODULE castovaOwnHandle()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&castova::hasRight), &info) == 0 || !info.dli_fname)
        return nullptr;
    void* handle = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    // The module stays loaded; only the count this look-up added is given back.
    if (handle)
        dlclose(handle);
    return handle;
}

struct CastovaRibbonRow {
    const char* label;
    int right;
    const char* parentButton;  // the "Property Setup" drop-down, or none
    int order;
    int icon;
    bool large;
    int callForm;
    const char* function;
    const ViewClass* view;
    const char* viewName;
};

}  // namespace

HT_MODULE_EXPORT int HT_GetMenuItems(DBPERM* session, ht::RibbonBar* ribbon, std::map<int, EXPORTMENU>* commands,
                                     int nextId)
{
    const CastovaRibbonRow rows[] = {
        {"Properties", castova::kRightProperties, "Property Setup", 10, 11017, false, 0, "BuildingWizard", nullptr,
         "BuildingWizard"},
        {"Unit Features", castova::kRightPropertySetup, nullptr, 80, 0, true, 6, nullptr, &castova::kUnitFeaturesView,
         "UnitFeatures"},
        {"Charges", castova::kRightPropertySetup, nullptr, 85, 0, true, 6, nullptr, &castova::kEditChargesView,
         "EditCharges"},
        {"Security Deposits", castova::kRightSecurityDeposits, nullptr, 80, 11023, false, 0, "SecurityDeposit", nullptr,
         nullptr},
        {"Unit Details", castova::kRightUnitDetails, "Property Setup", 20, 11027, false, 6, nullptr,
         &castova::kUnitDetailsView, "UnitDetails"},
    };
    const HMODULE self = castovaOwnHandle();
    int id = nextId;
    for (const CastovaRibbonRow& row : rows) {
        if (!castova::hasRight(session, row.right))
            continue;
        EXPORTMENU entry;
        entry.module = QStringLiteral("Castova");
        entry.module_handle = self;
        entry.label = QString::fromLatin1(row.label);
        entry.category = QStringLiteral("Property Management");
        entry.panel = QStringLiteral("Setup");
        if (row.parentButton) {
            entry.parent_button = QString::fromLatin1(row.parentButton);
            entry.int_arg = 30;  // the drop-down's own place in the panel
        }
        entry.order = row.order;
        entry.icon_id = row.icon;
        entry.large_button = row.large;
        entry.call_type = row.callForm;
        if (row.function)
            entry.function = QString::fromLatin1(row.function);
        entry.view_class = row.view;
        if (row.viewName)
            entry.view_name = QString::fromLatin1(row.viewName);
        // The drop-down takes the properties' icon when this row makes it.
        if (row.right == castova::kRightProperties)
            entry.parent_icon_id = 11017;
        entry.command_id = id++;
        AddFindMenuItem(ribbon, entry, commands);
    }
    return id;
}

HT_MODULE_EXPORT std::vector<const ViewClass*> HT_GetMenuViews()
{
    return {&castova::kUnitFeaturesView, &castova::kEditChargesView, &castova::kUnitDetailsView};
}

HT_MODULE_EXPORT void BuildingWizard(DBPERM* session, QWidget*, int buildingId, int recordId)
{
    ht::HostFrame* frame = ht::hostFrame();
    if (!castova::hasRight(session, castova::kRightProperties) || !frame)
        return;
    auto* sheet = new CBuildingSheet(session, buildingId, QStringLiteral("Properties Page"));
    EXPORTMENU request;
    request.module = QStringLiteral("Castova");
    request.call_type = 9;
    request.icon_object = sheet;
    request.label = QStringLiteral("Properties");
    request.panel = QStringLiteral("Setup");
    request.context_building_id = buildingId;
    request.context_record_id = recordId;
    frame->runExportMenu(request);
    // A frame that hosted it owns it now.
    if (!sheet->parentWidget())
        delete sheet;
}

HT_MODULE_EXPORT void SecurityDeposit(DBPERM* session, QWidget* parent)
{
    if (!castova::hasRight(session, castova::kRightSecurityDeposits))
        return;
    CSecurityDepositDlg dialog(session, parent);
    dialog.DoModal();
}

HT_MODULE_EXPORT void EditCharges(DBPERM* session)
{
    // The charge types are a view the ribbon opens; the command itself shows nothing.
    if (!castova::hasRight(session, castova::kRightUnitsOnly))
        return;
}

HT_MODULE_EXPORT void UnitFeatures(DBPERM* session)
{
    // The unit features are a view the ribbon opens; the command itself shows nothing.
    if (!castova::hasRight(session, castova::kRightUnitsOnly))
        return;
}

HT_CHECK_EXPORT(castova::kGetMenuItems, HT_GetMenuItems);
HT_CHECK_EXPORT(castova::kGetMenuViews, HT_GetMenuViews);
HT_CHECK_EXPORT(castova::kBuildingWizard, BuildingWizard);
HT_CHECK_EXPORT(castova::kSecurityDeposit, SecurityDeposit);
HT_CHECK_EXPORT(castova::kEditCharges, EditCharges);
HT_CHECK_EXPORT(castova::kUnitFeatures, UnitFeatures);
