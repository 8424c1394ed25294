#pragma once
// A legal form changed in the PDF view: an N4 with a field filled for the
// month's tenant and kept among the pending forms, a new name typed into its
// field in the view and saved with File > Save, then opened again from
// "Pending Legal Forms", showing the name typed.

#include "tests/system/driver_kit.h"

#include <QByteArray>

namespace systest {

// A one-page PDF form that reads `title`, with the one text field `field` at
// `rect` (left, bottom, right, top in points, y upwards) in 12-point Helvetica.
QByteArray templateWithField(const QString& title, const QString& field, const QRectF& rect);

std::vector<Step> legalFormEditSteps(QWidget* mainWindow);

}  // namespace systest
