#pragma once
// Seals short values with the user's own secret (AES-256-GCM). A sealed value
// is a version byte, a 12-byte nonce, the cipher text and a 16-byte tag; the
// context (the value's place in the settings store) is authenticated with it,
// so a value altered, moved to another entry or sealed by another user's
// secret does not open.

#include <QByteArray>
#include <optional>

class CEncrypt {
public:
    // With `create` the user's secret is made when there is none yet.
    explicit CEncrypt(bool create = true);
    CEncrypt(const CEncrypt&) = delete;
    CEncrypt& operator=(const CEncrypt&) = delete;
    virtual ~CEncrypt();

    // True while the secret is at hand.
    bool status() const { return !m_key.isEmpty(); }

    std::optional<QByteArray> Encrypt(const QByteArray& plain, const QByteArray& context) const;
    // Nothing when the value is damaged, foreign or not for this context.
    std::optional<QByteArray> Decrypt(const QByteArray& sealed, const QByteArray& context) const;

private:
    QByteArray m_key;
};
