#pragma once
// For a test that holds a transaction open around the program on purpose (to
// keep a lock taken while another client runs): while alive, what the program
// would show or print inside it is refused as always, but recorded here
// instead of failing the test, which reads it.

#include "platform/user_wait_guard.h"

#include <QMutex>
#include <QStringList>

namespace ht::test {

class ExpectedRefusals {
public:
    ExpectedRefusals();
    ~ExpectedRefusals();
    ExpectedRefusals(const ExpectedRefusals&) = delete;
    ExpectedRefusals& operator=(const ExpectedRefusals&) = delete;

    QStringList messages() const;

private:
    mutable QMutex m_mutex;
    QStringList m_messages;
    UserWaitGuard::Reporter m_before;
};

}  // namespace ht::test
