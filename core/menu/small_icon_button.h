#pragma once
// A ribbon button that is always laid out small with a 16-pixel icon, also
// where a plain button would be shown large.

#include "platform/ribbon_button.h"

class CSmallIconButton : public ht::RibbonButton {
    Q_OBJECT
public:
    CSmallIconButton(int commandId, const QString& text, const QIcon& smallIcon);

    // 0 x 0 for the large image and for a button without an icon; 16 x 16
    // for the small one, scaled with the ribbon's image scale.
    QSize imageSize(ImageKind kind) const override;
    // Only the small image is drawn.
    QIcon image(ImageKind kind) const override;
};
