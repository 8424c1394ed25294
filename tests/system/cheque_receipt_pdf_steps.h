#pragma once
// What the office prints on the landlord's road, on a machine with no printer
// installed: the print road offers a PDF file in place of the printer, and
// the user saves each print into a file of the run's folder. The receipt of
// the tenant's cheque (the payment steps take it) and a vendor's cheque
// printed from "Print Cheques" on the layout that ships come out as the files
// chosen; the deposit slip printed from Deposits comes out of the report
// viewer as a PDF; the text of each is checked.

#include "tests/system/driver_kit.h"

namespace systest {

// Before the first print: every print the road offers as a PDF file is saved into the run's folder.
std::vector<Step> printToPdfSteps(QWidget* mainWindow);
// After the tenant's payment, the vendor's payment and the contractor's refund deposit.
std::vector<Step> chequeReceiptPdfSteps(QWidget* mainWindow);

}  // namespace systest
