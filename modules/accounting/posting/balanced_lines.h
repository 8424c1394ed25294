#pragma once
// How a posting document balances its lines: every group of lines with one
// company, property, job, unit, CAM charge and record type gets one line on
// the document's balancing account (payables for a vendor invoice, the paying
// account for a payment) with the group's sum negated. Amounts are rounded to
// cents once, as the lines are taken, so the lines and their balances agree.

#include "core/accounting/expense_entry.h"

#include <QString>
#include <map>
#include <vector>

namespace accounting {

// Group key ("company_property_job_unit_cam_recordtype") to the sum of its lines.
using GroupSums = std::map<QString, double>;

// Appends the lines that have an amount as record type `recordType`, rounded
// to cents, each added to its group's sum.
void AddLinesAndBalances(std::vector<EXPENSEENTRY> lines, int recordType, GroupSums& sums,
                         std::vector<EXPENSEENTRY>& out);

// Appends, in the text order of the keys, one line per group whose sum is
// not 0: the sum negated on `account`, recordid2 `kind`, no CAM charge (the
// key's CAM charge only keeps the groups apart).
void addBalancingLines(const GroupSums& sums, int account, int kind, std::vector<EXPENSEENTRY>& out);

}  // namespace accounting
