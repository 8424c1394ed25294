#pragma once
// A file fetched with the signature that lies beside it (its path plus
// ".sig") and checked against it: the bytes are used only when the check holds.

#include "core/update/update_signature.h"
#include "modules/Update/service/update_source.h"

namespace ht::update {

struct SignedFile {
    Transfer transfer;     // the file, when it came
    SignatureCheck check;  // whether it is ours; meaningful only when it came
};

SignedFile retrieveSigned(UpdateSource& source, const QString& path, const QString& password, qint64 maxBytes);

}  // namespace ht::update
