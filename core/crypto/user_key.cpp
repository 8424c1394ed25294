#include "core/crypto/user_key.h"

#include "platform/app_folders.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ht {
namespace {

constexpr int kKeySize = 32;

bool readAll(int fd, char* out, int size)
{
    int done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, out + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += int(n);
    }
    return true;
}

bool writeAll(int fd, const char* data, int size)
{
    int done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += int(n);
    }
    return true;
}

// The secret of an existing file; empty when there is none or it is unfit.
QByteArray readKey(const QByteArray& path, bool* missing)
{
    *missing = false;
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        *missing = errno == ENOENT;
        return QByteArray();
    }
    QByteArray key(kKeySize, '\0');
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_size == kKeySize;
    // Only the user may read it; a wider mode is narrowed again.
    if (ok && (st.st_mode & 077))
        ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    ok = ok && readAll(fd, key.data(), kKeySize);
    ::close(fd);
    if (!ok) {
        OPENSSL_cleanse(key.data(), size_t(key.size()));
        return QByteArray();
    }
    return key;
}

// Writes a new secret beside the final name and links it into place, so that
// a second program starting at the same moment reads one whole secret.
QByteArray createKey(const QByteArray& path)
{
    QByteArray key(kKeySize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), kKeySize) != 1)
        return QByteArray();
    QByteArray temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());  // mode 0600
    if (fd < 0) {
        OPENSSL_cleanse(key.data(), size_t(key.size()));
        return QByteArray();
    }
    const bool written = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && writeAll(fd, key.constData(), kKeySize)
        && ::fsync(fd) == 0;
    ::close(fd);
    const bool linked = written && ::link(temp.constData(), path.constData()) == 0;
    const int linkError = errno;
    ::unlink(temp.constData());
    OPENSSL_cleanse(key.data(), size_t(key.size()));
    if (!linked && !(written && linkError == EEXIST))
        return QByteArray();
    // Ours or the one that won the race.
    bool missing = false;
    return readKey(path, &missing);
}

}  // namespace

QString userKeyFile() { return appDataFolder() + QStringLiteral("/registry.key"); }

QByteArray userKey(bool create)
{
    const QByteArray path = QFile::encodeName(userKeyFile());
    bool missing = false;
    QByteArray key = readKey(path, &missing);
    if (key.isEmpty() && missing && create)
        key = createKey(path);
    return key;
}

}  // namespace ht
