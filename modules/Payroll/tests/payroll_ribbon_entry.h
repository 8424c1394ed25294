#pragma once
// The payroll module's ribbon entry of one label, as a session with or
// without the payroll right gets it.

#include "core/db/dbperm.h"
#include "core/db/function_rights.h"
#include "core/menu/export_menu.h"
#include "platform/ribbon_bar.h"

#include <QString>

#include <map>
#include <optional>

namespace payroll::test {

template <typename GetMenuItems>
std::optional<EXPORTMENU> payrollRibbonEntry(GetMenuItems getMenuItems, bool payrollRight, const QString& label)
{
    DBPERM session;
    session.rights.assign(600, 1);
    session.rights[size_t(ht::Right::Payroll)] = payrollRight ? 1 : 0;
    ht::RibbonBar ribbon;
    std::map<int, EXPORTMENU> commands;
    getMenuItems(&session, &ribbon, &commands, 500);
    for (const auto& [id, entry] : commands)
        if (entry.label == label)
            return entry;
    return std::nullopt;
}

}  // namespace payroll::test
