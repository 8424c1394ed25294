#pragma once
// The property, transaction code and day that the batch commands work on, as
// their dialogs show them: two record lists and a date with a calendar, today
// at first.

#include "controls/db_cbox.h"
#include "core/accounting/code.h"
#include "core/property/building.h"

class QDateEdit;
class QWidget;

namespace transactions {

struct CodeDayFields {
    CDBCBox<BUILDING>* property = nullptr;
    CDBCBox<CODE>* code = nullptr;
    QDateEdit* date = nullptr;
};

// Made as children of `parent`, named "propertyBox", "codeBox" and "dateEdit".
CodeDayFields makeCodeDayFields(QWidget* parent);

}  // namespace transactions
