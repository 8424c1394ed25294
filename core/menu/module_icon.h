#pragma once
// The pictures of the modules' ribbon entries. An entry names its picture by
// an icon id; one table gives each id a name of the freedesktop icon naming
// scheme, drawn from the desktop's icon theme (a plain, more general name
// where the theme lacks the first). Where no desktop names a theme (headless),
// the Adwaita theme the program installs is used.

#include "core/modules/module_loader.h"

#include <QIcon>
#include <QString>

namespace ht {

// The module name of a loaded module's handle ("Castova" for Castova.so), or
// an empty text.
QString moduleNameOf(HMODULE module);

// The picture of the icon `id` (only its low 16 bits count) of the module,
// in every size the theme has; a null icon when the handle is null, the id
// is 0 or no entry names it.
QIcon LoadModuleIcon(HMODULE module, int id);

// The theme's picture for `name`, else for `fallback`; null when the theme has neither.
QIcon themeIcon(const QString& name, const QString& fallback);

}  // namespace ht
