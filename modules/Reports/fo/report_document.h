#pragma once
// The two files a print-ready report is made from: its stylesheet and its
// document (options, then the selected records), in new files of the run's
// folder that share one base name.

#include "core/records/sql_fragment.h"

#include <QString>

namespace ht::reports {

class ReportDocumentBuilder;

// Writes base + "xsl" and base + "xml" for report `reportId` and returns base
// (ending in "."); base + "pdf" is free for the processor. Empty, with no file
// left, when the report does not exist or no file could be made; in the
// latter case `unwritten`, when given, says why. `sort` and `fontSize` are the
// selectors of the options "Sort" and "FontSize".
QString WriteReportDocument(ReportDocumentBuilder& b, int reportId, int sort, int fontSize,
                            QString* unwritten = nullptr);

// The payment ids of an "Item ID" value as a list of numbers; NULL when it names none.
SqlFragment itemIds(const QString* item);

}  // namespace ht::reports
