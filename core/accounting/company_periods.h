#pragma once
// The accounting periods of a company's fiscal year set (table accperiods):
// 24 consecutive periods, each as long as the month it starts in.

#include <QDate>

namespace ht {

class TransactionScope;

// Writes the set that begins on `yearStart` for the company, numbered 0 to
// 23, each row carrying the year start; false (the transaction failed) when
// the statement failed.
bool writeAccountingPeriods(TransactionScope& scope, int companyId, const QDate& yearStart);

}  // namespace ht
