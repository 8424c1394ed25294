/*
 * Checks that ht::hasRight grants a right only when the session exists, the right's index lies
 * within its rights array and the entry there is nonzero.
 */
#include "core/db/dbperm.h"
#include "core/db/function_rights.h"

#include <gtest/gtest.h>

namespace {

TEST(FunctionRightsTest, GrantedOnlyForASetEntryOfTheSessionsArray)
{
    // Entries not set below stay zero and are refused.
    DBPERM session;
    session.rights[size_t(ht::Right::Units)] = 1;
    session.rights[size_t(ht::Right::EditLedger)] = 7;  // any nonzero value grants

    DBPERM shortArray;
    // Only indexes 0 to 9 exist here, so a right beyond them must be refused without reading past
    // the end.
    shortArray.rights.assign(10, 1);

    // The casts make values just outside the range, -1 and kRightsCount.
    const struct {
        const char* name;
        const DBPERM* session;
        ht::Right right;
        bool granted;
    } cases[] = {
        {"granted", &session, ht::Right::Units, true},
        {"nonzero", &session, ht::Right::EditLedger, true},
        {"refused", &session, ht::Right::Properties, false},
        {"neighbour of a granted one", &session, ht::Right::LockersParking, false},
        {"within a short array", &shortArray, ht::Right::UnitsOnly, true},
        {"beyond a short array", &shortArray, ht::Right::Settings, false},
        {"beyond the array", &session, ht::Right(DBPERM::kRightsCount), false},
        {"negative", &session, ht::Right(-1), false},
        {"no session", nullptr, ht::Right::Units, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ht::hasRight(c.session, c.right), c.granted);
    }
}

}  // namespace
