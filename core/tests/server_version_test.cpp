/*
 * Checks that versions compare part by part as numbers, so 5.1.73 is above 5.1.8, with missing
 * parts counting as zero and a suffix such as -MariaDB ignored.
 */
#include "core/db/server_version.h"

#include <gtest/gtest.h>

namespace {

TEST(CompareVersions, ComparesEachPartAsANumber)
{
    struct Case {
        const char* version;
        const char* other;
        int sign;
    };
    const Case cases[] = {
        {"10.5.9", "5.0", 1},
        {"10.11.19", "10.5.9", 1},
        {"5.1.73", "5.0", 1},
        {"4.1.22", "5.0", -1},
        {"5.0", "5.0.0", 0},
        {"10.11.19-MariaDB-log", "10.11.19", 0},
        {"10.5.9-MariaDB", "10.11", -1},
        {"", "5.0", -1},
        {"5.1.73", "5.1.8", 1},
    };
    for (const Case& c : cases) {
        const int result = ht::compareVersions(QString::fromLatin1(c.version), QString::fromLatin1(c.other));
        // Only the sign is compared, whatever size the result has.
        EXPECT_EQ(c.sign, (result > 0) - (result < 0)) << c.version << " / " << c.other;
    }
}

}  // namespace
