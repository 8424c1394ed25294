#pragma once
// A report table on paper: its title over a ruled table, printed, or written
// as a PDF file.

#include "modules/Reports/viewer/report_table.h"

#include <functional>

class QPrinter;
class QTextDocument;
class QWidget;

namespace ht::reports {

// The title and the table as one document.
void fillReportDocument(QTextDocument& document, const ReportTable& table);

bool writeReportPdf(const ReportTable& table, const QString& path);

// Prints on the default printer, or after the printer dialog when `withDialog`;
// false when there is no printer or the dialog was cancelled.
bool printReportTable(const ReportTable& table, bool withDialog, QWidget* parent = nullptr);

// Where printing meets the printer, replaceable by tests: gets the printer and
// whether the dialog is asked for, and says whether to print. Empty: the dialog
// when asked for, else the default printer as it is.
void setPrinterSetUp(std::function<bool(QPrinter&, bool withDialog)> setUp);

}  // namespace ht::reports
