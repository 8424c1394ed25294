#include "core/util/temp_directory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

mode_t modeOf(const QString& path)
{
    struct stat st {};
    EXPECT_EQ(lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode & 07777;
}

TEST(GetTempDirectory, PrivateToTheUserAndTheRun)
{
    const QString folder = GetTempDirectory();
    ASSERT_TRUE(folder.endsWith(u'/'));
    const QString name = QFileInfo(folder.chopped(1)).fileName();
    EXPECT_TRUE(name.startsWith(QStringLiteral("Habitrac-"))) << name.toStdString();
    EXPECT_TRUE(name.endsWith(u'-' + QString::number(getpid()))) << name.toStdString();
    EXPECT_EQ(QFileInfo(folder.chopped(1)).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(modeOf(folder.chopped(1)), mode_t(0700));

    EXPECT_EQ(GetTempDirectory(), folder);

    // Made again when something removed it.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    EXPECT_EQ(GetTempDirectory(), folder);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(modeOf(folder.chopped(1)), mode_t(0700));

    // Leave nothing behind in the shared temporary folder; a later call makes it again.
    QDir(folder).removeRecursively();
}

TEST(MakePrivateFolder, TakesOverOnlyTheUsersOwnFolder)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());

    const QString fresh = scratch.filePath(QStringLiteral("fresh"));
    EXPECT_EQ(ht::makePrivateFolder(fresh), fresh + u'/');
    EXPECT_EQ(modeOf(fresh), mode_t(0700));

    // The user's own folder left open to others is closed and used.
    const QString open = scratch.filePath(QStringLiteral("open"));
    ASSERT_TRUE(QDir().mkdir(open));
    ASSERT_EQ(chmod(QFile::encodeName(open).constData(), 0777), 0);
    EXPECT_EQ(ht::makePrivateFolder(open), open + u'/');
    EXPECT_EQ(modeOf(open), mode_t(0700));

    // A link or a plain file in the way: a fresh folder beside it instead.
    const QString target = scratch.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkdir(target));
    const QString link = scratch.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(target, link));
    const QString file = scratch.filePath(QStringLiteral("file"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    for (const QString& taken : {link, file}) {
        const QString made = ht::makePrivateFolder(taken);
        ASSERT_FALSE(made.isEmpty());
        EXPECT_NE(made, taken + u'/');
        EXPECT_TRUE(made.startsWith(taken + u'-')) << made.toStdString();
        EXPECT_TRUE(QFileInfo(made.chopped(1)).isDir());
        EXPECT_FALSE(QFileInfo(made.chopped(1)).isSymLink());
        EXPECT_EQ(modeOf(made.chopped(1)), mode_t(0700));
    }

    // Another user's folder is never taken over (needs the rights to hand one over).
    if (geteuid() == 0) {
        const QString foreign = scratch.filePath(QStringLiteral("foreign"));
        ASSERT_TRUE(QDir().mkdir(foreign));
        ASSERT_EQ(chown(QFile::encodeName(foreign).constData(), 65534, 65534), 0);
        const QString made = ht::makePrivateFolder(foreign);
        EXPECT_TRUE(made.startsWith(foreign + u'-')) << made.toStdString();
    }
}

}  // namespace
