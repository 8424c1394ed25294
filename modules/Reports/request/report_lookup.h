#pragma once
// The id of a report in table Reports by its name.

#include <QString>

class DBPERM;
class QWidget;

namespace ht::reports {

// The id of the report named `name`, those of types 3 to 11 first when several
// share it; 0 when none has it or the query fails.
int lookUpReport(DBPERM* session, QWidget* parent, const QString& name);

}  // namespace ht::reports
