#pragma once
// A module's ribbon as a table of rows. The module lists its commands once,
// in the order they take command ids; addRibbonRows decides which of them the
// session gets, numbers them and places their buttons.
//
//   const ht::RibbonRow kRows[] = {
//       {.label = "Employees", .viewName = "EmployeeDlg", .view = &CEmployeeDlg::kViewClass, .callType = 6,
//        .category = "Setup", .panel = "Lists", .order = 5, .icon = 2006, .large = false,
//        .right = ht::Right::Employees},
//   };
//   return ht::addRibbonRows(session, ribbon, commands, nextId, {QStringLiteral("Payroll"), self}, kRows);

#include "core/db/function_rights.h"
#include "core/menu/export_menu.h"
#include "core/modules/module_loader.h"

#include <QString>
#include <optional>
#include <span>

class DBPERM;
struct ViewClass;

namespace ht {

class RibbonBar;

// One command of a module's ribbon. Every member has a default, so a table
// names only what its row needs.
struct RibbonRow {
    const char* label = "";
    const char* function = "";        // the export the command calls; empty for one that only opens a view
    const char* viewName = "";        // the name the host completes a view request with
    const ViewClass* view = nullptr;  // the view it opens; null: the module's view named viewName, if any
    int callType = 0;                 // call form 0 to 9 of the host's dispatcher
    const char* category = "";
    const char* panel = "";
    int order = 99;  // order key within the panel
    int icon = 0;    // icon resource id in the module; 0 = none
    bool large = true;
    const char* parentButton = "";  // the drop-down button the command goes under; empty: none
    int parentOrder = 0;            // that drop-down's order key, when this row makes it
    int parentIcon = 0;             // that drop-down's icon, when this row makes it
    int buildingId = 0;
    int recordId = 0;
    std::optional<Right> right = std::nullopt;  // the right the command needs; none: every user
    // Where `right` only lets the user see: the right naming the change the
    // command makes (or the one its export itself needs). The command is
    // offered without it but runs only with it.
    std::optional<Right> changeRight = std::nullopt;
    bool (*check)(const DBPERM*) = nullptr;     // a further test of the session, where one right does not decide
    bool button = true;  // false: the command takes its id but gets no button (it opens from elsewhere)
    bool built = true;   // false: its screen is not built yet; it takes no id and gets no button
};

// The module the rows belong to: its name, its handle (the buttons' icons come
// from it) and where its views are found by name, for rows that name a view
// without giving it.
struct RibbonSource {
    QString module;
    HMODULE handle = nullptr;
    const ViewClass* (*viewNamed)(const QString& viewName) = nullptr;
};

// Numbers the rows the session gets (built, with their right held and their
// check passed) from `nextId` in table order, puts their buttons on `ribbon`
// and their entries into `commands`; the next free id.
int addRibbonRows(const DBPERM* session, RibbonBar* ribbon, CommandMap* commands, int nextId,
                  const RibbonSource& source, std::span<const RibbonRow> rows);

}  // namespace ht
