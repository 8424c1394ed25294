/*
 * Finds the module libraries of one folder and takes them through the start-up passes. Each pass
 * scans the folder again and loads the files one by one, so no pass needs the handles of another.
 * What outlives a pass is kept in members: handles and view classes from the menu pass, the name
 * of a blocking file, the blocks and ids of the threads. A library that does not load, or lacks
 * the export a pass asks for, is passed over without a message.
 */
#include "shell/module_host.h"

#include "core/menu/module_icon.h"
#include "core/menu/ribbon_building.h"
#include "core/modules/module_loader.h"
#include "platform/ribbon_bar.h"
#include "platform/ribbon_button.h"
#include "platform/ribbon_category.h"
#include "platform/ribbon_panel.h"
#include "shell/module_protocol.h"

#include <QDir>
#include <QFile>

#include <dlfcn.h>

namespace ht {

namespace {

// Libraries whose names do not follow the "lib" rule but are no modules.
const QStringList kNotModules = {QStringLiteral("rtf2html.so"), QStringLiteral("ssleay32.so"),
                                 QStringLiteral("libeay32.so")};

template <class Fn>
Fn moduleExport(void* handle, const ModuleExport<Fn>& e)
{
    return resolveExport(handle, e, false);
}

}  // namespace

ModuleHost::ModuleHost(const QString& folder) : m_folder(folder) {}

// Matching respects letter case. Reports.so passes, while libpq.so and connector_x.so do not; a
// versioned name such as foo.so.1 fails at the first test.
bool ModuleHost::isModuleFile(const QString& fileName)
{
    if (!fileName.endsWith(QLatin1String(".so")))
        return false;
    if (fileName.startsWith(QLatin1String("mfc")) || kNotModules.contains(fileName))
        return false;
    // These two have to be accepted before the "lib" prefix test below, which would drop them.
    if (fileName == QLatin1String("libFunctions.so") || fileName == QLatin1String("libFields.so"))
        return true;
    return !fileName.startsWith(QLatin1String("lib")) && !fileName.startsWith(QLatin1String("connector_"));
}

QStringList ModuleHost::scan() const
{
    QStringList modules;
    const QStringList files =
        QDir(m_folder).entryList({QStringLiteral("*.so")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& file : files)
        if (isModuleFile(file))
            modules << file;
    return modules;
}

// RTLD_NOW resolves all function symbols here, so a library with an unresolved one gives null now
// instead of failing in a later call. Loading a library that is already loaded returns the same
// handle and adds a reference.
void* ModuleHost::load(const QString& fileName) const
{
    return dlopen(QFile::encodeName(QDir(m_folder).filePath(fileName)).constData(), RTLD_NOW);
}

// The id runs through the modules like a counter: if the first module starts at 300 and returns
// 312, the next starts at 312. A module without the export leaves it as it was.
int ModuleHost::runMenuPass(DBPERM* session, ht::RibbonBar* ribbon, CommandMap* commands)
{
    int nextId = kFirstCommandId;
    for (const QString& file : scan()) {
        void* module = load(file);
        if (!module)
            continue;
        // The handle is kept and not freed, because the stored view classes may lie inside the
        // library.
        m_loaded.push_back(module);
        if (const auto getMenuItems = moduleExport(module, shell::kGetMenuItems))
            nextId = getMenuItems(session, ribbon, commands, nextId);
        if (const auto getMenuViews = moduleExport(module, shell::kGetMenuViews))
            for (const ViewClass* view : getMenuViews())
                if (view)
                    m_views.push_back(view);
    }
    if (ribbon)
        ribbon->updateGeometry();
    return nextId;
}

// Zero, a missing export or a failed load all mean "go on". On any other answer the return comes
// before FreeDll, which is how the blocking module keeps its load.
bool ModuleHost::runBlockPass(DBPERM* session, QWidget* mainWindow)
{
    for (const QString& file : scan()) {
        void* module = load(file);
        if (!module)
            continue;
        const auto startupBlock = moduleExport(module, kOnStartupBlock);
        if (startupBlock && startupBlock(session, mainWindow) != 0) {
            m_blockingModule = file;
            return true;
        }
        FreeDll(module);
    }
    return false;
}

// Round 0 is started for all modules before round 1. With two exporting modules this makes twelve
// threads, and the two of a round share one block. Run it once per host: a second run would
// rewrite blocks that detached threads may still be reading.
void ModuleHost::runThreadPass(DBPERM* session, QWidget* mainWindow)
{
    for (int round = 0; round < kRounds; ++round) {
        STARTUP_BLOCK& block = m_blocks[size_t(round)];
        block = STARTUP_BLOCK{session, mainWindow, round};
        for (const QString& file : scan()) {
            void* module = load(file);
            if (!module)
                continue;
            const auto startupThread = moduleExport(module, kOnStartupThread);
            if (!startupThread) {
                FreeDll(module);
                continue;
            }
            // The load stays: the module keeps one more reference per round it runs in.
            std::thread thread(startupThread, &block);
            // The id has to be taken before detach, after which the thread object no longer names
            // a thread.
            m_threadIds.push_back(thread.get_id());
            thread.detach();
        }
    }
}

// One entry serves twice as the search key; just its category and panel are set. The ribbon must
// not be null here, unlike in runMenuPass.
void addFixedRibbonEntries(ht::RibbonBar* ribbon)
{
    EXPORTMENU entry;
    entry.category = QStringLiteral("Setup");
    entry.panel = QStringLiteral("Other");
    RibbonCategory* setup = ribbon->category(AddFindCategory(ribbon, entry));
    RibbonPanel* other = setup->panel(AddFindPanel(setup, entry));
    const QIcon optionsIcon = ht::themeIcon(QStringLiteral("preferences-system"), QStringLiteral("emblem-system"));
    other->add(new RibbonButton(32772, QStringLiteral("Options"), optionsIcon));

    entry.category = QStringLiteral("Help");
    entry.panel = QStringLiteral("Support");
    RibbonCategory* help = ribbon->category(AddFindCategory(ribbon, entry));
    RibbonPanel* support = help->panel(AddFindPanel(help, entry));
    support->add(new RibbonButton(57664, QStringLiteral("About")));
    support->add(new RibbonButton(57670, QStringLiteral("Online Help")));
}

}  // namespace ht
