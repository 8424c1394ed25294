#include "modules/Payroll/employee/pay_fields.h"

#include "controls/parsed_edit.h"

namespace payroll {

CParsedEdit* amountEdit(QWidget* parent, unsigned long type)
{
    auto* edit = new CParsedEdit(parent);
    edit->SetType(type);
    return edit;
}

}  // namespace payroll
