#include "modules/Payroll/employee/pay_fields.h"

#include "core/text/number.h"

#include <QRegularExpression>

namespace payroll {

CParsedEdit* amountEdit(QWidget* parent, unsigned long type)
{
    auto* edit = new CParsedEdit(parent);
    edit->SetType(type);
    return edit;
}

HoursEdit::HoursEdit(QWidget* parent) : CParsedEdit(parent) { SetType(TenChars); }

bool HoursEdit::OnChar(QChar ch)
{
    if (ch.unicode() < 0x20)
        return CParsedEdit::OnChar(ch);
    // The text as it would read with `ch` in place of the selection, or at the caret.
    QString after = text();
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    after.replace(start, selectedText().size(), ch);
    static const QRegularExpression stored(QStringLiteral("^\\d*(\\.\\d{0,2})?$"));
    // The point is taken: refused, the digits after it would multiply the hours.
    if ((ch.isDigit() || ch == QLatin1Char('.')) && stored.match(after).hasMatch())
        return CParsedEdit::OnChar(ch);
    OnBadInput();
    return false;
}

HoursField::HoursField(CParsedEdit* edit) : m_edit(edit)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [this] { m_typed = true; });
}

QString HoursField::text(double hours)
{
    QString shown = QString::number(hours, 'f', 2);
    while (shown.endsWith(QLatin1Char('0')))
        shown.chop(1);
    if (shown.endsWith(QLatin1Char('.')))
        shown.chop(1);
    return shown;
}

void HoursField::show(double stored)
{
    m_stored = stored;
    m_shown = text(stored);
    m_typed = false;
    m_edit->setText(m_shown);
}

double HoursField::value() const
{
    const QString shown = m_edit->text();
    return m_typed || shown != m_shown ? CNumber::parseDouble(shown) : m_stored;
}

}  // namespace payroll
