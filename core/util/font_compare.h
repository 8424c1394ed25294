#pragma once
// A font description under the field names the program uses for fonts
// (LOGFONTW), and their comparison.

#include <QString>
#include <QtGlobal>

struct LOGFONTW {
    int lfHeight = 0;
    int lfWidth = 0;
    int lfEscapement = 0;
    int lfOrientation = 0;
    int lfWeight = 0;
    quint8 lfItalic = 0;
    quint8 lfUnderline = 0;
    quint8 lfStrikeOut = 0;
    quint8 lfCharSet = 0;
    quint8 lfOutPrecision = 0;
    quint8 lfClipPrecision = 0;
    quint8 lfQuality = 0;
    quint8 lfPitchAndFamily = 0;
    QString lfFaceName;
};

// 0 when equal, else the place of the first member that differs, in this
// order: 1 character set, 2 clip precision, 3 escapement, 4 face name (exact),
// 5 height, 6 italic, 7 orientation, 8 output precision, 9 pitch and family,
// 10 quality, 11 strike-out, 12 underline, 13 weight, 14 width.
int LogCmp(LOGFONTW a, LOGFONTW b);
