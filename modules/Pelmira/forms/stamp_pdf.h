#pragma once
// The signature stamp as a PDF: one page exactly as many points wide and high
// as the picture has pixels, the picture drawn over all of it with its
// transparency, and the page named "face1" in the document's /Names /Pages
// tree, where an FDF's appearance reference looks for it.

#include <QByteArray>

namespace ht {
struct PicturePixels;
}

namespace pelmira {

// The PDF's bytes; empty when it could not be made.
QByteArray stampPdf(const ht::PicturePixels& picture);

}  // namespace pelmira
