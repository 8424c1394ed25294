/*
 * Joins the fixed account labels with the custom labels a company shows into one map, and turns
 * such a map round for lookup by number.
 */
#include "core/accounting/account_labels.h"

#include "core/db/dbperm.h"
#include "core/db/result_set.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"

namespace ht {

// Record 3 gives 11 and record 5 gives 14; no record gives 12, the fixed number of CAM.
int accountNumberOfRecord(int recordId) { return recordId < 4 ? recordId + 8 : recordId + 9; }

const std::vector<std::pair<QString, int>>& fixedAccountLabels()
{
    static const std::vector<std::pair<QString, int>> labels = {
        {QStringLiteral("Rent Income"), 0}, {QStringLiteral("Rent Rec."), 1},   {QStringLiteral("Other Income"), 2},
        {QStringLiteral("Other Rec."), 3},  {QStringLiteral("LMR Holding"), 4}, {QStringLiteral("LMR Credit"), 5},
        {QStringLiteral("Rent Credit"), 6}, {QStringLiteral("Bank"), 7},        {QStringLiteral("CAM"), 12},
        {QStringLiteral("AP"), 13},         {QStringLiteral("Parking"), 14},    {QStringLiteral("NSF"), 39},
    };
    return labels;
}

std::map<QString, int> accountNumbersByLabel(DBPERM& session, int companyId)
{
    std::map<QString, int> numbers;
    for (const auto& [label, number] : fixedAccountLabels())
        numbers[label] = number;
    // The visible field's number is one above the record's below 4 and equal to it above: record 3
    // is checked as custom4, record 5 as custom5. Leaving out record 4 keeps the two from meeting.
    CResultSet result = session.MakeResultSet(
        sql("SELECT label, recordid from labels where recordtype = 0 and recordid BETWEEN 0 AND 30 AND recordid != 4 "
            "AND concat('custom', IF(recordid > 4,recordid,recordid+1)) IN (SELECT field_name from visible_fields "
            "where recordtype=1 and companyid=? and visible=1) ORDER BY recordid ASC",
            companyId));
    // Assignment replaces an equal label, so among equal custom labels the highest record wins.
    while (const CRow row = result.GetNextRow())
        numbers[row(QStringLiteral("label")).str()] = accountNumberOfRecord(row(QStringLiteral("recordid")).longVal());
    result.Reset();
    return numbers;
}

std::multimap<int, QString> labelsByAccountNumber(const std::map<QString, int>& numbers)
{
    // The map walks the labels in order, so labels of one number stay in label order.
    std::multimap<int, QString> labels;
    // A number can have several labels: record 5's caption shares 14 with Parking, and both are
    // kept.
    for (const auto& [label, number] : numbers)
        labels.emplace(number, label);
    return labels;
}

}  // namespace ht
