#include "core/tenants/mirolda_exports.h"

#include "core/db/dbperm.h"
#include "core/db/function_rights.h"
#include "core/menu/export_menu.h"
#include "core/records/sql_values.h"
#include "modules/Mirolda/mirolda_ribbon.h"
#include "modules/Mirolda/mirolda_views.h"
#include "modules/Mirolda/prompt_payment_dlg.h"
#include "modules/Mirolda/tenant_sheet.h"
#include "modules/Mirolda/tenant_sheet_link.h"
#include "platform/host_frame.h"

#include <QDate>

#include <dlfcn.h>

namespace {

// This module's own handle: the ribbon loads the entries' icons from it.
HMODULE miroldaOwnHandle()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&miroldaOwnHandle), &info) == 0 || !info.dli_fname)
        return nullptr;
    void* handle = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    // The module stays loaded; only the count this look-up added is given back.
    if (handle)
        dlclose(handle);
    return handle;
}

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

}  // namespace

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
    if (mode >= 0 && mode <= 2) {
        const ht::Right right = mode == 0   ? ht::Right::MoveIn
                                : mode == 1 ? ht::Right::Tenants
                                            : ht::Right::PreviousTenants;
        if (!ht::hasRight(session, right))
            return;
    }
    OpenTenantSheet(session, QStringLiteral("Move In Tenant"), mode, 0, buildingId, 0, 0);
}

// The habitrack: link's form: the tenancy's id in the property's place.
HT_MODULE_EXPORT void ViewTenant(DBPERM* session, QWidget*, int tenantId, int)
{
    if (!ht::hasRight(session, ht::Right::Tenants))
        return;
    CResultSet result = session->MakeResultSet(
        ht::trustedSql("SELECT buildingid, aptid, movedin+0 as movedin, tenantid, moveout FROM tenantinfo, apts WHERE "
                       "apts.id=tenantinfo.aptid AND tenantinfo.id=")
        + ht::sqlNumber(tenantId));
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

// The dialog picks its own property; it starts with none, whatever the frame shows.
HT_MODULE_EXPORT void PromptPayment(DBPERM* session, QWidget* parent, int, int)
{
    if (!ht::hasRight(session, ht::Right::PromptPayment))
        return;
    CPromptPaymentDlg dialog(session, parent);
    dialog.DoModal();
}

// The increase views open from the ribbon; their exports open nothing.
HT_MODULE_EXPORT void IncreaseForm(DBPERM*, QWidget*, int, int) {}
HT_MODULE_EXPORT void RentIncrease(DBPERM*, QWidget*, int, int) {}

HT_CHECK_EXPORT(ht::mirolda::kIncreaseForm, IncreaseForm);
HT_CHECK_EXPORT(ht::mirolda::kRentIncrease, RentIncrease);
HT_CHECK_EXPORT(ht::mirolda::kGetMenuItems, HT_GetMenuItems);
HT_CHECK_EXPORT(ht::mirolda::kGetMenuViews, HT_GetMenuViews);
HT_CHECK_EXPORT(ht::mirolda::kEditTenant, EditTenant);
HT_CHECK_EXPORT(ht::mirolda::kMoveInWizard, MoveInWizard);
HT_CHECK_EXPORT(ht::mirolda::kViewTenant, ViewTenant);
HT_CHECK_EXPORT(ht::mirolda::kPromptPayment, PromptPayment);
