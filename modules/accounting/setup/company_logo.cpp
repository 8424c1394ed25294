/*
 * Turns a picture file into a stored logo in fixed steps: check the type, read the size, scale
 * into a temporary file, read its bytes back and hand them to the company. The first step that
 * fails ends the run, before SetLogo is reached.
 */
#include "modules/accounting/setup/company_logo.h"

#include "core/accounting/company.h"
#include "core/image/gd_codec.h"
#include "core/image/image_convert.h"
#include "core/image/image_type.h"
#include "core/util/temp_directory.h"

#include <QStringList>

namespace accounting {
namespace {

constexpr int kLogoHeight = 480;
constexpr int kLogoWidth = 640;

}  // namespace

QSize logoSize(int width, int height)
{
    // The height decides first, and the width follows even past 640: 2000 x 500 becomes 1920 x
    // 480. Multiplying before dividing matters, as 480 / 500 alone is 0 in whole numbers.
    if (height > kLogoHeight)
        return QSize(width * kLogoHeight / height, kLogoHeight);
    if (width > kLogoWidth)
        return QSize(kLogoWidth, height * kLogoWidth / width);
    return QSize(width, height);
}

LogoOutcome setCompanyLogo(COMPANY& company, const QString& picture)
{
    static const QStringList kReadable{"png", "jpg", "gif", "bmp"};
    if (!kReadable.contains(imageType(picture)))
        return LogoOutcome::NotAPicture;
    int width = 0;
    int height = 0;
    if (!imageSize(picture, &width, &height))
        return LogoOutcome::Unreadable;
    const QSize size = logoSize(width, height);
    const QString scaled = GetTempDirectory() + QStringLiteral("tempsize.jpg");
    QByteArray logo;
    if (!ResizeImageHeight(picture, scaled, size.height(), size.width()) || !ht::readWholeFile(scaled, &logo)
        || logo.isEmpty())
        return LogoOutcome::Unreadable;
    return company.SetLogo(logo) ? LogoOutcome::Stored : LogoOutcome::NotStored;
}

}  // namespace accounting
