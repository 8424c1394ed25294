/*
 * Ties the view names used by the ribbon entries to the classes that build the views. One table
 * feeds both lookups: menuViews lists its classes in table order, and menuView finds one by name.
 */
#include "modules/Mirolda/mirolda_views.h"

#include "modules/Mirolda/increases/increase_form.h"
#include "modules/Mirolda/lmr/lmr_increase_view.h"
#include "modules/Mirolda/moves/pending_occupants.h"
#include "modules/Mirolda/increases/rent_increase_view.h"
#include "platform/view_interface.h"

namespace mirolda {

const ViewClass kIncreaseFormView{"CIncreaseForm",
                                  [](QWidget* parent) -> QWidget* { return new CIncreaseForm(nullptr, 0, parent); }};

const ViewClass kRentIncreaseView{"CRentIncreaseDlg",
                                  [](QWidget* parent) -> QWidget* { return new CRentIncreaseDlg(nullptr, 0, parent); }};

const ViewClass kLmrIncreaseView{"CLmrIncreaseDlg",
                                 [](QWidget* parent) -> QWidget* { return new CLmrIncreaseDlg(parent); }};

namespace {

struct NamedView {
    const char* viewName;
    const ViewClass* view;
};

// The names must match the `viewName` of the ribbon rows and the view name the pending occupants
// request sends. Only addresses are stored, so it does not matter whether CExistingPerson's class
// object is initialised before this table.
const NamedView kNamedViews[] = {
    {"IncreaseForm", &kIncreaseFormView},
    {"RentIncrease", &kRentIncreaseView},
    {"LMRIncrease", &kLmrIncreaseView},
    {"PendingTenants", &CExistingPerson::kViewClass},
};

}  // namespace

std::vector<const ViewClass*> menuViews()
{
    std::vector<const ViewClass*> views;
    for (const NamedView& named : kNamedViews)
        views.push_back(named.view);
    return views;
}

const ViewClass* menuView(const QString& viewName)
{
    // The comparison is exact, case included.
    for (const NamedView& named : kNamedViews)
        if (viewName == QLatin1String(named.viewName))
            return named.view;
    return nullptr;
}

}  // namespace mirolda
