#include "core/modules/module_loader.h"
#include "core/tests/plugins/ht_test_platform.h"
#include "platform/machine_lock.h"
#include "platform/settings_store.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_settings.h"

#include <gtest/gtest.h>

namespace {

// A module that uses the platform sees the very services the program set up:
// the prompt handler the program installed, the settings location it chose,
// the one lock object of each name.
TEST(PlatformSingletonsTest, AModuleSharesTheProgramsPlatformServices)
{
    ht::test::ScriptedPrompts prompts;
    ht::test::TempSettings settings;
    HMODULE module = nullptr;
    LoadDll(module, QStringLiteral("ht_test_platform"));
    ASSERT_NE(nullptr, module);
    const auto prompt = ht::resolveExport(module, ht::test::kHtTestPlatformPrompt);
    const auto location = ht::resolveExport(module, ht::test::kHtTestPlatformSettingsLocation);
    const auto machineLock = ht::resolveExport(module, ht::test::kHtTestPlatformMachineLock);
    ASSERT_TRUE(prompt && location && machineLock);

    ASSERT_FALSE(ht::SettingsStore::location().isEmpty());
    ASSERT_EQ(ht::SettingsStore::location().toStdString(), location().toStdString());

    const QString name = QStringLiteral("ht_test_platform_singletons");
    ASSERT_EQ(&ht::MachineLock::named(name), machineLock(name));

    // Last: a module with a prompt service of its own would open a real box.
    prompts.answerNext(ht::IDNO);
    EXPECT_EQ(ht::IDNO, prompt(QStringLiteral("asked by the module")));
    EXPECT_EQ(QStringList{QStringLiteral("asked by the module")}, prompts.texts());
    FreeDll(module);
}

}  // namespace
