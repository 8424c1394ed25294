// A module that reaches the platform's process-wide services itself.

#include "core/tests/plugins/ht_test_platform.h"

#include "platform/machine_lock.h"
#include "platform/prompt_service.h"
#include "platform/settings_store.h"

// Called from the module's own code, so the answer comes from whichever prompt service the module
// is bound to.
HT_MODULE_EXPORT int HtTestPlatformPrompt(const QString& text) { return ht::PromptService::show(text); }

HT_MODULE_EXPORT QString HtTestPlatformSettingsLocation() { return ht::SettingsStore::location(); }

HT_MODULE_EXPORT ht::MachineLock* HtTestPlatformMachineLock(const QString& name)
{
    // Passes on the address of the lock that named refers to, not a new lock: a test can compare
    // it with the address it gets for the same name, and must not delete it.
    return &ht::MachineLock::named(name);
}

HT_CHECK_EXPORT(ht::test::kHtTestPlatformPrompt, HtTestPlatformPrompt);
HT_CHECK_EXPORT(ht::test::kHtTestPlatformSettingsLocation, HtTestPlatformSettingsLocation);
HT_CHECK_EXPORT(ht::test::kHtTestPlatformMachineLock, HtTestPlatformMachineLock);
