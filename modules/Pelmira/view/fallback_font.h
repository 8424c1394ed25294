#pragma once
// The font a form's value is drawn in where the field's own font lacks a
// character (an "œ" or a "€" in a Helvetica without them). Poppler asks
// fontconfig for one and takes the best match of the field's font that has
// the character: on a desktop with the URW fonts that is an OpenType font of
// PostScript outlines, or a Type 1 font that Poppler cannot embed at all, so
// what a form carries would depend on what else is installed. The program
// chooses instead: the TrueType faces of DejaVu Sans (Debian's
// fonts-dejavu-core), found by family name, are all that fontconfig offers
// Poppler while a value is drawn.

#include <QString>
#include <QStringList>

struct _FcConfig;

namespace pelmira {

// The family the program draws missing characters in.
inline constexpr const char* kFallbackFamily = "DejaVu Sans";

// The TrueType files of the installed fonts of `family` (fontconfig's names);
// empty when none is installed.
QStringList trueTypeFilesOf(const QString& family);

// Why characters a form's font lacks cannot be drawn in the fallback family,
// or empty when they can.
QString fallbackFontProblem();

// While alive, fontconfig's current configuration on this process is one that
// holds the fallback family alone; the one before comes back when it ends.
// Poppler draws and renders on the thread that owns the form, as it is
// changed, so nothing else looks fonts up meanwhile. Without the fallback
// family installed it changes nothing.
class FallbackFontScope {
public:
    FallbackFontScope();
    ~FallbackFontScope();
    FallbackFontScope(const FallbackFontScope&) = delete;
    FallbackFontScope& operator=(const FallbackFontScope&) = delete;

private:
    _FcConfig* m_before = nullptr;
};

}  // namespace pelmira
