/*
 * Checks how ModuleHost picks module files out of a folder and runs its menu, block and thread
 * passes over them. The pass tests put test modules into a ShellTestFolder under names chosen for
 * their sort order or for being skipped, run one pass of a host on that folder, and compare the
 * host's results with the log kept for each file name. The logs show whether a module was called
 * at all and, for the thread pass, from which thread and in which round. The modules are in place
 * before the host is made and the pass runs.
 */
#include "core/menu/export_menu.h"
#include "platform/app_folders.h"
#include "platform/ribbon_bar.h"
#include "shell/module_host.h"
#include "shell/tests/shell_test_folder.h"

#include <QFile>
#include <QWidget>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <set>
#include <thread>

namespace {

using ht::ModuleHost;
using ht::test::ShellTestFolder;
using namespace std::chrono_literals;

struct SkipCase {
    const char* file;
    bool module;
};

TEST(ShellModuleHost, SkipRuleLetsModulesAndTheTwoLibrariesThrough)
{
    // The near misses carry the rule: MFCreports.so passes while mfcreports.so does not, so that
    // prefix is matched with its letter case. libFunctions.so and libFields.so pass although
    // libHtPlatform.so does not, and Onvarda.so.1 fails because the name must end in .so.
    const SkipCase cases[] = {
        {"Onvarda.so", true},        {"accounting.so", true},       {"libFunctions.so", true},
        {"libFields.so", true},      {"MFCreports.so", true},       {"mfcreports.so", false},
        {"libHtPlatform.so", false}, {"connector_mariadb.so", false}, {"rtf2html.so", false},
        {"notes.txt", false},        {"Onvarda.so.1", false},
    };
    for (const SkipCase& c : cases)
        EXPECT_EQ(c.module, ModuleHost::isModuleFile(QString::fromLatin1(c.file))) << c.file;
}

TEST(ShellModuleHost, ScanSkipsAndOrdersByNameWithoutLetterCase)
{
    ShellTestFolder folder;
    // Added out of order on purpose. A plain character comparison would put Update.so before
    // reports.so, since capitals sort first; the expected list has them the other way round.
    // mfcx.so and connector_x.so drop out by the skip rule.
    for (const char* name : {"Update.so", "reports.so", "Onvarda.so", "mfcx.so", "connector_x.so"})
        folder.addModule(QStringLiteral("ht_shell_views"), QString::fromLatin1(name));
    EXPECT_EQ(QStringList({"Onvarda.so", "reports.so", "Update.so"}), ModuleHost(folder.path()).scan());
}

// The program scans its own folder: the tests' modules, built beside it,
// lie in a folder of their own and are never taken for the program's.
TEST(ShellModuleHost, TheProgramFolderHoldsNoTestModule)
{
    const QStringList modules = ModuleHost(ht::programFolder()).scan();
    // Without this check an empty scan would pass the loop below without testing anything.
    EXPECT_TRUE(modules.contains(QStringLiteral("Transactions.so"))) << modules.join(u' ').toStdString();
    for (const QString& module : modules)
        EXPECT_FALSE(module.startsWith(QLatin1String("ht_"))) << module.toStdString();
}

TEST(ShellModuleHost, MenuPassNumbersCommandsAndCountsOnlyEachModulesOwnExports)
{
    ShellTestFolder folder;
    folder.addModule(QStringLiteral("ht_shell_menu"), QStringLiteral("a_menu.so"));
    folder.addModule(QStringLiteral("ht_shell_menu"), QStringLiteral("MFCmenu.so"));
    folder.addModule(QStringLiteral("ht_shell_menu"), QStringLiteral("mfcmenu.so"));
    folder.addModule(QStringLiteral("ht_shell_views"), QStringLiteral("b_views.so"));
    // Depends on Functions, whose HT_GetMenuItems dlsym finds through it.
    folder.addModule(QStringLiteral("ht_shell_dependent"), QStringLiteral("c_dependent.so"));

    ht::RibbonBar ribbon;
    CommandMap commands;
    ModuleHost host(folder.path());
    // The two commands take 300 and 301, and the pass returns the next free number, 302. Sorting
    // without letter case puts a_menu.so first, so it gets 300.
    EXPECT_EQ(302, host.runMenuPass(nullptr, &ribbon, &commands));

    // a_menu.so, then MFCmenu.so; the lower-case mfc name is skipped.
    ASSERT_EQ(2u, commands.size());
    EXPECT_EQ(QStringLiteral("Command 300"), commands.at(300).label);
    EXPECT_EQ(QStringLiteral("Command 301"), commands.at(301).label);
    EXPECT_EQ(1u, folder.log(QStringLiteral("a_menu.so"))->snapshot().size());
    EXPECT_EQ(1u, folder.log(QStringLiteral("MFCmenu.so"))->snapshot().size());
    // An empty log shows that the skipped file's export was never called, not merely that its
    // command was dropped.
    EXPECT_TRUE(folder.log(QStringLiteral("mfcmenu.so"))->snapshot().empty());
    // Views: one of each menu module, two of the views module without commands.
    EXPECT_EQ(4u, host.viewClasses().size());
    // Nothing of Functions' own menu came through the dependent module.
    EXPECT_EQ(-1, ribbon.findCategory(QStringLiteral("Help")));
}

TEST(ShellModuleHost, BlockingModuleStopsThePassAndStaysLoaded)
{
    ShellTestFolder folder;
    folder.addModule(QStringLiteral("ht_shell_menu"), QStringLiteral("Onvarda.so"));
    folder.addModule(QStringLiteral("ht_shell_blocker"), QStringLiteral("Pelmira.so"));
    folder.addModule(QStringLiteral("ht_shell_menu"), QStringLiteral("Reports.so"));
    folder.addModule(QStringLiteral("ht_shell_thread"), QStringLiteral("Update.so"));

    // Held by the test, so that the logs outlive the pass's own loads.
    ShellTestLog* onvarda = folder.log(QStringLiteral("Onvarda.so"));
    ShellTestLog* reports = folder.log(QStringLiteral("Reports.so"));
    QWidget window;
    ModuleHost host(folder.path());
    // Name order is Onvarda, Pelmira, Reports, Update. Onvarda is asked and lets the start go on,
    // Pelmira blocks, and the pass ends there, so the log of Reports stays empty.
    EXPECT_TRUE(host.runBlockPass(nullptr, &window));
    EXPECT_EQ(QStringLiteral("Pelmira.so"), host.blockingModule());
    EXPECT_EQ(1u, onvarda->snapshot().size());
    EXPECT_TRUE(reports->snapshot().empty());
    // Asked once, and its log is still there: the blocking module was never unloaded.
    EXPECT_EQ(1u, folder.log(QStringLiteral("Pelmira.so"))->snapshot().size());
}

TEST(ShellModuleHost, NoModuleBlockingLetsTheStartGoOn)
{
    ShellTestFolder folder;
    folder.addModule(QStringLiteral("ht_shell_menu"), QStringLiteral("Onvarda.so"));
    folder.addModule(QStringLiteral("ht_shell_menu"), QStringLiteral("Reports.so"));
    folder.addModule(QStringLiteral("ht_shell_views"), QStringLiteral("Notes.so"));
    ShellTestLog* onvarda = folder.log(QStringLiteral("Onvarda.so"));
    ShellTestLog* reports = folder.log(QStringLiteral("Reports.so"));
    ModuleHost host(folder.path());
    EXPECT_FALSE(host.runBlockPass(nullptr, nullptr));
    // An empty name goes with the false result: no module blocked.
    EXPECT_TRUE(host.blockingModule().isEmpty());
    EXPECT_EQ(1u, onvarda->snapshot().size());
    EXPECT_EQ(1u, reports->snapshot().size());
}

TEST(ShellModuleHost, TwoThreadModulesStartTwelveThreadsEachSeeingItsRound)
{
    ShellTestFolder folder;
    folder.addModule(QStringLiteral("ht_shell_thread"), QStringLiteral("Reports.so"));
    folder.addModule(QStringLiteral("ht_shell_thread"), QStringLiteral("Update.so"));
    folder.addModule(QStringLiteral("ht_shell_menu"), QStringLiteral("Notes.so"));

    QWidget window;
    // Alive for the rest of the run, as the program's: the threads read its blocks.
    static ModuleHost host(folder.path());
    host.runThreadPass(nullptr, &window);
    // Two thread modules times six rounds make 12; Notes.so, a menu module, adds none.
    EXPECT_EQ(12u, host.threadIds().size());

    for (const char* name : {"Reports.so", "Update.so"}) {
        ShellTestLog* log = folder.log(QString::fromLatin1(name));
        // The threads run in their own time, so the log is awaited until it holds six calls.
        // Reading it at once could find fewer.
        ASSERT_TRUE(log->waitFor(6, 20s)) << name;
        // A multiset, because the threads may log in any order while a repeated round must still
        // show: 0, 1, 1, 3, 4, 5 would fail, where a set compared by size or a sum could hide it.
        std::multiset<int> rounds;
        for (const ShellTestCall& call : log->snapshot()) {
            rounds.insert(call.round);
            EXPECT_NE(std::this_thread::get_id(), call.thread);
        }
        EXPECT_EQ(std::multiset<int>({0, 1, 2, 3, 4, 5}), rounds) << name;
    }
    EXPECT_TRUE(folder.log(QStringLiteral("Notes.so"))->snapshot().empty());
}

}  // namespace
