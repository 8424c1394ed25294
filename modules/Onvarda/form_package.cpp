/*
 * Rewrites form packages from bytes to bytes, working on an archive opened from the caller's copy.
 * Detaching follows a chain: the zip comment names the FDF member, the FDF text gives the PDF's
 * path, and that path's file name is the member swapped for "options.txt". Repair works on that
 * same text member, and an empty result from either means there is nothing to store.
 */
#include "modules/Onvarda/form_package.h"

#include "platform/zip_package.h"

#include <QCryptographicHash>
#include <QStringDecoder>

namespace ht::onvarda {
namespace {

const QByteArray kOptionsMember = QByteArrayLiteral("options.txt");
// SHA-1's 20 bytes written as hexadecimal; the repair cuts here because a bad member may have no
// line break after the digest.
constexpr int kDigestLength = 40;

QString fileNameOf(const QString& path)
{
    // With neither separator both searches give -1, so the whole string is kept.
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return path.mid(slash + 1);
}

}  // namespace

std::optional<QString> blankFormPath(const QByteArray& fdf)
{
    QStringDecoder decode(QStringConverter::Utf16LE);
    const QString text = decode(fdf);
    static const QString marker = QStringLiteral("]/F (");
    const qsizetype start = text.indexOf(marker);
    if (start < 0)
        return std::nullopt;
    const qsizetype from = start + marker.size();
    const qsizetype end = text.indexOf(QLatin1Char(')'), from);
    // Without a closing parenthesis, the length -1 takes the rest of the text.
    return text.mid(from, end < 0 ? -1 : end - from);
}

std::optional<DetachedForm> detachBlankForm(const QByteArray& bytes)
{
    ZipPackage package(bytes);
    const QByteArray fdfName = package.comment();
    if (!package.contains(fdfName))
        return std::nullopt;
    const auto path = blankFormPath(package.read(fdfName));
    if (!path)
        return std::nullopt;
    DetachedForm form;
    form.pdfName = fileNameOf(*path);
    const QByteArray member = form.pdfName.toUtf8();
    if (!package.contains(member))
        return std::nullopt;
    form.pdf = package.read(member);
    package.remove(member);
    form.digest = QString::fromLatin1(QCryptographicHash::hash(form.pdf, QCryptographicHash::Sha1).toHex().toUpper());
    package.add(kOptionsMember, form.digest.toLatin1() + "\r\n" + member + "\r\n");
    form.package = package.close();
    return form;
}

std::optional<QByteArray> repairFormPackage(const QByteArray& bytes, const QByteArray& misplacedOptionsName)
{
    ZipPackage package(bytes);
    // Equal names must skip this branch, or a member already in place would never reach the
    // content check below.
    if (misplacedOptionsName != kOptionsMember && package.contains(misplacedOptionsName)) {
        const QByteArray options = package.read(misplacedOptionsName);
        package.remove(misplacedOptionsName);
        package.add(kOptionsMember, options);
        return package.close();
    }
    if (!package.contains(kOptionsMember))
        return std::nullopt;
    const QByteArray options = package.read(kOptionsMember);
    QByteArray rest = options.mid(kDigestLength);
    const qsizetype lineFeed = rest.indexOf('\n');
    // After the digest, "\r\nform.pdf\r\n" has its first line feed at 1 and is left alone;
    // "C:\tmp\form.pdf\r\n" has it at 16 and becomes "\nform.pdf\r\n". A missing line feed gives
    // -1 and also ends here.
    if (lineFeed <= 2)
        return std::nullopt;
    const qsizetype backslash = rest.lastIndexOf('\\');
    if (backslash >= 0)
        rest = '\n' + rest.mid(backslash + 1);
    package.add(kOptionsMember, options.left(kDigestLength) + rest);
    return package.close();
}

}  // namespace ht::onvarda
