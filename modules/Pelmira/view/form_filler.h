#pragma once
// The PDF side of a form that libqpdf handles: the template's AcroForm fields
// take the FDF's values (texts, choices, and the states of check boxes and
// radio groups), and the page of the signature stamp PDF is drawn into the
// place of the button "button1". The looks of the texts are drawn afterwards
// by the form document (form_document.h) in each field's own font. Also: a
// flattened copy whose fields are part of the page, which every renderer and
// printer draws alike, and a form's values read back as an FDF holds them.

#include "core/pdf/fdf_reader.h"

#include <QString>

#include <optional>
#include <vector>

namespace pelmira {

struct FormFiles {
    QString templatePdf;  // the form
    QString stampPdf;     // the PDF holding the signature's page; empty: none
    QString filledPdf;    // written: the filled form, fields kept
};

// An empty text when the filled form was written, else what went wrong.
// A text field given a value loses the template's look of it, so that no old
// look outlives its value until the new one is drawn.
QString fillForm(const FormFiles& files, const ht::FdfData& fdf);

// Writes `flatPdf`, `pdf` with the looks of its fields made part of its
// pages; an empty text, else what went wrong.
QString flattenForm(const QString& pdf, const QString& flatPdf);

// The value of every field of `pdf` that a person fills (texts, choices, check
// boxes and radio groups; push buttons and signatures left out), each field
// once by its full name in the form's order: a text as it stands, a state by
// its name ("Off" when none is on). None, with `error` set, when the PDF
// cannot be read.
std::optional<std::vector<ht::FdfField>> formValues(const QString& pdf, QString* error);

}  // namespace pelmira
