#include "platform/desktop_entry.h"

#include "platform/app_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>

namespace ht {
namespace {

const QString kDefaultsSection = QStringLiteral("[Default Applications]");

QString dataFolder() { return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation); }

QString configFolder() { return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation); }

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& content)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit();
}

QString entryText(const QString& program)
{
    // Hidden from menus: it only names the program for links and packages.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Habitrack\n"
                          "Exec=%1\n"
                          "Terminal=false\n"
                          "NoDisplay=true\n"
                          "MimeType=%2;%3;\n")
        .arg(DesktopEntry::execLine(DesktopEntry::launchPath(program)), DesktopEntry::schemeType(),
             DesktopEntry::reportPackageType());
}

QString mimePackageText()
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                          "  <mime-type type=\"%1\">\n"
                          "    <comment>Habitrack report</comment>\n"
                          "    <sub-class-of type=\"application/zip\"/>\n"
                          "    <glob pattern=\"*.htr\" case-sensitive=\"true\"/>\n"
                          "  </mime-type>\n"
                          "</mime-info>\n")
        .arg(DesktopEntry::reportPackageType());
}

// mimeapps.list with our two defaults in its [Default Applications] section;
// every other line stays as it was.
QString withDefaults(const QString& old)
{
    const QStringList ours = {DesktopEntry::schemeType(), DesktopEntry::reportPackageType()};
    QStringList lines = old.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QStringList out;
    bool inDefaults = false, written = false;
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('[')))
            inDefaults = trimmed == kDefaultsSection;
        if (inDefaults && ours.contains(trimmed.section(QLatin1Char('='), 0, 0).trimmed()))
            continue;
        out << line;
        if (inDefaults && !written && trimmed == kDefaultsSection) {
            for (const QString& type : ours)
                out << type + QLatin1Char('=') + DesktopEntry::fileName();
            written = true;
        }
    }
    if (!written) {
        out << kDefaultsSection;
        for (const QString& type : ours)
            out << type + QLatin1Char('=') + DesktopEntry::fileName();
    }
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

}  // namespace

QString DesktopEntry::entryPath() { return dataFolder() + QStringLiteral("/applications/") + fileName(); }

QString DesktopEntry::mimePackagePath() { return dataFolder() + QStringLiteral("/mime/packages/habitrack.xml"); }

QString DesktopEntry::mimeAppsPath() { return configFolder() + QStringLiteral("/mimeapps.list"); }

bool DesktopEntry::plainPath(const QString& program)
{
    // The characters the Exec rules reserve, and "%", "[" and "]", which a
    // launcher that splits the line itself would take as a field code or a pattern.
    static const QString reserved = QStringLiteral(" \t\n\r\"'\\><~|&;$*?#()`%[]");
    if (program.isEmpty())
        return false;
    for (const QChar c : program)
        if (reserved.contains(c))
            return false;
    return true;
}

QString DesktopEntry::launchPath(const QString& program)
{
    if (plainPath(program))
        return program;
    // A plain link to the program: the program finds its folder through the
    // link (its own path is read resolved), and every launcher can run it.
    const QString link = dataFolder() + QStringLiteral("/habitrack/Habitrack");
    if (!plainPath(link) || !QDir().mkpath(QFileInfo(link).absolutePath()))
        return program;
    QFile::remove(link);
    return QFile::link(program, link) ? link : program;
}

QString DesktopEntry::execLine(const QString& program)
{
    // Quoted only where the rules need it: xdg-open without a desktop takes
    // the first blank-separated word of the line as the program, quotes and all.
    if (plainPath(program))
        return program + QStringLiteral(" %u");
    // The quoting rule of Exec comes first, then the escapes of every string
    // value of the file; a literal "%" is "%%".
    QString quoted;
    for (const QChar c : program) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    QString value;
    for (const QChar c : quoted) {
        if (c == QLatin1Char('\\'))
            value += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            value += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            value += QStringLiteral("\\t");
        else if (c == QLatin1Char('\r'))
            value += QStringLiteral("\\r");
        else if (c == QLatin1Char('%'))
            value += QStringLiteral("%%");
        else
            value += c;
    }
    return QLatin1Char('"') + value + QStringLiteral("\" %u");
}

bool DesktopEntry::registerProgram(const QString& program)
{
    bool ok = writeFile(entryPath(), entryText(program).toUtf8());

    const QByteArray package = mimePackageText().toUtf8();
    if (readFile(mimePackagePath()) != package) {
        ok = writeFile(mimePackagePath(), package) && ok;
        // The desktop reads types from the compiled database of the folder, not from the packages.
        const QString update = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
        if (!update.isEmpty())
            QProcess::execute(update, {dataFolder() + QStringLiteral("/mime")});
    }

    const QString apps = QString::fromUtf8(readFile(mimeAppsPath()));
    return writeFile(mimeAppsPath(), withDefaults(apps).toUtf8()) && ok;
}

bool DesktopEntry::registerProgram() { return registerProgram(programFolder() + QStringLiteral("/Habitrack")); }

}  // namespace ht
