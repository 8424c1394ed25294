// The bank-field cipher: what it enciphers reads back under the same password
// only, and a damaged field or another password is refused, never shown. The
// database keeps one salt, made at its first use; the key is derived once.
// Fields of older installations (AES-128-ECB, made here by the test server's
// AES_ENCRYPT) and of this program's first form read too.

#include "core/crypto/bank_cipher_key.h"
#include "core/crypto/bank_field_cipher.h"
#include "core/crypto/bank_info_fields.h"
#include "core/crypto/bank_legacy_field.h"
#include "core/crypto/shared_runs.h"
#include "core/db/transaction_scope.h"
#include "core/people/bank_info.h"
#include "core/records/sql_values.h"
#include "tests/support/admin_connection.h"
#include "tests/support/sql_session_test.h"

#include <QRegularExpression>

#include <atomic>
#include <gtest/gtest.h>

namespace {

using State = BankFieldText::State;
const QString kBankPassword = QStringLiteral("river stone 42");

class BankFieldCipherTest : public ht::test::SqlSessionTest {
protected:
    void SetUp() override
    {
        SqlSessionTest::SetUp();
        sql(QStringLiteral("DELETE FROM options WHERE name = 'bank_cipher_salt'"));
    }

    QString saltRows() { return value(QStringLiteral("SELECT COUNT(*) FROM options WHERE name = 'bank_cipher_salt'")); }

    // What the server's AES_ENCRYPT makes of `expression` under `password`, as hexadecimal text.
    QString serverMade(const QString& expression, const QString& password)
    {
        return value(QStringLiteral("SELECT HEX(%1)").arg(expression.arg(ht::sqlText(password).toString())));
    }
};

TEST_F(BankFieldCipherTest, ReadsBackUnderTheSamePasswordWithAFreshNonce)
{
    const CBankFieldCipher cipher(session, kBankPassword);
    ASSERT_TRUE(cipher.ready());
    const QString texts[] = {
        QStringLiteral("0012345"),
        QStringLiteral("004"),
        QStringLiteral("Caisse populaire \u00e9 ' \" \\"),
        QString(98, QLatin1Char('9')),  // the longest that still fits a bank column of 255 characters
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        const std::optional<QString> sealed = cipher.encipher(text);
        ASSERT_TRUE(sealed.has_value());
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^v2:[0-9a-f]+$")).match(*sealed).hasMatch()) << sealed->toStdString();
        EXPECT_LE(sealed->size(), CBankFieldCipher::kColumnWidth);
        const BankFieldText read = cipher.decipher(*sealed);
        EXPECT_EQ(State::Opened, read.state);
        EXPECT_EQ(text, read.text);
    }
    // Empty stays empty.
    EXPECT_EQ(QString(), cipher.encipher(QString()));
    EXPECT_EQ(State::Empty, cipher.decipher(QString()).state);
    // The same account never reads the same twice.
    EXPECT_NE(cipher.encipher(QStringLiteral("0012345")), cipher.encipher(QStringLiteral("0012345")));
    // Too long for its column: refused, nothing to store.
    EXPECT_FALSE(cipher.encipher(QString(99, QLatin1Char('9'))).has_value());
    EXPECT_FALSE(cipher.encipher(QStringLiteral("0012345"), 20).has_value());
}

TEST_F(BankFieldCipherTest, NoPasswordIsNoKey)
{
    const CBankFieldCipher withPassword(session, kBankPassword);
    const std::optional<QString> sealed = withPassword.encipher(QStringLiteral("0012345"));
    ASSERT_TRUE(sealed.has_value());
    const CBankFieldCipher cipher(session, QString());
    EXPECT_FALSE(cipher.ready());
    EXPECT_FALSE(cipher.encipher(QStringLiteral("0012345")).has_value());
    EXPECT_TRUE(cipher.decipher(*sealed).refused());
}

TEST_F(BankFieldCipherTest, WhatDoesNotOpenIsRefusedAndNotShown)
{
    const CBankFieldCipher cipher(session, kBankPassword);
    const QString sealed = *cipher.encipher(QStringLiteral("0012345"));
    const CBankFieldCipher other(session, QStringLiteral("river stone 43"));
    ASSERT_TRUE(other.ready());
    EXPECT_TRUE(other.decipher(sealed).refused());
    EXPECT_EQ(QString(), other.decipher(sealed).text);
    // One changed digit anywhere: in the nonce, the text or the tag.
    for (const int at : {3, 30, int(sealed.size()) - 40, int(sealed.size()) - 1}) {
        SCOPED_TRACE(at);
        QString altered = sealed;
        altered[at] = altered[at] == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
        EXPECT_TRUE(cipher.decipher(altered).refused());
        EXPECT_EQ(QString(), cipher.decipher(altered).text);
    }
    const QString damaged[] = {sealed.left(sealed.size() - 1), sealed.left(40), QStringLiteral("v2:"),
                               QStringLiteral("v2:zz") + sealed.mid(5)};
    for (const QString& text : damaged) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(cipher.decipher(text).refused());
    }
    // The cipher that refused them still opens what it sealed.
    EXPECT_EQ(QStringLiteral("0012345"), cipher.decipher(sealed).text);
    EXPECT_EQ(State::Opened, cipher.decipher(sealed).state);
}

TEST_F(BankFieldCipherTest, TheDatabaseKeepsOneSaltAndTheKeyIsDerivedOnce)
{
    EXPECT_EQ(QStringLiteral("0"), saltRows());
    const int before = ht::bankCipherKeyDerivations();
    const CBankFieldCipher first(session, QStringLiteral("derived once"));
    const QString sealed = *first.encipher(QStringLiteral("0012345"));
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(QStringLiteral("0012345"), first.decipher(*first.encipher(QStringLiteral("0012345"))).text);
    const CBankFieldCipher second(session, QStringLiteral("derived once"));
    EXPECT_EQ(QStringLiteral("0012345"), second.decipher(sealed).text);
    EXPECT_EQ(before + 1, ht::bankCipherKeyDerivations());
    EXPECT_EQ(QStringLiteral("1"), saltRows());

    // Another database has a salt of its own: the same password there is another key.
    sql(QStringLiteral("UPDATE options SET value = '00112233445566778899aabbccddeeff' WHERE name = 'bank_cipher_salt'"));
    const CBankFieldCipher elsewhere(session, QStringLiteral("derived once"));
    EXPECT_TRUE(elsewhere.decipher(sealed).refused());
}

// Another client made the salt after this transaction's first read: the cipher
// still takes that salt instead of making a second.
TEST_F(BankFieldCipherTest, TakesTheSaltAnotherClientMadeMeanwhile)
{
    ht::TransactionScope scope(session);
    CResultSet before = scope.select(QStringLiteral("SELECT COUNT(*) FROM options"));
    ASSERT_TRUE(before.GetNextRow());
    before.Reset();
    ht::test::AdminConnection other(databaseName());
    other.exec(QStringLiteral("INSERT INTO options (name, value) VALUES ('bank_cipher_salt', "
                              "'ffeeddccbbaa99887766554433221100')"));
    const CBankFieldCipher cipher(session, kBankPassword);
    const QString sealed = *cipher.encipher(QStringLiteral("0012345"));
    ASSERT_TRUE(scope.commit());
    EXPECT_EQ(QStringLiteral("1"), saltRows());
    EXPECT_EQ(QStringLiteral("0012345"), CBankFieldCipher(session, kBankPassword).decipher(sealed).text);
}

TEST_F(BankFieldCipherTest, ASaltThatCannotBeMadeLeavesNothingAndEnciphersNothing)
{
    failOn(QStringLiteral("options"), QStringLiteral("INSERT"));
    const CBankFieldCipher cipher(session, kBankPassword);
    EXPECT_FALSE(cipher.ready());
    EXPECT_FALSE(cipher.encipher(QStringLiteral("0012345")).has_value());
    EXPECT_EQ(QStringLiteral("0"), saltRows());
    clearFailures();
    EXPECT_TRUE(CBankFieldCipher(session, kBankPassword).ready());
}

TEST_F(BankFieldCipherTest, ReadsWhatOlderInstallationsStored)
{
    const QString password = QStringLiteral("pw");
    const struct {
        const char* what;
        QString stored;
        QString value;
    } cases[] = {
        {"1 byte", serverMade(QStringLiteral("AES_ENCRYPT('7', %1)"), password), QStringLiteral("7")},
        {"15 bytes", serverMade(QStringLiteral("AES_ENCRYPT('123456789012345', %1)"), password),
         QStringLiteral("123456789012345")},
        {"16 bytes", serverMade(QStringLiteral("AES_ENCRYPT('1234567890123456', %1)"), password),
         QStringLiteral("1234567890123456")},
        {"17 bytes", serverMade(QStringLiteral("AES_ENCRYPT('12345678901234567', %1)"), password),
         QStringLiteral("12345678901234567")},
        {"zero-padded", serverMade(QStringLiteral("LEFT(AES_ENCRYPT(RPAD('004', 16, CHAR(0)), %1), 16)"), password),
         QStringLiteral("004")},
        {"zero-padded 17 bytes",
         serverMade(QStringLiteral("LEFT(AES_ENCRYPT(RPAD('12345678901234567', 32, CHAR(0)), %1), 32)"), password),
         QStringLiteral("12345678901234567")},
        {"unpadded 16 bytes", serverMade(QStringLiteral("LEFT(AES_ENCRYPT('1234567890123456', %1), 16)"), password),
         QStringLiteral("1234567890123456")},
        {"lower-case digits", serverMade(QStringLiteral("AES_ENCRYPT('0012345', %1)"), password).toLower(),
         QStringLiteral("0012345")},
        {"UTF-8", serverMade(QStringLiteral("AES_ENCRYPT('Soci\u00e9t\u00e9', %1)"), password),
         QStringLiteral("Soci\u00e9t\u00e9")},
        {"Windows-1252", serverMade(QStringLiteral("AES_ENCRYPT(CONVERT('\u20ac Soci\u00e9t\u00e9' USING latin1), %1)"), password),
         QStringLiteral("\u20ac Soci\u00e9t\u00e9")},
        {"33 digits: the last not counted",
         serverMade(QStringLiteral("AES_ENCRYPT('0012345', %1)"), password) + QLatin1Char('F'), QStringLiteral("0012345")},
    };
    const CBankFieldCipher cipher(session, password);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const BankFieldText read = cipher.decipher(c.stored);
        EXPECT_EQ(State::Legacy, read.state) << c.stored.toStdString();
        EXPECT_EQ(c.value, read.text);
    }
    // Another password: refused, not shown.
    const QString stored = serverMade(QStringLiteral("AES_ENCRYPT('0012345', %1)"), password);
    const CBankFieldCipher wrong(session, QStringLiteral("other"));
    EXPECT_TRUE(wrong.decipher(stored).refused());
    EXPECT_EQ(QString(), wrong.decipher(stored).text);
    // 30 digits are no enciphered field: they read as they stand.
    const QString thirty = stored.left(30);
    EXPECT_EQ(State::Plain, cipher.decipher(thirty).state);
    EXPECT_EQ(thirty, cipher.decipher(thirty).text);
    // A byte count that is no multiple of 16 does not open.
    EXPECT_TRUE(cipher.decipher(stored + QStringLiteral("00")).refused());
}

TEST_F(BankFieldCipherTest, OlderFormKeysOnTheFirst16BytesOfThePassword)
{
    // The server's key is the password zero-filled to 16 bytes: the same as the old form's.
    const QString stored = serverMade(QStringLiteral("AES_ENCRYPT('0012345', %1)"), QStringLiteral("abcdefghijklmnop"));
    for (const QString& password : {QStringLiteral("abcdefghijklmnop"), QStringLiteral("abcdefghijklmnopQRS"),
                                    QStringLiteral("abcdefghijklmnop and more")}) {
        SCOPED_TRACE(password.toStdString());
        EXPECT_EQ(QStringLiteral("0012345"), CBankFieldCipher(session, password).decipher(stored).text);
    }
    EXPECT_TRUE(CBankFieldCipher(session, QStringLiteral("abcdefghijklmno")).decipher(stored).refused());
}

TEST_F(BankFieldCipherTest, OlderFormKeysOnThePasswordAsWindows1252Gives)
{
    // "p\u00e4sse\u20ac" as the old writers took it: one byte a character.
    const QString password = QStringLiteral("p\u00e4sse\u20ac");
    EXPECT_EQ(QByteArray::fromHex("70e473736580"), ht::toWindows1252(password));
    // A character the code page lacks is its default character.
    EXPECT_EQ(QByteArray("a?b"), ht::toWindows1252(QStringLiteral("a\u0394b")));

    const QString stored = value(QStringLiteral("SELECT HEX(AES_ENCRYPT('0012345', UNHEX('70E473736580')))"));
    const BankFieldText read = CBankFieldCipher(session, password).decipher(stored);
    EXPECT_EQ(State::Legacy, read.state);
    EXPECT_EQ(QStringLiteral("0012345"), read.text);
    EXPECT_TRUE(CBankFieldCipher(session, QStringLiteral("p\u00e4sse")).decipher(stored).refused());

    // The digest such an installation kept lets the same password in, and no other.
    const QString kept = value(QStringLiteral("SELECT SHA1(UNHEX('70E473736580'))"));
    EXPECT_TRUE(bankPasswordMatches(password, kept));
    EXPECT_FALSE(bankPasswordMatches(QStringLiteral("p\u00e4sse"), kept));
    EXPECT_TRUE(bankPasswordMatches(password, BankPasswordDigest(password)));
}

TEST(BankLegacyFieldTest, TheBlockCipherIsAes128AsFips197Gives)
{
    const QByteArray key = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
    EXPECT_EQ(QByteArray::fromHex("00112233445566778899aabbccddeeff"),
              ht::decipherLegacyBlocks(key, QByteArray::fromHex("69c4e0d86a7b0430d8cdb78070b4c55a")));
    // ECB: each block on its own.
    EXPECT_EQ(QByteArray::fromHex("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff"),
              ht::decipherLegacyBlocks(
                  key, QByteArray::fromHex("69c4e0d86a7b0430d8cdb78070b4c55a69c4e0d86a7b0430d8cdb78070b4c55a")));
    EXPECT_EQ(QByteArray::fromHex("6162630000000000000000000000000000"), ht::legacyBankKey(QStringLiteral("abc")) + '\0');
    EXPECT_EQ(QByteArray("abcdefghijklmnop"), ht::legacyBankKey(QStringLiteral("abcdefghijklmnopqrs")));
}

TEST_F(BankFieldCipherTest, ReadsTheFirstFormOfThisProgram)
{
    // Written by the first form, which derived a key of its own for each field.
    const QString stored = QStringLiteral(
        "01c1df79b6a256a50f127a6e302ec2d09c21eb145af036b0e027340d1d6a717a755416166ffa652f8bb63e4d2b24002231d3763a");
    const BankFieldText read = CBankFieldCipher(session, kBankPassword).decipher(stored);
    EXPECT_EQ(State::Legacy, read.state);
    EXPECT_EQ(QStringLiteral("0012345"), read.text);
    EXPECT_TRUE(CBankFieldCipher(session, QStringLiteral("river stone 43")).decipher(stored).refused());
}

TEST_F(BankFieldCipherTest, TextNeverEncipheredReadsAsItStands)
{
    const CBankFieldCipher cipher(session, kBankPassword);
    for (const QString& text : {QStringLiteral("First Bank"), QStringLiteral("0012345"), QStringLiteral("12'3 \u00e9")}) {
        const BankFieldText read = cipher.decipher(text);
        EXPECT_EQ(State::Plain, read.state);
        EXPECT_EQ(text, read.text);
    }
}

// A load shares its fields out over threads, each with a reader of its own:
// each field reads as it does through the cipher alone, of whatever form.
TEST_F(BankFieldCipherTest, ReadersOnOtherThreadsReadAsTheCipherDoes)
{
    const CBankFieldCipher cipher(session, kBankPassword);
    const QString sealed = *cipher.encipher(QStringLiteral("0012345"));
    const QString forms[] = {
        sealed,
        *cipher.encipher(QStringLiteral("Caisse populaire \u00e9")),
        QString(),
        QStringLiteral("First Bank"),
        sealed.left(sealed.size() - 1),
        *CBankFieldCipher(session, QStringLiteral("river stone 43")).encipher(QStringLiteral("004")),
    };
    // Enough for several threads, each form in every thread's share; one of the first form (dear to open) far in.
    QStringList stored;
    for (int at = 0; at < 5000; ++at)
        stored << (at % 1000 == 999 ? *cipher.encipher(QString::number(at)) : forms[at % std::size(forms)]);
    stored[4321] = QStringLiteral(
        "01c1df79b6a256a50f127a6e302ec2d09c21eb145af036b0e027340d1d6a717a755416166ffa652f8bb63e4d2b24002231d3763a");
    const CBankFieldCipher none(session, QString());
    std::vector<BankFieldText> opened(size_t(stored.size())), openedWithout(size_t(stored.size()));
    std::atomic<int> threads{0};
    ht::shareOutOverCores(opened.size(), 256, [&](size_t first, size_t end) {
        ++threads;
        const BankFieldReader reader(cipher);
        const BankFieldReader without(none);
        for (size_t at = first; at < end; ++at) {
            opened[at] = reader.decipher(stored[qsizetype(at)]);
            openedWithout[at] = without.decipher(stored[qsizetype(at)]);
        }
    });
    EXPECT_GT(threads, std::thread::hardware_concurrency() > 1 ? 1 : 0);
    int read = 0;
    for (qsizetype at = 0; at < stored.size(); ++at) {
        const BankFieldText alone = cipher.decipher(stored[at]);
        ASSERT_EQ(alone.state, opened[size_t(at)].state) << at;
        ASSERT_EQ(alone.text, opened[size_t(at)].text) << at;
        ASSERT_EQ(none.decipher(stored[at]).state, openedWithout[size_t(at)].state) << at;
        read += alone.state == State::Opened || alone.state == State::Legacy ? 1 : 0;
    }
    EXPECT_EQ(QStringLiteral("3999"), opened[3999].text);
    EXPECT_EQ(QStringLiteral("0012345"), opened[4321].text);
    EXPECT_EQ(State::Legacy, opened[4321].state);
    EXPECT_TRUE(opened[4].refused());
    EXPECT_TRUE(opened[5].refused());
    EXPECT_GT(read, 1600);
    EXPECT_TRUE(openedWithout[0].refused());
}

// A record is sealed for its write only under the key the database has now:
// a password given earlier in the run may have been replaced by another
// client since, and what it sealed would never open again.
TEST_F(BankFieldCipherTest, ARecordIsSealedOnlyUnderTheStoredPassword)
{
    BANKINFO bank;
    bank.name = QStringLiteral("Ida Hart");
    bank.institution = QStringLiteral("004");
    bank.account = QStringLiteral("0012345");
    BANKINFO tooWide = bank;
    tooWide.account = QString(120, QLatin1Char('9'));
    BANKINFO nameTooWide = bank;
    nameTooWide.name = QString(120, QLatin1Char('a'));
    const QString other = QStringLiteral("river stone 43");
    const struct {
        const char* what;
        QString storedHash;  // none when empty
        QString password;
        const BANKINFO& record;
        ht::BankSeal outcome;
    } cases[] = {
        {"no password set yet", QString(), kBankPassword, bank, ht::BankSeal::Sealed},
        {"the stored one", BankPasswordDigest(kBankPassword), kBankPassword, bank, ht::BankSeal::Sealed},
        {"the stored one, in lower case", BankPasswordDigest(kBankPassword).toLower(), kBankPassword, bank,
         ht::BankSeal::Sealed},
        {"replaced by another client", BankPasswordDigest(other), kBankPassword, bank, ht::BankSeal::KeyChanged},
        {"no password given", BankPasswordDigest(kBankPassword), QString(), bank, ht::BankSeal::Unfit},
        {"a field too wide", BankPasswordDigest(kBankPassword), kBankPassword, tooWide, ht::BankSeal::Unfit},
        {"a name too wide once sealed", BankPasswordDigest(kBankPassword), kBankPassword, nameTooWide,
         ht::BankSeal::Unfit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sql(QStringLiteral("DELETE FROM options WHERE name = 'bank_hash'"));
        if (!c.storedHash.isEmpty())
            sql(QStringLiteral("INSERT INTO options (name, value) VALUES ('bank_hash', '%1')").arg(c.storedHash));
        const CBankFieldCipher cipher(session, c.password);
        ht::TransactionScope scope(session);
        const ht::SealedBankFields sealed = ht::sealBankFields(scope, cipher, c.record);
        EXPECT_EQ(c.outcome, sealed.outcome);
        EXPECT_TRUE(scope.ok());
        if (sealed.outcome != ht::BankSeal::Sealed)
            continue;
        EXPECT_TRUE(sealed.fields.name.startsWith(QLatin1String("v2:"))) << sealed.fields.name.toStdString();
        EXPECT_EQ(bank.name, cipher.decipher(sealed.fields.name).text);
        EXPECT_EQ(QString(), sealed.fields.branch);
        EXPECT_EQ(bank.account, cipher.decipher(sealed.fields.account).text);
        EXPECT_TRUE(sealed.fields.institution.startsWith(QLatin1String("v2:")));
    }
}

}  // namespace
