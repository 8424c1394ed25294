#pragma once
// A session without a connection that holds exactly the given rights, for
// the tests of what a right offers or allows.

#include "core/db/dbperm.h"

#include <initializer_list>
#include <vector>

namespace ht::test {

class RightsSession : public DBPERM {
public:
    explicit RightsSession(std::initializer_list<int> held) { give(held); }
    explicit RightsSession(const std::vector<int>& held) { give(held); }

private:
    template <class Rights>
    void give(const Rights& held)
    {
        rights.assign(kRightsCount, 0);
        for (int right : held)
            rights.at(size_t(right)) = 1;
    }
};

}  // namespace ht::test
