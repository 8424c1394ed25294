#include "platform/app_folders.h"
#include "shell/single_instance.h"
#include "shell/tests/second_start.h"

#include <QDir>
#include <QEventLoop>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using ht::SingleInstance;

using ht::test::secondStart;

const QString kPrompt = QStringLiteral("prompt: ") + SingleInstance::promptText();

class ShellSingleInstance : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        first = std::make_unique<SingleInstance>(dir.path());
        ASSERT_EQ(SingleInstance::Outcome::Run, first->settle({}));
        window.showMinimized();
        first->setMainWindow(&window);
        first->startupDone();
    }

    QTemporaryDir dir;
    std::unique_ptr<SingleInstance> first;
    QWidget window;
};

// The running client's window comes back as it was before it was minimised.
TEST_F(ShellSingleInstance, YesSwitchesToTheRunningClientAndEnds)
{
    for (const bool maximised : {false, true}) {
        if (maximised) {
            window.showMaximized();
            window.showMinimized();
        }
        ASSERT_TRUE(window.isMinimized());
        EXPECT_EQ(QStringList({kPrompt, QStringLiteral("end")}), secondStart(dir.path(), "yes"));
        EXPECT_FALSE(window.isMinimized()) << maximised;
        EXPECT_EQ(maximised, window.isMaximized()) << maximised;
    }
}

TEST_F(ShellSingleInstance, NoQuitsTheRunningClientThroughItsExitAndTakesOver)
{
    int asked = 0;
    first->setQuitHandler([&] {
        ++asked;
        return window.close();
    });
    // The running client ends once it has agreed, and its lock goes with it.
    QObject::connect(first.get(), &SingleInstance::quitting, [&] { QTimer::singleShot(0, [&] { first.reset(); }); });
    EXPECT_EQ(QStringList({kPrompt, QStringLiteral("run")}), secondStart(dir.path(), "no"));
    EXPECT_EQ(1, asked);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(ShellSingleInstance, NoEndsQuietlyWhenTheRunningClientStaysOpen)
{
    first->setQuitHandler([] { return false; });  // its user cancelled the Exit
    EXPECT_EQ(QStringList({kPrompt, QStringLiteral("end")}), secondStart(dir.path(), "no"));
    // Still the one client, its window open.
    EXPECT_FALSE(QLockFile(QDir(dir.path()).filePath(QStringLiteral("habitrack.lock"))).tryLock(0));
    EXPECT_TRUE(window.isVisible());
}

TEST_F(ShellSingleInstance, CommandLineIsHandedToTheRunningClientWithoutAPrompt)
{
    QSignalSpy received(first.get(), &SingleInstance::commandReceived);
    const QString link = QStringLiteral("habitrack:tenant?id=5&x=\"y\"");
    const QString package = QDir(dir.path()).filePath(QStringLiteral("report one.htr"));
    EXPECT_EQ(QStringList{QStringLiteral("end")}, secondStart(dir.path(), "no", {link, package}));
    ASSERT_EQ(2, received.size());
    EXPECT_EQ(QStringLiteral("link(\"%1\")").arg(link), received.at(0).at(0).toString());
    EXPECT_EQ(QStringLiteral("[open(\"%1\")]").arg(package), received.at(1).at(0).toString());
}

TEST_F(ShellSingleInstance, AHandedCommandMayOpenAWindowWhileTheSecondStartEnds)
{
    // The command opens a window whose own loop runs until the second start
    // has ended and its channel has closed on this side.
    QProcess second;
    QStringList received;
    bool closed = false;
    QObject::connect(first.get(), &SingleInstance::commandReceived, [&](const QString& command) {
        received << command;
        QEventLoop dialog;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (second.state() != QProcess::NotRunning)
                return;
            poll.stop();
            // Time for the channel's end to reach this side.
            QTimer::singleShot(300, &dialog, &QEventLoop::quit);
        });
        poll.start(20);
        QTimer::singleShot(60000, &dialog, &QEventLoop::quit);
        dialog.exec();
        closed = true;
    });

    second.setProgram(QDir(ht::programFolder()).filePath(QStringLiteral("shell_instance_probe")));
    second.setArguments({dir.path(), QStringLiteral("no"), QStringLiteral("habitrack:vacancies/")});
    QEventLoop loop;
    QObject::connect(&second, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    second.start();
    loop.exec();
    ASSERT_EQ(QProcess::NotRunning, second.state());
    EXPECT_EQ(QStringLiteral("end\n"), QString::fromUtf8(second.readAllStandardOutput()));
    // The window may still be open: the command is run from the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed; }, 10000));
    EXPECT_EQ(QStringList{QStringLiteral("link(\"habitrack:vacancies/\")")}, received);
}

// Until the running client's start-up is done, what later starts hand over
// waits: no command reaches the program and its window is not switched to;
// then each is acted on, in the order received.
TEST(ShellSingleInstanceStartup, WhatArrivesBeforeTheStartUpIsDoneIsActedOnAfter)
{
    QTemporaryDir dir;
    SingleInstance first(dir.path());
    ASSERT_EQ(SingleInstance::Outcome::Run, first.settle({}));
    QWidget window;
    window.showMinimized();
    first.setMainWindow(&window);
    QStringList received;
    QObject::connect(&first, &SingleInstance::commandReceived, [&](const QString& command) {
        received << command + (window.isMinimized() ? QStringLiteral(" minimized") : QString());
    });

    EXPECT_EQ(QStringList{QStringLiteral("end")}, secondStart(dir.path(), "no", {QStringLiteral("habitrack:a/")}));
    EXPECT_EQ(QStringList({kPrompt, QStringLiteral("end")}), secondStart(dir.path(), "yes"));
    EXPECT_EQ(QStringList{QStringLiteral("end")}, secondStart(dir.path(), "no", {QStringLiteral("habitrack:b/")}));
    QTest::qWait(100);
    EXPECT_TRUE(received.isEmpty());
    EXPECT_TRUE(window.isMinimized());

    first.startupDone();
    EXPECT_TRUE(QTest::qWaitFor([&] { return received.size() == 2; }, 5000));
    EXPECT_EQ(QStringList({QStringLiteral("link(\"habitrack:a/\") minimized"), QStringLiteral("link(\"habitrack:b/\")")}),
              received);
    EXPECT_FALSE(window.isMinimized());
}

TEST(ShellSingleInstanceLock, ALockWithoutItsChannelEndsTheStartQuietly)
{
    QTemporaryDir dir;
    QLockFile lock(QDir(dir.path()).filePath(QStringLiteral("habitrack.lock")));
    ASSERT_TRUE(lock.tryLock(0));
    EXPECT_EQ(QStringList{QStringLiteral("end")}, secondStart(dir.path(), "yes"));
}

}  // namespace
