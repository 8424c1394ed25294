#pragma once
// A legal form in the real program: "Legal Forms" opened from the ribbon, an
// N4 filled for the month's tenant, shown in the PDF view as the dialog
// closes, and noted in the tenant's file.

#include "tests/system/driver_kit.h"

#include <QByteArray>

namespace systest {

// A one-page PDF that reads `text`, as a form's template; it has no fields,
// so the view shows it as it is.
QByteArray templatePdf(const QString& text);

std::vector<Step> legalFormSteps(QWidget* mainWindow);

}  // namespace systest
