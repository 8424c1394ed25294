#pragma once
// The exports of the module "Reports" that other modules call by name: the
// report preview, printing and the look-up of a report by name.

#include "core/modules/module_export.h"

#include <QString>

class DBPERM;
class QWidget;

// Shows the report named by "Report Name" in `parameters` ("key=value;" pairs) in preview.
using ViewReportFn = void (*)(DBPERM* session, QWidget* parent, QString parameters);
// Prints that report; nothing for a user without the report right.
using PrintReportFn = void (*)(DBPERM* session, QWidget* parent, QString parameters);
// The id of the report named `name` (the standard types first when several share it), or 0.
using LookUpReportFn = int (*)(DBPERM* session, QWidget* parent, QString name);

namespace ht::reports {
inline constexpr const char* kModule = "Reports";
inline constexpr ModuleExport<ViewReportFn> kViewReport{"ViewReport"};
inline constexpr ModuleExport<PrintReportFn> kPrintReport{"PrintReport"};
inline constexpr ModuleExport<LookUpReportFn> kLookUpReport{"LookUpReport"};
}  // namespace ht::reports
