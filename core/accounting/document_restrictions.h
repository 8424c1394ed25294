#pragma once
// The restrictions that the lists of accounting documents (deposits, cheques,
// journal entries) share: the company, the document date, the document's ID.

#include "core/records/sql_fragment.h"
#include "platform/ole_date_time.h"

#include <QString>
#include <map>

namespace ht {

struct DocumentRestrictions {
    int& companyId;
    COleDateTime& date;
    int& id;

    // Each of "companyid", "date" (an OLE day number) and "id" that `map`
    // holds sets its field; the others stay.
    void takePresent(const std::map<QString, QString>& map) const;
    // A list's map gives its entries in order: the company, then the date
    // (none when missing), then the ID.
    void takeInOrder(std::map<QString, QString>& map) const;
    // The company's documents dated within a week of the date (or this one)
    // unless the date is null, or this document alone; no SQL for no
    // condition.
    SqlFragment condition() const;
};

}  // namespace ht
