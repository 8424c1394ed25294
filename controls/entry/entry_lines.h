#pragma once
// A document's ledger lines as the entry grids write and read them.

#include "core/accounting/expense_entry.h"
#include "platform/ole_date_time.h"

#include <QString>
#include <vector>

class DBPERM;

namespace ht::entry {

// What the lines of one document are written with.
struct LineDocument {
    int recordId = 0;
    int recordType = 0;  // as stored: not negative
    int recordId2 = 0;
    COleDateTime date;
    COleDateTime period;  // the host's; the lines take linePeriod's
    int extra = 0;        // nonzero: ExtraExpenseEntry
};

// Replaces the document's stored lines by `lines`, each stamped with the
// document, its date and period and the session's user. The old lines go only
// when the new ones are written; a host's open transaction takes this one in.
bool writeDocumentLines(DBPERM& session, const LineDocument& document, std::vector<EXPENSEENTRY> lines);

// A reconciliation date as a row gives it; invalid when the text holds none.
COleDateTime reconcileDateOf(const QString& text);

// What a line's property cell shows: "unit-property", the property's name, or
// "None" without a property.
QString propertyUnitText(int property, int unit, const QString& propertyName, const QString& unitName);

}  // namespace ht::entry
