// The module's exports: its ribbon entry "Users", which opens the rights
// editor as a view, and the list of users that other programs open by name.

#include "core/people/permissions_exports.h"
#include "core/db/dbperm.h"
#include "core/menu/export_menu.h"
#include "core/menu/ribbon_rows.h"
#include "modules/Permissions/permission_access.h"
#include "modules/Permissions/permission_dlg.h"
#include "modules/Permissions/user_perm_dlg.h"
#include "platform/prompt_service.h"
#include "shell/module_protocol.h"

namespace {

// This module's own handle: the ribbon loads the entry's icon from it.
HMODULE permissionsOwnHandle() { return ht::moduleHandleAt(reinterpret_cast<const void*>(&permissionsOwnHandle)); }

}  // namespace

HT_MODULE_EXPORT int HT_GetMenuItems(DBPERM* session, ht::RibbonBar* ribbon, CommandMap* commands, int nextId)
{
    // clang-format off
    static const ht::RibbonRow rows[] = {
        {.label = "Users", .viewName = ht::permissions::kEditorViewName, .view = &CUserPermDlg::kViewClass,
         .callType = 6, .category = "Setup", .panel = "Other", .order = 80, .icon = 6002, .large = false,
         .right = ht::Right::EditPermissions},
    };
    // clang-format on
    return ht::addRibbonRows(session, ribbon, commands, nextId,
                             {QString::fromLatin1(ht::permissions::kModule), permissionsOwnHandle()}, rows);
}

HT_MODULE_EXPORT std::vector<const ViewClass*> HT_GetMenuViews() { return {&CUserPermDlg::kViewClass}; }

HT_MODULE_EXPORT void PermissionDlg(DBPERM* session, QWidget* parent)
{
    if (!session || !ht::permissions::mayEditPermissions(session))
        return;
    if (ht::permissions::onHostedService(*session)) {
        ht::PromptService::show(ht::permissions::hostedServiceRefusal(), ht::PromptButtons::Ok, ht::PromptIcon::None,
                                parent);
        return;
    }
    CPermissionDlg dialog(parent);
    dialog.m_pDB = session;
    dialog.DoModal();
}

HT_CHECK_EXPORT(ht::shell::kGetMenuItems, HT_GetMenuItems);
HT_CHECK_EXPORT(ht::shell::kGetMenuViews, HT_GetMenuViews);
HT_CHECK_EXPORT(ht::permissions::kPermissionDlg, PermissionDlg);
