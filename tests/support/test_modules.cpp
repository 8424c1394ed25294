#include "tests/support/test_modules.h"

#include "core/modules/module_loader.h"
#include "platform/app_folders.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <dlfcn.h>

namespace ht::test {
namespace {

QMutex g_mutex;
QHash<QString, QString> g_standIns;  // by lower-case module name

QString standInFor(const QString& name)
{
    QMutexLocker lock(&g_mutex);
    return g_standIns.value(name.toLower(), name);
}

}  // namespace

void setModuleStandIn(const QString& name, const QString& standIn)
{
    QMutexLocker lock(&g_mutex);
    if (standIn.isEmpty())
        g_standIns.remove(name.toLower());
    else
        g_standIns.insert(name.toLower(), standIn);
    ht::setModuleNameResolver(g_standIns.isEmpty() ? nullptr : &standInFor);
}

bool testModuleLoaded(const QString& fileName)
{
    const QByteArray path =
        QFile::encodeName(QDir(ht::programFolder() + QStringLiteral("/test_modules")).filePath(fileName));
    // RTLD_NOLOAD does not load the file: it yields a handle only if the module is already in the
    // process, and that handle adds a reference which dlclose gives back.
    void* handle = dlopen(path.constData(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return false;
    dlclose(handle);
    return true;
}

void useTestModuleFolder() { ht::setExtraModuleFolder(ht::programFolder() + QStringLiteral("/test_modules")); }

}  // namespace ht::test
