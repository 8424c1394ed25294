/*
 * Compares two font descriptions member by member and stops at the first difference, so later
 * differences go unreported. The number names a member and gives no order between the fonts:
 * swapping the arguments returns the same one, so it cannot serve for sorting.
 */
#include "core/util/font_compare.h"

int LogCmp(LOGFONTW a, LOGFONTW b)
{
    if (a.lfCharSet != b.lfCharSet)
        return 1;
    if (a.lfClipPrecision != b.lfClipPrecision)
        return 2;
    if (a.lfEscapement != b.lfEscapement)
        return 3;
    if (a.lfFaceName != b.lfFaceName)
        return 4;
    if (a.lfHeight != b.lfHeight)
        return 5;
    if (a.lfItalic != b.lfItalic)
        return 6;
    if (a.lfOrientation != b.lfOrientation)
        return 7;
    if (a.lfOutPrecision != b.lfOutPrecision)
        return 8;
    if (a.lfPitchAndFamily != b.lfPitchAndFamily)
        return 9;
    if (a.lfQuality != b.lfQuality)
        return 10;
    if (a.lfStrikeOut != b.lfStrikeOut)
        return 11;
    if (a.lfUnderline != b.lfUnderline)
        return 12;
    if (a.lfWeight != b.lfWeight)
        return 13;
    if (a.lfWidth != b.lfWidth)
        return 14;
    return 0;
}
