#pragma once
// The PDF forms that the paper T4 pages fill, copied out of the legal forms
// into the program's temporary folder, where the viewer reads them.

#include <QString>

class DBPERM;

namespace payroll {

struct T4Template {
    QString path;     // the copy; empty when there is none
    QString problem;  // why there is none
};

struct T4Templates {
    T4Template employee;  // "T4Taxes": the employee's page, the slip twice
    T4Template employer;  // "T4TaxesEmployee": two slips a page
};

T4Templates copyT4Templates(DBPERM& session);

}  // namespace payroll
