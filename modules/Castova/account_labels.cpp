/*
 * Turns label records into custom account numbers and reads the stored captions under those
 * numbers.
 */
#include "modules/Castova/account_labels.h"

#include "core/db/dbperm.h"
#include "core/db/result_set.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"

namespace castova {

int customAccountOfRecord(int recordId)
{
    if (recordId == 4)
        return 0;
    // Records 0 to 3 give accounts 1 to 4, and from 5 on the numbers agree, so no two records
    // share an account.
    return recordId < 4 ? recordId + 1 : recordId;
}

std::map<int, QString> customAccountCaptions(DBPERM& session)
{
    std::map<int, QString> captions;
    CResultSet result = session.MakeResultSet(
        ht::sql("SELECT label, recordid from labels where recordtype = 0 and recordid BETWEEN 0 AND 11 AND "
                "recordid != 4"));
    while (const CRow row = result.GetNextRow()) {
        const QString label = row(QStringLiteral("label")).str();
        const int account = customAccountOfRecord(row(QStringLiteral("recordid")).longVal());
        // An account without a stored caption has no key in the map, so callers must expect gaps.
        if (!label.isEmpty() && account >= 1 && account <= 11)
            captions[account] = label;
    }
    result.Reset();
    return captions;
}

}  // namespace castova
