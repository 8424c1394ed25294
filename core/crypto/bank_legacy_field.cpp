/*
 * Opens bank fields of the older AES-128-ECB form, which carries no tag, so the padding is the
 * only sign that the key was right. readLegacyBankField checks the hexadecimal shape and size,
 * then tries each key from legacyBankKeys; the blocks are deciphered, cut at the first control
 * character, and accepted only if the rest is a known padding. The Windows-1252 conversions serve
 * both the password and the value.
 */
#include "core/crypto/bank_legacy_field.h"

#include "core/crypto/aes_gcm.h"

#include <QStringDecoder>

#include <algorithm>
#include <iterator>
#include <memory>
#include <openssl/evp.h>

namespace ht {

namespace {

constexpr int kLegacyBlock = 16;
constexpr int kLegacyMaxBytes = 992;  // as much as the old writer could hold

bool isLegacyControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

// What follows the value: nothing, zero bytes, or PKCS#7 count bytes.
bool isLegacyPadding(const QByteArray& tail)
{
    if (tail.isEmpty() || std::all_of(tail.begin(), tail.end(), [](char c) { return c == 0; }))
        return true;
    const int count = static_cast<unsigned char>(tail.back());
    // A three-byte value in one block leaves 13 bytes, each 0x0d; a count that differs from the
    // tail's length is refused.
    return count >= 1 && count <= kLegacyBlock && tail.size() == count
        && std::all_of(tail.begin(), tail.end(), [count](char c) { return static_cast<unsigned char>(c) == count; });
}

// A password of 6 bytes gets 10 zero bytes behind it; one of 20 bytes loses its last 4.
QByteArray keyOfBytes(const QByteArray& bytes)
{
    QByteArray key = bytes.left(kLegacyBlock);
    key.append(kLegacyBlock - key.size(), '\0');
    return key;
}

// 0x80 to 0x9F; the five the code page leaves undefined stay as they are.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The value of whole blocks under one key; nullopt when what follows it is no padding.
std::optional<QString> readLegacyBlocks(const QByteArray& key, const QByteArray& blocks)
{
    const QByteArray plain = decipherLegacyBlocks(key, blocks);
    if (plain.isEmpty())
        return std::nullopt;
    // Counts 1 to 16 are themselves control characters, so the cut lands on the first padding byte
    // whichever padding was used.
    const auto end = std::find_if(plain.begin(), plain.end(),
                                  [](char c) { return isLegacyControl(static_cast<unsigned char>(c)); });
    const qsizetype cut = end - plain.begin();
    if (!isLegacyPadding(plain.mid(cut)))
        return std::nullopt;
    const QByteArray value = plain.left(cut);
    // Stateless makes a sequence broken off at the end an error as well, which sends the value to
    // Windows-1252.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(value);
    return utf8.hasError() ? fromWindows1252(value) : text;
}

}  // namespace

QByteArray legacyBankKey(const QString& password) { return keyOfBytes(password.toUtf8()); }

std::vector<QByteArray> legacyBankKeys(const QString& password)
{
    // An ASCII password gives the same bytes both ways and so one key; "é" gives E9 or C3 A9 and
    // so two.
    std::vector<QByteArray> keys{keyOfBytes(toWindows1252(password))};
    if (const QByteArray utf8 = legacyBankKey(password); utf8 != keys.front())
        keys.push_back(utf8);
    return keys;
}

QByteArray decipherLegacyBlocks(const QByteArray& key, const QByteArray& blocks)
{
    if (key.size() != kLegacyBlock || blocks.isEmpty() || blocks.size() % kLegacyBlock != 0)
        return {};
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    // DecryptUpdate may want a block of room beyond its input; the surplus is cut off below.
    QByteArray plain(blocks.size() + kLegacyBlock, '\0');
    int length = 0, finalLength = 0;
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.constData());
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    // Padding is switched off because OpenSSL would take only PKCS#7 and fail on zero-filled or
    // unpadded blocks; readLegacyBlocks judges the tail instead.
    const bool done = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, keyBytes, nullptr) == 1
        && EVP_CIPHER_CTX_set_padding(ctx.get(), 0) == 1
        && EVP_DecryptUpdate(ctx.get(), out, &length, reinterpret_cast<const unsigned char*>(blocks.constData()),
                             int(blocks.size()))
            == 1
        && EVP_DecryptFinal_ex(ctx.get(), out + length, &finalLength) == 1;
    if (!done)
        return {};
    plain.truncate(length + finalLength);
    return plain;
}

bool looksLikeLegacyBankField(const QString& stored)
{
    return stored.size() >= 2 * kLegacyBlock && isHexText(stored);
}

std::optional<QString> readLegacyBankField(const QString& password, const QString& stored)
{
    if (!looksLikeLegacyBankField(stored))
        return std::nullopt;
    // Halving drops a last odd digit: 33 digits count as 16 bytes, and only the first 32 are
    // decoded.
    const int bytes = int(stored.size() / 2);
    if (bytes % kLegacyBlock != 0 || bytes > kLegacyMaxBytes)
        return std::nullopt;
    const QByteArray blocks = QByteArray::fromHex(stored.left(2 * bytes).toLatin1());
    for (const QByteArray& key : legacyBankKeys(password))
        if (const std::optional<QString> value = readLegacyBlocks(key, blocks))
            return value;
    return std::nullopt;
}

QString fromWindows1252(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        text.append(byte >= 0x80 && byte < 0xa0 ? QChar(kHigh[byte - 0x80]) : QChar(byte));
    }
    return text;
}

QByteArray toWindows1252(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit < 0x80 || (unit >= 0xa0 && unit <= 0xff)) {
            bytes.append(char(unit));
            continue;
        }
        const auto high = std::find(std::begin(kHigh), std::end(kHigh), unit);
        bytes.append(high == std::end(kHigh) ? '?' : char(0x80 + (high - std::begin(kHigh))));
    }
    return bytes;
}

}  // namespace ht
