/*
 * A line edit that holds typed text to a format chosen by flag bits. Keys, pasted text and input
 * method commits are checked one character at a time, first by OnChar for the format and then by
 * fits for the length, because each verdict depends on the text and caret the previous character
 * left. Text set by the program skips these checks. Leaving the box completes amounts and formats
 * phone numbers, and entering it takes the phone formatting off again.
 */
#include "controls/parsed_edit.h"

#include "core/text/number.h"
#include "core/util/phone.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <QToolTip>

namespace {

bool isDigitChar(QChar ch) { return ch.isLetterOrNumber() && !ch.isLetter(); }

}  // namespace

CParsedEdit::CParsedEdit(QWidget* parent, unsigned long flags) : QLineEdit(parent), m_type(flags)
{
    // Dropped text would pass the typing rules by.
    setAcceptDrops(false);
}

// Text kept by KeepText is not checked against the new type.
int CParsedEdit::SetType(unsigned long flags)
{
    m_type = flags;
    Limit();
    if (!(flags & KeepText))
        clear();
    return 1;
}

// The first matching flag wins, so PostalCode together with Phone gives 6. The limit is enforced
// by fits alone, so setText may exceed it.
void CParsedEdit::Limit()
{
    if (m_type & PostalCode)
        m_limit = 6;
    else if (m_type & TenChars)
        m_limit = 10;
    else if (m_type & Phone)
        m_limit = 15;
    else if (m_type & NineChars)
        m_limit = 9;
    else
        m_limit = 100;
}

// Selected text is not counted because the typed character replaces it: with a limit of 10, a full
// box with 3 characters selected counts as 7 and takes one more.
bool CParsedEdit::fits() const { return text().size() - selectedText().size() < m_limit; }

// The number of decimals of an amount type, not the length limit in m_limit.
int CParsedEdit::GetLimit() const
{
    if (m_type & Amount)
        return 2;
    if (m_type & Amount4)
        return 4;
    return 0;
}

// An empty amount reads as zero with the type's decimals: "0.00" for Amount, "0.0000" for Amount4.
QString CParsedEdit::GetValue() const
{
    if ((m_type & (Amount | Amount4)) && text().isEmpty())
        return QStringLiteral("0.") + QString(GetLimit(), QLatin1Char('0'));
    if (m_type & Phone)
        return fromProperPhone(text());
    return text();
}

void CParsedEdit::SetWindowTextNum(double value, int decimals)
{
    if (decimals < 0 || decimals > 4) {
        clear();
        return;
    }
    setText(QString::asprintf("%.*f", decimals, value));
}

void CParsedEdit::SetWindowTextNum(long value) { setText(QString::asprintf("%ld", value)); }

double CParsedEdit::GetWindowTextNum() const { return CNumber::parseDouble(text()); }

// Judges the character against the text as it stands before the insertion; a type without a rule
// of its own here takes everything.
bool CParsedEdit::accepts(QChar ch) const
{
    if (ch.unicode() < 0x20)
        return true;
    const bool digit = isDigitChar(ch);
    const bool letter = ch.isLetter();
    if (digit && (m_type & (TenChars | NineChars | Phone)))
        return true;
    const QString t = text();
    // The range the character would replace; without a selection start and end are both the caret.
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    const int end = start + int(selectedText().size());

    if (m_type & PostalCode) {
        // The length of the whole text decides, not the caret: letters go in at lengths 0, 2 and
        // 4, digits at 1, 3 and 5, as in "K1A0B1".
        const bool even = t.size() % 2 == 0;
        return (letter && even) || (digit && !even);
    }
    if (m_type & (Amount | Amount4)) {
        const int decimals = GetLimit();
        const int point = int(t.indexOf(QLatin1Char('.')));
        if (ch == QLatin1Char('.'))
            return point < 0 || (start <= point && point < end);  // a typed point may replace the selected one
        if (ch == QLatin1Char('-'))
            return start == 0;
        if (!digit)
            return false;
        // The length of the text once its decimals are complete: "12.34" with two decimals has its
        // point at 2, so full is 5. A further digit then goes in only over a selection or at or
        // before the point, so "192.34" can be typed but "12.345" cannot.
        const int full = point + 1 + decimals;
        if (point < 0 || t.size() < full)
            return true;
        if (t.size() > full)
            return false;
        return start != end || end <= point;
    }
    if (m_type == MonthYear) {
        if (letter)
            return false;
        // The slash follows a month of one digit, as in "5/", or of two, as in "12/", but not a
        // lone 0.
        if (ch == QLatin1Char('/'))
            return (start == 1 && !t.startsWith(QLatin1Char('0'))) || start == 2;
        if (!digit)
            return false;
        if (start == 0)
            return true;
        // The second digit completes a month from 01 to 12: after 1 come 0 to 2, after 0 come 1 to
        // 9, and after any other digit the slash must follow.
        if (start == 1)
            return (t.startsWith(QLatin1Char('1')) && ch >= QLatin1Char('0') && ch <= QLatin1Char('2'))
                || (t.startsWith(QLatin1Char('0')) && ch != QLatin1Char('0'));
        // Past the month a digit needs the slash before it and at most three characters after it:
        // "12/202" takes one more, "12/2024" none.
        const qsizetype slash = t.indexOf(QLatin1Char('/'));
        return slash >= 0 && t.size() - slash - 1 < 4;
    }
    return true;
}

// Checks the format and reports a refusal; length is left to the callers, so a character that is
// merely too many is dropped without a beep.
bool CParsedEdit::OnChar(QChar ch)
{
    DisplayToolTip(false);
    if (accepts(ch))
        return true;
    OnBadInput();
    return false;
}

void CParsedEdit::OnBadInput()
{
    DisplayToolTip(true);
    int answer = 0;
    // A listener sets answer to -1 to silence the beep. It must be connected directly, since the
    // pointer is to a local that is gone once this method returns.
    emit notification(kBadInput, &answer);
    if (answer != -1)
        Beep();
}

void CParsedEdit::Beep() { QApplication::beep(); }

void CParsedEdit::DisplayToolTip(bool show)
{
    // An empty box has nothing to point at.
    if (!m_bAllowBalloon || text().isEmpty())
        return;
    m_balloonShown = show;
    if (show)
        QToolTip::showText(mapToGlobal(QPoint(width() / 2, height())),
                           tr("<b>Data Format</b><br>That is not a valid input."), this);
    else
        QToolTip::hideText();
}

void CParsedEdit::keyPressEvent(QKeyEvent* event)
{
    // QLineEdit's own paste would insert the text without the rules.
    if (event->matches(QKeySequence::Paste)) {
        pasteTyped();
        return;
    }
    const QString typed = event->text();
    // Control, with or without Shift, makes a command and never types; Alt and AltGr (Control with Alt) type a
    // character as any other key does, so theirs goes through the rules too.
    const bool command = (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == Qt::ControlModifier;
    // Every character but a control character is typing, format and private-use ones too: Delete arrives with
    // U+007F as its text and is an editing key like Backspace.
    const bool typing = !typed.isEmpty() && typed.front().category() != QChar::Other_Control;
    if (command && typing) {
        // QLineEdit types the text of a keypad key even with Control: the command goes on without it.
        QKeyEvent untyped(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                          event->nativeVirtualKey(), event->nativeModifiers(), QString(), event->isAutoRepeat(),
                          event->count());
        QLineEdit::keyPressEvent(&untyped);
        // The copy's outcome is carried back so that a command QLineEdit ignored can still reach
        // the parent widget.
        event->setAccepted(untyped.isAccepted());
        return;
    }
    if (typing) {
        if (typed.size() > 1) {
            insertTyped(typed);
            return;
        }
        if (!OnChar(typed.front()) || !fits())
            return;
    }
    QLineEdit::keyPressEvent(event);
}

void CParsedEdit::pasteTyped() { insertTyped(QGuiApplication::clipboard()->text()); }

void CParsedEdit::insertTyped(const QString& text)
{
    // insert() changes the text even in a read-only box, so this has to be tested here.
    if (isReadOnly())
        return;
    // A refused character is skipped and the rest goes on: "1,234.5" pasted into an empty amount
    // box becomes "1234.5". The first accepted character replaces the selection.
    for (const QChar ch : text)
        if (OnChar(ch) && fits())
            insert(QString(ch));
}

void CParsedEdit::mouseReleaseEvent(QMouseEvent* event)
{
    // The middle button pastes the selection clipboard where the platform has one: through the typing rules too.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (event->button() == Qt::MiddleButton && clipboard->supportsSelection() && !isReadOnly()) {
        // Without this the first inserted character would replace the selected text.
        deselect();
        insertTyped(clipboard->text(QClipboard::Selection));
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void CParsedEdit::inputMethodEvent(QInputMethodEvent* event)
{
    const QString committed = event->commitString();
    if (committed.isEmpty()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    // The composition ends as usual; what it commits goes in as typed, then any new composition shows.
    QInputMethodEvent ended;
    // The replacement range is passed on with an empty commit, so text the input method wants
    // replaced is removed before the new text goes in.
    ended.setCommitString(QString(), event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&ended);
    insertTyped(committed);
    if (!event->preeditString().isEmpty()) {
        QInputMethodEvent composing(event->preeditString(), event->attributes());
        QLineEdit::inputMethodEvent(&composing);
    }
    event->accept();
}

void CParsedEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    // The standard Paste action is found by its object name and cut off from QLineEdit's slot;
    // otherwise it would insert the text unchecked.
    if (QAction* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"))) {
        disconnect(paste, &QAction::triggered, this, nullptr);
        connect(paste, &QAction::triggered, this, &CParsedEdit::pasteTyped);
    }
    // popup returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void CParsedEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    OnKillFocus();
}

void CParsedEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    OnSetFocus();
}

void CParsedEdit::OnKillFocus()
{
    DisplayToolTip(false);
    if (m_type & (Amount | Amount4)) {
        const int decimals = GetLimit();
        QString t = text();
        if (t.isEmpty()) {
            t = QStringLiteral("0.00");
        } else {
            // For two decimals ".5" becomes "0.5" here and "0.50" below, while "5" becomes "5.00".
            // Decimals beyond the limit are not cut.
            if (t.startsWith(QLatin1Char('.')))
                t.prepend(QLatin1Char('0'));
            const qsizetype point = t.indexOf(QLatin1Char('.'));
            const qsizetype given = point < 0 ? -1 : t.size() - point - 1;
            if (point < 0)
                t += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
            else if (given < decimals)
                t += QString(decimals - given, QLatin1Char('0'));
        }
        setText(t);
    } else if (m_type & Phone) {
        setText(toProperPhone(text()));
    }
}

void CParsedEdit::OnSetFocus()
{
    // Editing works on the bare text: dashes would use up the nine characters, as "123-45-6789" is
    // 11 long and 9 without them.
    if (m_type & Phone)
        setText(fromProperPhone(text()));
    else if (m_type & NineChars)
        setText(text().remove(QLatin1Char('-')));
}

QValidator* digitsOnlyValidator(QObject* parent, int limit)
{
    // A limit of 4 gives "[0-9]{0,4}", and zero or less allows any number of digits; empty text is
    // valid either way. The parent owns the returned validator.
    const QString count = limit > 0 ? QStringLiteral("{0,%1}").arg(limit) : QStringLiteral("*");
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]") + count), parent);
}
