#pragma once
// A report table on paper: its title over a ruled table, printed, or written
// as a PDF file.

#include "modules/Reports/viewer/report_table.h"

class QPrinter;
class QTextDocument;
class QWidget;

namespace ht::reports {

// The title and the table as one document.
void fillReportDocument(QTextDocument& document, const ReportTable& table);

// Gives the printer the paper, orientation and margins of the report's layout.
void setUpReportPage(QPrinter& printer, const JrxmlPage& page);

// On the layout's paper, as printed.
bool writeReportPdf(const ReportTable& table, const QString& path);

// Prints on the default printer, or after the printer dialog when
// `withDialog`, through the print-start road (controls/documents/print_start.h):
// with no printer installed the user is offered a PDF file. True once the print
// started; false when it did not (told by the road) or the dialog was cancelled.
bool printReportTable(const ReportTable& table, bool withDialog, QWidget* parent = nullptr);

}  // namespace ht::reports
