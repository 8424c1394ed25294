/*
 * Writes strings and dwords through the static calls of SettingsStore and reads them back,
 * checking that key, name and kind must all match. Each test keeps a TempSettings alive for its
 * whole body.
 */
#include "platform/settings_store.h"
#include "tests/support/temp_settings.h"

#include <gtest/gtest.h>

using ht::SettingsStore;

TEST(SettingsStore, ValuesKeepTheirKind)
{
    ht::test::TempSettings temp;
    const QString key = SettingsStore::optionsKey();
    // An absent value reads as an empty optional, which differs from a stored empty string or
    // zero.
    EXPECT_FALSE(SettingsStore::readString(key, "FakeDB"));
    EXPECT_FALSE(SettingsStore::readDword(key, "FakeUse"));

    SettingsStore::writeString(key, "FakeDB", "Other base");
    SettingsStore::writeDword(key, "FakeUse", 1);
    // The fallbacks differ from the expected values, so a missing value fails the comparison.
    EXPECT_EQ(SettingsStore::readString(key, "FakeDB").value_or("?"), "Other base");
    EXPECT_EQ(SettingsStore::readDword(key, "FakeUse").value_or(99), 1u);

    // A value of the other kind reads as absent, as a registry read of the wrong type fails.
    EXPECT_FALSE(SettingsStore::readDword(key, "FakeDB"));
    EXPECT_FALSE(SettingsStore::readString(key, "FakeUse"));

    SettingsStore::remove(key, "FakeDB");
    EXPECT_FALSE(SettingsStore::readString(key, "FakeDB"));
}

TEST(SettingsStore, KeysAreSeparateAndSurviveSpecialCharacters)
{
    ht::test::TempSettings temp;
    const QString login = SettingsStore::rootKey() + "\\Login";
    // Semicolon, equals sign, backslash and quotes often have a meaning in settings text; the
    // value must come back unchanged all the same.
    SettingsStore::writeString(login, "Server", "db.example; x=1 \\ \"q\"");
    SettingsStore::writeString(SettingsStore::optionsKey(), "Server", "other");
    EXPECT_EQ(SettingsStore::readString(login, "Server").value_or(""), "db.example; x=1 \\ \"q\"");
    EXPECT_EQ(SettingsStore::readString(SettingsStore::optionsKey(), "Server").value_or(""), "other");
}

TEST(SettingsStore, SeveralDwordsAreWrittenTogetherBesideTheKeysOtherValues)
{
    ht::test::TempSettings temp;
    const QString key = SettingsStore::rootKey() + "\\PeopleList1";
    SettingsStore::writeString(key, "Title", "kept");
    // Written as a string first, so the dword written below must replace both the value and its
    // kind.
    SettingsStore::writeString(key, "1", "was a string");
    // 4000000000 exceeds 2147483647, the largest signed 32-bit number, so it comes back intact
    // only if handled as unsigned.
    SettingsStore::writeDwords(key, {{"0", 120}, {"1", 0}, {"14", 4000000000u}});
    EXPECT_EQ(SettingsStore::readDword(key, "0").value_or(99), 120u);
    EXPECT_EQ(SettingsStore::readDword(key, "1").value_or(99), 0u);
    EXPECT_EQ(SettingsStore::readDword(key, "14").value_or(99), 4000000000u);
    EXPECT_FALSE(SettingsStore::readString(key, "1"));
    EXPECT_EQ(SettingsStore::readString(key, "Title").value_or(""), "kept");
    EXPECT_FALSE(SettingsStore::readDword(SettingsStore::optionsKey(), "0"));
}
