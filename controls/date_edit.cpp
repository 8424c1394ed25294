#include "controls/date_edit.h"

#include "platform/ole_date_time.h"
#include "platform/prompt_service.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>

#include <algorithm>

namespace ht {

namespace {

// Digits and the separators a date is typed with, no longer than a date.
bool dateCharacters(const QString& text)
{
    static const QRegularExpression characters(QStringLiteral("^[0-9/.\\-]{0,10}$"));
    return characters.match(text).hasMatch();
}

}  // namespace

DateEdit::DateEdit(QWidget* parent) : DateEdit(QDate(2000, 1, 1), parent) {}

DateEdit::DateEdit(const QDate& date, QWidget* parent) : QDateEdit(date, parent)
{
    setDisplayFormat(shortDatePicture());
    // The text is read whole: the box must not put a section back to the date
    // it held while the user is still typing the rest.
    disconnect(lineEdit(), &QLineEdit::cursorPositionChanged, this, nullptr);
}

QDate DateEdit::readDate(const QString& text)
{
    static const QRegularExpression separated(QStringLiteral("^(\\d{1,4})[/.\\-](\\d{1,2})[/.\\-](\\d{1,4})$"));
    static const QRegularExpression yearLast(QStringLiteral("^(\\d{2})(\\d{2})(\\d{4})$"));
    static const QRegularExpression yearFirst(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    const DateOrder order = shortDateOrder(QLocale());
    const QString typed = text.trimmed();
    QRegularExpressionMatch m = separated.match(typed);
    if (!m.hasMatch())
        m = (order == DateOrder::YearMonthDay ? yearFirst : yearLast).match(typed);
    if (!m.hasMatch())
        return {};
    const QString first = m.captured(1), second = m.captured(2), third = m.captured(3);
    QString day = first, month = second, year = third;
    if (order == DateOrder::MonthDayYear)
        month = first, day = second;
    else if (order == DateOrder::YearMonthDay)
        year = first, month = second, day = third;
    // The year is typed whole: "27" could be any century.
    if (year.size() != 4 || day.size() > 2 || month.size() > 2)
        return {};
    return QDate(year.toInt(), month.toInt(), day.toInt());
}

bool DateEdit::typedWhole() const { return displayFormat() == shortDatePicture(); }

int DateEdit::partAtCursor() const
{
    const QLineEdit* edit = lineEdit();
    const QString text = edit->text();
    const int at = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    int part = 0;
    for (int i = 0; i < at && i < text.size(); ++i)
        if (!text.at(i).isDigit() && (i == 0 || text.at(i - 1).isDigit()))
            ++part;
    return std::min(part, 2);
}

void DateEdit::selectPart(int part)
{
    const QString text = lineEdit()->text();
    int start = 0;
    for (int seen = 0; seen < part && start < text.size(); ++start)
        if (!text.at(start).isDigit())
            ++seen;
    int end = start;
    while (end < text.size() && text.at(end).isDigit())
        ++end;
    lineEdit()->setSelection(start, end - start);
}

QAbstractSpinBox::StepEnabled DateEdit::stepEnabled() const
{
    if (!typedWhole())
        return QDateEdit::stepEnabled();
    if (isReadOnly())
        return StepNone;
    StepEnabled enabled = StepNone;
    if (wrapping() || date() < maximumDate())
        enabled |= StepUpEnabled;
    if (wrapping() || date() > minimumDate())
        enabled |= StepDownEnabled;
    return enabled;
}

void DateEdit::stepBy(int steps)
{
    if (!typedWhole()) {
        QDateEdit::stepBy(steps);
        return;
    }
    const int part = partAtCursor();
    // A date typed whole but not yet taken is the one stepped.
    QDate from = readDate(lineEdit()->text());
    if (!from.isValid() || from < minimumDate() || from > maximumDate())
        from = date();
    if (!specialValueText().isEmpty() && from == minimumDate())
        from = QDate::currentDate();
    const auto moved = [this](int value, int lowest, int highest) {
        if (!wrapping())
            return std::clamp(value, lowest, highest);
        const int span = highest - lowest + 1;
        return lowest + ((value - lowest) % span + span) % span;
    };
    int year = from.year(), month = from.month(), day = from.day();
    switch (sectionAt(part)) {
    case DaySection: day = moved(day + steps, 1, from.daysInMonth()); break;
    case MonthSection: month = moved(month + steps, 1, 12); break;
    case YearSection: year = moved(year + steps, minimumDate().year(), maximumDate().year()); break;
    default: QDateEdit::stepBy(steps); return;
    }
    day = std::min(day, QDate(year, month, 1).daysInMonth());
    const QDate stepped = std::clamp(QDate(year, month, day), minimumDate(), maximumDate());
    setDate(stepped);
    // The text shows the date again even when it did not move; the part stays chosen for the next step.
    lineEdit()->setText(textFromDateTime(QDateTime(stepped, time())));
    selectPart(part);
}

QValidator::State DateEdit::validate(QString& input, int& pos) const
{
    if (!typedWhole())
        return QDateEdit::validate(input, pos);
    if (!specialValueText().isEmpty() && input == specialValueText())
        return QValidator::Acceptable;
    if (!dateCharacters(input))
        return QValidator::Invalid;
    const QDate date = readDate(input);
    if (date.isValid() && date >= minimumDate() && date <= maximumDate())
        return QValidator::Acceptable;
    // Still being typed, or a date that does not exist: told when the user leaves the box.
    return QValidator::Intermediate;
}

void DateEdit::fixup(QString& input) const
{
    // A text that names no date stays as typed: it is refused, not corrected.
    if (!typedWhole())
        QDateEdit::fixup(input);
}

QDateTime DateEdit::dateTimeFromText(const QString& text) const
{
    if (!typedWhole())
        return QDateEdit::dateTimeFromText(text);
    if (!specialValueText().isEmpty() && text == specialValueText())
        return minimumDateTime();
    const QDate date = readDate(text);
    return date.isValid() ? QDateTime(date, time()) : dateTime();
}

void DateEdit::keyPressEvent(QKeyEvent* event)
{
    if (!typedWhole()) {
        QDateEdit::keyPressEvent(event);
        return;
    }
    const QString text = event->text();
    const bool plain = !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
    if (plain && !text.isEmpty() && text.at(0).isPrint()) {
        ++m_typedSinceFocus;
        // A character that cannot join the text (the box already holds a whole
        // date) starts a new date instead of being dropped.
        QLineEdit* edit = lineEdit();
        QString joined = edit->text();
        if (edit->hasSelectedText())
            joined.replace(edit->selectionStart(), edit->selectedText().size(), text);
        else
            joined.insert(edit->cursorPosition(), text);
        if (!dateCharacters(joined) && dateCharacters(text))
            edit->selectAll();
        // Straight into the text: QDateEdit would jump between its sections and
        // drop what does not fit the section it is in.
        QCoreApplication::sendEvent(edit, event);
        return;
    }
    // The cursor moves through the text as in any edit box; the up and down
    // keys then step the part it is in.
    const bool cursorKey = event->key() == Qt::Key_Left || event->key() == Qt::Key_Right || event->key() == Qt::Key_Home
        || event->key() == Qt::Key_End;
    if (cursorKey) {
        QCoreApplication::sendEvent(lineEdit(), event);
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        refuseTyped();
    QDateEdit::keyPressEvent(event);
}

void DateEdit::focusInEvent(QFocusEvent* event)
{
    QDateEdit::focusInEvent(event);
    // Back from the calendar, the date just picked stays as it is.
    if (!typedWhole() || event->reason() == Qt::PopupFocusReason)
        return;
    // What is typed next replaces the whole date; after the mouse has placed the cursor too,
    // unless typing has begun meanwhile.
    m_typedSinceFocus = 0;
    QMetaObject::invokeMethod(
        this,
        [self = QPointer<DateEdit>(this)] {
            if (self && self->m_typedSinceFocus == 0)
                self->lineEdit()->selectAll();
        },
        Qt::QueuedConnection);
}

void DateEdit::focusOutEvent(QFocusEvent* event)
{
    if (typedWhole() && event->reason() != Qt::PopupFocusReason)
        refuseTyped();
    QDateEdit::focusOutEvent(event);
}

void DateEdit::refuseTyped()
{
    const QString typed = lineEdit()->text();
    QString check = typed;
    int pos = 0;
    if (typed.trimmed().isEmpty() || validate(check, pos) == QValidator::Acceptable)
        return;
    const QString shown = textFromDateTime(dateTime());
    // The box shows its date again at once; the word follows once the key or focus change is over.
    lineEdit()->setText(shown);
    const QString text = QStringLiteral("\"%1\" is not a valid date. Please type it as %2; the date stays %3.")
                             .arg(typed, shortDatePicture().toUpper(), shown);
    QMetaObject::invokeMethod(
        this,
        [self = QPointer<DateEdit>(this), text] {
            PromptService::show(text, PromptButtons::Ok, PromptIcon::Warning, self.data());
        },
        Qt::QueuedConnection);
}

}  // namespace ht
