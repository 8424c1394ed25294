/*
 * Swaps in a UserWaitGuard reporter that only records, and puts the former one back at the end; a
 * mutex guards the list.
 */
#include "tests/support/expected_refusals.h"

namespace ht::test {

ExpectedRefusals::ExpectedRefusals()
{
    m_before = UserWaitGuard::setReporter([this](const QString& message) {
        QMutexLocker lock(&m_mutex);
        m_messages << message;
    });
}

ExpectedRefusals::~ExpectedRefusals() { UserWaitGuard::setReporter(m_before); }

QStringList ExpectedRefusals::messages() const
{
    QMutexLocker lock(&m_mutex);
    return m_messages;
}

}  // namespace ht::test
