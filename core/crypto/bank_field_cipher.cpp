#include "core/crypto/bank_field_cipher.h"

#include <QByteArray>

#include <algorithm>
#include <cctype>
#include <memory>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {

constexpr char kBankCipherVersion = 1;
constexpr int kBankSaltSize = 16;
constexpr int kBankNonceSize = 12;
constexpr int kBankTagSize = 16;
constexpr int kBankKeySize = 32;
constexpr int kBankIterations = 100000;

using BankCipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

unsigned char* bankBytes(QByteArray& b) { return reinterpret_cast<unsigned char*>(b.data()); }
const unsigned char* bankBytes(const QByteArray& b) { return reinterpret_cast<const unsigned char*>(b.constData()); }

// The key of one field; empty when it could not be derived.
QByteArray bankKey(const QString& password, const QByteArray& salt)
{
    const QByteArray secret = password.toUtf8();
    QByteArray key(kBankKeySize, '\0');
    if (PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()), bankBytes(salt), int(salt.size()),
                          kBankIterations, EVP_sha256(), kBankKeySize, bankBytes(key))
        != 1)
        return {};
    return key;
}

// The version byte is authenticated with the text, so a field cannot be passed off as another version.
QString encipherBankField(const QString& password, const QString& text)
{
    QByteArray salt(kBankSaltSize, '\0');
    QByteArray nonce(kBankNonceSize, '\0');
    if (RAND_bytes(bankBytes(salt), kBankSaltSize) != 1 || RAND_bytes(bankBytes(nonce), kBankNonceSize) != 1)
        return {};
    QByteArray key = bankKey(password, salt);
    if (key.isEmpty())
        return {};
    const QByteArray plain = text.toUtf8();
    const QByteArray header(1, kBankCipherVersion);
    QByteArray cipher(plain.size() + kBankTagSize, '\0');
    QByteArray tag(kBankTagSize, '\0');
    int length = 0, finalLength = 0;
    BankCipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    const bool sealed =
        ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kBankNonceSize, nullptr) == 1
        && EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, bankBytes(key), bankBytes(nonce)) == 1
        && EVP_EncryptUpdate(ctx.get(), nullptr, &length, bankBytes(header), int(header.size())) == 1
        && EVP_EncryptUpdate(ctx.get(), bankBytes(cipher), &length, bankBytes(plain), int(plain.size())) == 1
        && EVP_EncryptFinal_ex(ctx.get(), bankBytes(cipher) + length, &finalLength) == 1
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kBankTagSize, tag.data()) == 1;
    OPENSSL_cleanse(key.data(), size_t(key.size()));
    if (!sealed)
        return {};
    cipher.truncate(length + finalLength);
    return QString::fromLatin1((header + salt + nonce + cipher + tag).toHex());
}

QString decipherBankField(const QString& password, const QString& text)
{
    const QByteArray hex = text.toLatin1();
    if (text.isEmpty() || hex.size() % 2 != 0
        || !std::all_of(hex.begin(), hex.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
        return {};
    const QByteArray sealed = QByteArray::fromHex(hex);
    const int overhead = 1 + kBankSaltSize + kBankNonceSize + kBankTagSize;
    if (sealed.size() < overhead || sealed[0] != kBankCipherVersion)
        return {};
    const QByteArray header = sealed.left(1);
    const QByteArray salt = sealed.mid(1, kBankSaltSize);
    const QByteArray nonce = sealed.mid(1 + kBankSaltSize, kBankNonceSize);
    const QByteArray cipher = sealed.mid(1 + kBankSaltSize + kBankNonceSize, sealed.size() - overhead);
    QByteArray tag = sealed.right(kBankTagSize);
    QByteArray key = bankKey(password, salt);
    if (key.isEmpty())
        return {};
    QByteArray plain(cipher.size() + kBankTagSize, '\0');
    int length = 0, finalLength = 0;
    BankCipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    const bool opened =
        ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kBankNonceSize, nullptr) == 1
        && EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, bankBytes(key), bankBytes(nonce)) == 1
        && EVP_DecryptUpdate(ctx.get(), nullptr, &length, bankBytes(header), int(header.size())) == 1
        && EVP_DecryptUpdate(ctx.get(), bankBytes(plain), &length, bankBytes(cipher), int(cipher.size())) == 1
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kBankTagSize, tag.data()) == 1
        && EVP_DecryptFinal_ex(ctx.get(), bankBytes(plain) + length, &finalLength) == 1;
    OPENSSL_cleanse(key.data(), size_t(key.size()));
    if (!opened)
        return {};
    plain.truncate(length + finalLength);
    return QString::fromUtf8(plain);
}

}  // namespace

QString BankFieldCipher(const QString& password, const QString& text, BankCipherMode mode)
{
    return mode == BankCipherMode::Encipher ? encipherBankField(password, text) : decipherBankField(password, text);
}
