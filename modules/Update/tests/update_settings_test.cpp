/*
 * Checks how the update settings are read: the default while nothing is stored, then the stored
 * text after tidying. Values are written through SettingsStore under the options key and read back
 * through the ht::update functions, which ties the two to the same value names. Module versions
 * are kept elsewhere, under a key for each module.
 */
#include "core/update/update_settings.h"
#include "platform/settings_store.h"
#include "tests/support/temp_settings.h"

#include <gtest/gtest.h>

namespace {

using ht::SettingsStore;

class UpdateSettingsTest : public ::testing::Test {
protected:
    // Stores the text exactly as given, blanks and line ends included, so the tidying seen in the
    // tests is done on reading.
    static void set(const char* name, const char* value)
    {
        SettingsStore::writeString(SettingsStore::optionsKey(), QString::fromLatin1(name), QString::fromLatin1(value));
    }

    // A new object for each test, which the checks for defaults and missing versions depend on.
    ht::test::TempSettings settings;
};

TEST_F(UpdateSettingsTest, DefaultsUntilSet)
{
    EXPECT_EQ(QStringLiteral("https://update.habitrack.ca"), ht::update::serviceUrl());
    EXPECT_EQ(QStringLiteral("ftp://ftp.habitrack.ca"), ht::update::ftpUrl());
    EXPECT_EQ(QStringLiteral("https://www.habitrack.ca"), ht::update::makerWebSite());
    EXPECT_EQ(QStringLiteral("Qirn"), ht::update::ftpPassword());
    EXPECT_EQ(QStringLiteral("qirn"), ht::update::ftpListingPassword());
    EXPECT_TRUE(ht::update::publicKeyBase64().isEmpty());

    set("UpdateServiceUrl", "http://127.0.0.1:8080/");
    set("UpdateFtpUrl", " ftp://127.0.0.1:2121// ");
    set("MakerWebSite", "http://maker");
    set("UpdateFtpPassword", "one");
    set("UpdateFtpListingPassword", "two");
    set("UpdatePublicKey", " QUJD\n");
    EXPECT_EQ(QStringLiteral("http://127.0.0.1:8080"), ht::update::serviceUrl());
    EXPECT_EQ(QStringLiteral("ftp://127.0.0.1:2121"), ht::update::ftpUrl());
    EXPECT_EQ(QStringLiteral("http://maker"), ht::update::makerWebSite());
    EXPECT_EQ(QStringLiteral("one"), ht::update::ftpPassword());
    EXPECT_EQ(QStringLiteral("two"), ht::update::ftpListingPassword());
    EXPECT_EQ(QByteArray("QUJD"), ht::update::publicKeyBase64());

    // A blank value is as none.
    set("UpdateServiceUrl", "  ");
    EXPECT_EQ(QStringLiteral("https://update.habitrack.ca"), ht::update::serviceUrl());
}

TEST_F(UpdateSettingsTest, ModuleVersionsLiveUnderTheModulesKey)
{
    // A module never recorded has no value at all, which callers can tell apart from a stored
    // version 0.
    EXPECT_FALSE(ht::update::installedModuleVersion(QStringLiteral("Payroll")).has_value());
    ht::update::setInstalledModuleVersion(QStringLiteral("Payroll"), 7);
    EXPECT_EQ(7u, ht::update::installedModuleVersion(QStringLiteral("Payroll")).value_or(0));
    // Read past the ht::update functions to pin the place and type: a DWORD named Version under
    // the module's own key.
    EXPECT_EQ(7u, SettingsStore::readDword(SettingsStore::rootKey() + QStringLiteral("\\Modules\\Payroll"),
                                           QStringLiteral("Version"))
                      .value_or(0));
    EXPECT_FALSE(ht::update::installedModuleVersion(QStringLiteral("Notes")).has_value());
}

}  // namespace
