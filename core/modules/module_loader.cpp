#include "core/modules/module_loader.h"

#include "core/db/connection_turn.h"
#include "platform/app_folders.h"
#include "platform/prompt_service.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <atomic>

#include <dlfcn.h>
#include <link.h>

namespace {

std::atomic<ht::ModuleNameResolver> g_resolver{nullptr};
// Set once at a test program's start, before any module is loaded.
QString g_extraFolder;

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

// The module file `base` names in `folder`: "<base>.so", else "lib<base>.so".
QString moduleIn(const QString& folderPath, const QString& base)
{
    const QDir folder(folderPath);
    const QStringList files = folder.entryList({QStringLiteral("*.so")}, QDir::Files, QDir::Name);
    QString path = findFile(folder, files, base + QLatin1String(".so"));
    if (path.isEmpty())
        path = findFile(folder, files, QLatin1String("lib") + base + QLatin1String(".so"));
    return path;
}

// Callers name modules with or without a ".dll" ("Reports", "Castova.dll",
// "Functions.dll"); only files of the program folder (and of a test program's
// own module folder) ever match, so a name can never lead elsewhere.
QString modulePath(const QString& name)
{
    QString base = name;
    if (base.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive))
        base.chop(4);
    if (base.isEmpty())
        return QString();
    if (const ht::ModuleNameResolver resolve = g_resolver.load())
        base = resolve(base);
    const QString path = moduleIn(ht::programFolder(), base);
    if (path.isEmpty() && !g_extraFolder.isEmpty())
        return moduleIn(g_extraFolder, base);
    return path;
}

// Whether `address` lies in the module of `handle` itself: dlsym also finds
// the exports of the libraries a module depends on (every module sees
// Functions'), and those are not the module's.
bool liesInModule(HMODULE handle, void* address)
{
    link_map* module = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &module) != 0 || !module)
        return false;
    Dl_info info{};
    void* owner = nullptr;
    if (!dladdr1(address, &info, &owner, RTLD_DL_LINKMAP))
        return false;
    return owner == module;
}

// A failed lookup as the user is told it: the module missing, or the export
// missing from it, each followed by the export's name.
void tellCannotLoad(const QString& text, const QString& function)
{
    ht::tellWhenFree(text + function, ht::PromptIcon::None);
}

}  // namespace

HMODULE ht::moduleHandleAt(const void* address)
{
    Dl_info info{};
    if (dladdr(address, &info) == 0 || !info.dli_fname)
        return nullptr;
    HMODULE handle = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    // Only the count this look-up added is given back.
    if (handle)
        dlclose(handle);
    return handle;
}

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
            tellCannotLoad(QStringLiteral("Invalid handle to DLL. Cannot load "), function);
        return nullptr;
    }
    void* address = dlsym(module, function.toUtf8().constData());
    if (address && !liesInModule(module, address))
        address = nullptr;
    if (!address && showErrors)
        tellCannotLoad(QStringLiteral("Cannot load function "), function);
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

void ht::setModuleNameResolver(ModuleNameResolver resolver) { g_resolver.store(resolver); }

void ht::setExtraModuleFolder(const QString& folder) { g_extraFolder = folder; }
