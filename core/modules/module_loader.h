#pragma once
// Loading modules and binding their exports by name. Modules never link each
// other: a caller loads the module, looks the export up and calls it through a
// pointer of the export's agreed signature.

#include <QString>

using HMODULE = void*;

// Loads the module `name` from the program folder: a trailing ".dll" is
// dropped, "<name>.so" is matched without regard to letter case, then
// "lib<name>.so". Writes a null handle when there is no such module or it
// cannot be loaded; shows nothing. Each successful call must be matched by a
// FreeDll.
extern "C" void LoadDll(HMODULE& module, QString name);

// The address of the export `function`, or null. With `showErrors` a null
// handle or a missing export is told to the user.
extern "C" void* LoadFunction(HMODULE module, const QString& function, bool showErrors);

// Releases one load of the module; a null handle is ignored.
extern "C" void FreeDll(HMODULE module);
