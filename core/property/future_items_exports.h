#pragma once
// The module "Future Items": the editor of one scheduled item (a task or a
// work order) that the scheduled-items list opens by name.

#include "core/modules/module_export.h"

class DBPERM;
class QWidget;
class TODOPARAM;

// Export "EditFuture": edits the item and saves it (TODOPARAM::WriteData);
// nonzero when it was saved.
using EditFutureFn = int (*)(DBPERM* session, QWidget* parent, TODOPARAM* item);

namespace ht::futureitems {
inline constexpr const char* kModule = "Future Items";
inline constexpr ModuleExport<EditFutureFn> kEditFuture{"EditFuture"};
}  // namespace ht::futureitems
