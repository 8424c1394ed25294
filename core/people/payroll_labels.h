#pragma once
// The captions of the payroll fields a database may rename: salaries 2 to 4
// and deductions 1 to 5, kept by the accounting's field renaming.

#include <QStringList>

class DBPERM;

namespace ht {

// The eight captions in that order: the defaults, with those of table labels
// (record type 6, record ids 0 to 7) in their places.
QStringList payrollLabels(DBPERM* session);

}  // namespace ht
