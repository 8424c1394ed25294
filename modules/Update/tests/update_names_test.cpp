/*
 * Runs accepted and refused samples through isVersionText() and isSafeName(), naming the sample
 * when a check fails.
 */
#include "core/update/update_names.h"

#include <gtest/gtest.h>

namespace {

TEST(UpdateNamesTest, VersionsAreThreeNumbers)
{
    for (const char* good : {"3.00.35", "3.10.02", "4.0.0", "10.9.40"})
        EXPECT_TRUE(ht::update::isVersionText(QString::fromLatin1(good))) << good;
    // The last sample ends in a full-width digit, so these are read as UTF-8; a part of ten digits
    // is refused too.
    for (const char* bad : {"", "3.00", "3.00.35.1", "3.00.35 ", " 3.00.35", "3.00.35\n", "3.00.x", "3..35",
                            "3.00.35' exe", "-3.00.35", "1234567890.0.0", "3.00.3５"})
        EXPECT_FALSE(ht::update::isVersionText(QString::fromUtf8(bad))) << bad;
}

TEST(UpdateNamesTest, NamesStayInTheirFolder)
{
    for (const char* good : {"Payroll", "Future Items", "british_columbia", "report-1.2", "a"})
        EXPECT_TRUE(ht::update::isSafeName(QString::fromLatin1(good))) << good;
    // Two dots in a row are refused even inside a name, as in x..y, while the single dot of
    // report-1.2 passes.
    for (const char* bad : {"", "..", "../x", "a/b", "a\\b", "x..y", "name\r", "name\n", "it's", "a;b", "caf\xc3\xa9", "%2e%2e"})
        EXPECT_FALSE(ht::update::isSafeName(QString::fromUtf8(bad))) << bad;
}

}  // namespace
