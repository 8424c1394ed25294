#pragma once
// The views of the module that its ribbon entries open, found by the entry's view name.

#include <QString>

#include <vector>

struct ViewClass;

namespace mirolda {

extern const ViewClass kIncreaseFormView;  // CIncreaseForm, "IncreaseForm"
extern const ViewClass kRentIncreaseView;  // CRentIncreaseDlg, "RentIncrease"
extern const ViewClass kLmrIncreaseView;   // CLmrIncreaseDlg, "LMRIncrease"

// Every view, in the order HT_GetMenuViews gives them.
std::vector<const ViewClass*> menuViews();
// The view an entry of that view name opens; null when none.
const ViewClass* menuView(const QString& viewName);

}  // namespace mirolda
