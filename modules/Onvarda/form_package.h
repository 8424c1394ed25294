#pragma once
// The saved legal-form packages (zip archives in `notes`): taking the blank
// PDF form out of a package for the shared form cache, and repairing the
// "options.txt" members that an earlier converter stored badly.

#include <QByteArray>
#include <QString>
#include <optional>

namespace ht::onvarda {

struct DetachedForm {
    QByteArray package;  // the package without the PDF, with "options.txt"
    QByteArray pdf;      // the blank form's bytes
    QString digest;      // SHA-1 of the PDF, 40 upper-case hexadecimal digits
    QString pdfName;     // the PDF's file name
};

// The package with its blank PDF replaced by "options.txt" (the digest and the
// PDF's file name, one per line, CR LF line ends); none when the package holds
// no FDF member named by its comment, the FDF names no form, or the package
// does not hold that form. Throws ZipError when the bytes are no zip package.
std::optional<DetachedForm> detachBlankForm(const QByteArray& package);

// The repaired package; none when it needs no repair. `misplacedOptionsName`
// is the member name under which the earlier converter stored "options.txt".
// Throws ZipError when the bytes are no zip package.
std::optional<QByteArray> repairFormPackage(const QByteArray& package, const QByteArray& misplacedOptionsName);

// The path of the blank form in an FDF's text (UTF-16LE bytes): the text
// between the first "]/F (" and the next ")"; none without the marker.
std::optional<QString> blankFormPath(const QByteArray& fdf);

}  // namespace ht::onvarda
