#pragma once
// The module "Future Items": the editor of one scheduled item (a task or a
// work order) that the scheduled-items list opens by name, and the to-do list
// that links of the tenant file open.

#include "core/modules/module_export.h"

class DBPERM;
class QWidget;
class TODOPARAM;

// Export "EditFuture": edits the item and saves it (TODOPARAM::WriteData);
// nonzero when it was saved.
using EditFutureFn = int (*)(DBPERM* session, QWidget* parent, TODOPARAM* item);
// Export "FutureItems": shows the open to-do items, tasks and work orders from
// today on, modal over the link that asked; 1 once closed, 0 without a
// session.
using FutureItemsFn = int (*)(DBPERM* session, QWidget* link);

namespace ht::futureitems {
inline constexpr const char* kModule = "Future Items";
inline constexpr ModuleExport<EditFutureFn> kEditFuture{"EditFuture"};
inline constexpr ModuleExport<FutureItemsFn> kFutureItems{"FutureItems"};
}  // namespace ht::futureitems
