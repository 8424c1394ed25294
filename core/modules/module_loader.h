#pragma once
// Loading modules and binding their exports by name. Modules never link each
// other: a caller loads the module, looks the export up and calls it through a
// pointer of the export's agreed signature.

#include "core/modules/module_export.h"

#include <QString>

using HMODULE = void*;

// Loads the module `name` from the program folder: a trailing ".dll" is
// dropped, "<name>.so" is matched without regard to letter case, then
// "lib<name>.so". Writes a null handle when there is no such module or it
// cannot be loaded; shows nothing. Each successful call must be matched by a
// FreeDll.
extern "C" void LoadDll(HMODULE& module, QString name);

// The address of the export `function` of the module itself (not one of a
// library it depends on), or null. With `showErrors` a null handle is told as
// "Invalid handle to DLL. Cannot load " and a missing export as "Cannot load
// function ", each followed by the export's name.
extern "C" void* LoadFunction(HMODULE module, const QString& function, bool showErrors);

// Releases one load of the module; a null handle is ignored.
extern "C" void FreeDll(HMODULE module);

namespace ht {

// The export `function` of `module` as the type it is called through; null as
// LoadFunction gives it. Only for names known at run time (a menu entry's
// function, whose call type fixes the signature); every export known when
// building is resolved through its descriptor below.
template <class Fn>
Fn loadFunctionAs(HMODULE module, const QString& function, bool showErrors = false)
{
    static_assert(std::is_pointer_v<Fn> && std::is_function_v<std::remove_pointer_t<Fn>>);
    // POSIX guarantees that a function's address found by dlsym converts back.
    return reinterpret_cast<Fn>(LoadFunction(module, function, showErrors));
}

// The export `e` of `module`, typed as its module declares it; null as LoadFunction gives it.
template <class Fn>
Fn resolveExport(HMODULE module, const ModuleExport<Fn>& e, bool showErrors = false)
{
    return loadFunctionAs<Fn>(module, QString::fromLatin1(e.name), showErrors);
}

// The loaded module that holds `address` (pass a function of the caller's
// own module), without a load of its own to free: the module stays loaded
// while its code runs. Null when no loaded module holds the address.
HMODULE moduleHandleAt(const void* address);

// Maps a bare module name (no ".dll") to the name of the module file to load
// in its place. Only test support installs one, to put stand-ins in place of
// real modules; null (the program's state) loads every name as itself.
using ModuleNameResolver = QString (*)(const QString& name);
void setModuleNameResolver(ModuleNameResolver resolver);

// A folder where module files are also found by name, after the program
// folder. Only a test program sets one, at its start, for its stand-in
// modules: they never lie in the program folder, where the program would
// take them for its own. Empty (the program's state): the program folder alone.
void setExtraModuleFolder(const QString& folder);

}  // namespace ht
