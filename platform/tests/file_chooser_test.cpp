/*
 * Checks the file chooser without opening a window: a handler answers each request in its place.
 * ScriptedFiles hands out queued answers and records what was asked, so the tests compare both the
 * returned path and the request. One test installs a handler of its own, to show that a call from
 * a worker thread is answered on the UI thread while that thread handles its events.
 */
#include "platform/file_chooser.h"
#include "tests/support/scripted_files.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace ht;

TEST(FileChooser, ScriptedPathsAnswerInOrderThenCancel)
{
    test::ScriptedFiles files;
    // One queue serves every kind of request: the first path goes to openFile, the second to
    // saveFile.
    files.chooseNext("/tmp/logo.png");
    files.chooseNext("/tmp/out.csv");
    EXPECT_EQ(FileChooser::openFile(nullptr, "Set Logo", "/tmp", "Pictures (*.png)"), "/tmp/logo.png");
    EXPECT_EQ(FileChooser::saveFile(nullptr, "Export", "/tmp/report.csv"), "/tmp/out.csv");
    // With the queue used up the answer is a cancel, an empty path. The request is still recorded,
    // which makes three below.
    EXPECT_TRUE(FileChooser::openFile(nullptr, "Again").isEmpty());

    const auto asked = files.asked();
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].mode, FileChooserRequest::Mode::Open);
    EXPECT_EQ(asked[0].caption, "Set Logo");
    EXPECT_EQ(asked[0].filter, "Pictures (*.png)");
    EXPECT_EQ(asked[1].mode, FileChooserRequest::Mode::Save);
    // For a save the proposed file name is part of the starting path, not a separate field.
    EXPECT_EQ(asked[1].directory, "/tmp/report.csv");
}

// A picture named without its extension is opened with the default one; a name that is a file is kept.
TEST(FileChooser, AnOpenedNameWithoutExtensionTakesTheDefaultOne)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // photo.bmp and plain exist as empty files; photo without its extension does not.
    for (const char* name : {"photo.bmp", "plain"}) {
        QFile file(folder.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    test::ScriptedFiles files;
    files.chooseNext(folder.filePath("photo"));
    files.chooseNext(folder.filePath("plain"));
    files.chooseNext(folder.filePath("photo"));
    // photo is no file, so bmp is added. plain is a file and stays as it is, and the third call
    // gives no suffix, so photo comes back unchanged.
    EXPECT_EQ(FileChooser::openFile(nullptr, "Open", QString(), QString(), "bmp"), folder.filePath("photo.bmp"));
    EXPECT_EQ(FileChooser::openFile(nullptr, "Open", QString(), QString(), "bmp"), folder.filePath("plain"));
    EXPECT_EQ(FileChooser::openFile(nullptr, "Open"), folder.filePath("photo"));
    EXPECT_EQ(files.asked().at(0).defaultSuffix, "bmp");
}

TEST(FileChooser, SeveralFilesAndAFolderAreAnsweredByTheirOwnKinds)
{
    test::ScriptedFiles files;
    // The blank in the first path must not split it into two.
    files.chooseNextFiles({"/tmp/a b.txt", "/tmp/c.png"});
    files.chooseNext("/tmp/out");
    EXPECT_EQ(FileChooser::openFiles(nullptr, "Attach", "attachment", "All Files (*)"),
              QStringList({"/tmp/a b.txt", "/tmp/c.png"}));
    EXPECT_EQ(FileChooser::folder(nullptr, "Pick a Directory"), "/tmp/out");
    EXPECT_TRUE(FileChooser::openFiles(nullptr, "Cancelled").isEmpty());

    const auto asked = files.asked();
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].mode, FileChooserRequest::Mode::OpenMany);
    EXPECT_EQ(asked[0].directory, "attachment");
    EXPECT_EQ(asked[1].mode, FileChooserRequest::Mode::Folder);
    EXPECT_EQ(asked[1].caption, "Pick a Directory");
}

TEST(FileChooser, AWorkerIsAnsweredOnTheUiThread)
{
    QThread* answeringThread = nullptr;
    // The handler refers to a local variable, so it has to be removed before the test returns.
    FileChooser::setHandler([&](const FileChooserRequest&) {
        answeringThread = QThread::currentThread();
        return QStringLiteral("/tmp/a.zip");
    });
    QString path;  // read after join()
    std::atomic<bool> done{false};
    std::thread worker([&] {
        path = FileChooser::openFile(nullptr, "Import");
        done = true;
    });
    // The worker waits inside openFile until this thread handles the request. Joining it at once
    // would leave both threads waiting for each other.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    FileChooser::setHandler({});
    EXPECT_EQ(path, "/tmp/a.zip");
    EXPECT_EQ(answeringThread, QCoreApplication::instance()->thread());
}
