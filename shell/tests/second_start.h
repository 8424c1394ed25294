#pragma once
// A second start of the program in a process of its own (the probe settles
// as the start-up does, answering the prompt from its arguments); its output
// once it has ended. The event loop runs meanwhile, so this process answers
// as a running client does.

#include "platform/app_folders.h"

#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

namespace ht::test {

inline QStringList secondStart(const QString& folder, const char* answer, const QStringList& arguments = {})
{
    QProcess process;
    process.setProgram(QDir(ht::programFolder()).filePath(QStringLiteral("shell_instance_probe")));
    process.setArguments(QStringList{folder, QString::fromLatin1(answer)} + arguments);
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    process.start();
    loop.exec();
    EXPECT_EQ(QProcess::NotRunning, process.state()) << "the second start did not end";
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
    EXPECT_EQ(0, process.exitCode()) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

}  // namespace ht::test
