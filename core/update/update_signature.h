#pragma once
// Every download is checked before it is stored, handed on or run: an Ed25519
// signature made with the maker's key, checked with the public key of the
// setting "UpdatePublicKey". A download's signature lies beside it (its path
// plus ".sig": the signature's 64 bytes in base64); an SQL update file carries
// its own in its first line, over the bytes after that line.

#include <QByteArray>
#include <QString>

namespace ht::update {

enum class SignatureStatus {
    Ok,
    NoKey,         // no usable public key is set up: nothing can be checked
    Unsigned,      // no signature came with it
    Malformed,     // the signature is not 64 bytes of base64
    BadSignature,  // changed, cut short, or signed with another key
};

struct SignatureCheck {
    SignatureStatus status = SignatureStatus::NoKey;

    bool ok() const { return status == SignatureStatus::Ok; }
    // Why `what` (a download named as in "the new version") was not used;
    // empty when it checked.
    QString userText(const QString& what) const;
};

// Whether a usable public key is set up: without one nothing fetched is used,
// so nothing need be fetched.
bool hasPublicKey();

// `bytes` against `signature`, the content of its ".sig" (blanks around it ignored).
SignatureCheck verifySignature(const QByteArray& bytes, const QByteArray& signature);

// The first line of a signed SQL update file.
inline constexpr char kSqlSignaturePrefix[] = "-- HT-SIGNATURE ";

// An SQL update file whose first line is kSqlSignaturePrefix and the base64
// signature, ended by LF (or CR LF), written in 8-bit text or in UTF-16LE as
// the rest of the file. When it checks, `body` receives the bytes after that
// line; otherwise it is left empty.
SignatureCheck verifySqlFile(const QByteArray& file, QByteArray* body);

}  // namespace ht::update
