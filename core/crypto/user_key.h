#pragma once
// The user's own secret for enciphering values of the settings store: 32
// random bytes made on first use in the user's application-data folder, in a
// file that only the user may read.

#include <QByteArray>
#include <QString>

namespace ht {

// The file that holds the secret.
QString userKeyFile();

// The secret, made first when `create` is set and there is none. Empty when
// it cannot be read or made, or when the file is not the user's own plain
// file of the right size.
QByteArray userKey(bool create);

}  // namespace ht
