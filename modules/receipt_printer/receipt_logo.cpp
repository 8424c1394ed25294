/*
 * Keeps one receipt logo as a PNG in the application-data folder. A chosen bitmap passes through
 * checks, decoding, narrowing and conversion to black and white before it replaces the file that
 * later reads load, so both directions share nothing but the path.
 */
#include "modules/receipt_printer/receipt_logo.h"

#include "platform/app_folders.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>

namespace receipt {

namespace {

void tell(QString* problem, const QString& text)
{
    if (problem)
        *problem = text;
}

}  // namespace

QString logoPath() { return ht::appDataFolder() + QStringLiteral("/receipt_logo.png"); }

bool storeLogo(const QString& path, QString* problem)
{
    const QFileInfo file(path);
    if (!file.isFile()) {
        tell(problem, QStringLiteral("\"%1\" cannot be found.").arg(path));
        return false;
    }
    if (file.size() > kLargestLogoBytes) {
        tell(problem, QStringLiteral("\"%1\" is larger than the 1 MB a receipt logo may have.").arg(path));
        return false;
    }
    // Naming the format holds the reader to BMP: a PNG renamed to .bmp is refused here.
    QImageReader reader(path, "BMP");
    QImage image = reader.read();
    if (image.isNull()) {
        tell(problem, QStringLiteral("\"%1\" is not a bitmap that can be read.").arg(path));
        return false;
    }
    if (image.width() > kWidestLogo)
        image = image.scaledToWidth(kWidestLogo, Qt::SmoothTransformation);
    image = image.convertToFormat(QImage::Format_Mono, Qt::MonoOnly | Qt::ThresholdDither);

    // The new file takes the old one's place only at commit, so an earlier failure leaves the
    // previous logo whole. Encoding into memory first lets a short write be noticed.
    QSaveFile kept(logoPath());
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    if (!image.save(&png, "PNG") || !kept.open(QIODevice::WriteOnly) || kept.write(png.data()) != png.size()
        || !kept.commit()) {
        tell(problem, QStringLiteral("The receipt logo could not be kept in \"%1\".").arg(logoPath()));
        return false;
    }
    return true;
}

QImage storedLogo()
{
    QImageReader reader(logoPath(), "PNG");
    return reader.read();
}

}  // namespace receipt
