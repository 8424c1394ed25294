#pragma once
// Lets the event loop run until it is about to wait for the next event, as
// the program falls idle between the user's actions: what runs when idle
// (the ribbon's states) has run when it returns.

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QObject>

namespace ht::test {

inline void runUntilIdle()
{
    QEventLoop loop;
    // Connected after the program's own: theirs run first.
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop,
                     &QEventLoop::quit);
    loop.exec();
}

}  // namespace ht::test
