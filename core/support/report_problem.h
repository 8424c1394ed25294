#pragma once
// The problem report of Functions, bound by name ("ReportProblem"): the
// session and three texts that prefill the report. The query code passes two
// empty texts and, as the third, the failed statement, a line break and the
// server's message. Always false.

#include "core/modules/module_export.h"

#include <QString>

class DBPERM;

using ReportProblemFn = bool (*)(DBPERM*, const QString&, const QString&, const QString&);

namespace ht::functions {
inline constexpr ModuleExport<ReportProblemFn> kReportProblem{"ReportProblem"};
}  // namespace ht::functions
