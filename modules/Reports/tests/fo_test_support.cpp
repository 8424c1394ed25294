/*
 * Merges column and clause lists into one flagged record list, which the report code's own writer
 * encodes.
 */
#include "modules/Reports/tests/fo_test_support.h"

#include "modules/Reports/fo/report_field_file.h"

namespace reports::test {

QByteArray fieldFile(const FieldRecords& fields, const FieldRecords& clauses)
{
    std::vector<ht::reports::FieldRecord> records;
    for (const auto& [kind, text] : fields)
        records.push_back({kind, false, QString::fromLatin1(text)});
    // The flag alone separates clauses from columns, since both can carry the same kind.
    for (const auto& [kind, text] : clauses)
        records.push_back({kind, true, QString::fromLatin1(text)});
    return ht::reports::writeFieldFile(records);
}

}  // namespace reports::test
