#pragma once
// Fills a PDF form: the template's AcroForm fields take the FDF's values
// (texts, and the states of check boxes and radio groups) with appearances
// made for them, and the page of the signature stamp PDF is drawn into the
// place of the button "button1". Writes the filled PDF, its fields kept, and
// a flattened copy whose fields are part of the page, which every renderer
// and printer draws alike.

#include "core/pdf/fdf_reader.h"

#include <QString>

namespace pelmira {

struct FormFiles {
    QString templatePdf;  // the form
    QString stampPdf;     // the PDF holding the signature's page; empty: none
    QString filledPdf;    // written: the filled form, fields kept
    QString flatPdf;      // written: the flattened copy
};

// An empty text when both files were written, else what went wrong.
QString fillForm(const FormFiles& files, const ht::FdfData& fdf);

}  // namespace pelmira
