#include "tests/support/resource_limit.h"

#include <csignal>

namespace ht::test {

ResourceLimit::ResourceLimit(Resource resource, rlim_t value) : m_resource(resource)
{
    // A write past a file size limit fails with EFBIG once the signal is ignored.
    m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(m_resource, &m_saved);
    const rlimit lowered{value, m_saved.rlim_max};
    setrlimit(m_resource, &lowered);
}

ResourceLimit::~ResourceLimit()
{
    setrlimit(m_resource, &m_saved);
    std::signal(SIGXFSZ, m_savedHandler);
}

}  // namespace ht::test
