#pragma once
// A legal form in the real program: "Legal Forms" opened from the ribbon, an
// N4 filled for the month's tenant, shown in the PDF view as the dialog
// closes, and noted in the tenant's file.

#include "tests/system/driver_kit.h"

#include <QByteArray>

#include <functional>

namespace systest {

// A one-page PDF that reads `text`, as a form's template; it has no fields,
// so the view shows it as it is.
QByteArray templatePdf(const QString& text);

// In the legal forms dialog: the month's property, its unit and its province's
// N4 chosen, the log place `logPlace` too when one is given, `beforeGo` run,
// and Go pressed. False, after a failure, when the dialog does not offer them.
bool fillN4(QWidget* dialog, const std::function<void()>& beforeGo = {}, const QString& logPlace = QString());

std::vector<Step> legalFormSteps(QWidget* mainWindow);

}  // namespace systest
