/*
 * Splits the service's list files into lines, checks server paths part by part and words the
 * notice for a name that was skipped.
 */
#include "modules/Update/service/service_names.h"

#include "core/update/update_names.h"

namespace ht::update {

bool isServicePath(const QString& path)
{
    // "/pub/a.htr" splits into "", "pub" and "a.htr", and that first empty part is let by. The
    // empty part in "pub//a" goes to isSafeName like the others.
    const QStringList parts = path.split(u'/');
    for (qsizetype i = 0; i < parts.size(); ++i)
        // A leading '/' is the server's root.
        if (!(i == 0 && parts[i].isEmpty() && parts.size() > 1) && !isSafeName(parts[i]))
            return false;
    return true;
}

QStringList serviceLines(const QByteArray& text)
{
    // Latin-1 gives one character for each byte, so decoding cannot fail. A final LF leaves an
    // empty last line.
    QStringList lines = QString::fromLatin1(text).split(u'\n');
    for (QString& line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    return lines;
}

QString skippedNameText(const QString& kind, const QString& name)
{
    return QStringLiteral("A %1 named by the service was skipped, as a name may hold only letters, digits, blanks "
                          "and the characters _ . - (never two dots together): %2")
        .arg(kind, name);
}

}  // namespace ht::update
