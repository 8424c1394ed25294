#pragma once
// A vendor's bills in the landlord's month: the payables account and a
// vendor; then each invoice opened from the ribbon in the recurrence
// module's sheet, entered under its number, saved and closed, and found in
// the database.

#include "tests/system/driver_kit.h"

class CInvoiceDlg;

namespace systest {

std::vector<Step> payablesSetUpSteps();
// Acme Roofing's invoice `number` of `amount` on account 5100, entered on
// `page` as the user enters it; false after a failure.
bool enterVendorInvoice(CInvoiceDlg* page, const QString& number, const QString& amount);
std::vector<Step> invoiceSteps(QWidget* mainWindow, const QString& number);
// The invoice `number` entered likewise and saved with Enter ("Save and
// New"); the page, empty again, is closed.
std::vector<Step> invoiceEnterSteps(QWidget* mainWindow, const QString& number);

}  // namespace systest
