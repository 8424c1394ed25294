#pragma once
// The module as the host sees it, one table each: its command exports, its
// form views and its ribbon entries. Rows whose screen is not built yet are
// written with their rights, shapes and texts but stay switched off: an
// export that is off opens nothing, a view that is off is not offered, a
// ribbon entry that is off is not placed and takes no command id.

#include "core/db/function_rights.h"
#include "core/menu/ribbon_rows.h"

#include <QString>
#include <span>

class DBPERM;
struct ViewClass;

namespace accounting {

inline constexpr const char* kModule = "Accounting";
// Told wherever a screen needs the user's accounting company and none is chosen.
inline constexpr const char* kChooseCompanyFirst = "You must select an accounting company first.";

// How an export works.
enum class Shape {
    Modal,  // runs a dialog of the module and returns when it closes
    View,   // asks the host for one of the module's views by view name
    Page,   // builds a posting page and hands it to the host
    Other,  // its own contract
};

// Where a view or page request goes.
enum class Target {
    None,
    Main,           // the main frame
    Parent,         // the window the caller passed
    MainElseParent  // the main frame, else the caller's window
};

struct CommandRow {
    const char* name;
    ht::Right right;
    bool needsRight;  // SplitItem checks none
    Shape shape;
    const char* viewName;  // view requests only
    int buildingArgument;  // 3 or 4: which argument becomes the view's property; 0 none
    bool lock;             // the request sets the view lock
    Target target;
    bool built;
};
std::span<const CommandRow> commandTable();
// The row of export `name`; null for a name the module does not export.
const CommandRow* commandRow(const QString& name);
// Whether export `name` may run for the session's user: its row is switched
// on and the user holds its right (or it needs none).
bool exportAllowed(DBPERM* session, const QString& name);

struct ViewRow {
    const char* className;
    const char* viewName;
    const ViewClass* view;  // null while the view is not built
};
std::span<const ViewRow> viewTable();
// The built view registered under `viewName`; null when none.
const ViewClass* menuView(const QString& viewName);

using RibbonRow = ht::RibbonRow;
std::span<const RibbonRow> ribbonTable();

}  // namespace accounting
