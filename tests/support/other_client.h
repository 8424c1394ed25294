#pragma once
// The two ends of a test that runs a second client in a process of its own
// (DatabaseTest::startOtherClient): the test waits until the other client is
// ready, which then waits for the test's "go".

#include <QByteArray>
#include <QProcess>

#include <cstdio>
#include <iostream>
#include <string>

namespace ht::test {

// What the other client wrote until it said it is ready; without "ready\n"
// when it never did.
inline QByteArray waitUntilReady(QProcess& other)
{
    QByteArray output;
    if (!other.waitForStarted())
        return output;
    while (!output.contains("ready\n") && other.waitForReadyRead(60000))
        output += other.readAllStandardOutput();
    return output;
}

// In the other client: says it is ready and waits for the test's "go".
inline void sayReadyAndWaitForGo()
{
    std::printf("ready\n");
    std::fflush(stdout);
    std::string go;
    std::getline(std::cin, go);
}

}  // namespace ht::test
