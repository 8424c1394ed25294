/*
 * Pairs each line in memory with its stored row and inserts one tax row per tax under that row's
 * ID. The pairing is by position, so the lines must already be inserted, in the vector's order,
 * before this runs. A mismatch fails the caller's scope rather than putting taxes on the wrong
 * line.
 */
#include "modules/accounting/posting/line_taxes.h"

#include "core/db/transaction_scope.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"

#include <algorithm>

namespace accounting {

bool writeLineTaxes(ht::TransactionScope& scope, const ht::SqlFragment& lineTable, const ht::SqlFragment& taxTable,
                    int recordType, int recordId, const std::vector<EXPENSEENTRY>& lines,
                    const std::function<bool(const EXPENSEENTRY&)>& taxed, bool linesKeepIds)
{
    // A cluster may interleave auto-increment ids: the rows' ids are read back in the order they were inserted.
    CResultSet stored = scope.select(
        ht::sql("SELECT id FROM ? WHERE recordtype = ? AND recordid = ? ORDER BY id", lineTable, recordType, recordId));
    std::vector<int> ids;
    while (const CRow row = stored.GetNextRow())
        ids.push_back(row("id").intVal());
    if (!scope.ok() || ids.size() != lines.size()) {
        scope.fail();
        return false;
    }
    if (linesKeepIds) {
        std::vector<int> kept;
        for (const EXPENSEENTRY& line : lines)
            if (line.id > 0)
                kept.push_back(line.id);
        std::vector<int> made;
        for (const int id : ids)
            if (std::find(kept.begin(), kept.end(), id) == kept.end())
                made.push_back(id);
        // Holds only when each kept ID is stored and none occurs twice. It also proves that there
        // are exactly as many new IDs as lines without one, so next cannot run past the end below.
        if (made.size() + kept.size() != ids.size()) {
            scope.fail();
            return false;
        }
        auto next = made.begin();
        // Stored IDs 5, 8, 9 and lines with IDs 8, 0, 0 give 8, 5, 9.
        for (size_t k = 0; k < lines.size(); ++k)
            ids[k] = lines[k].id > 0 ? lines[k].id : *next++;
    }
    std::vector<ht::SqlFragment> taxes;
    for (size_t k = 0; k < lines.size(); ++k) {
        const EXPENSEENTRY& line = lines[k];
        if (!taxed(line))
            continue;
        // A line with two taxes gives two rows, both with the line's full amount.
        for (const EXPENSETAX& tax : line.taxes) {
            taxes.push_back(ht::sql("(?, ?, ?, ?, ?, ?)", recordId, recordType, ids[k], ht::money(line.amount),
                                    tax.tax_id, ht::money(tax.amount)));
        }
    }
    // Without taxes no statement is run, as an INSERT needs at least one tuple; that counts as
    // success.
    return taxes.empty()
        || scope.run(ht::sql("INSERT INTO ? (recordid, recordtype, id, total_amount, tax_id, tax_amount) VALUES ?",
                             taxTable, ht::joined(taxes, ", ")));
}

}  // namespace accounting
