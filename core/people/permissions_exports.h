#pragma once
// The users-and-permissions module's export that opens its list of users.

#include "core/modules/module_export.h"

class DBPERM;
class QWidget;

// The modal list of the program's users over `parent`; nothing without the right to edit permissions.
using PermissionDlgFn = void (*)(DBPERM* session, QWidget* parent);

namespace ht::permissions {
inline constexpr char kModule[] = "Permissions";
inline constexpr ModuleExport<PermissionDlgFn> kPermissionDlg{"PermissionDlg"};
// The view name under which the rights editor is registered.
inline constexpr char kEditorViewName[] = "PermissionDlg";
}  // namespace ht::permissions
