// Test entry point: a headless application object, the guard against
// waiting for the user while the connection is held, then every test.

#include "platform/user_wait_guard.h"

#include "tests/support/scripted_files.h"
#include "tests/support/test_modules.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The machine-wide locks and the single-instance channel live in the
    // runtime folder. Suites run side by side, each on its own database: one
    // suite's transaction must not hold up every other suite's statements, so
    // each test process has a runtime folder of its own, which the processes
    // it starts share.
    QTemporaryDir runtime(QDir::tempPath() + QStringLiteral("/ht-test-runtime-XXXXXX"));
    if (qEnvironmentVariableIsEmpty("HT_TEST_RUNTIME_SHARED") && runtime.isValid()) {
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        qputenv("HT_TEST_RUNTIME_SHARED", "1");
    }
    QApplication app(argc, argv);
    ht::test::useTestModuleFolder();
    ::testing::InitGoogleTest(&argc, argv);
    // A box, file chooser or print while this thread holds the database
    // connection fails the test that shows it.
    ht::UserWaitGuard::setReporter([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
    // No test reaches a printer of the machine it runs on: as on a machine
    // without one, the print road offers a PDF file, which a test scripts or
    // aims its printer at a file itself; an unscripted chooser fails the test.
    qputenv("HT_NO_PRINTER", "1");
    ht::test::refuseUnscriptedFiles();
    return RUN_ALL_TESTS();
}
