#include "core/menu/module_icon.h"

#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>
#include <link.h>

namespace ht {

QString moduleNameOf(HMODULE module)
{
    if (!module)
        return QString();
    link_map* map = nullptr;
    if (dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name)
        return QString();
    QString name = QFileInfo(QFile::decodeName(map->l_name)).fileName();
    if (name.endsWith(QLatin1String(".so")))
        name.chop(3);
    if (name.startsWith(QLatin1String("lib")))
        name.remove(0, 3);
    return name;
}

QString moduleIconPath(const QString& moduleName, int id)
{
    return QStringLiteral(":/%1/icons/%2.png").arg(moduleName).arg(id & 0xFFFF);
}

QIcon LoadModuleIcon(HMODULE module, int id)
{
    if (!module || (id & 0xFFFF) == 0)
        return QIcon();
    const QString name = moduleNameOf(module);
    if (name.isEmpty())
        return QIcon();
    const QString path = moduleIconPath(name, id);
    if (!QFile::exists(path))
        return QIcon();
    return QIcon(path);
}

}  // namespace ht
