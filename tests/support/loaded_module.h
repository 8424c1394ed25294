#pragma once
// A module loaded by name while the object lives, its exports looked up as
// their descriptors declare them: for a test that reaches into a module (its
// own recorded calls, an export it must have) rather than calling it as the
// program does.

#include "core/modules/module_loader.h"

#include <QString>

namespace ht::test {

class LoadedModule {
public:
    explicit LoadedModule(const QString& name) { LoadDll(m_handle, name); }
    ~LoadedModule() { FreeDll(m_handle); }
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    // False when the module could not be loaded.
    explicit operator bool() const { return m_handle != nullptr; }
    // The export, or null when the module lacks it.
    template <class Fn>
    Fn get(const ModuleExport<Fn>& function) const
    {
        return resolveExport(m_handle, function);
    }

    // The module's handle, for a call that takes one (its icons).
    HMODULE handle() const { return m_handle; }

private:
    HMODULE m_handle = nullptr;
};

}  // namespace ht::test
