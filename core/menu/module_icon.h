#pragma once
// Icons of a module. A module carries its icons as Qt resources compiled into
// it, at ":/<module>/icons/<id>.png", where <module> is the module's file name
// without ".so" (and without a leading "lib"), letter case as in the file.

#include "core/modules/module_loader.h"

#include <QIcon>
#include <QString>

namespace ht {

// The module name of a loaded module's handle ("Castova" for Castova.so), or
// an empty text.
QString moduleNameOf(HMODULE module);

// The icon `id` of the module (only its low 16 bits count), or a null icon
// when the handle is null, the id is 0 or the module has no such icon.
QIcon LoadModuleIcon(HMODULE module, int id);

// Where the icon `id` of the named module is looked up.
QString moduleIconPath(const QString& moduleName, int id);

}  // namespace ht
