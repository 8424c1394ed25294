// The bank-field cipher: what it enciphers reads back under the same password
// only; a text never enciphered, a damaged one or another password read empty.

#include "core/crypto/bank_field_cipher.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

const QString kBankPassword = QStringLiteral("river stone 42");

QString encipher(const QString& password, const QString& text)
{
    return BankFieldCipher(password, text, BankCipherMode::Encipher);
}

QString decipher(const QString& password, const QString& text)
{
    return BankFieldCipher(password, text, BankCipherMode::Decipher);
}

TEST(BankFieldCipherTest, ReadsBackUnderTheSamePasswordAsHexText)
{
    const QString texts[] = {
        QStringLiteral("0012345"),
        QStringLiteral("004"),
        QString(),
        QStringLiteral("Caisse populaire \u00e9 ' \" \\"),
        QString(80, QLatin1Char('9')),  // the longest that still fits a bank column of 255 characters
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        const QString sealed = encipher(kBankPassword, text);
        ASSERT_FALSE(sealed.isEmpty());
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]+$")).match(sealed).hasMatch());
        EXPECT_LE(sealed.size(), 255);
        EXPECT_EQ(text, decipher(kBankPassword, sealed));
    }
    // A fresh salt and nonce each time: the same account never reads the same twice.
    EXPECT_NE(encipher(kBankPassword, QStringLiteral("0012345")), encipher(kBankPassword, QStringLiteral("0012345")));
}

TEST(BankFieldCipherTest, WhatDoesNotOpenReadsEmpty)
{
    const QString sealed = encipher(kBankPassword, QStringLiteral("0012345"));
    QString altered = sealed;
    altered[altered.size() - 40] = altered[altered.size() - 40] == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
    const struct {
        const char* what;
        QString password;
        QString text;
    } cases[] = {
        {"another password", QStringLiteral("river stone 43"), sealed},
        {"no password", QString(), sealed},
        {"a text never enciphered", kBankPassword, QStringLiteral("0012345")},
        {"plain hexadecimal digits", kBankPassword, QStringLiteral("00123456789abcdef00123456789abcdef")},
        {"an empty text", kBankPassword, QString()},
        {"an odd number of digits", kBankPassword, sealed.left(sealed.size() - 1)},
        {"a field cut short", kBankPassword, sealed.left(60)},
        {"a field altered", kBankPassword, altered},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(QString(), decipher(c.password, c.text));
    }
}

}  // namespace
