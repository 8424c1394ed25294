#include "core/modules/module_loader.h"
#include "platform/app_folders.h"
#include "tests/support/message_texts.h"
#include "tests/support/scripted_prompts.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <dlfcn.h>

namespace {

using AnswerFn = int (*)();
using AddFn = int (*)(int, int);

class ModuleLoaderTest : public ::testing::Test {
protected:
    ht::test::ScriptedPrompts prompts;
};

// Whether the module file is loaded in this process at the moment.
bool isLoaded(const QString& fileName)
{
    const QByteArray path = QFile::encodeName(QDir(ht::programFolder()).filePath(fileName));
    void* handle = dlopen(path.constData(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return false;
    dlclose(handle);
    return true;
}

TEST_F(ModuleLoaderTest, FindsModulesByNameWithoutRegardToCaseOrDllSuffix)
{
    for (const char* name : {"ht_test_plugin", "HT_Test_Plugin", "ht_test_plugin.dll", "Ht_Test_Plugin.DLL"}) {
        SCOPED_TRACE(name);
        HMODULE module = nullptr;
        LoadDll(module, QString::fromLatin1(name));
        ASSERT_NE(nullptr, module);
        auto answer = reinterpret_cast<AnswerFn>(LoadFunction(module, QStringLiteral("HtTestPluginAnswer"), true));
        auto add = reinterpret_cast<AddFn>(LoadFunction(module, QStringLiteral("HtTestPluginAdd"), true));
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
    for (const char* name : {"Functions.dll", "functions", "FUNCTIONS"}) {
        SCOPED_TRACE(name);
        HMODULE module = nullptr;
        LoadDll(module, QString::fromLatin1(name));
        ASSERT_NE(nullptr, module);
        // The export found by name is the very function this test calls.
        EXPECT_EQ(reinterpret_cast<void*>(&LoadDll), LoadFunction(module, QStringLiteral("LoadDll"), false));
        FreeDll(module);
    }
}

TEST_F(ModuleLoaderTest, NamesThatMatchNoModuleGiveNullWithoutMessage)
{
    for (const char* name : {"no_such_module", "", ".dll", "ht_test_plugin.so", "../bin/ht_test_plugin",
                             "/tmp/ht_test_plugin", "ht_test_plug"}) {
        SCOPED_TRACE(name);
        HMODULE module = reinterpret_cast<HMODULE>(0x1);
        LoadDll(module, QString::fromLatin1(name));
        EXPECT_EQ(nullptr, module);
    }
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(ModuleLoaderTest, MissingExportGivesNullAndOneMessageWhenAsked)
{
    HMODULE module = nullptr;
    LoadDll(module, QStringLiteral("ht_test_plugin"));
    ASSERT_NE(nullptr, module);

    EXPECT_EQ(nullptr, LoadFunction(module, QStringLiteral("NoSuchExport"), false));
    EXPECT_TRUE(prompts.texts().isEmpty());

    EXPECT_EQ(nullptr, LoadFunction(module, QStringLiteral("NoSuchExport"), true));
    EXPECT_EQ(QStringList{ht::test::noFunctionText(QStringLiteral("NoSuchExport"))}, prompts.texts());
    FreeDll(module);
}

TEST_F(ModuleLoaderTest, NullHandleGivesNullAndOneMessageWhenAsked)
{
    EXPECT_EQ(nullptr, LoadFunction(nullptr, QStringLiteral("HtTestPluginAnswer"), false));
    EXPECT_TRUE(prompts.texts().isEmpty());

    EXPECT_EQ(nullptr, LoadFunction(nullptr, QStringLiteral("HtTestPluginAnswer"), true));
    EXPECT_EQ(QStringList{ht::test::noModuleText(QStringLiteral("HtTestPluginAnswer"))}, prompts.texts());

    // A module that cannot be found only shows up at the lookup.
    prompts.clear();
    HMODULE module = nullptr;
    LoadDll(module, QStringLiteral("Castova_missing"));
    EXPECT_EQ(nullptr, LoadFunction(module, QStringLiteral("ReportProblem2"), true));
    EXPECT_EQ(QStringList{ht::test::noModuleText(QStringLiteral("ReportProblem2"))}, prompts.texts());
    FreeDll(module);  // a null handle is ignored
}

TEST_F(ModuleLoaderTest, LoadingTwiceGivesTheSameHandleAndNeedsTwoFrees)
{
#ifdef HT_SANITIZE
    GTEST_SKIP() << "sanitizer builds keep every module loaded (FreeDll)";
#endif
    ASSERT_FALSE(isLoaded(QStringLiteral("ht_test_plugin.so")));
    HMODULE first = nullptr, second = nullptr;
    LoadDll(first, QStringLiteral("ht_test_plugin"));
    LoadDll(second, QStringLiteral("HT_TEST_PLUGIN.dll"));
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, second);

    FreeDll(first);
    EXPECT_TRUE(isLoaded(QStringLiteral("ht_test_plugin.so")));
    EXPECT_EQ(42, reinterpret_cast<AnswerFn>(LoadFunction(second, QStringLiteral("HtTestPluginAnswer"), false))());
    FreeDll(second);
    EXPECT_FALSE(isLoaded(QStringLiteral("ht_test_plugin.so")));
}

}  // namespace
