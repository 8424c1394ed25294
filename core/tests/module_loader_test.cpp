/*
 * Exercises loading a plugin by name, looking up its exports and releasing it again, against a
 * real test plugin and the Functions library. Two layers are covered: the plain calls LoadDll,
 * LoadFunction and FreeDll, where the caller pairs loads with frees, and BoundExport, which loads
 * when built and frees when it goes out of scope. Failures surface as null handles or null
 * pointers, and the fixture's prompts show which message, if any, the user got. Several tests
 * check that the plugin is not in memory, so a test that leaves a load behind can upset a later
 * one in the same process.
 */
#include "core/menu/classic_menu.h"
#include "core/modules/module_call.h"
#include "core/modules/module_loader.h"
#include "core/tests/plugins/ht_test_plugin.h"
#include "tests/support/message_texts.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/test_modules.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <optional>

namespace {

using ht::test::kHtTestPluginAdd;
using ht::test::kHtTestPluginAnswer;
using ht::test::testModuleLoaded;

class ModuleLoaderTest : public ::testing::Test {
protected:
    // A fixture member, so it is in place before the test body makes its first call. Its texts
    // pile up within a test, and tests that compare exact lists clear it between steps.
    ht::test::ScriptedPrompts prompts;
};

TEST_F(ModuleLoaderTest, FindsModulesByNameWithoutRegardToCaseOrDllSuffix)
{
    for (const char* name : {"ht_test_plugin", "HT_Test_Plugin", "ht_test_plugin.dll", "Ht_Test_Plugin.DLL"}) {
        SCOPED_TRACE(name);
        HMODULE module = nullptr;
        LoadDll(module, QString::fromLatin1(name));
        ASSERT_NE(nullptr, module);
        // Asking for messages here gives the check after the loop its force: a lookup that failed
        // would leave a text in prompts.
        const auto answer = ht::resolveExport(module, kHtTestPluginAnswer, true);
        const auto add = ht::resolveExport(module, kHtTestPluginAdd, true);
        ASSERT_NE(nullptr, answer);
        ASSERT_NE(nullptr, add);
        EXPECT_EQ(42, answer());
        EXPECT_EQ(5, add(2, 3));
        FreeDll(module);
    }
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(ModuleLoaderTest, FindsOwnLibraryUnderItsLibName)
{
    // The names carry no lib prefix and differ in case and suffix, yet each must lead to the
    // library that holds LoadDll itself.
    for (const char* name : {"Functions.dll", "functions", "FUNCTIONS"}) {
        SCOPED_TRACE(name);
        HMODULE module = nullptr;
        LoadDll(module, QString::fromLatin1(name));
        ASSERT_NE(nullptr, module);
        // The export found by name is the very function this test calls.
        EXPECT_EQ(&LoadDll, ht::loadFunctionAs<decltype(&LoadDll)>(module, QStringLiteral("LoadDll")));
        FreeDll(module);
    }
}

TEST_F(ModuleLoaderTest, NamesThatMatchNoModuleGiveNullWithoutMessage)
{
    // Near misses as well as plain unknown names: "" and ".dll" leave no name once the suffix is
    // gone, ht_test_plugin.so is the plugin's file name rather than its module name, two entries
    // are paths, and ht_test_plug is just the beginning of a real name.
    for (const char* name : {"no_such_module", "", ".dll", "ht_test_plugin.so", "../bin/ht_test_plugin",
                             "/tmp/ht_test_plugin", "ht_test_plug"}) {
        SCOPED_TRACE(name);
        // The handle starts out non-null so that the test can tell a LoadDll that writes null on
        // failure from one that leaves the variable alone.
        int notAModule = 0;
        HMODULE module = &notAModule;
        LoadDll(module, QString::fromLatin1(name));
        EXPECT_EQ(nullptr, module);
    }
    EXPECT_TRUE(prompts.texts().isEmpty());
}

// Collects what is written to the program's log while it lives.
class LogCapture {
public:
    // qInstallMessageHandler returns the handler it replaces, which is kept for the destructor.
    // Lines left by an earlier capture are dropped here, because the list outlives each object.
    LogCapture() : m_previous(qInstallMessageHandler(&LogCapture::handle)) { s_lines.clear(); }
    // Puts the former handler back. Without this, later log lines in the process would go on being
    // collected and not reach their usual place.
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    QStringList lines() const { return s_lines; }

private:
    // Static because Qt takes a plain function pointer. The message type is ignored, so a debug
    // line counts as much as a warning, and nothing is passed on to the former handler.
    static void handle(QtMsgType, const QMessageLogContext&, const QString& line) { s_lines << line; }
    // Shared by all captures, since the static handler has no object to write to; two captures
    // alive at once would therefore mix their lines.
    static inline QStringList s_lines;
    QtMessageHandler m_previous;
};

TEST_F(ModuleLoaderTest, MissingExportGivesNullAndOneMessageWhenAsked)
{
    HMODULE module = nullptr;
    LoadDll(module, QStringLiteral("ht_test_plugin"));
    ASSERT_NE(nullptr, module);

    // Started after the load, so that the log checks cover the lookups alone.
    LogCapture log;
    EXPECT_EQ(nullptr, LoadFunction(module, QStringLiteral("NoSuchExport"), false));
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_TRUE(log.lines().isEmpty());

    // The same lookup with the flag set differs in the message alone: the result is still null.
    EXPECT_EQ(nullptr, LoadFunction(module, QStringLiteral("NoSuchExport"), true));
    EXPECT_EQ(QStringList{QStringLiteral("Cannot load function NoSuchExport")}, prompts.texts());
    // The message is all: nothing goes to the log.
    EXPECT_EQ(QStringList(), log.lines());
    FreeDll(module);
}

TEST_F(ModuleLoaderTest, NullHandleGivesNullAndOneMessageWhenAsked)
{
    LogCapture log;
    // The plugin does export this name, so the null handle is the one reason for the failure, and
    // the text differs from that for a missing export.
    EXPECT_EQ(nullptr, LoadFunction(nullptr, QStringLiteral("HtTestPluginAnswer"), false));
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_TRUE(log.lines().isEmpty());

    EXPECT_EQ(nullptr, LoadFunction(nullptr, QStringLiteral("HtTestPluginAnswer"), true));
    EXPECT_EQ(QStringList{QStringLiteral("Invalid handle to DLL. Cannot load HtTestPluginAnswer")}, prompts.texts());
    EXPECT_EQ(QStringList(), log.lines());

    // A module that cannot be found only shows up at the lookup, as a null handle.
    prompts.clear();
    HMODULE module = nullptr;
    LoadDll(module, QStringLiteral("Castova_missing"));
    EXPECT_EQ(nullptr, LoadFunction(module, QStringLiteral("FindFcn"), true));
    EXPECT_EQ(QStringList{QStringLiteral("Invalid handle to DLL. Cannot load FindFcn")}, prompts.texts());
    FreeDll(module);  // a null handle is ignored
}

TEST_F(ModuleLoaderTest, ACallTheUserDidNotAskForLeavesNoTrace)
{
    LogCapture log;
    // callIfBound returns an optional, so false means that no call took place, not that the call
    // returned 0.
    EXPECT_FALSE(ht::BoundExport(QStringLiteral("ht_no_such_module"), kHtTestPluginAnswer, ht::MissingExport::Quiet)
                     .callIfBound());
    EXPECT_EQ(QStringList(), prompts.texts());
    EXPECT_EQ(QStringList(), log.lines());

    // The same call asked for is told.
    EXPECT_FALSE(ht::BoundExport(QStringLiteral("ht_no_such_module"), kHtTestPluginAnswer).callIfBound());
    EXPECT_EQ(QStringList{ht::test::invalidHandleText(QStringLiteral("HtTestPluginAnswer"))}, prompts.texts());

    // A present module is called either way.
    EXPECT_TRUE(
        ht::BoundExport(QStringLiteral("ht_test_plugin"), kHtTestPluginAnswer, ht::MissingExport::Quiet).callIfBound());
}

TEST_F(ModuleLoaderTest, LoadingTwiceGivesTheSameHandleAndNeedsTwoFrees)
{
#ifdef HT_SANITIZE
    GTEST_SKIP() << "sanitizer builds keep every module loaded (FreeDll)";
#endif
    // The counting below starts from zero, so no earlier test may have left the plugin loaded.
    ASSERT_FALSE(testModuleLoaded(QStringLiteral("ht_test_plugin.so")));
    HMODULE first = nullptr, second = nullptr;
    LoadDll(first, QStringLiteral("ht_test_plugin"));
    LoadDll(second, QStringLiteral("HT_TEST_PLUGIN.dll"));
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, second);

    // Two loads of one module share a handle but are counted: this free takes the count from 2 to
    // 1, so the code stays mapped and can be called through the second variable. The next free
    // takes it to 0 and unloads the module.
    FreeDll(first);
    EXPECT_TRUE(testModuleLoaded(QStringLiteral("ht_test_plugin.so")));
    EXPECT_EQ(42, ht::resolveExport(second, kHtTestPluginAnswer)());
    FreeDll(second);
    EXPECT_FALSE(testModuleLoaded(QStringLiteral("ht_test_plugin.so")));
}

TEST_F(ModuleLoaderTest, ExportsOfALibraryTheModuleUsesAreNotItsOwn)
{
    // The module calls into Functions; dlsym through its handle also finds Functions' exports.
    HMODULE module = nullptr, functions = nullptr;
    LoadDll(module, QStringLiteral("ht_test_plugin"));
    LoadDll(functions, QStringLiteral("Functions"));
    ASSERT_NE(nullptr, module);
    ASSERT_NE(nullptr, functions);
    // Guards the premise: dlsym does find the name through the plugin's handle, so the null from
    // LoadFunction below comes from its own check of which library the export belongs to.
    ASSERT_NE(nullptr, dlsym(module, "GetMenuType"));

    EXPECT_EQ(nullptr, LoadFunction(module, QStringLiteral("GetMenuType"), false));
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ(nullptr, LoadFunction(module, QStringLiteral("GetMenuType"), true));
    EXPECT_EQ(QStringList{ht::test::cannotLoadFunctionText(QStringLiteral("GetMenuType"))}, prompts.texts());

    // Its own exports are found, and Functions' through Functions.
    const auto menuType = ht::resolveExport(module, ht::test::kHtTestPluginMenuType);
    ASSERT_NE(nullptr, menuType);
    // The plugin's export passes the call on to Functions, so both sides must report the same menu
    // type.
    EXPECT_EQ(GetMenuType(), menuType());
    EXPECT_EQ(&GetMenuType, ht::loadFunctionAs<decltype(&GetMenuType)>(functions, QStringLiteral("GetMenuType")));
    FreeDll(functions);
    FreeDll(module);
}

TEST_F(ModuleLoaderTest, StandInsTakeTheNameOnlyWhileSet)
{
    // Held through the whole test so that the handle stays valid for comparison; if the plugin
    // were unloaded between steps, it could come back under another handle.
    HMODULE standIn = nullptr;
    LoadDll(standIn, QStringLiteral("ht_test_plugin"));
    ASSERT_NE(nullptr, standIn);

    struct Step {
        const char* standIn;  // for "Quellar", a module no build makes; empty: none
        bool found;
    };
    for (const Step& step : {Step{"", false}, Step{"ht_test_plugin", true}, Step{"", false}}) {
        SCOPED_TRACE(step.standIn);
        ht::test::setModuleStandIn(QStringLiteral("Quellar"), QString::fromLatin1(step.standIn));
        for (const char* name : {"Quellar", "quellar.dll", "QUELLAR"}) {
            SCOPED_TRACE(name);
            HMODULE module = nullptr;
            LoadDll(module, QString::fromLatin1(name));
            EXPECT_EQ(step.found ? standIn : nullptr, module);
            FreeDll(module);
        }
        // Other names stay themselves.
        HMODULE other = nullptr;
        LoadDll(other, QStringLiteral("ht_test_plugin"));
        EXPECT_EQ(standIn, other);
        FreeDll(other);
    }
    FreeDll(standIn);
}

TEST_F(ModuleLoaderTest, ModuleInstalledSaysWhetherTheModuleLoadsAndTellsNothing)
{
    EXPECT_TRUE(ht::moduleInstalled(QStringLiteral("HT_Test_Plugin.dll")));
    EXPECT_FALSE(ht::moduleInstalled(QStringLiteral("ht_no_such_module")));
#ifndef HT_SANITIZE
    // Whatever was loaded to answer the question has been released again. Sanitizer builds are
    // left out because FreeDll keeps modules loaded there.
    EXPECT_FALSE(testModuleLoaded(QStringLiteral("ht_test_plugin.so")));
#endif
    EXPECT_TRUE(prompts.texts().isEmpty());
}

// A missing export, bound through a descriptor as every caller binds.
constexpr ht::ModuleExport<ht::test::PluginAnswerFn> kNoSuchExport{"NoSuchExport"};

TEST_F(ModuleLoaderTest, BoundExportCallsWhileBoundAndTellsWhatIsMissing)
{
    {
        // The function's signature is deduced from the descriptor, so the call below is checked at
        // compile time. The enclosing block ends the binding, which is what unloads the plugin
        // before the next check.
        const ht::BoundExport add(QStringLiteral("ht_test_plugin"), kHtTestPluginAdd);
        ASSERT_TRUE(add);
        EXPECT_TRUE(testModuleLoaded(QStringLiteral("ht_test_plugin.so")));
        EXPECT_EQ(5, add(2, 3));
        EXPECT_EQ(std::optional<int>(7), add.callIfBound(3, 4));
    }
#ifndef HT_SANITIZE
    EXPECT_FALSE(testModuleLoaded(QStringLiteral("ht_test_plugin.so")));
#endif
    EXPECT_TRUE(prompts.texts().isEmpty());

    // Told as LoadFunction tells it, or left to the caller; nothing is called either way.
    const struct {
        const char* module;
        ht::MissingExport missing;
        QStringList told;
    } cases[] = {
        {"ht_test_plugin", ht::MissingExport::Tell, {ht::test::cannotLoadFunctionText(QStringLiteral("NoSuchExport"))}},
        {"no_such_module", ht::MissingExport::Tell, {ht::test::invalidHandleText(QStringLiteral("NoSuchExport"))}},
        {"ht_test_plugin", ht::MissingExport::Quiet, {}},
        {"no_such_module", ht::MissingExport::Quiet, {}},
        // A module that may well not be installed is passed over; an installed one without the export is told.
        {"ht_test_plugin",
         ht::MissingExport::TellIfInstalled,
         {ht::test::cannotLoadFunctionText(QStringLiteral("NoSuchExport"))}},
        {"no_such_module", ht::MissingExport::TellIfInstalled, {}},
    };
    // Each row is bound twice, through the descriptor and by a run-time name, and both must tell
    // the same.
    for (const auto& each : cases) {
        SCOPED_TRACE(each.module);
        prompts.clear();
        const ht::BoundExport missing(QString::fromLatin1(each.module), kNoSuchExport, each.missing);
        EXPECT_FALSE(missing);
        EXPECT_EQ(nullptr, missing.get());
        EXPECT_EQ(std::nullopt, missing.callIfBound());
        // The exact list also shows that testing, get and callIfBound add no second message to the
        // one for the missing export.
        EXPECT_EQ(each.told, prompts.texts());
        prompts.clear();
        // A bare name carries no signature, so the type has to be spelled out. No call is made on
        // this binding, so the text must be there without one.
        const ht::BoundExport<ht::test::PluginAnswerFn> byName(QString::fromLatin1(each.module),
                                                               QStringLiteral("NoSuchExport"), each.missing);
        EXPECT_FALSE(byName);
        EXPECT_EQ(each.told, prompts.texts()) << "by name";
    }

    // A name known only at run time binds the same way.
    EXPECT_EQ(std::optional<int>(42),
              ht::BoundExport<ht::test::PluginAnswerFn>(QStringLiteral("ht_test_plugin"),
                                                        QStringLiteral("HtTestPluginAnswer"), ht::MissingExport::Quiet)
                  .callIfBound());
}

TEST_F(ModuleLoaderTest, BoundExportCanLeaveItsModuleLoaded)
{
#ifdef HT_SANITIZE
    GTEST_SKIP() << "sanitizer builds keep every module loaded (FreeDll)";
#endif
    {
        ht::BoundExport answer(QStringLiteral("ht_test_plugin"), kHtTestPluginAnswer);
        ASSERT_TRUE(answer);
        // Gives up the free at the end of the block, so one load outlives the binding.
        answer.keepLoaded();
        EXPECT_EQ(42, answer());
    }
    EXPECT_TRUE(testModuleLoaded(QStringLiteral("ht_test_plugin.so")));
    // The load the binding left is the caller's to free.
    HMODULE module = nullptr;
    // Loads once more just to get a handle, which brings the count to 2; hence the two frees that
    // follow.
    LoadDll(module, QStringLiteral("ht_test_plugin"));
    FreeDll(module);
    FreeDll(module);
    EXPECT_FALSE(testModuleLoaded(QStringLiteral("ht_test_plugin.so")));
}

}  // namespace
