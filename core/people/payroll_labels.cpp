/*
 * Starts from the eight built-in captions and overwrites those the labels table renames, so the
 * result has eight entries even without a session.
 */
#include "core/people/payroll_labels.h"

#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"

namespace ht {

QStringList payrollLabels(DBPERM* session)
{
    QStringList labels{QStringLiteral("Salary 2"),    QStringLiteral("Salary 3"),    QStringLiteral("Salary 4"),
                       QStringLiteral("Deduction 1"), QStringLiteral("Deduction 2"), QStringLiteral("Deduction 3"),
                       QStringLiteral("Deduction 4"), QStringLiteral("Deduction 5")};
    if (!session)
        return labels;
    CResultSet result =
        session->MakeResultSet(sql("SELECT label,recordid FROM labels where recordtype=6 and label != ''"));
    while (const CRow row = result.GetNextRow()) {
        const int index = row(1).intVal();
        // The record id is the list position: 3 replaces "Deduction 1". Ids outside 0 to 7 are
        // ignored, since indexing with them would run off the list.
        if (index >= 0 && index < labels.size())
            labels[index] = row(0).str();
    }
    return labels;
}

}  // namespace ht
