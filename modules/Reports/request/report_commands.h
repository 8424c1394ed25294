#pragma once
// Printing and previewing a report request, as the exports PrintReport and
// ViewReport do it.

#include <QString>

class DBPERM;
class QWidget;

namespace ht::reports {

// Nothing without the report right. Printing starts from empty report
// variables; a preview keeps earlier values of names the request does not give.
void printReport(DBPERM* session, QWidget* parent, const QString& request);
void viewReport(DBPERM* session, QWidget* parent, const QString& request);
// Shows the report `reportId` in the viewer as a preview request without pairs does.
void viewReportById(DBPERM* session, QWidget* parent, int reportId);

}  // namespace ht::reports
