#pragma once
// Cheques and the other print-ready reports: the request's values become the
// document's tokens, the payroll labels its options, the document goes
// through the XSL-FO processor, and the PDF it makes is printed on the
// default printer or shown.

#include "modules/Reports/launch/report_launch.h"
#include "modules/Reports/request/report_param.h"

#include <QString>

class DBPERM;
class QWidget;

class CChequePrint {
public:
    explicit CChequePrint(DBPERM* db);
    virtual ~CChequePrint() = default;

    // The whole run; a report that cannot be made is told, and nothing opens.
    virtual void Print();
    virtual bool Prepare();

    DBPERM* session = nullptr;
    bool direct = false;  // printed at once, not shown
    int reportId = 0;
    CReportParam param;
    QWidget* parent = nullptr;
};

namespace ht::reports {

// The document printer behind PrintReport and ViewReport.
void printChequeDocument(const DocumentPrint& print);

}  // namespace ht::reports
