#pragma once
// The export of the module "Reports" that other modules call by name: the
// report preview.

#include "core/modules/module_export.h"

#include <QString>

class DBPERM;
class QWidget;

// Shows the report named by "Report Name" in `parameters` ("key=value;" pairs) in preview.
using ViewReportFn = void (*)(DBPERM* session, QWidget* parent, QString parameters);
// Prints that report; nothing for a user without the report right.
using PrintReportFn = void (*)(DBPERM* session, QWidget* parent, QString parameters);

namespace ht::reports {
inline constexpr const char* kModule = "Reports";
inline constexpr ModuleExport<ViewReportFn> kViewReport{"ViewReport"};
inline constexpr ModuleExport<PrintReportFn> kPrintReport{"PrintReport"};
}  // namespace ht::reports
