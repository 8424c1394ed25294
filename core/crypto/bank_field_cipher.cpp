#include "core/crypto/bank_field_cipher.h"

#include "core/crypto/aes_gcm.h"
#include "core/crypto/bank_cipher_key.h"
#include "core/crypto/bank_legacy_field.h"
#include "core/db/result_set.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_statement.h"

#include <QCryptographicHash>
#include <QStringDecoder>
#include <QVarLengthArray>

#include <array>

#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace {

const QString kBankTag = QStringLiteral("v2:");
const QByteArray kBankTagBytes = kBankTag.toLatin1();
constexpr int kBankNonceSize = ht::kAesGcmNonceSize;
constexpr int kBankTagSize = ht::kAesGcmTagSize;
constexpr int kMaxStored = 4096;  // far beyond any bank column: refused unread

// The first form: a version byte 1, a salt of its own, nonce, text and tag, each field keyed apart.
constexpr char kFirstVersion = 1;
constexpr int kFirstSaltSize = 16;
constexpr int kFirstIterations = 100000;
constexpr int kFirstKeySize = 32;

// A field of the first form; nullopt when `stored` is none or does not open.
std::optional<QString> openFirstForm(const QString& password, const QString& stored)
{
    const int overhead = 1 + kFirstSaltSize + kBankNonceSize + kBankTagSize;
    if (password.isEmpty() || stored.size() % 2 != 0 || stored.size() < 2 * overhead
        || !stored.startsWith(QLatin1String("01")))
        return std::nullopt;
    const QByteArray sealed = QByteArray::fromHex(stored.toLatin1());
    const QByteArray salt = sealed.mid(1, kFirstSaltSize);
    const QByteArray secret = password.toUtf8();
    QByteArray key(kFirstKeySize, '\0');
    if (PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
                          int(salt.size()), kFirstIterations, EVP_sha256(), kFirstKeySize,
                          reinterpret_cast<unsigned char*>(key.data()))
        != 1)
        return std::nullopt;
    const auto plain = ht::openAesGcm(key, sealed.mid(1 + kFirstSaltSize, kBankNonceSize), QByteArray(1, kFirstVersion),
                                      sealed.mid(1 + kFirstSaltSize + kBankNonceSize));
    OPENSSL_cleanse(key.data(), size_t(key.size()));
    if (!plain)
        return std::nullopt;
    return QString::fromUtf8(*plain);
}

// The value of each hexadecimal digit of either case by its code, -1 for every other character below 256.
constexpr std::array<signed char, 256> kHexDigits = [] {
    std::array<signed char, 256> digits{};
    for (int c = 0; c < 256; ++c)
        digits[size_t(c)] = static_cast<signed char>(c >= '0' && c <= '9'       ? c - '0'
                                                         : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                         : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                                                : -1);
    return digits;
}();

int hexDigit(char16_t c) { return c < kHexDigits.size() ? kHexDigits[c] : -1; }

// Room on the stack for the fields of the bank columns (255 characters, four bytes each at most); a longer one,
// up to kMaxStored, takes the heap.
using FieldBytes = QVarLengthArray<char, 1024>;

// The bytes of non-empty hexadecimal text of either case into `bytes`, read in one pass (a bank file's load opens
// tens of thousands of fields); false for anything else.
bool readStrictHex(QStringView hex, FieldBytes& bytes)
{
    if (hex.isEmpty() || hex.size() % 2 != 0)
        return false;
    bytes.resize(hex.size() / 2);
    char* const out = bytes.data();
    for (qsizetype at = 0; at < bytes.size(); ++at) {
        const int high = hexDigit(hex[2 * at].unicode()), low = hexDigit(hex[2 * at + 1].unicode());
        if (high < 0 || low < 0)
            return false;
        out[at] = char(high << 4 | low);
    }
    return true;
}

}  // namespace

CBankFieldCipher::CBankFieldCipher(DBPERM& session, const QString& password) : m_password(password)
{
    if (!password.isEmpty())
        m_key = ht::bankCipherKey(password, ht::bankCipherSalt(session));
    if (!m_key.isEmpty()) {
        m_opener = std::make_shared<const ht::AesGcmOpener>(m_key);
        m_openerThread = std::this_thread::get_id();
    }
}

std::optional<QString> CBankFieldCipher::encipher(const QString& text, int width) const
{
    if (!ready())
        return std::nullopt;
    if (text.isEmpty())
        return QString();
    if (storedWidth(text) > width)
        return std::nullopt;
    const QByteArray nonce = ht::randomBytes(kBankNonceSize);
    const auto sealed = nonce.isEmpty() ? std::nullopt : ht::sealAesGcm(m_key, nonce, kBankTagBytes, text.toUtf8());
    if (!sealed)
        return std::nullopt;
    return kBankTag + QString::fromLatin1((nonce + *sealed).toHex());
}

int CBankFieldCipher::storedWidth(const QString& text)
{
    return text.isEmpty() ? 0 : int(kBankTag.size() + 2 * (kBankNonceSize + text.toUtf8().size() + kBankTagSize));
}

BankFieldText CBankFieldCipher::decipher(const QString& stored) const { return decipherWith(nullptr, stored); }

BankFieldReader::BankFieldReader(const CBankFieldCipher& cipher)
    : m_cipher(cipher), m_opener(cipher.ready() ? std::make_unique<const ht::AesGcmOpener>(cipher.m_key) : nullptr)
{
}

BankFieldReader::~BankFieldReader() = default;

BankFieldText BankFieldReader::decipher(const QString& stored) const
{
    return m_cipher.decipherWith(m_opener.get(), stored);
}

BankFieldText CBankFieldCipher::decipherWith(const ht::AesGcmOpener* opener, const QString& stored) const
{
    using State = BankFieldText::State;
    if (stored.isEmpty())
        return {};
    if (stored.size() > kMaxStored)
        return {State::Refused, QString()};
    if (stored.startsWith(kBankTag)) {
        // Opened in buffers of the call's own, the plain bytes wiped after: only the text returned keeps them.
        FieldBytes sealed;
        if (!ready() || !readStrictHex(QStringView(stored).sliced(kBankTag.size()), sealed)
            || sealed.size() < kBankNonceSize + kBankTagSize)
            return {State::Refused, QString()};
        const QByteArrayView nonceAndSealed(sealed.constData(), sealed.size());
        const QByteArrayView nonce = nonceAndSealed.first(kBankNonceSize);
        const QByteArrayView sealedText = nonceAndSealed.sliced(kBankNonceSize);
        FieldBytes plain(sealedText.size() - kBankTagSize);
        if (!opener && std::this_thread::get_id() == m_openerThread)
            opener = m_opener.get();
        const qsizetype length = opener
            ? opener->openInto(nonce, kBankTagBytes, sealedText, plain.data())
            : ht::AesGcmOpener(m_key).openInto(nonce, kBankTagBytes, sealedText, plain.data());
        if (length < 0)
            return {State::Refused, QString()};
        QString text = QString::fromUtf8(plain.constData(), length);
        OPENSSL_cleanse(plain.data(), size_t(plain.size()));
        return {State::Opened, std::move(text)};
    }
    if (!ht::looksLikeLegacyBankField(stored))
        return {State::Plain, stored};
    if (!ready())
        return {State::Refused, QString()};
    if (const auto first = openFirstForm(m_password, stored))
        return {State::Legacy, *first};
    if (const auto legacy = ht::readLegacyBankField(m_password, stored))
        return {State::Legacy, *legacy};
    return {State::Refused, QString()};
}

bool CBankFieldCipher::keyIsCurrent(ht::TransactionScope& scope) const
{
    CResultSet stored = scope.select(ht::sql("SELECT value FROM options WHERE name = ? FOR UPDATE",
                                             QStringLiteral("bank_hash")));
    const CRow row = stored.GetNextRow();
    const QString hash = row ? row(0).str().trimmed() : QString();
    stored.Reset();
    if (!scope.ok())
        return false;
    // No password set: nothing was sealed under another key.
    return hash.isEmpty() || bankPasswordMatches(m_password, hash);
}

namespace {

// SHA-1 of the password's bytes, 40 upper-case hexadecimal digits.
QString digestOf(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().toUpper());
}

}  // namespace

QString BankPasswordDigest(const QString& password) { return digestOf(password.toUtf8()); }

bool bankPasswordMatches(const QString& password, const QString& storedHash)
{
    if (storedHash.isEmpty())
        return false;
    const QString stored = storedHash.toUpper();
    if (BankPasswordDigest(password) == stored)
        return true;
    // Older installations took the digest of the password in Windows-1252. Only
    // a password that code page holds whole can be theirs (a check mark would be
    // taken as "?", so a twin would pass), and only bytes that are no UTF-8 text:
    // those are the digest this program keeps of another password (an "e" with
    // an accent is two such bytes, typed as two letters).
    const QByteArray older = ht::toWindows1252(password);
    if (ht::fromWindows1252(older) != password)
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString asUtf8 = utf8.decode(older);
    return utf8.hasError() && digestOf(older) == stored;
}

QString bankFieldRefusedText()
{
    return QStringLiteral("Bank details on file could not be read with this bank password. They are left as they "
                          "are and not shown.");
}

QString bankFieldTooLongText()
{
    return QStringLiteral("The bank details are too long to be stored. Nothing was saved.");
}

QString bankKeyChangedText()
{
    return QStringLiteral("The bank password was changed by another user since this window was opened, so nothing "
                          "was stored. Close the window and open it again to go on.");
}
