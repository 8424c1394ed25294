/*
 * Unmarks the update items whose form or report the database already has. ensureLastUpdateColumn
 * goes first, as the select given to storedDays reads that column; itemNames supplies the names
 * for the select, and markStored applies the rows to the items.
 */
#include "modules/Update/service/newer_files.h"

#include "core/db/dbperm.h"
#include "core/db/row.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"

#include <cstdlib>

namespace ht::update {

bool ensureLastUpdateColumn(DBPERM& session, const QString& table, const SqlFragment& type)
{
    const QString columns = sql("SHOW COLUMNS FROM ? LIKE 'LastUpdate'", sqlIdentifier(table));
    session.ForgetLastQuery();
    session.PerformQuickQuery(columns);
    if (session.LastError() != 0)
        return false;
    // SHOW COLUMNS gives a row only when the column exists, so an empty result means it has to be
    // added.
    if (session.GetResult(columns).GetRowCount() > 0)
        return true;
    session.PerformQuickQuery(sql("ALTER TABLE ? ADD COLUMN LastUpdate ?", sqlIdentifier(table), type));
    return session.LastError() == 0;
}

std::optional<StoredDays> storedDays(DBPERM& session, const QString& select)
{
    session.ForgetLastQuery();
    session.PerformQuickQuery(select);
    if (session.LastError() != 0)
        return std::nullopt;
    CResultSet result = session.GetResult(select);
    StoredDays rows;
    while (CRow row = result.GetNextRow()) {
        COleDateTime day;
        day.ParseDateTime(row(1).str());
        rows.emplace_back(row(0).str(), day);
    }
    return rows;
}

namespace {

bool noOlder(const COleDateTime& stored, COleDateTime server, CompareBy compare)
{
    // Without a usable date on both sides nothing proves the stored copy current, so the item
    // keeps its mark.
    if (stored.GetStatus() != COleDateTime::valid || double(stored) == 0.0 || server.GetStatus() != COleDateTime::valid)
        return false;
    // 4 May 16:20 becomes 4 May 00:00, which equals a stored 4 May.
    if (compare == CompareBy::Day)
        server = COleDateTime::fromDate(server.toDate());
    // The tolerance absorbs rounding: a stored time 0.3 seconds behind the server's counts as the
    // same, one 2 seconds behind as older.
    return stored > server || std::abs((stored - server).GetTotalSeconds()) <= 0.5;
}

}  // namespace

void markStored(const std::optional<StoredDays>& stored, std::vector<CHECK>::iterator first,
                std::vector<CHECK>::iterator last, CompareBy compare)
{
    // After a failed query the items keep the marks they came with.
    if (!stored)
        return;
    for (const auto& [name, day] : *stored) {
        for (auto item = first; item != last; ++item) {
            if (item->name != name)
                continue;
            item->stored_date = day;
            if (noOlder(day, item->server_date, compare))
                item->update = false;
            // Two rows of one name both land on the same first item: the later row's day remains,
            // and either row can unmark it.
            break;
        }
    }
}

SqlFragment itemNames(std::vector<CHECK>::const_iterator first, std::vector<CHECK>::const_iterator last)
{
    // The range must not be empty, as MySQL rejects "IN ()".
    std::vector<SqlFragment> names;
    for (auto item = first; item != last; ++item)
        names.push_back(sqlText(item->name));
    return joined(names, ", ");
}

}  // namespace ht::update
