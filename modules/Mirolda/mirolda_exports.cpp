#include "core/tenants/mirolda_exports.h"

#include "core/db/dbperm.h"
#include "core/db/function_rights.h"
#include "core/menu/export_menu.h"
#include "core/modules/module_loader.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "modules/Mirolda/deposits/ar_deposit_dlg.h"
#include "modules/Mirolda/leases/expired_leases.h"
#include "modules/Mirolda/mirolda_ribbon.h"
#include "modules/Mirolda/mirolda_views.h"
#include "modules/Mirolda/moves/pending_occupants.h"
#include "modules/Mirolda/moves/prompt_payment_dlg.h"
#include "modules/Mirolda/tenant_file/bonus_dlg.h"
#include "modules/Mirolda/tenant_file/rgi_calculations.h"
#include "modules/Mirolda/tenant_file/tenant_sheet.h"
#include "modules/Mirolda/tenant_file/tenant_sheet_link.h"
#include "platform/host_frame.h"

#include <QDate>

namespace {

// This module's own handle: the ribbon loads the entries' icons from it.
HMODULE miroldaOwnHandle() { return ht::moduleHandleAt(reinterpret_cast<const void*>(&miroldaOwnHandle)); }

// Opens the tenant file in a window of the frame, which owns it from then on.
void OpenTenantSheet(DBPERM* session, const QString& title, int mode, int firstPage, int building, int record,
                     int pendingPerson)
{
    ht::HostFrame* frame = ht::hostFrame();
    if (!frame)
        return;
    auto* sheet = new CTenantSheet(mode, title, nullptr, firstPage);
    sheet->m_pDB = session;
    sheet->m_nBuilding = building;
    sheet->m_nRecord = record;
    sheet->m_nPendingPerson = pendingPerson;
    EXPORTMENU request;
    request.call_type = 9;
    request.module = QString::fromLatin1(ht::mirolda::kModule);
    request.module_handle = miroldaOwnHandle();
    request.view_name = title;
    request.panel = title;
    request.label = QStringLiteral("Tenants");
    request.icon_object = sheet;
    request.context_building_id = building;
    request.context_record_id = record;
    request.view_lock = pendingPerson != 0;
    frame->runExportMenu(request);
    if (!sheet->parentWidget())
        delete sheet;
}

// Opens "Pending Occupants" in the frame; `selectionMode` 1 picks one for `onPick`.
void SendPendingOccupantsView(int selectionMode, const PendingPick& onPick)
{
    ht::HostFrame* frame = ht::hostFrame();
    if (!frame)
        return;
    EXPORTMENU request;
    request.module = QString::fromLatin1(ht::mirolda::kModule);
    request.call_type = 6;
    request.view_name = QStringLiteral("PendingTenants");
    request.view_class = &CExistingPerson::kViewClass;
    request.view_lock = true;
    request.building_id = selectionMode;
    request.label = QStringLiteral("Pending Occupants");
    request.panel = QStringLiteral("Tenants");
    CExistingPerson::answerNextPick(onPick);
    frame->runExportMenu(request);
    // A frame that opened no view leaves no answer behind for a later one.
    CExistingPerson::answerNextPick(PendingPick());
}

}  // namespace

void AddPendingTenant(DBPERM* session, QWidget*, int building, int unit, int person)
{
    if (!CTenantSheet::mayOpenMode(session, 0))
        return;
    OpenTenantSheet(session, QStringLiteral("Add Tenant"), 0, 0, building, unit, person);
}

HT_MODULE_EXPORT int HT_GetMenuItems(DBPERM* session, ht::RibbonBar* ribbon, std::map<int, EXPORTMENU>* commands,
                                     int nextId)
{
    return mirolda::addMenuItems(session, ribbon, commands, nextId, QDate::currentDate().month(), miroldaOwnHandle());
}

HT_MODULE_EXPORT std::vector<const ViewClass*> HT_GetMenuViews()
{
    return mirolda::menuViews();
}

HT_MODULE_EXPORT void EditTenant(DBPERM* session, QWidget*, int buildingId, int recordId)
{
    if (!ht::hasRight(session, ht::Right::Tenants))
        return;
    OpenTenantSheet(session, QStringLiteral("Edit Tenant"), 1, recordId != 0 ? 1 : 0, buildingId, recordId, 0);
}

HT_MODULE_EXPORT void MoveInWizard(DBPERM* session, QWidget*, int mode, int buildingId)
{
    if (!CTenantSheet::mayOpenMode(session, mode))
        return;
    OpenTenantSheet(session, QStringLiteral("Move In Tenant"), mode, 0, buildingId, 0, 0);
}

HT_MODULE_EXPORT void AddTenant(DBPERM* session, QWidget*, int buildingId, int recordId)
{
    if (!CTenantSheet::mayOpenMode(session, 0))
        return;
    OpenTenantSheet(session, QStringLiteral("New Tenant"), 0, 0, buildingId, recordId, 0);
}

// The habitrack: link's form: the tenancy's id in the property's place.
HT_MODULE_EXPORT void ViewTenant(DBPERM* session, QWidget*, int tenantId, int)
{
    if (!ht::hasRight(session, ht::Right::Tenants))
        return;
    CResultSet result = session->MakeResultSet(
        ht::sql("SELECT buildingid, aptid, movedin+0 as movedin, tenantid, moveout FROM tenantinfo, apts WHERE "
                "apts.id=tenantinfo.aptid AND tenantinfo.id=?",
                tenantId));
    const CRow row = result.GetNextRow();
    if (row.IsEmpty())
        return;
    const int building = row("buildingid").intVal();
    const bool movedIn = row("movedin").intVal() == 1;
    if (movedIn && row("tenantid").intVal() == tenantId)
        OpenTenantSheet(session, QStringLiteral("Edit Tenant"), 1, 1, building, row("aptid").intVal(), 0);
    else if (movedIn)
        OpenTenantSheet(session, QStringLiteral("Past Tenant"), 2, 1, building, tenantId, 0);
    else
        OpenTenantSheet(session, QStringLiteral("New Tenant"), 3, 1, building, tenantId, 0);
}

// A tenancy still to begin, or one that ended: opened on the tenancy itself
// when one is given, else on the unit choice of its kind.
HT_MODULE_EXPORT void EditFutureTenant(DBPERM* session, QWidget*, int buildingId, int recordId)
{
    if (!ht::hasRight(session, ht::Right::Tenants))
        return;
    OpenTenantSheet(session, QStringLiteral("New Tenant"), 3, recordId != 0 ? 1 : 0, buildingId, recordId, 0);
}

HT_MODULE_EXPORT void PrevTenant(DBPERM* session, QWidget*, int buildingId, int recordId)
{
    if (!ht::hasRight(session, ht::Right::PreviousTenants))
        return;
    OpenTenantSheet(session, QStringLiteral("Previous Tenants"), 2, recordId != 0 ? 1 : 0, buildingId, recordId, 0);
}

HT_MODULE_EXPORT void PrevTenantUnit(DBPERM* session, QWidget*, int buildingId, int recordId)
{
    if (!ht::hasRight(session, ht::Right::PreviousTenants))
        return;
    OpenTenantSheet(session, QStringLiteral("Previous Tenants"), 2, 0, buildingId, recordId, 0);
}

HT_MODULE_EXPORT void PendingTenants2(DBPERM*, QWidget*, int selectionMode, int)
{
    SendPendingOccupantsView(selectionMode, PendingPick());
}

// The occupants list of a tenant file asks for a pick: the view answers it
// when the user adds a person, nothing waits meanwhile.
HT_MODULE_EXPORT void PendingTenants(const PendingPick& onPick, DBPERM*, QWidget*, int selectionMode, int)
{
    SendPendingOccupantsView(selectionMode, onPick);
}

// The dialog picks its own property; it starts with none, whatever the frame shows.
HT_MODULE_EXPORT void PromptPayment(DBPERM* session, QWidget* parent, int, int)
{
    if (!ht::hasRight(session, ht::Right::PromptPayment))
        return;
    CPromptPaymentDlg dialog(session, parent);
    dialog.DoModal();
}

// Whoever may open it enters lines; the dialog checks the rights of adding and processing.
HT_MODULE_EXPORT void ARDeposit(DBPERM* session, QWidget* parent, int, int)
{
    CARDeposit dialog(session, parent);
    dialog.DoModal();
}

// The increase views open from the ribbon; their exports open nothing.
HT_MODULE_EXPORT void IncreaseForm(DBPERM*, QWidget*, int, int) {}
HT_MODULE_EXPORT void RentIncrease(DBPERM*, QWidget*, int, int) {}

// "LMR Update" opens from the ribbon as a view; its export opens nothing.
HT_MODULE_EXPORT void LMRIncrease(DBPERM*, QWidget*, int) {}
HT_CHECK_EXPORT(ht::mirolda::kLMRIncrease, LMRIncrease);

HT_CHECK_EXPORT(ht::mirolda::kIncreaseForm, IncreaseForm);
HT_CHECK_EXPORT(ht::mirolda::kRentIncrease, RentIncrease);
HT_CHECK_EXPORT(ht::mirolda::kGetMenuItems, HT_GetMenuItems);
HT_CHECK_EXPORT(ht::mirolda::kGetMenuViews, HT_GetMenuViews);
HT_CHECK_EXPORT(ht::mirolda::kEditTenant, EditTenant);
HT_CHECK_EXPORT(ht::mirolda::kMoveInWizard, MoveInWizard);
HT_CHECK_EXPORT(ht::mirolda::kViewTenant, ViewTenant);
HT_CHECK_EXPORT(ht::mirolda::kPromptPayment, PromptPayment);
HT_CHECK_EXPORT(ht::mirolda::kAddTenant, AddTenant);
HT_CHECK_EXPORT(ht::mirolda::kEditFutureTenant, EditFutureTenant);
HT_CHECK_EXPORT(ht::mirolda::kPrevTenant, PrevTenant);
HT_CHECK_EXPORT(ht::mirolda::kPrevTenantUnit, PrevTenantUnit);
HT_CHECK_EXPORT(ht::mirolda::kPendingTenants2, PendingTenants2);
HT_CHECK_EXPORT(ht::mirolda::kPendingTenants, PendingTenants);
HT_CHECK_EXPORT(ht::mirolda::kARDeposit, ARDeposit);

// The rent page's "Bonuses/Charges" link; the page reloads its own scheduled changes after.
HT_MODULE_EXPORT void BonusDlg(DBPERM* session, QWidget* parent, int propertyId, int unitId, int tenantId)
{
    CBonusDlg dialog(unitId, propertyId, tenantId, session, parent);
    dialog.DoModal();
}

HT_CHECK_EXPORT(ht::mirolda::kBonusDlg, BonusDlg);

// Runs in its own loop, leaving the program usable; a second call brings the open one forward.
HT_MODULE_EXPORT void ExpiredLeases(DBPERM* session, QWidget* parent, int buildingId, int)
{
    CExpiredLeases dialog(session, parent, buildingId);
    dialog.DoModal();
}

HT_CHECK_EXPORT(ht::mirolda::kExpiredLeases, ExpiredLeases);

// Rent geared to income: the dialog picks its own property and month.
HT_MODULE_EXPORT void RGICalculations(DBPERM* session, QWidget* parent, int, int)
{
    CRGICalculations dialog(session, parent);
    dialog.DoModal();
}

HT_CHECK_EXPORT(ht::mirolda::kRGICalculations, RGICalculations);
