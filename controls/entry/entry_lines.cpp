/*
 * Stamps a document's lines with the document's own fields and swaps them for the stored ones in
 * one transaction, with two helpers that turn row values into a date and a cell text. The lines
 * arrive by value, so the stamping leaves the caller's copies as they were.
 */
#include "controls/entry/entry_lines.h"

#include "controls/entry/entry_period.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"

#include <cstdint>

namespace ht::entry {

bool writeDocumentLines(DBPERM& session, const LineDocument& document, std::vector<EXPENSEENTRY> lines)
{
    const COleDateTime linePeriod = ht::entry::linePeriod(&session, document.date, document.period);
    for (EXPENSEENTRY& line : lines) {
        line.recordid = document.recordId;
        line.recordid2 = document.recordId2;
        line.date = document.date;
        line.period = linePeriod;
        line.changedby = session.GetUser();
        line.recordtype = std::int16_t(document.recordType);
    }
    ht::TransactionScope scope(session);
    // The delete comes first, and if it fails the write is not tried. Either failure marks the
    // scope failed before commit, whose result is returned.
    if (!EXPENSEENTRY::DeletePrevious(&session, document.recordId, document.recordType, document.extra)
        || !EXPENSEENTRY::WriteVector(&session, lines, document.extra))
        scope.fail();
    return scope.commit();
}

COleDateTime reconcileDateOf(const QString& text)
{
    COleDateTime date;
    if (!date.ParseDateTime(text))
        date.SetStatus(COleDateTime::invalid);
    return date;
}

QString propertyUnitText(int property, int unit, const QString& propertyName, const QString& unitName)
{
    if (property >= 1 && unit >= 1)
        return unitName + QLatin1Char('-') + propertyName;
    if (property >= 1)
        return propertyName;
    return QStringLiteral("None");
}

}  // namespace ht::entry
