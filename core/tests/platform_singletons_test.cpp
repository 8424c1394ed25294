#include "core/tests/plugins/ht_test_platform.h"
#include "platform/machine_lock.h"
#include "platform/settings_store.h"
#include "tests/support/loaded_module.h"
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
    const ht::test::LoadedModule module(QStringLiteral("ht_test_platform"));
    ASSERT_TRUE(module);
    const auto prompt = module.get(ht::test::kHtTestPlatformPrompt);
    const auto location = module.get(ht::test::kHtTestPlatformSettingsLocation);
    const auto machineLock = module.get(ht::test::kHtTestPlatformMachineLock);
    ASSERT_TRUE(prompt && location && machineLock);

    ASSERT_FALSE(ht::SettingsStore::location().isEmpty());
    ASSERT_EQ(ht::SettingsStore::location().toStdString(), location().toStdString());

    const QString name = QStringLiteral("ht_test_platform_singletons");
    ASSERT_EQ(&ht::MachineLock::named(name), machineLock(name));

    // Last: a module with a prompt service of its own would open a real box.
    prompts.answerNext(ht::IDNO);
    EXPECT_EQ(ht::IDNO, prompt(QStringLiteral("asked by the module")));
    EXPECT_EQ(QStringList{QStringLiteral("asked by the module")}, prompts.texts());
}

}  // namespace
