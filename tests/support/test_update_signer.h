#pragma once
// A key pair made for one test: signs what the test serves as downloads and
// sets its public key as the setting "UpdatePublicKey" (the settings store
// must already point at the test's own folder, ht::test::TempSettings).

#include <QByteArray>

#include <memory>

typedef struct evp_pkey_st EVP_PKEY;

namespace ht::test {

class TestUpdateSigner {
public:
    // Makes the key pair and sets its public key.
    TestUpdateSigner();
    ~TestUpdateSigner();
    TestUpdateSigner(const TestUpdateSigner&) = delete;
    TestUpdateSigner& operator=(const TestUpdateSigner&) = delete;

    QByteArray publicKeyBase64() const;
    // Sets this pair's public key as the setting again (after another pair's).
    void install() const;
    // The detached signature of `bytes`, as a ".sig" holds it (base64).
    QByteArray sign(const QByteArray& bytes) const;
    // An SQL update file: the signature line, in UTF-16LE or 8-bit text, then `body`.
    QByteArray signSql(const QByteArray& body, bool utf16 = true) const;

private:
    struct KeyFree {
        void operator()(EVP_PKEY* key) const;
    };
    std::unique_ptr<EVP_PKEY, KeyFree> m_key;
};

}  // namespace ht::test
