/*
 * Keeps a ribbon button small by giving the base class an empty large icon and by reporting no
 * size and no picture for the large image.
 */
#include "core/menu/small_icon_button.h"

#include "platform/ribbon_bar.h"

CSmallIconButton::CSmallIconButton(int commandId, const QString& text, const QIcon& smallIcon)
    : ht::RibbonButton(commandId, text, QIcon(), smallIcon)
{
    // Virtual calls made from here reach this class's overrides, which they could not do during
    // the base constructor.
    updateAppearance();
}

QSize CSmallIconButton::imageSize(ImageKind kind) const
{
    if (kind == ImageKind::Large || smallImage().isNull())
        return QSize(0, 0);
    const int side = ht::RibbonBar::scaledImageSide(ribbonBar(), 16);
    return QSize(side, side);
}

QIcon CSmallIconButton::image(ImageKind kind) const { return kind == ImageKind::Small ? smallImage() : QIcon(); }
