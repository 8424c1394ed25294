#include "modules/Pelmira/view/stamp_place.h"

namespace pelmira {

PdfRect stampPlace(const PdfRect& field, double pictureWidth, double pictureHeight)
{
    PdfRect place = field;
    place.bottom -= 2.0;
    if (pictureWidth <= 0 || pictureHeight <= 0)
        return place;
    const double sx = field.width() / pictureWidth;
    const double sy = field.height() / pictureHeight;
    // A picture shrunk to the field's height is narrower than the field: half the slack moves the left edge.
    const double slack = sx > sy && sy < 1.0 ? field.width() - sy * pictureWidth : 0.0;
    place.left += slack * 0.5;
    return place;
}

}  // namespace pelmira
