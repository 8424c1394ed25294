#pragma once
// Calls one export of a module loaded for that call alone: the module is
// loaded by name, the export resolved and called, and the module freed right
// after. A missing module or export is told to the user by the loader;
// nothing is called then, and the result is false. The editors that records open by name go this way.

#include "core/modules/module_export.h"
#include "core/modules/module_loader.h"

#include <QString>
#include <optional>
#include <type_traits>
#include <utility>

namespace ht {

// The export's answer, or nothing when it could not be called.
template <class Fn, class... Args>
auto callModuleOnceFor(const QString& moduleName, const ModuleExport<Fn>& function, Args&&... args)
    -> std::optional<std::invoke_result_t<Fn, Args...>>
{
    HMODULE module = nullptr;
    LoadDll(module, moduleName);
    const Fn call = resolveExport(module, function, true);
    std::optional<std::invoke_result_t<Fn, Args...>> answer;
    if (call)
        answer = call(std::forward<Args>(args)...);
    FreeDll(module);
    return answer;
}

template <class Fn, class... Args>
bool callModuleOnce(const QString& moduleName, const ModuleExport<Fn>& function, Args&&... args)
{
    HMODULE module = nullptr;
    LoadDll(module, moduleName);
    const Fn call = resolveExport(module, function, true);
    if (call)
        call(std::forward<Args>(args)...);
    FreeDll(module);
    return call != nullptr;
}

}  // namespace ht
