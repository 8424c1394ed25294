#include "core/modules/module_loader.h"

#include "platform/app_folders.h"
#include "platform/prompt_service.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <dlfcn.h>

namespace {

// The file in `folder` called `fileName`, letter case ignored; an exact match
// wins over the others.
QString findFile(const QDir& folder, const QStringList& files, const QString& fileName)
{
    if (files.contains(fileName))
        return folder.filePath(fileName);
    for (const QString& file : files)
        if (file.compare(fileName, Qt::CaseInsensitive) == 0)
            return folder.filePath(file);
    return QString();
}

// Callers name modules by their short name or a ".dll" file name ("Reports", "Castova.dll",
// "Functions.dll"); only files of the program folder ever match, so a name
// can never lead elsewhere.
QString modulePath(const QString& name)
{
    QString base = name;
    if (base.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive))
        base.chop(4);
    if (base.isEmpty())
        return QString();
    const QDir folder(ht::programFolder());
    const QStringList files = folder.entryList({QStringLiteral("*.so")}, QDir::Files, QDir::Name);
    QString path = findFile(folder, files, base + QLatin1String(".so"));
    if (path.isEmpty())
        path = findFile(folder, files, QLatin1String("lib") + base + QLatin1String(".so"));
    return path;
}

}  // namespace

extern "C" void LoadDll(HMODULE& module, QString name)
{
    module = nullptr;
    const QString path = modulePath(name);
    if (path.isEmpty())
        return;
    module = dlopen(QFile::encodeName(path).constData(), RTLD_NOW);
}

extern "C" void* LoadFunction(HMODULE module, const QString& function, bool showErrors)
{
    if (!module) {
        if (showErrors)
            ht::PromptService::show(QStringLiteral("Invalid handle to DLL. Cannot load ") + function);
        return nullptr;
    }
    dlerror();
    void* address = dlsym(module, function.toUtf8().constData());
    if (!address && showErrors)
        ht::PromptService::show(QStringLiteral("Cannot load function ") + function);
    return address;
}

extern "C" void FreeDll(HMODULE module)
{
#ifdef HT_SANITIZE
    // Sanitizer builds keep modules mapped: a leak report from an unloaded module
    // has no names, so it could be neither read nor suppressed by library.
    (void)module;
#else
    if (module)
        dlclose(module);
#endif
}
