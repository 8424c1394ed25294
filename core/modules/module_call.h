#pragma once
// The one way to call another module: bind the export first, through its
// descriptor, and call it while the binding lives. The module is loaded by
// name and kept until the binding goes. Bind before anything is written that
// the export is to complete: a missing module or export is then told before
// any change, and nothing is called.

#include "core/modules/module_export.h"
#include "core/modules/module_loader.h"

#include <QString>
#include <optional>
#include <type_traits>
#include <utility>

namespace ht {

// Who hears of a missing module or export: the user, told by the binding
// (LoadFunction's messages, naming the export); the user only
// when the module is there, for a module that may well not be installed (a
// link or menu entry into it then does nothing); or the caller, which tells
// it later (once no transaction holds the rows), counts it as a failure or
// goes on without it.
enum class MissingExport { Tell, TellIfInstalled, Quiet };

// An export bound for a span of work; false when its module or the export is
// missing.
template <class Fn>
class BoundExport {
public:
    BoundExport(const QString& moduleName, const ModuleExport<Fn>& function,
                MissingExport missing = MissingExport::Tell)
    {
        LoadDll(m_module, moduleName);
        m_call = resolveExport(m_module, function, tells(missing));
    }
    // An export named at run time (a stored command's or a link's function),
    // whose call type fixes its signature.
    BoundExport(const QString& moduleName, const QString& functionName, MissingExport missing)
    {
        LoadDll(m_module, moduleName);
        m_call = loadFunctionAs<Fn>(m_module, functionName, tells(missing));
    }
    ~BoundExport() { FreeDll(m_module); }
    BoundExport(const BoundExport&) = delete;
    BoundExport& operator=(const BoundExport&) = delete;

    explicit operator bool() const { return m_call != nullptr; }
    // The bound function, for a caller that hands it on; null when missing.
    Fn get() const { return m_call; }
    // Leaves the module loaded when the binding goes: for an export whose
    // windows or objects outlive the call.
    void keepLoaded() { m_module = nullptr; }
    template <class... Args>
    auto operator()(Args&&... args) const
    {
        return m_call(std::forward<Args>(args)...);
    }

    // Calls the export when it is bound: its answer, or nothing when it could
    // not be called. An export without an answer gives whether it was called.
    template <class... Args>
    auto callIfBound(Args&&... args) const
    {
        using Result = std::invoke_result_t<Fn, Args...>;
        if constexpr (std::is_void_v<Result>) {
            if (m_call)
                m_call(std::forward<Args>(args)...);
            return m_call != nullptr;
        } else {
            std::optional<Result> answer;
            if (m_call)
                answer = m_call(std::forward<Args>(args)...);
            return answer;
        }
    }

private:
    bool tells(MissingExport missing) const
    {
        return missing == MissingExport::Tell || (missing == MissingExport::TellIfInstalled && m_module);
    }

    HMODULE m_module = nullptr;
    Fn m_call = nullptr;
};

// Whether the module `moduleName` is installed, for what is offered only with
// it (a button whose click binds the export then); nothing is told either way.
inline bool moduleInstalled(const QString& moduleName)
{
    HMODULE module = nullptr;
    LoadDll(module, moduleName);
    FreeDll(module);
    return module != nullptr;
}

}  // namespace ht
