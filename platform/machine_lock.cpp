#include "platform/machine_lock.h"

#include "platform/app_folders.h"

#include <QDir>
#include <QFile>
#include <QMutex>

#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>

namespace ht {

struct MachineLock::Impl {
    QString path;
    std::recursive_mutex mutex;
    int depth = 0;  // guarded by mutex
    int fd = -1;
};

MachineLock::MachineLock(const QString& name) : d(std::make_unique<Impl>())
{
    QString safe = name;
    for (QChar& c : safe)
        if (!c.isLetterOrNumber())
            c = QLatin1Char('_');
    d->path = runtimeFolder() + QLatin1Char('/') + safe + QStringLiteral(".lock");
}

MachineLock::~MachineLock()
{
    if (d->fd >= 0)
        ::close(d->fd);
}

MachineLock& MachineLock::named(const QString& name)
{
    static QMutex registryMutex;
    static std::map<QString, std::unique_ptr<MachineLock>> registry;
    QMutexLocker lock(&registryMutex);
    auto& slot = registry[name];
    if (!slot)
        slot.reset(new MachineLock(name));
    return *slot;
}

void MachineLock::lock()
{
    d->mutex.lock();
    if (d->depth++ > 0)
        return;
    // The file lock is what other processes see. Without it the lock still
    // serialises this process, which is the best that can be done.
    if (d->fd < 0)
        d->fd = ::open(QFile::encodeName(d->path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (d->fd >= 0) {
        while (::flock(d->fd, LOCK_EX) != 0 && errno == EINTR) {}
    }
}

void MachineLock::unlock()
{
    if (--d->depth == 0 && d->fd >= 0)
        ::flock(d->fd, LOCK_UN);
    d->mutex.unlock();
}

}  // namespace ht
