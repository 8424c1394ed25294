#include "modules/Update/service/signed_file.h"

#include "core/update/update_settings.h"

namespace ht::update {

namespace {

// A signature is 64 bytes in base64, with a line end at most.
constexpr qint64 kMaxSignatureBytes = 4096;

}  // namespace

SignedFile retrieveSigned(UpdateSource& source, const QString& path, const QString& password, qint64 maxBytes)
{
    SignedFile download;
    // Without a key nothing could be used: nothing is fetched.
    if (!hasPublicKey()) {
        download.transfer = Transfer::done(QByteArray());
        download.check = {SignatureStatus::NoKey};
        return download;
    }
    download.transfer = source.retrieve(path, password, maxBytes);
    if (!download.transfer.ok())
        return download;
    const Transfer signature = source.retrieve(path + QStringLiteral(".sig"), password, kMaxSignatureBytes);
    download.check = verifySignature(download.transfer.bytes, signature.ok() ? signature.bytes : QByteArray());
    if (!download.check.ok())
        download.transfer.bytes.clear();
    return download;
}

}  // namespace ht::update
