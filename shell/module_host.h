#pragma once
// The modules of the program folder and the three start-up passes: menus and
// views, start-up blocks, start-up threads. The host knows no module by name:
// every library of the folder that the skip rule lets through is offered the
// protocol, and an export counts only when it lies in that library itself.

#include "core/menu/export_menu.h"
#include "core/modules/startup_exports.h"

#include <QString>
#include <QStringList>

#include <array>
#include <thread>
#include <vector>

class DBPERM;
class QWidget;
struct ViewClass;
namespace ht {
class RibbonBar;
}

namespace ht {

class ModuleHost {
public:
    static constexpr int kFirstCommandId = 300;
    static constexpr int kRounds = 6;

    explicit ModuleHost(const QString& folder);
    ModuleHost(const ModuleHost&) = delete;
    ModuleHost& operator=(const ModuleHost&) = delete;

    // Whether a file of the folder is offered the protocol: shared objects but
    // the runtime's own, the platform library and the connectors; Functions
    // and Fields are modules too.
    static bool isModuleFile(const QString& fileName);
    // The module files of the folder, by name with letter case ignored, so
    // that Onvarda's upgrade blocks before Reports and Update are asked.
    QStringList scan() const;

    // Pass 1: each module adds its commands and declares its views; the
    // modules stay loaded. Returns the next free command id.
    int runMenuPass(DBPERM* session, ht::RibbonBar* ribbon, CommandMap* commands);
    // The view classes the modules declared, for the document templates.
    const std::vector<const ViewClass*>& viewClasses() const { return m_views; }

    // Pass 2: true when a module stopped the start-up; no later module is
    // asked and the blocking module stays loaded.
    bool runBlockPass(DBPERM* session, QWidget* mainWindow);
    QString blockingModule() const { return m_blockingModule; }

    // Pass 3: rounds 0 to 5, one new thread per exporting module per round.
    // Threads are never waited for; their blocks live as long as the host.
    void runThreadPass(DBPERM* session, QWidget* mainWindow);
    const std::vector<std::thread::id>& threadIds() const { return m_threadIds; }

private:
    void* load(const QString& fileName) const;

    QString m_folder;
    std::vector<const ViewClass*> m_views;
    std::vector<void*> m_loaded;
    QString m_blockingModule;
    std::array<STARTUP_BLOCK, kRounds> m_blocks{};
    std::vector<std::thread::id> m_threadIds;
};

// The host's own ribbon entries, added after pass 1: Options under Setup,
// About and Online Help under Help.
void addFixedRibbonEntries(ht::RibbonBar* ribbon);

}  // namespace ht
