#include "modules/Payroll/employee/pay_fields.h"

#include "controls/parsed_edit.h"
#include "core/text/number.h"

namespace payroll {

CParsedEdit* amountEdit(QWidget* parent, unsigned long type)
{
    auto* edit = new CParsedEdit(parent);
    edit->SetType(type);
    return edit;
}

WholeHours::WholeHours(CParsedEdit* edit) : m_edit(edit)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [this] { m_typed = true; });
}

void WholeHours::show(double stored)
{
    m_stored = stored;
    m_shown = QString::number(qRound(stored));
    m_typed = false;
    m_edit->setText(m_shown);
}

double WholeHours::value() const
{
    const QString text = m_edit->text();
    return m_typed || text != m_shown ? CNumber::parseInt(text) : m_stored;
}

}  // namespace payroll
