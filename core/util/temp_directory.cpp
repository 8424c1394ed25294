#include "core/util/temp_directory.h"

#include <QDir>
#include <QFile>
#include <QMutex>

#include <cerrno>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString userName()
{
    QString name;
    if (const passwd* pw = getpwuid(geteuid()))
        name = QString::fromLocal8Bit(pw->pw_name);
    if (name.isEmpty())
        name = QString::number(geteuid());
    // The name becomes part of a path: keep it to plain characters.
    for (QChar& c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'.' && c != u'_' && c != u'-')
            c = u'_';
    return name;
}

// True when `path` is now an owner-only folder of this user (and not a link).
bool claimFolder(const QByteArray& path)
{
    if (mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    if (lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid())
        return false;
    return (st.st_mode & 0777) == 0700 || chmod(path.constData(), 0700) == 0;
}

}  // namespace

namespace ht {

QString makePrivateFolder(const QString& wanted)
{
    const QByteArray path = QFile::encodeName(wanted);
    if (claimFolder(path))
        return wanted + u'/';
    QByteArray pattern = path + "-XXXXXX";
    if (mkdtemp(pattern.data()))
        return QFile::decodeName(pattern) + u'/';
    return QString();
}

}  // namespace ht

QString GetTempDirectory()
{
    static QMutex mutex;
    static QString folder;
    QMutexLocker lock(&mutex);
    if (folder.isEmpty()) {
        const QString wanted = QDir::tempPath() + QStringLiteral("/Habitrac-") + userName() + u'-'
            + QString::number(getpid());
        folder = ht::makePrivateFolder(wanted);
        // Nothing could be made at all: files written there fail to open,
        // rather than landing in the working folder.
        if (folder.isEmpty())
            folder = wanted + u'/';
    } else {
        // Removed or replaced since: make it again, elsewhere if taken.
        const QString current = folder.chopped(1);
        if (!claimFolder(QFile::encodeName(current))) {
            const QString fresh = ht::makePrivateFolder(current);
            if (!fresh.isEmpty())
                folder = fresh;
        }
    }
    return folder;
}
