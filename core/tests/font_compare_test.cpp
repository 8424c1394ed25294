/*
 * Checks that LogCmp returns 0 for equal fonts and otherwise the 1-based place of the first
 * differing member. The places follow the order of the changes table, which is alphabetical by
 * member name.
 */
#include "core/util/font_compare.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

TEST(LogCmp, PlaceOfTheFirstDifference)
{
    LOGFONTW base;
    base.lfHeight = -12;
    base.lfWidth = 0;
    base.lfEscapement = 0;
    base.lfOrientation = 0;
    base.lfWeight = 400;
    base.lfCharSet = 1;
    base.lfOutPrecision = 3;
    base.lfClipPrecision = 2;
    base.lfQuality = 1;
    base.lfPitchAndFamily = 34;
    base.lfFaceName = QStringLiteral("Arial");
    EXPECT_EQ(LogCmp(base, base), 0);

    // The position in this table is the expected answer: lfCharSet gives 1 and lfWidth 14. "arial"
    // against "Arial" gives 4, so case counts in face names.
    const std::function<void(LOGFONTW&)> changes[] = {
        [](LOGFONTW& f) { f.lfCharSet = 0; },        [](LOGFONTW& f) { f.lfClipPrecision = 0; },
        [](LOGFONTW& f) { f.lfEscapement = 900; },   [](LOGFONTW& f) { f.lfFaceName = QStringLiteral("arial"); },
        [](LOGFONTW& f) { f.lfHeight = -13; },       [](LOGFONTW& f) { f.lfItalic = 1; },
        [](LOGFONTW& f) { f.lfOrientation = 900; },  [](LOGFONTW& f) { f.lfOutPrecision = 0; },
        [](LOGFONTW& f) { f.lfPitchAndFamily = 0; }, [](LOGFONTW& f) { f.lfQuality = 0; },
        [](LOGFONTW& f) { f.lfStrikeOut = 1; },      [](LOGFONTW& f) { f.lfUnderline = 1; },
        [](LOGFONTW& f) { f.lfWeight = 700; },       [](LOGFONTW& f) { f.lfWidth = 5; },
    };
    for (int i = 0; i < 14; ++i) {
        LOGFONTW changed = base;
        changes[i](changed);
        EXPECT_EQ(LogCmp(base, changed), i + 1);
        // Swapping the arguments gives the same number: the result is a place, not a sign for
        // sorting.
        EXPECT_EQ(LogCmp(changed, base), i + 1);
        // Every later member differing too does not change the answer.
        for (int j = i + 1; j < 14; ++j)
            changes[j](changed);
        EXPECT_EQ(LogCmp(base, changed), i + 1);
    }
}

}  // namespace
