#pragma once
// Lowers one resource limit of this process (setrlimit) while alive, for
// tests of what a save does when a file cannot be made or written: a file
// size limit makes writes past it fail as a full disk would, an open-files
// limit of 0 makes every new file fail to open. Works for every user, root
// included, where folder rights do not.

#include <sys/resource.h>

namespace ht::test {

class ResourceLimit {
public:
    // RLIMIT_FSIZE, RLIMIT_NOFILE...
    using Resource = decltype(RLIMIT_FSIZE);

    ResourceLimit(Resource resource, rlim_t value);
    ~ResourceLimit();
    ResourceLimit(const ResourceLimit&) = delete;
    ResourceLimit& operator=(const ResourceLimit&) = delete;

private:
    Resource m_resource;
    rlimit m_saved{};
    void (*m_savedHandler)(int) = nullptr;
};

}  // namespace ht::test
