/*
 * Builds the shared property, code and day inputs for a batch dialog; the caller still has to lay
 * them out, fill both lists from its database and clear their selection.
 */
#include "modules/Transactions/posting/code_day_fields.h"

#include "controls/date_edit.h"
#include "core/util/month_arithmetic.h"

#include <QDate>
#include <QDateEdit>

namespace transactions {

CodeDayFields makeCodeDayFields(QWidget* parent)
{
    CodeDayFields fields;
    fields.property = new CDBCBox<BUILDING>(parent);
    fields.property->setObjectName(QStringLiteral("propertyBox"));
    fields.property->setSorted(true);
    fields.code = new CDBCBox<CODE>(parent);
    fields.code->setObjectName(QStringLiteral("codeBox"));
    fields.code->setSorted(true);
    fields.date = new ht::DateEdit(QDate::currentDate(), parent);
    // The object names let code find these widgets through the parent, so they must stay as they
    // are.
    fields.date->setObjectName(QStringLiteral("dateEdit"));
    fields.date->setCalendarPopup(true);
    return fields;
}

}  // namespace transactions
