#pragma once
// What the office prints on the landlord's road, kept as PDF files: prints
// go to files of the run's folder as the test machine has no printer; the
// receipt of the tenant's cheque (the payment steps take it) and a vendor's
// cheque printed from "Print Cheques" on the layout that ships, each read
// back from the PDF the program made for the printer.

#include "tests/system/driver_kit.h"

namespace systest {

// Before the first print: every print goes to a PDF file.
std::vector<Step> printToPdfSteps(QWidget* mainWindow);
// After the tenant's payment and the vendor's payment.
std::vector<Step> chequeReceiptPdfSteps(QWidget* mainWindow);

}  // namespace systest
