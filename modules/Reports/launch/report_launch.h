#pragma once
// Where a report request ends: the viewer, which renders a report from live
// data through the data server, or the print-ready document printer for
// cheques. Both are reached through one function each, so that a test can
// take their place.

#include "modules/Reports/request/report_param.h"

#include <functional>
#include <map>

class QWidget;

namespace ht::reports {

struct ViewerLaunch {
    DBPERM* session = nullptr;
    QWidget* parent = nullptr;
    CReportParam param;
    bool generate = false;  // print without showing the report
    std::map<QString, QString> variables;  // the report variables as the viewer starts
};

struct DocumentPrint {
    DBPERM* session = nullptr;
    QWidget* parent = nullptr;
    CReportParam param;
    bool direct = false;  // straight to the printer, not to the PDF reader
};

// By default the viewer starts (launch/viewer_start.h) and print-ready documents go through the XSL-FO
// processor (fo/cheque_print.h).
void launchViewer(const ViewerLaunch& launch);
void printDocument(const DocumentPrint& print);

// Sends launches and prints to `handler` instead; an empty one restores the default.
void setViewerLauncher(std::function<void(const ViewerLaunch&)> handler);
void setDocumentPrinter(std::function<void(const DocumentPrint&)> handler);

}  // namespace ht::reports
