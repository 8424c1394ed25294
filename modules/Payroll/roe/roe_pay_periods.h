#pragma once
// The pay periods a record of employment reports: the employee's pay entries
// whose period ended within the year up to the last payment, inclusive.

#include "modules/Payroll/roe/roe_document.h"

class DBPERM;

namespace payroll {

// Hours are the whole regular hours plus the whole overtime hours; insurable
// earnings the regular and overtime pay and the salaries less the five
// deductions. Nothing without a last payment.
RoePayPeriods loadRoePayPeriods(DBPERM& session, int employeeId, const QDate& lastPayment);

}  // namespace payroll
