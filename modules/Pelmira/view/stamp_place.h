#pragma once
// Where the signature goes on a form: the place of the button "button1",
// narrowed on the left when the picture, scaled to the field's height, leaves
// room beside it, and lowered by two points at the bottom.

namespace pelmira {

// A rectangle in page coordinates, y upwards.
struct PdfRect {
    double left = 0;
    double bottom = 0;
    double right = 0;
    double top = 0;

    double width() const { return right - left; }
    double height() const { return top - bottom; }
};

// `field` is button1's rectangle, the picture `pictureWidth` by `pictureHeight`.
PdfRect stampPlace(const PdfRect& field, double pictureWidth, double pictureHeight);

}  // namespace pelmira
