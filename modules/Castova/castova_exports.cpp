#include "modules/Castova/castova_exports.h"

#include "core/db/dbperm.h"
#include "core/db/function_rights.h"
#include "core/menu/export_menu.h"
#include "core/modules/module_loader.h"
#include "core/menu/ribbon_building.h"
#include "core/support/support_commands.h"
#include "modules/Castova/apt1.h"
#include "modules/Castova/apt2.h"
#include "modules/Castova/apt_sheet.h"
#include "modules/Castova/building_group_dlg.h"
#include "modules/Castova/building_sheet.h"
#include "modules/Castova/castova_views.h"
#include "modules/Castova/locker_dlg.h"
#include "modules/Castova/report_problem.h"
#include "modules/Castova/security_deposit_dlg.h"
#include "modules/Castova/vacancy_dlg.h"
#include "platform/host_frame.h"

namespace {

// This module's own handle: the ribbon loads the entries' icons from it.
HMODULE castovaOwnHandle() { return ht::moduleHandleAt(reinterpret_cast<const void*>(&castovaOwnHandle)); }

struct CastovaRibbonRow {
    const char* label;
    ht::Right right;
    const char* parentButton;  // the "Property Setup" drop-down, or none
    int order;
    int icon;
    bool large;
    int callForm;
    const char* function;
    const ViewClass* view;
    const char* viewName;
    int parentIcon = 0;  // the drop-down's icon when this row makes it
    const char* category = "Property Management";
    const char* panel = "Setup";
};

}  // namespace

HT_MODULE_EXPORT int HT_GetMenuItems(DBPERM* session, ht::RibbonBar* ribbon, std::map<int, EXPORTMENU>* commands,
                                     int nextId)
{
    const CastovaRibbonRow rows[] = {
        {"New Property Wizard", ht::Right::Properties, "Property Setup", 30, 11024, false, 6, nullptr,
         &castova::kBuildingStepsView, "BuildingSteps", 11017},
        {"Properties", ht::Right::Properties, "Property Setup", 10, 11017, false, 0, "BuildingWizard", nullptr,
         "BuildingWizard", 0},
        {"Vacancy List", ht::Right::UnitsOnly, nullptr, 60, 11015, false, 0, "VacancyList", nullptr, nullptr, 0, "Home",
         "Other"},
        {"Unit Features", ht::Right::PropertySetup, nullptr, 80, 0, true, 6, nullptr, &castova::kUnitFeaturesView,
         "UnitFeatures", 0},
        {"Charges", ht::Right::PropertySetup, nullptr, 85, 0, true, 6, nullptr, &castova::kEditChargesView,
         "EditCharges", 0},
        {"Units", ht::Right::Units, "Property Setup", 20, 11016, false, 0, "AptWizard", nullptr, "AptWizard", 0},
        {"Parking", ht::Right::Properties, "Property Setup", 30, 11021, false, 6, nullptr, &castova::kParkingView,
         "ParkingWizard", 0},
        {"Lockers", ht::Right::Properties, "Property Setup", 35, 11018, false, 0, "Lockers", nullptr, nullptr, 0},
        {"Security Deposits", ht::Right::SecurityDeposits, nullptr, 80, 11023, false, 0, "SecurityDeposit", nullptr,
         nullptr, 0},
        {"Unit Details", ht::Right::Settings, "Property Setup", 20, 11027, false, 6, nullptr,
         &castova::kUnitDetailsView, "UnitDetails", 0},
        {"Property Groups", ht::Right::PropertySetup, "Property Setup", 85, 11022, false, 0, "BuildingGroup", nullptr,
         nullptr, 0},
    };
    const HMODULE self = castovaOwnHandle();
    int id = nextId;
    for (const CastovaRibbonRow& row : rows) {
        if (!ht::hasRight(session, row.right))
            continue;
        EXPORTMENU entry;
        entry.module = QStringLiteral("Castova");
        entry.module_handle = self;
        entry.label = QString::fromLatin1(row.label);
        entry.category = QString::fromLatin1(row.category);
        entry.panel = QString::fromLatin1(row.panel);
        if (row.parentButton) {
            entry.parent_button = QString::fromLatin1(row.parentButton);
            entry.int_arg = 30;  // the drop-down's own place in the panel
        }
        entry.parent_icon_id = row.parentIcon;
        entry.order = row.order;
        entry.icon_id = row.icon;
        entry.large_button = row.large;
        entry.call_type = row.callForm;
        if (row.function)
            entry.function = QString::fromLatin1(row.function);
        entry.view_class = row.view;
        if (row.viewName)
            entry.view_name = QString::fromLatin1(row.viewName);
        entry.command_id = id++;
        AddFindMenuItem(ribbon, entry, commands);
    }
    // The find command has no button: the frame's search box calls FindFcn.
    return id + 1;
}

HT_MODULE_EXPORT std::vector<const ViewClass*> HT_GetMenuViews()
{
    return {&castova::kUnitFeaturesView, &castova::kEditChargesView,   &castova::kParkingView,
            &castova::kFindView,         &castova::kBuildingStepsView, &castova::kUnitDetailsView};
}

HT_MODULE_EXPORT void VacancyList(DBPERM* session, QWidget* parent, int buildingId, int)
{
    if (!ht::hasRight(session, ht::Right::UnitsOnly))
        return;
    CVacancyDlg dialog(parent);
    dialog.m_pDB = session;
    dialog.m_nBuildingID = buildingId;
    dialog.DoModal();
}

HT_MODULE_EXPORT void Lockers(DBPERM* session, QWidget* parent, int buildingId, int)
{
    if (!ht::hasRight(session, ht::Right::LockersParking))
        return;
    CLockerDlg dialog(parent);
    dialog.m_pDB = session;
    dialog.m_nBuildingID = buildingId;
    dialog.DoModal();
}

HT_MODULE_EXPORT void BuildingWizard(DBPERM* session, QWidget*, int buildingId, int recordId)
{
    ht::HostFrame* frame = ht::hostFrame();
    if (!ht::hasRight(session, ht::Right::Properties) || !frame)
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
    if (!ht::hasRight(session, ht::Right::SecurityDeposits))
        return;
    CSecurityDepositDlg dialog(session, parent);
    dialog.DoModal();
}

HT_MODULE_EXPORT void AptWizard(DBPERM* session, QWidget*, int buildingId, int unitId)
{
    if (!ht::hasRight(session, ht::Right::Units))
        return;
    auto* sheet = new CAptSheet(QStringLiteral("Units Page"), nullptr, unitId > 0 ? 1 : 0, session);
    sheet->page1->m_nPropertyId = buildingId;
    sheet->page2->m_nPropertyId = buildingId;
    sheet->page1->m_nUnitId = unitId;
    sheet->page2->m_unit.PutID(unitId);
    EXPORTMENU request;
    request.module = QStringLiteral("Castova");
    request.module_handle = castovaOwnHandle();
    request.call_type = 9;
    request.icon_object = sheet;
    request.label = QStringLiteral("Units");
    request.panel = QStringLiteral("Setup");
    request.context_building_id = buildingId;
    request.context_record_id = unitId;
    ht::HostFrame* frame = ht::hostFrame();
    // The frame's new window owns the sheet from here on.
    if (frame)
        frame->runExportMenu(request);
    else
        delete sheet;
}

HT_MODULE_EXPORT void AptInfo(DBPERM* session, QWidget* frame, int buildingId, int unitId)
{
    AptWizard(session, frame, buildingId, unitId);
}

HT_MODULE_EXPORT void BuildingGroup(DBPERM* session, QWidget* parent)
{
    if (!ht::hasRight(session, ht::Right::PropertySetup))
        return;
    CBuildingGroup dialog(session, parent);
    dialog.DoModal();
}

HT_MODULE_EXPORT void FindFcn(DBPERM*, QWidget*, QString text)
{
    ht::HostFrame* frame = ht::hostFrame();
    if (!frame)
        return;
    EXPORTMENU request;
    request.module = QStringLiteral("Castova");
    request.module_handle = castovaOwnHandle();
    request.call_type = 6;
    request.view_class = &castova::kFindView;
    request.string_arg = text;
    request.label = QStringLiteral("Properties");
    request.panel = QStringLiteral("Find");
    frame->runExportMenu(request);
}

HT_MODULE_EXPORT void EditCharges(DBPERM* session)
{
    // The charge types are a view the ribbon opens; the command itself shows nothing.
    if (!ht::hasRight(session, ht::Right::UnitsOnly))
        return;
}

HT_MODULE_EXPORT void UnitFeatures(DBPERM* session)
{
    // The unit features are a view the ribbon opens; the command itself shows nothing.
    if (!ht::hasRight(session, ht::Right::UnitsOnly))
        return;
}

HT_MODULE_EXPORT void ParkingWizard(DBPERM* session, QWidget*, int, int)
{
    // The parking spots are a view the ribbon opens; the command itself shows nothing.
    if (!ht::hasRight(session, ht::Right::LockersParking))
        return;
}

HT_MODULE_EXPORT void ReportProblem2(DBPERM* session, const QString& name, const QString& doing, const QString& error)
{
    castova::runProblemReport(session, name, doing, error);
}

// The second text is not used; a ticket has no error text.
HT_MODULE_EXPORT void SubmitTicket2(DBPERM* session, const QString& name, const QString&, const QString& doing)
{
    castova::runProblemReport(session, name, doing, QStringLiteral("IGNORE"));
}

HT_CHECK_EXPORT(castova::kGetMenuItems, HT_GetMenuItems);
HT_CHECK_EXPORT(castova::kGetMenuViews, HT_GetMenuViews);
HT_CHECK_EXPORT(castova::kVacancyList, VacancyList);
HT_CHECK_EXPORT(castova::kLockers, Lockers);
HT_CHECK_EXPORT(castova::kBuildingWizard, BuildingWizard);
HT_CHECK_EXPORT(castova::kSecurityDeposit, SecurityDeposit);
HT_CHECK_EXPORT(castova::kAptWizard, AptWizard);
HT_CHECK_EXPORT(castova::kAptInfo, AptInfo);
HT_CHECK_EXPORT(castova::kBuildingGroup, BuildingGroup);
HT_CHECK_EXPORT(castova::kFindFcn, FindFcn);
HT_CHECK_EXPORT(castova::kEditCharges, EditCharges);
HT_CHECK_EXPORT(castova::kUnitFeatures, UnitFeatures);
HT_CHECK_EXPORT(castova::kParkingWizard, ParkingWizard);
HT_CHECK_EXPORT(ht::castova::kReportProblem2, ReportProblem2);
HT_CHECK_EXPORT(ht::castova::kSubmitTicket2, SubmitTicket2);
