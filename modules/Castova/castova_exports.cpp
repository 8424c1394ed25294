/*
 * Registers the ribbon rows and view classes of the Castova module and carries out its commands.
 * HT_GetMenuItems and HT_GetMenuViews describe what the module offers; the other functions are
 * called by name later. A command either runs a modal dialog that lives on the stack, or fills an
 * EXPORTMENU request and gives it to the main frame, which hosts the sheet or view. The dialog and
 * sheet commands check a right first and return without a message when it is missing. The function
 * texts in the rows match the export names, which are paired with their call types at the end.
 */
#include "modules/Castova/castova_exports.h"

#include "core/db/dbperm.h"
#include "core/db/function_rights.h"
#include "core/menu/export_menu.h"
#include "core/modules/module_loader.h"
#include "core/menu/ribbon_rows.h"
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

// The rows of one drop-down have to carry exactly the same category and parent button text, so
// both are kept in one place.
constexpr const char* kManagement = "Property Management";
constexpr const char* kPropertySetup = "Property Setup";

}  // namespace

// Describes each command as one row and leaves the numbering from nextId and the adding to
// addRibbonRows, whose result goes back as the next free id. A row with a view and call type 6
// opens that view, as Parking does; a row with a function and no view, such as Vacancy List, names
// an export of this module. The table is static and so built once: nothing that depends on the
// session may go into a row. The initializers must follow the order in which RibbonRow declares
// its members, or the table does not compile.
HT_MODULE_EXPORT int HT_GetMenuItems(DBPERM* session, ht::RibbonBar* ribbon, std::map<int, EXPORTMENU>* commands,
                                     int nextId)
{
    using ht::Right;
    // The "Property Setup" drop-down sits at 30 in its panel, with an icon when the wizard's row makes it.
    // clang-format off
    static const ht::RibbonRow rows[] = {
        {.label = "New Property Wizard", .viewName = "BuildingSteps", .view = &castova::kBuildingStepsView,
         .callType = 6, .category = kManagement, .panel = "Setup", .order = 30, .icon = 11024, .large = false,
         .parentButton = kPropertySetup, .parentOrder = 30, .parentIcon = 11017, .right = Right::Properties},
        {.label = "Properties", .function = "BuildingWizard", .viewName = "BuildingWizard", .category = kManagement,
         .panel = "Setup", .order = 10, .icon = 11017, .large = false, .parentButton = kPropertySetup,
         .parentOrder = 30, .parentIcon = 11017, .right = Right::Properties},
        {.label = "Vacancy List", .function = "VacancyList", .category = "Home", .panel = "Other", .order = 60,
         .icon = 11015, .large = false, .right = Right::UnitsOnly},
        {.label = "Unit Features", .viewName = "UnitFeatures", .view = &castova::kUnitFeaturesView, .callType = 6,
         .category = kManagement, .panel = "Setup", .order = 80, .right = Right::PropertySetup},
        {.label = "Charges", .viewName = "EditCharges", .view = &castova::kEditChargesView, .callType = 6,
         .category = kManagement, .panel = "Setup", .order = 85, .right = Right::PropertySetup},
        {.label = "Units", .function = "AptWizard", .viewName = "AptWizard", .category = kManagement, .panel = "Setup",
         .order = 20, .icon = 11016, .large = false, .parentButton = kPropertySetup, .parentOrder = 30,
         .right = Right::Units},
        {.label = "Parking", .viewName = "ParkingWizard", .view = &castova::kParkingView, .callType = 6,
         .category = kManagement, .panel = "Setup", .order = 30, .icon = 11021, .large = false,
         .parentButton = kPropertySetup, .parentOrder = 30, .right = Right::Properties},
        {.label = "Lockers", .function = "Lockers", .category = kManagement, .panel = "Setup", .order = 35,
         .icon = 11018, .large = false, .parentButton = kPropertySetup, .parentOrder = 30,
         .right = Right::Properties, .changeRight = Right::LockersParking},
        {.label = "Security Deposits", .function = "SecurityDeposit", .category = kManagement, .panel = "Setup",
         .order = 80, .icon = 11023, .large = false, .right = Right::SecurityDeposits},
        {.label = "Unit Details", .viewName = "UnitDetails", .view = &castova::kUnitDetailsView, .callType = 6,
         .category = kManagement, .panel = "Setup", .order = 20, .icon = 11027, .large = false,
         .parentButton = kPropertySetup, .parentOrder = 30, .right = Right::Settings},
        {.label = "Property Groups", .function = "BuildingGroup", .category = kManagement, .panel = "Setup",
         .order = 85, .icon = 11022, .large = false, .parentButton = kPropertySetup, .parentOrder = 30,
         .right = Right::PropertySetup},
        // The frame's search box calls FindFcn: the command has an id but no button.
        {.label = "Find Item", .function = "FindFcn", .callType = 4, .category = "Home", .panel = "Other", .order = 60,
         .button = false},
    };
    // clang-format on
    return ht::addRibbonRows(session, ribbon, commands, nextId, {QStringLiteral("Castova"), castovaOwnHandle()}, rows);
}

// Gives out the addresses of constants, so the pointers stay valid for as long as the module is
// loaded. kFindView is listed although no ribbon row refers to it; FindFcn asks the frame for it.
HT_MODULE_EXPORT std::vector<const ViewClass*> HT_GetMenuViews()
{
    // A view that a row or a request names belongs in this list too.
    return {&castova::kUnitFeaturesView, &castova::kEditChargesView,   &castova::kParkingView,
            &castova::kFindView,         &castova::kBuildingStepsView, &castova::kUnitDetailsView};
}

// The dialog takes its session and property as members, not through the constructor, so both must
// be set before DoModal, which returns once the dialog is closed. The dialog is destroyed with the
// function.
HT_MODULE_EXPORT void VacancyList(DBPERM* session, QWidget* parent, int buildingId, int)
{
    if (!ht::hasRight(session, ht::Right::UnitsOnly))
        return;
    CVacancyDlg dialog(parent);
    dialog.m_pDB = session;
    dialog.m_nBuildingID = buildingId;
    dialog.DoModal();
}

// Works like VacancyList, but asks for LockersParking, the right its ribbon row gives as
// changeRight rather than as right.
HT_MODULE_EXPORT void Lockers(DBPERM* session, QWidget* parent, int buildingId, int)
{
    if (!ht::hasRight(session, ht::Right::LockersParking))
        return;
    CLockerDlg dialog(parent);
    dialog.m_pDB = session;
    dialog.m_nBuildingID = buildingId;
    dialog.DoModal();
}

// Builds the property sheet and has the frame host it, so the call does not wait for the user to
// finish. The frame is looked up before the sheet is made: without a frame or the right, nothing
// has been created that would need deleting.
HT_MODULE_EXPORT void BuildingWizard(DBPERM* session, QWidget*, int buildingId, int recordId)
{
    ht::HostFrame* frame = ht::hostFrame();
    if (!ht::hasRight(session, ht::Right::Properties) || !frame)
        return;
    auto* sheet = new CBuildingSheet(session, buildingId, QStringLiteral("Properties Page"));
    EXPORTMENU request;
    request.module = QStringLiteral("Castova");
    request.module_handle = castovaOwnHandle();
    // Call type 9 goes with a finished widget in icon_object, where FindFcn uses 6 with a view
    // class that is still to be created.
    request.call_type = 9;
    // This member carries the sheet itself here, not an icon.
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

// No property id is passed: the dialog gets the session alone, through its constructor.
HT_MODULE_EXPORT void SecurityDeposit(DBPERM* session, QWidget* parent)
{
    if (!ht::hasRight(session, ht::Right::SecurityDeposits))
        return;
    CSecurityDepositDlg dialog(session, parent);
    dialog.DoModal();
}

// Prepares both pages of the unit sheet before the frame shows it, so the user can change page and
// stay on the same property and unit.
HT_MODULE_EXPORT void AptWizard(DBPERM* session, QWidget*, int buildingId, int unitId)
{
    if (!ht::hasRight(session, ht::Right::Units))
        return;
    // The third argument picks the page to start on: unit 12 gives 1, the information page, while
    // 0 or a negative id gives 0, the selection page.
    auto* sheet = new CAptSheet(QStringLiteral("Units Page"), nullptr, unitId > 0 ? 1 : 0, session);
    sheet->page1->m_nPropertyId = buildingId;
    sheet->page2->m_nPropertyId = buildingId;
    // The first page keeps the unit as a plain id and the second inside its unit record, so the id
    // has to be set in two ways.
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
    // The frame is looked up after the sheet was made, so the branch without a frame has to delete
    // the sheet itself.
    ht::HostFrame* frame = ht::hostFrame();
    // The frame's new window owns the sheet from here on.
    if (frame)
        frame->runExportMenu(request);
    else
        delete sheet;
}

// The right is checked inside AptWizard, so this name needs no check of its own.
HT_MODULE_EXPORT void AptInfo(DBPERM* session, QWidget* frame, int buildingId, int unitId)
{
    AptWizard(session, frame, buildingId, unitId);
}

// Asks for PropertySetup, the same right that the command's ribbon row names.
HT_MODULE_EXPORT void BuildingGroup(DBPERM* session, QWidget* parent)
{
    if (!ht::hasRight(session, ht::Right::PropertySetup))
        return;
    CBuildingGroup dialog(session, parent);
    dialog.DoModal();
}

// Passes the search text on in string_arg and names a view class, so the find view is created by
// the frame and not here. The session argument is there to fit the call type and is not used.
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

// The texts go on in the order they arrive: name, doing, error.
HT_MODULE_EXPORT void ReportProblem2(DBPERM* session, const QString& name, const QString& doing, const QString& error)
{
    castova::runProblemReport(session, name, doing, error);
}

// The second text is not used; a ticket has no error text.
HT_MODULE_EXPORT void SubmitTicket2(DBPERM* session, const QString& name, const QString&, const QString& doing)
{
    // Here doing arrives last, after the unused text, but still goes on as the third argument. All
    // the texts are QString, so mixing them up would compile without complaint.
    castova::runProblemReport(session, name, doing, QStringLiteral("IGNORE"));
}

// Each line pairs a constant from a header with the function exported under its name. A changed
// signature has to be changed in the header's function type as well.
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
// These two constants come from ht::castova, not from castova like those above.
HT_CHECK_EXPORT(ht::castova::kReportProblem2, ReportProblem2);
HT_CHECK_EXPORT(ht::castova::kSubmitTicket2, SubmitTicket2);
