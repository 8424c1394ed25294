#include "modules/Pelmira/view/fallback_font.h"

#include <fontconfig/fontconfig.h>

#include <QFile>

#include <memory>

namespace pelmira {
namespace {

using ConfigHandle = std::unique_ptr<FcConfig, void (*)(FcConfig*)>;

// A configuration of the fallback family's files and no rules, made on first
// use and released when the process ends; null when the family is missing.
FcConfig* fallbackConfig()
{
    static const ConfigHandle config = []() -> ConfigHandle {
        ConfigHandle none(nullptr, FcConfigDestroy);
        const QStringList files = trueTypeFilesOf(QString::fromLatin1(kFallbackFamily));
        if (files.isEmpty())
            return none;
        ConfigHandle made(FcConfigCreate(), FcConfigDestroy);
        // No folders: the system's font set stays empty, the files are the application's.
        if (!made || !FcConfigBuildFonts(made.get()))
            return none;
        for (const QString& file : files)
            FcConfigAppFontAddFile(made.get(), reinterpret_cast<const FcChar8*>(QFile::encodeName(file).constData()));
        return made;
    }();
    return config.get();
}

}  // namespace

QStringList trueTypeFilesOf(const QString& family)
{
    const std::unique_ptr<FcPattern, void (*)(FcPattern*)> pattern(FcPatternCreate(), FcPatternDestroy);
    const std::unique_ptr<FcObjectSet, void (*)(FcObjectSet*)> objects(
        FcObjectSetBuild(FC_FILE, FC_FONTFORMAT, nullptr), FcObjectSetDestroy);
    if (!pattern || !objects)
        return {};
    const QByteArray name = family.toUtf8();
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
    const std::unique_ptr<FcFontSet, void (*)(FcFontSet*)> fonts(FcFontList(nullptr, pattern.get(), objects.get()),
                                                                 FcFontSetDestroy);
    QStringList files;
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8* file = nullptr;
        FcChar8* format = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch
            || FcPatternGetString(fonts->fonts[i], FC_FONTFORMAT, 0, &format) != FcResultMatch)
            continue;
        // Poppler embeds a TrueType font as a TrueType font program, which every reader takes.
        if (qstrcmp(reinterpret_cast<const char*>(format), "TrueType") == 0)
            files << QFile::decodeName(reinterpret_cast<const char*>(file));
    }
    files.sort();
    return files;
}

QString fallbackFontProblem()
{
    if (fallbackConfig())
        return {};
    return QStringLiteral("The font \"%1\" is not installed (the Debian package fonts-dejavu-core has it): characters "
                          "that a form's own fonts lack cannot be drawn in its fields.")
        .arg(QString::fromLatin1(kFallbackFamily));
}

FallbackFontScope::FallbackFontScope()
{
    FcConfig* fallback = fallbackConfig();
    if (!fallback)
        return;
    // Held, so that it outlives being replaced.
    m_before = FcConfigReference(nullptr);
    if (!FcConfigSetCurrent(fallback)) {
        FcConfigDestroy(m_before);
        m_before = nullptr;
    }
}

FallbackFontScope::~FallbackFontScope()
{
    if (!m_before)
        return;
    FcConfigSetCurrent(m_before);
    FcConfigDestroy(m_before);
}

}  // namespace pelmira
