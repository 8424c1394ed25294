/*
 * Picks two file names out of an FDF by searching its lines for fixed text, without parsing the
 * PDF syntax. Each line is checked for both the stamp and the form, and a later match overwrites
 * an earlier one. An oversized line or a read error ends the search, but the names found so far
 * are still returned.
 */
#include "core/pdf/fdf_names.h"

#include <QFile>

namespace ht {
namespace {

constexpr int kLongestLine = 9999;
const QLatin1String kStampMarker(")/Name (face1)>> >> >>");
const QLatin1String kStampStart("/F (");
const QLatin1String kFormMarker("]/F (");
const QLatin1String kFormEnd(")>>");

}  // namespace

FdfNames readFdfNames(const QString& path)
{
    FdfNames names;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return names;
    names.opened = true;
    while (!file.atEnd()) {
        // Leaves room for a full line, its CR LF and one byte more, so a line over the limit still
        // measures too long once its line end is cut.
        QByteArray bytes = file.readLine(kLongestLine + 3);
        if (bytes.isEmpty() && file.error() != QFile::NoError)
            break;
        while (bytes.endsWith('\n') || bytes.endsWith('\r'))
            bytes.chop(1);
        if (bytes.size() > kLongestLine)
            break;
        // One character per byte: the FDF writer puts a Latin-1 name down as
        // its bytes, and a byte that is not UTF-8 must not turn into U+FFFD.
        const QString line = QString::fromLatin1(bytes);

        const qsizetype marker = line.indexOf(kStampMarker);
        if (marker >= 0) {
            // "/F (sig.pdf)" followed by the rest of the marker gives start 0 and marker 11, so
            // the 7 characters from index 4 are taken: "sig.pdf".
            const qsizetype start = line.indexOf(kStampStart);
            if (start >= 0 && start + kStampStart.size() <= marker)
                names.stamp = line.mid(start + kStampStart.size(), marker - start - kStampStart.size());
        }
        if (line.contains(kFormMarker)) {
            QString form = line;
            form.remove(kFormMarker);
            form.remove(kFormEnd);
            names.form = form;
        }
    }
    return names;
}

bool isFdfPath(const QString& path)
{
    // The first "fdf" may begin at most four characters before the end: "a.fdf" passes (2 against
    // 1), "fdf/a.fdf" does not (0 against 5).
    const qsizetype found = path.indexOf(QLatin1String("fdf"));
    return found >= 0 && found >= path.size() - 4;
}

}  // namespace ht
