/*
 * Checks that a text written with EncryptRegistry comes back from DecryptRegistry, and what
 * happens when the stored text, its place or the secret behind it changes. A write seals the value
 * under a secret kept as a file in the application-data folder and stores it as hex text; a read
 * needs the same secret, section and entry, and gives an empty string otherwise. The fixture looks
 * at the stored text directly and records the messages shown, so the tests can tell a silent
 * failure from a reported one.
 */
#include "core/crypto/registry_crypt.h"
#include "core/crypto/user_key.h"
#include "platform/app_folders.h"
#include "platform/settings_store.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace {

const QString kSection = QStringLiteral("Login");
const QString kEntry = QStringLiteral("EncryptPassword");
// The full key behind the section "Login", for reaching the stored text without going through the
// two functions under test.
const QString kLoginKey = QStringLiteral("Software\\Habitrack Software\\Habitrack 2.0\\Login");

class RegistryCryptTest : public ::testing::Test {
protected:
    // A missing entry and an empty one both give an empty string here; a test that must tell them
    // apart asks readString itself.
    QString stored() const { return ht::SettingsStore::readString(kLoginKey, kEntry).value_or(QString()); }
    void store(const QString& text) { ht::SettingsStore::writeString(kLoginKey, kEntry, text); }

    // googletest builds a new fixture for each test, so settings and messages do not carry over
    // from one test to another.
    ht::test::TempSettings settings;
    ht::test::ScriptedPrompts prompts;
};

TEST_F(RegistryCryptTest, ValuesReadBackAsWritten)
{
    const QString values[] = {
        QString(),
        QStringLiteral("secret"),
        QStringLiteral("12345678"),                          // a multiple of the old block size
        QString(255, QLatin1Char('x')),                      // the longest value
        QStringLiteral("p\u00e4ssw\u00f6rd \u20ac \u6f22"),  // beyond any 8-bit code page
        QStringLiteral("with ' \" \\ and\nnewline"),
    };
    for (const QString& value : values) {
        SCOPED_TRACE(value.toStdString());
        ASSERT_TRUE(EncryptRegistry(kSection, kEntry, value));
        EXPECT_EQ(value, DecryptRegistry(kSection, kEntry));
        // Even the empty value is stored as some text, since version, nonce and tag remain: 2 * (1
        // + 12 + 0 + 16) = 58 digits.
        EXPECT_FALSE(stored().isEmpty());
    }
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(RegistryCryptTest, StoredValueIsSealedHexText)
{
    ASSERT_TRUE(EncryptRegistry(kSection, kEntry, QStringLiteral("hunter2")));
    const QString first = stored();
    // Version byte, 12-byte nonce, 7 bytes of cipher text, 16-byte tag.
    EXPECT_EQ(2 * (1 + 12 + 7 + 16), first.size());
    // fromHex skips characters that are not hex digits and toHex writes lower case, so the round
    // trip only matches for pure lower-case hex.
    EXPECT_EQ(first, QString::fromLatin1(QByteArray::fromHex(first.toLatin1()).toHex()));
    EXPECT_FALSE(QByteArray::fromHex(first.toLatin1()).contains("hunter2"));

    // A fresh nonce each time: the same value never looks the same twice.
    ASSERT_TRUE(EncryptRegistry(kSection, kEntry, QStringLiteral("hunter2")));
    EXPECT_NE(first, stored());
    EXPECT_EQ(QStringLiteral("hunter2"), DecryptRegistry(kSection, kEntry));
}

TEST_F(RegistryCryptTest, TooLongValueIsRefusedAndNothingWritten)
{
    ASSERT_TRUE(EncryptRegistry(kSection, kEntry, QStringLiteral("old")));
    const QString before = stored();
    // The limit counts UTF-8 bytes, not characters: 128 times U+00E9 is 256 bytes and is refused
    // like 256 letters, while 255 letters pass in ValuesReadBackAsWritten.
    for (const QString& value : {QString(256, QLatin1Char('y')), QString(128, QChar(0x00e9))}) {
        prompts.clear();
        EXPECT_FALSE(EncryptRegistry(kSection, kEntry, value));
        EXPECT_EQ(QStringList{QStringLiteral("Can't encrypt")}, prompts.texts());
        // A refused value must leave the earlier one in place, still readable.
        EXPECT_EQ(before, stored());
    }
    EXPECT_EQ(QStringLiteral("old"), DecryptRegistry(kSection, kEntry));
}

TEST_F(RegistryCryptTest, MissingValueReadsEmptyWithoutMessageOrKey)
{
    EXPECT_EQ(QString(), DecryptRegistry(kSection, kEntry));
    EXPECT_EQ(QString(), DecryptRegistry(QStringLiteral("Nowhere"), QStringLiteral("Nothing")));
    EXPECT_TRUE(prompts.texts().isEmpty());
    // Reading a value that is not there must not create the secret file.
    EXPECT_FALSE(QFile::exists(ht::userKeyFile()));
}

TEST_F(RegistryCryptTest, AlteredValuesFailCleanly)
{
    ASSERT_TRUE(EncryptRegistry(kSection, kEntry, QStringLiteral("hunter2")));
    const QString good = stored();
    struct Case {
        const char* what;
        QString text;
    };
    // Changes one hex digit into another valid one: '0' becomes '1', anything else becomes '0'.
    // The text therefore still parses as hex, and the failure has to come from the altered
    // content.
    const auto flipped = [&](int hexIndex) {
        QString t = good;
        t[hexIndex] = t[hexIndex] == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
        return t;
    };
    // Digits 0 and 1 are the version, 2 to 25 the nonce, 26 to 39 the cipher text of "hunter2",
    // and the last 32 the tag. So 2 + 24 + 3 is the fourth digit of the cipher text.
    const Case cases[] = {
        {"version", flipped(1)},
        {"nonce", flipped(2 + 5)},
        {"cipher text", flipped(2 + 24 + 3)},
        {"tag", flipped(int(good.size()) - 1)},
        {"cut short", good.left(good.size() - 2)},
        {"tag only", good.right(32)},
        {"cipher text dropped", good.left(2 + 24) + good.right(32)},
        {"not hex", good.left(good.size() - 2) + QStringLiteral("zz")},
        {"odd length", good + QLatin1Char('0')},
        {"empty", QString()},
        {"plain text", QStringLiteral("hunter2")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store(c.text);
        EXPECT_EQ(QString(), DecryptRegistry(kSection, kEntry));
    }
    // A DWORD where the text should be.
    ht::SettingsStore::writeDword(kLoginKey, kEntry, 7);
    EXPECT_EQ(QString(), DecryptRegistry(kSection, kEntry));
    EXPECT_TRUE(prompts.texts().isEmpty());

    // The untouched text still opens, so the failed reads above did not disturb the secret.
    store(good);
    EXPECT_EQ(QStringLiteral("hunter2"), DecryptRegistry(kSection, kEntry));
}

TEST_F(RegistryCryptTest, ValueOpensOnlyWhereItWasWritten)
{
    ASSERT_TRUE(EncryptRegistry(kSection, kEntry, QStringLiteral("hunter2")));
    const QString sealed = stored();
    // The sealed text is copied first to another entry, then to another section. Neither copy may
    // open, so both names must take part in the sealing.
    ht::SettingsStore::writeString(kLoginKey, QStringLiteral("OtherEntry"), sealed);
    ht::SettingsStore::writeString(ht::SettingsStore::rootKey() + QStringLiteral("\\Options"), kEntry, sealed);
    EXPECT_EQ(QString(), DecryptRegistry(kSection, QStringLiteral("OtherEntry")));
    EXPECT_EQ(QString(), DecryptRegistry(QStringLiteral("Options"), kEntry));
    EXPECT_EQ(QStringLiteral("hunter2"), DecryptRegistry(kSection, kEntry));
}

TEST_F(RegistryCryptTest, AnotherUsersValueDoesNotOpen)
{
    ASSERT_TRUE(EncryptRegistry(kSection, kEntry, QStringLiteral("mine")));
    const QString mine = stored();

    // The same settings read under another user's application-data folder.
    QTemporaryDir other;
    // The secret lives in this folder while the settings stay the same, so switching the folder
    // alone plays the other user.
    ht::setAppDataFolderOverride(other.path());
    EXPECT_EQ(QString(), DecryptRegistry(kSection, kEntry));
    // This write needs a secret in the other folder and replaces the first user's stored text,
    // which is why that text was kept in `mine`.
    ASSERT_TRUE(EncryptRegistry(kSection, kEntry, QStringLiteral("theirs")));
    const QString theirs = stored();
    EXPECT_EQ(QStringLiteral("theirs"), DecryptRegistry(kSection, kEntry));

    ht::setAppDataFolderOverride(settings.appDataFolder());
    EXPECT_EQ(QString(), DecryptRegistry(kSection, kEntry));
    // With the first folder back in force, the first text opens again: its secret was not replaced
    // in the meantime.
    store(mine);
    EXPECT_EQ(QStringLiteral("mine"), DecryptRegistry(kSection, kEntry));
    EXPECT_NE(mine, theirs);
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(RegistryCryptTest, SecretIsTheUsersOwnFile)
{
    ASSERT_TRUE(EncryptRegistry(kSection, kEntry, QStringLiteral("x")));
    const QString keyFile = ht::userKeyFile();
    EXPECT_EQ(QDir(settings.appDataFolder()).filePath(QStringLiteral("registry.key")), keyFile);
    QFile file(keyFile);
    EXPECT_EQ(32, file.size());
    // Qt reports the owner flags and the flags of the current user separately; for one's own file
    // both sets are present.
    EXPECT_EQ(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser, file.permissions());
    // No temporary file is left beside it.
    EXPECT_EQ(QStringList{QStringLiteral("registry.key")}, QDir(settings.appDataFolder()).entryList(QDir::Files));

    // Later calls use the same secret.
    const QByteArray key = ht::userKey(false);
    EXPECT_EQ(32, key.size());
    ASSERT_TRUE(EncryptRegistry(kSection, kEntry, QStringLiteral("y")));
    // Once the file exists, the argument makes no difference to the secret returned.
    EXPECT_EQ(key, ht::userKey(true));

    // A secret that others could read is narrowed to the user again.
    ASSERT_TRUE(file.setPermissions(file.permissions() | QFile::ReadGroup | QFile::ReadOther));
    // A read is enough to narrow the permissions; no new write is needed.
    EXPECT_EQ(QStringLiteral("y"), DecryptRegistry(kSection, kEntry));
    EXPECT_EQ(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser, QFile(keyFile).permissions());
}

TEST_F(RegistryCryptTest, UnfitSecretFilesAreNotUsed)
{
    const QString keyFile = ht::userKeyFile();
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("key"));
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The linked file has the right size of 32 bytes, so the link case can fail only because
        // it is a link.
        f.write(QByteArray(32, 'k'));
    }
    struct Case {
        const char* what;
        std::function<bool()> make;
    };
    const Case cases[] = {
        {"link to another file", [&] { return QFile::link(target, keyFile); }},
        {"wrong size",
         [&] {
             QFile f(keyFile);
             return f.open(QIODevice::WriteOnly) && f.write("short") == 5;
         }},
        {"a folder", [&] { return QDir().mkdir(keyFile); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.make());
        EXPECT_FALSE(EncryptRegistry(kSection, kEntry, QStringLiteral("x")));
        EXPECT_TRUE(ht::userKey(true).isEmpty());
        // Asks for the entry itself, since stored() could not tell a missing entry from an empty
        // one.
        EXPECT_FALSE(ht::SettingsStore::readString(kLoginKey, kEntry).has_value());
        // Frees the name for the next case. remove() takes the link or the plain file, not the
        // link's target; it fails on a folder, which rmdir() then removes.
        EXPECT_TRUE(QFile::remove(keyFile) || QDir().rmdir(keyFile));
    }
    // Set-up failures show nothing.
    EXPECT_TRUE(prompts.texts().isEmpty());
}

}  // namespace
