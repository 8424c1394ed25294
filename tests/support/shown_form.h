#pragma once
// A filled legal form as it reached the frame through the PDF view's entry:
// its FDF read back as the view reads it.

#include "core/pdf/fdf_reader.h"

#include <QString>
#include <QStringList>

struct EXPORTMENU;

namespace ht::test {

// The values `fdf` gives the field `name`, in the file's order.
QStringList fdfValues(const FdfData& fdf, const QString& name);

// The FDF of the PDF view's entry. Fails the test unless the entry is the
// legal-forms module's PDF view and the FDF is whole and names the entry's
// PDF, which lies beside it.
FdfData shownForm(const EXPORTMENU& request);

}  // namespace ht::test
