#pragma once
// A pay's split over properties, chosen in the accounting module's split
// dialog: the pay run's own and the employee's default split alike. The
// dialog also offers a split over units, whose ids a pay would post as
// property ids; such a split is refused and told.

#include <map>

class DBPERM;
class QWidget;

namespace payroll {

enum class SplitChoice {
    Unbound,  // the accounting module or its export is missing: the loader told so, no dialog was shown
    Refused,  // a split over units, told; `split` is as it was
    Chosen,   // confirmed or cancelled: `split` holds what the dialog gave back
};

// Shows the split dialog on `split` (property id -> percentage) for
// `company`; what it gives back replaces `split` only when it is over properties.
SplitChoice choosePropertySplit(DBPERM* session, QWidget* parent, int company, std::map<int, double>& split);

}  // namespace payroll
