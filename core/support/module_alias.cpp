/*
 * Keeps one name map for the process behind a mutex, so lookups and changes may come from
 * different threads; an unmapped name returns itself.
 */
#include "core/support/module_alias.h"

#include <QHash>
#include <QMutex>

namespace ht {
namespace {
QMutex g_mutex;
QHash<QString, QString> g_aliases;
}  // namespace

QString moduleAlias(const QString& name)
{
    QMutexLocker lock(&g_mutex);
    return g_aliases.value(name, name);
}

void setModuleAlias(const QString& name, const QString& alias)
{
    QMutexLocker lock(&g_mutex);
    if (alias.isEmpty())
        g_aliases.remove(name);
    else
        g_aliases.insert(name, alias);
}

}  // namespace ht
