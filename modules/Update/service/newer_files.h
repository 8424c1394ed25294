#pragma once
// Which of the files found on the update service the database already has:
// each file's time on the server against the day on which the database last
// received the form or report of that name.

#include "core/records/sql_fragment.h"
#include "core/update/update_check.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

class DBPERM;

namespace ht::update {

// Adds the column LastUpdate, of `type`, to `table` when it has none (older
// databases). False when the table could not be read or changed.
bool ensureLastUpdateColumn(DBPERM& session, const QString& table, const SqlFragment& type);

// The names of the items of [first, last) as a list of SQL texts, for "IN (?)".
SqlFragment itemNames(std::vector<CHECK>::const_iterator first, std::vector<CHECK>::const_iterator last);

// The rows of `select` (a name, then its day as YYYY-MM-DD or as the user's
// short date); none when it failed.
using StoredDays = std::vector<std::pair<QString, COleDateTime>>;
std::optional<StoredDays> storedDays(DBPERM& session, const QString& select);

enum class CompareBy {
    Moment,  // the server's time as it is
    Day,     // the server's time reduced to its day
};

// For each row, the first item of [first, last) of the same name (letter case
// counts) takes its stored day, and is unmarked when that day is no older than
// the server's time (the same to within half a second counts as no older).
void markStored(const std::optional<StoredDays>& stored, std::vector<CHECK>::iterator first,
                std::vector<CHECK>::iterator last, CompareBy compare);

}  // namespace ht::update
