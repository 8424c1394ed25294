/*
 * Checks the helpers that make new files, both in the run's own temporary folder and in a folder
 * chosen by the caller. A helper hands back an ht::NewFile with the path, an error text and the
 * number of tries, and the tests compare that answer with what is really on disk: location, name,
 * bytes and permission bits. One test calls the two in-folder helpers from eight threads at once
 * to look for clashing names. The last gives them folders where creation has to fail and checks
 * that the answer then holds an error and no path.
 */
#include "core/util/temp_file.h"

#include "core/util/temp_directory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include <sys/stat.h>

namespace {

// A file that cannot be opened gives a marker text, so it cannot pass for an empty file and the
// failed comparison shows the cause.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

TEST(NewTempFile, MadeInTheRunsFolderWithItsBytesAndKept)
{
    // The explicit length of 3 matters: without it the bytes would end at the leading zero and the
    // file would be expected empty.
    const ht::NewFile made = ht::makeTempFile(QStringLiteral("img_"), QStringLiteral(".jpg"),
                                              QByteArray("\x00\xff\x01", 3));
    ASSERT_TRUE(made.ok()) << made.error.toStdString();
    EXPECT_TRUE(made.error.isEmpty());
    const QFileInfo info(made.path);
    EXPECT_EQ(info.absolutePath(), QDir(GetTempDirectory()).absolutePath());
    EXPECT_TRUE(info.fileName().startsWith(QLatin1String("img_"))) << made.path.toStdString();
    EXPECT_TRUE(info.fileName().endsWith(QLatin1String(".jpg"))) << made.path.toStdString();
    EXPECT_EQ(readAll(made.path), QByteArray("\x00\xff\x01", 3));
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(made.path).constData(), &st), 0);
    // The mask drops the file type bits that stat returns along with the permissions, leaving read
    // and write for the owner alone.
    EXPECT_EQ(st.st_mode & 0777, mode_t(0600));
    EXPECT_TRUE(QFile::remove(made.path));

    // No bytes: an empty file that exists all the same.
    const ht::NewFile empty = ht::makeTempFile(QStringLiteral("pdf"));
    ASSERT_TRUE(empty.ok());
    // Existence is checked apart from the size, because QFileInfo also reports size 0 for a file
    // that is not there.
    EXPECT_TRUE(QFileInfo::exists(empty.path));
    EXPECT_EQ(QFileInfo(empty.path).size(), 0);
    QFile::remove(empty.path);
}

TEST(NewTempFile, ALetterNamedFileIsTenLettersAndItsSuffix)
{
    const ht::NewFile made = ht::makeLetterNamedTempFile(QStringLiteral(".pdf"), QByteArray("%PDF\xff", 5));
    ASSERT_TRUE(made.ok()) << made.error.toStdString();
    const QFileInfo info(made.path);
    EXPECT_EQ(info.absolutePath(), QDir(GetTempDirectory()).absolutePath());
    // The anchors make this the whole name: exactly ten lower-case letters and then the suffix,
    // with no prefix or separator.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[a-z]{10}\\.pdf$")).match(info.fileName()).hasMatch())
        << made.path.toStdString();
    EXPECT_EQ(readAll(made.path), QByteArray("%PDF\xff", 5));
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(made.path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, mode_t(0600));
    EXPECT_TRUE(QFile::remove(made.path));
}

// Many files made at the same moment from several threads: every name is its
// own and every file keeps the bytes written to it, none truncated by another.
TEST(NewTempFile, MadeAtOnceNeverShareAName)
{
    for (const bool letters : {false, true}) {
        SCOPED_TRACE(letters ? "letter-named" : "prefixed");
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        constexpr int kThreads = 8;
        constexpr int kEach = 50;
        // Sized before the threads start, so the outer vector does not move and each thread
        // appends only to its own inner one; no lock is needed.
        std::vector<std::vector<QString>> paths(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                for (int i = 0; i < kEach; ++i) {
                    // The number is unique to the file: thread 2 at i = 7 writes 107. A file
                    // overwritten by another thread would therefore show the wrong number.
                    const QByteArray bytes = QByteArray::number(t * kEach + i);
                    paths[t].push_back(
                        (letters ? ht::makeLetterNamedFileIn(folder.path(), QStringLiteral(".xml"), bytes)
                                 : ht::makeNewFileIn(folder.path(), QStringLiteral("b"), QStringLiteral(".xml"), bytes))
                            .path);
                }
            });
        // The paths may be read only after every thread has been joined.
        for (std::thread& thread : threads)
            thread.join();

        QSet<QString> names;
        for (int t = 0; t < kThreads; ++t)
            for (int i = 0; i < kEach; ++i) {
                const QString& path = paths[t][i];
                ASSERT_FALSE(path.isEmpty());
                names.insert(path);
                EXPECT_EQ(readAll(path), QByteArray::number(t * kEach + i)) << path.toStdString();
            }
        // The set folds equal paths together, so 8 * 50 = 400 entries mean that no name was given
        // out twice.
        EXPECT_EQ(names.size(), kThreads * kEach);
        // The folder holds the same 400 files, so no extra ones were left behind by attempts that
        // met a taken name.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), kThreads * kEach);
    }
}

// A folder where no file can be made: the caller is told, after a bounded
// number of attempts, and handed no name.
TEST(NewTempFile, AFolderThatCannotBeWrittenIsTold)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString plainFile = scratch.filePath(QStringLiteral("plain"));
    {
        // The inner block closes the file before its path is used as a folder.
        QFile file(plainFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const struct {
        const char* what;
        QString folder;
    } cases[] = {
        {"missing", scratch.filePath(QStringLiteral("gone/deeper"))},
        {"a file, not a folder", plainFile},
        {"a read-only file system", QStringLiteral("/proc")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const ht::NewFile& made :
             {ht::makeNewFileIn(c.folder, QStringLiteral("x"), QString(), QByteArray("bytes")),
              ht::makeLetterNamedFileIn(c.folder, QString(), QByteArray("bytes"))}) {
            EXPECT_FALSE(made.ok());
            EXPECT_TRUE(made.path.isEmpty());
            // The error has to name the folder, so that the message tells the user where the file
            // could not be made.
            EXPECT_TRUE(made.error.contains(c.folder)) << made.error.toStdString();
            EXPECT_GE(made.tries, 1);
            EXPECT_LE(made.tries, ht::kNewFileTries);
        }
    }
    // The failed calls left no file beside the one made above.
    EXPECT_EQ(QDir(scratch.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{QStringLiteral("plain")});
}

}  // namespace
