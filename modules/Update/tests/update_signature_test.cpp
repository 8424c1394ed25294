/*
 * Checks both forms of signature, the detached one for installers and the one carried in the first
 * line of an SQL file, and the message a user gets for each failure. The key in use is shared
 * state kept in the settings, and creating a TestUpdateSigner replaces it. Tests that create a
 * second signer therefore call signer.install() before verifying. Most cases start from one valid
 * signature and change a single thing, so the status tells which check refused it.
 */
#include "core/update/update_settings.h"
#include "core/update/update_signature.h"
#include "tests/support/temp_settings.h"
#include "tests/support/test_update_signer.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

using ht::update::SignatureStatus;

// Turns a status into text, so that a failed comparison prints words and not a number. With no
// default label, compilers that warn about unhandled values can point out a new status.
const char* statusName(SignatureStatus status)
{
    switch (status) {
    case SignatureStatus::Ok:
        return "ok";
    case SignatureStatus::NoKey:
        return "no key";
    case SignatureStatus::Unsigned:
        return "unsigned";
    case SignatureStatus::Malformed:
        return "malformed";
    case SignatureStatus::BadSignature:
        return "bad signature";
    }
    return "?";
}

// Two bytes for each UTF-16 unit, in the byte order of the machine; the array copies them, so the
// string may be temporary.
QByteArray utf16(const QString& text) { return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2); }

class UpdateSignatureTest : public ::testing::Test {
protected:
    ht::test::TempSettings settings;
    // Declared after settings, because creating the signer stores its key there.
    ht::test::TestUpdateSigner signer;
    // 5016 bytes: 10 of script header, 5000 of filler and a tail of 6. The tail's length is given
    // because it starts with a zero byte, which would otherwise end the text.
    const QByteArray installer = QByteArray("#!/bin/sh\n") + QByteArray(5000, '\x90') + QByteArray("\0\xff end", 6);
};

TEST_F(UpdateSignatureTest, DetachedSignatures)
{
    ht::test::TestUpdateSigner other;  // its key is set now: put ours back
    signer.install();
    QByteArray tampered = installer;
    // Index 100 lies in the filler, so the content changes while the length stays the same.
    tampered[100] = 'x';
    const QByteArray good = signer.sign(installer);
    QByteArray flipped = QByteArray::fromBase64(good);
    // One bit is flipped in the decoded bytes, and the table encodes them again. The text stays
    // valid Base64 of the right length, so the result is BadSignature and not Malformed.
    flipped[5] = char(flipped[5] ^ 1);
    struct Case {
        const char* name;
        QByteArray bytes;
        QByteArray signature;
        SignatureStatus expected;
    };
    // The table separates three kinds of failure. Blank text is Unsigned, text that is no Base64
    // or has the wrong length, such as 63 bytes or one byte too many, is Malformed, and a
    // well-formed signature that does not match is BadSignature.
    const Case cases[] = {
        {"signed", installer, good, SignatureStatus::Ok},
        {"blanks and a line end around the signature", installer, "  " + good + "\r\n", SignatureStatus::Ok},
        {"tampered", tampered, good, SignatureStatus::BadSignature},
        {"truncated", installer.left(installer.size() - 1), good, SignatureStatus::BadSignature},
        {"empty download", QByteArray(), good, SignatureStatus::BadSignature},
        {"signed by another key", installer, other.sign(installer), SignatureStatus::BadSignature},
        {"a signature changed", installer, flipped.toBase64(), SignatureStatus::BadSignature},
        {"unsigned", installer, QByteArray(), SignatureStatus::Unsigned},
        {"blank signature", installer, "  \n", SignatureStatus::Unsigned},
        {"not base64", installer, "@@@@" + good.mid(4), SignatureStatus::Malformed},
        {"signature cut short", installer, QByteArray::fromBase64(good).left(63).toBase64(), SignatureStatus::Malformed},
        {"signature too long", installer, (QByteArray::fromBase64(good) + 'x').toBase64(), SignatureStatus::Malformed},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(statusName(c.expected), statusName(ht::update::verifySignature(c.bytes, c.signature).status))
            << c.name;
}

TEST_F(UpdateSignatureTest, WithoutAUsableKeyNothingChecks)
{
    // Made with the real key before it is replaced, so the signature itself is good and only the
    // key can be the reason for a refusal.
    const QByteArray signature = signer.sign(installer);
    // No key, text that is no key, a real key cut to 20 characters, and Base64 text that does not
    // hold a usable key.
    const QByteArray keys[] = {QByteArray(), QByteArray("not a key"), signer.publicKeyBase64().left(20),
                               QByteArray(40, 'A')};
    for (const QByteArray& key : keys) {
        ht::update::setPublicKeyBase64(key);
        EXPECT_FALSE(ht::update::hasPublicKey()) << key.constData();
        EXPECT_STREQ("no key", statusName(ht::update::verifySignature(installer, signature).status)) << key.constData();
    }
    // The same signature verifies once the real key is back, so the bad keys left nothing behind.
    signer.install();
    EXPECT_TRUE(ht::update::hasPublicKey());
    EXPECT_TRUE(ht::update::verifySignature(installer, signature).ok());
}

TEST_F(UpdateSignatureTest, SqlFilesCarryTheirSignatureInTheirFirstLine)
{
    // The body begins with its own line end and must come back whole, which shows that only the
    // signature line and the line end closing it are removed.
    const QByteArray body = utf16(QStringLiteral("\r\nUPDATE options SET value = 'x' WHERE name = 'a';\r\n"));
    const QByteArray signedUtf16 = signer.signSql(body);
    const QByteArray signed8Bit = signer.signSql("UPDATE options SET value = 1;", false);
    QByteArray tampered = signedUtf16;
    // The file ends in CR LF, two bytes each, so the fourth byte from the end belongs to the CR.
    // The length and the signature line stay as they were.
    tampered[tampered.size() - 4] = 'Z';
    QByteArray crlf = signed8Bit;
    // The first line feed is the one that closes the signature line. The added CR belongs neither
    // to the signature nor to the body, so the file must still verify.
    crlf.insert(crlf.indexOf('\n'), '\r');
    // The temporary signer puts its own key in use, so install() has to follow before anything is
    // checked.
    const QByteArray otherKey = ht::test::TestUpdateSigner().signSql(body);
    signer.install();
    struct Case {
        const char* name;
        QByteArray file;
        SignatureStatus expected;
        QByteArray body;
    };
    // Cutting two bytes removes a whole UTF-16 unit, while the added x leaves half a unit, and
    // both are BadSignature. A first line counts as a signature only with the exact marker and a
    // line end; without either the file is Unsigned.
    const Case cases[] = {
        {"UTF-16LE", signedUtf16, SignatureStatus::Ok, body},
        {"8-bit", signed8Bit, SignatureStatus::Ok, "UPDATE options SET value = 1;"},
        {"CR LF after the signature", crlf, SignatureStatus::Ok, "UPDATE options SET value = 1;"},
        {"tampered", tampered, SignatureStatus::BadSignature, {}},
        {"truncated", signedUtf16.left(signedUtf16.size() - 2), SignatureStatus::BadSignature, {}},
        {"odd byte added", signedUtf16 + 'x', SignatureStatus::BadSignature, {}},
        {"signed by another key", otherKey, SignatureStatus::BadSignature, {}},
        {"unsigned", body, SignatureStatus::Unsigned, {}},
        {"empty", QByteArray(), SignatureStatus::Unsigned, {}},
        {"only the signature line, no line end", signed8Bit.left(signed8Bit.indexOf('\n')), SignatureStatus::Unsigned, {}},
        {"another comment first", "-- HT-SIGNATUR xyz\nUPDATE options SET value = 1;", SignatureStatus::Unsigned, {}},
        {"damaged signature", "-- HT-SIGNATURE abc\nUPDATE options SET value = 1;", SignatureStatus::Malformed, {}},
    };
    for (const Case& c : cases) {
        // Filled beforehand, so a refused file whose body is left untouched would be noticed: on
        // failure the output must be empty, not merely unset.
        QByteArray read("left over");
        const auto check = ht::update::verifySqlFile(c.file, &read);
        EXPECT_STREQ(statusName(c.expected), statusName(check.status)) << c.name;
        EXPECT_EQ(c.body, read) << c.name;
    }
}

TEST_F(UpdateSignatureTest, UsersAreToldWhyADownloadWasNotUsed)
{
    const QString what = QStringLiteral("the new version");
    // A good signature has no message, so an empty text means there is nothing to tell.
    EXPECT_TRUE(ht::update::SignatureCheck{SignatureStatus::Ok}.userText(what).isEmpty());
    for (SignatureStatus status : {SignatureStatus::NoKey, SignatureStatus::Unsigned, SignatureStatus::Malformed,
                                   SignatureStatus::BadSignature}) {
        const QString text = ht::update::SignatureCheck{status}.userText(what);
        EXPECT_TRUE(text.startsWith(QStringLiteral("Habitrack did not use the new version: "))) << text.toStdString();
    }
    // Without a key the text also names the setting that holds it, so the reader learns what to
    // fill in.
    EXPECT_TRUE(ht::update::SignatureCheck{SignatureStatus::NoKey}.userText(what).contains(
        QStringLiteral("UpdatePublicKey")));
}

}  // namespace
