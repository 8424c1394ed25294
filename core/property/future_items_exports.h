#pragma once
// The module "Future Items": the editor of one scheduled item (a task or a
// work order) that the scheduled-items list opens by name, the to-do list
// that links of the tenant file open, and the choice of the work orders a
// vendor invoice bills.

#include "core/modules/module_export.h"

#include <vector>

class DBPERM;
class QWidget;
class TODOPARAM;

// Export "EditFuture": edits the item and saves it (TODOPARAM::WriteData);
// nonzero when it was saved. A recurring journal entry (type "7") opens the
// general journal on its template in a window of the main frame instead,
// which saves it there: 0 here.
using EditFutureFn = int (*)(DBPERM* session, QWidget* parent, TODOPARAM* item);
// Export "FutureItems": shows the open to-do items, tasks, work orders and
// recurring journal entries from today on, modal over the link that asked;
// 1 once closed, 0 without a session.
using FutureItemsFn = int (*)(DBPERM* session, QWidget* link);
// Export "ChooseWorkOrder": lists the open work orders (not done) of the
// filter's property (BuildingID), unit (AptID) and vendor (PersonID, of
// person type kVendorPerson); a number of 0 or less leaves that out. The
// work orders in `chosen` come ticked and are listed even when done. OK
// fills `chosen` with the ticked ones (id, description, property, unit and
// their bill's RefNumber) and gives 1; Cancel leaves it and gives 0, and so
// does a call without a session or an array.
using ChooseWorkOrderFn = int (*)(DBPERM* session, QWidget* parent, TODOPARAM filter, std::vector<TODOPARAM>* chosen);

namespace ht::futureitems {
inline constexpr const char* kModule = "Future Items";
inline constexpr ModuleExport<EditFutureFn> kEditFuture{"EditFuture"};
inline constexpr ModuleExport<FutureItemsFn> kFutureItems{"FutureItems"};
inline constexpr ModuleExport<ChooseWorkOrderFn> kChooseWorkOrder{"ChooseWorkOrder"};
// The person type of a work order's vendor, as bank details number people.
inline constexpr int kVendorPerson = 2;
}  // namespace ht::futureitems
