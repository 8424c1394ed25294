/*
 * Paints the whole button itself without calling the base class, so QPushButton's own frame and
 * text are not drawn.
 */
#include "modules/Castova/resize_picture.h"

#include <QPainter>

CResizePicture::CResizePicture(QWidget* parent) : QPushButton(parent) { setMinimumSize(160, 60); }

void CResizePicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (image.isNull()) {
        painter.fillRect(rect(), QColor(236, 233, 216));
        return;
    }
    painter.drawImage(QRect(0, 0, width() - 10, height() - 10), image);
}
