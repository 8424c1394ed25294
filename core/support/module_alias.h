#pragma once
// The module file that stands for a module name when Functions calls another
// module by name. Normally the name itself; tests map the real names onto
// their own stand-in modules so that no test module ever takes a real
// module's file name in the program folder.

#include <QString>

namespace ht {

QString moduleAlias(const QString& name);

// Loads `alias` wherever `name` is asked for; an empty alias removes the mapping.
void setModuleAlias(const QString& name, const QString& alias);

}  // namespace ht
