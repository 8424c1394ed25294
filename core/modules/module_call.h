#pragma once
// Calls exports of a module loaded by name for that call alone, or for a span
// of work: the module is loaded, the export resolved and called, and the
// module freed after. A missing module or export is told to the user by the
// loader; nothing is called then, and the result is false. The editors that
// records open by name go this way. A call the user did not ask for says
// nothing when its module is missing: the log keeps it.

#include "core/modules/module_export.h"
#include "core/modules/module_loader.h"

#include <QString>
#include <optional>
#include <type_traits>
#include <utility>

namespace ht {

// An export bound for a span of work: the module is loaded by name and kept
// until the object goes. A missing module or export is told to the user by
// the loader, and the object is false then: nothing may be written that the
// export was to complete.
template <class Fn>
class BoundExport {
public:
    // Whether the user asked for the call: only then is a missing export told.
    enum class Asked { Yes, No };

    BoundExport(const QString& moduleName, const ModuleExport<Fn>& function, Asked asked = Asked::Yes)
    {
        LoadDll(m_module, moduleName);
        m_call = asked == Asked::Yes ? resolveExport(m_module, function, true)
                                     : resolveExportUnasked(m_module, function);
    }
    ~BoundExport() { FreeDll(m_module); }
    BoundExport(const BoundExport&) = delete;
    BoundExport& operator=(const BoundExport&) = delete;

    explicit operator bool() const { return m_call != nullptr; }
    template <class... Args>
    auto operator()(Args&&... args) const
    {
        return m_call(std::forward<Args>(args)...);
    }

private:
    HMODULE m_module = nullptr;
    Fn m_call = nullptr;
};

// The export's answer, or nothing when it could not be called.
template <class Fn, class... Args>
auto callModuleOnceFor(const QString& moduleName, const ModuleExport<Fn>& function, Args&&... args)
    -> std::optional<std::invoke_result_t<Fn, Args...>>
{
    const BoundExport<Fn> call(moduleName, function);
    std::optional<std::invoke_result_t<Fn, Args...>> answer;
    if (call)
        answer = call(std::forward<Args>(args)...);
    return answer;
}

// A call the user did not ask for: nothing is told when it cannot be made.
template <class Fn, class... Args>
bool callModuleUnasked(const QString& moduleName, const ModuleExport<Fn>& function, Args&&... args)
{
    const BoundExport<Fn> call(moduleName, function, BoundExport<Fn>::Asked::No);
    if (call)
        call(std::forward<Args>(args)...);
    return bool(call);
}

template <class Fn, class... Args>
bool callModuleOnce(const QString& moduleName, const ModuleExport<Fn>& function, Args&&... args)
{
    const BoundExport<Fn> call(moduleName, function);
    if (call)
        call(std::forward<Args>(args)...);
    return bool(call);
}

}  // namespace ht
