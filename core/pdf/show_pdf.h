#pragma once
// The export of the legal-forms module Pelmira that opens its PDF view,
// bound by name ("ShowPDF"): a pointer that is not read (callers pass null),
// the PDF to show, the PDF holding the signature stamp, the FDF file that
// fills the form, the mode (0 print silently, 1 view, 2 print), the record id
// of a saved form (0 when none) and the window to ask (null: the main window).

#include "core/modules/module_export.h"

#include <QString>

class QWidget;

using ShowPDFFn = void (*)(void*, const QString& pdf, const QString& stamp, const QString& fdf, int mode, int recordId,
                           QWidget* frame);

namespace ht::pelmira {
inline constexpr ModuleExport<ShowPDFFn> kShowPDF{"ShowPDF"};
}  // namespace ht::pelmira
