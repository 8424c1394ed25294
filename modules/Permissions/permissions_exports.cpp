// The module's exports: its ribbon entry "Users", which opens the rights
// editor as a view, and the list of users that other programs open by name.

#include "core/people/permissions_exports.h"
#include "core/db/dbperm.h"
#include "core/menu/export_menu.h"
#include "core/menu/ribbon_building.h"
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
    if (!ht::permissions::mayEditPermissions(session))
        return nextId;
    EXPORTMENU entry;
    entry.module = QString::fromLatin1(ht::permissions::kModule);
    entry.module_handle = permissionsOwnHandle();
    entry.call_type = 6;
    entry.order = 80;
    entry.label = QStringLiteral("Users");
    entry.command_id = nextId;
    entry.category = QStringLiteral("Setup");
    entry.panel = QStringLiteral("Other");
    entry.view_class = &CUserPermDlg::kViewClass;
    entry.view_name = QString::fromLatin1(ht::permissions::kEditorViewName);
    entry.icon_id = 6002;
    entry.large_button = false;
    AddFindMenuItem(ribbon, entry, commands);
    return nextId + 1;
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
