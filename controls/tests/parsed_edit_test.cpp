/*
 * Drives CParsedEdit boxes, and a plain QLineEdit with the digits-only validator, through
 * synthetic Qt events and compares the text they end up with. Most tests go table by table: a
 * fresh box per row, SetType, setText, one event or a short run of them, then the expected text
 * and number of beeps. SetType comes before setText because setting a type without the keep-text
 * bit 0x20 empties the box. Text set by the program is the starting point; the rules under test
 * act on what arrives as keys, paste, input method or focus change.
 */
#include "controls/parsed_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <string_view>
#include <vector>

namespace {

// Counts its beeps instead of sounding them.
class CountingEdit : public CParsedEdit {
public:
    using CParsedEdit::CParsedEdit;
    int beeps = 0;

protected:
    // Since a refused key and an ignored one both leave the text alone, this count is what tells
    // them apart: a refusal adds one, a command adds nothing.
    void Beep() override { ++beeps; }
};

// One key pressed in a prepared box. Acceptance is judged by the text changing, so a row must not
// replace a selection with the very character it holds: that would read as a refusal.
struct TypingCase {
    const char* what;
    unsigned long type;
    QString text;    // before the key
    int start, end;  // selection (start == end: the caret)
    QChar key;
    bool accepted;
};

// Delivers the focus change straight to the widget, so its handler has run by the time this
// returns and no shown or active window is needed.
void focus(QWidget* w, QEvent::Type type)
{
    QFocusEvent event(type, Qt::TabFocusReason);
    QCoreApplication::sendEvent(w, &event);
}

}  // namespace

TEST(ParsedEdit, TypingRules)
{
    // The types are bits: 0xA0 is month/year 0x80 with keep-text 0x20, and there the letter
    // refused under 0x80 alone is accepted. A selection counts as already gone when the key is
    // judged: in "12.50" with 3 to 5 selected, the '3' gives "12.3", while at the caret 5 it would
    // have been a third decimal.
    const TypingCase cases[] = {
        // Amounts: decimals full at the end refuse a digit; before the point or over a selection accept it.
        {"amount, decimals full", 0x04, "12.50", 5, 5, '3', false},
        {"amount, before the point", 0x04, "12.50", 1, 1, '3', true},
        {"amount, decimals selected", 0x04, "12.50", 3, 5, '3', true},
        {"amount, room for a decimal", 0x04, "12.5", 4, 4, '3', true},
        {"amount, 4 decimals", 0x10, "1.234", 5, 5, '5', true},
        {"amount, second point", 0x04, "12.5", 4, 4, '.', false},
        {"amount, point over the selected point", 0x04, "12.5", 1, 4, '.', true},
        {"amount, first point", 0x04, "12", 2, 2, '.', true},
        {"amount, minus at the start", 0x04, "12", 0, 0, '-', true},
        {"amount, minus inside", 0x04, "12", 1, 1, '-', false},
        {"amount, letter", 0x04, "12", 2, 2, 'a', false},
        {"amount, blank in 7 characters", 0x04, "1234.56", 7, 7, ' ', false},
        {"amount, x in 7 characters", 0x04, "1234567", 7, 7, 'x', false},
        // Postal codes: letters at even, digits at odd lengths.
        {"postal, digit first", 0x01, "", 0, 0, '1', false},
        {"postal, letter first", 0x01, "", 0, 0, 'K', true},
        {"postal, digit second", 0x01, "K", 1, 1, '1', true},
        {"postal, letter second", 0x01, "K", 1, 1, 'A', false},
        {"postal, accented letter", 0x01, "K1", 2, 2, QChar(0xC9), true},
        // Month/year.
        {"month, 1 then 3", 0x80, "1", 1, 1, '3', false},
        {"month, 1 then 2", 0x80, "1", 1, 1, '2', true},
        {"month, 0 then 0", 0x80, "0", 1, 1, '0', false},
        {"month, 0 then 9", 0x80, "0", 1, 1, '9', true},
        {"month, 1/", 0x80, "1", 1, 1, '/', true},
        {"month, 0/", 0x80, "0", 1, 1, '/', false},
        {"month, 12/", 0x80, "12", 2, 2, '/', true},
        {"month, 12 then 3", 0x80, "12", 2, 2, '3', false},
        {"month, year digit", 0x80, "12/201", 6, 6, '5', true},
        {"month, fifth year digit", 0x80, "12/2015", 7, 7, '6', false},
        {"month, letter", 0x80, "", 0, 0, 'a', false},
        {"month with keep-text: free text", 0xA0, "", 0, 0, 'a', true},
        // Boxes that take every character.
        {"phone, letter", 0x08, "613", 3, 3, 'a', true},
        {"nine characters, digit", 0x40, "12", 2, 2, '3', true},
        {"free text, blank", 0x00, "1234567", 7, 7, ' ', true},
    };
    // The box is new for each row, so its beep count starts at 0 and no state carries over.
    for (const TypingCase& c : cases) {
        CountingEdit edit(nullptr);
        edit.SetType(c.type);
        edit.setText(c.text);
        // QLineEdit takes a start and a length, not an end: 3 to 5 becomes start 3, length 2.
        edit.setSelection(c.start, c.end - c.start);
        // setText leaves the caret at the end, so rows such as the digit at 1 in "12.50" need it
        // moved explicitly.
        if (c.start == c.end)
            edit.setCursorPosition(c.start);
        const QString before = edit.text();
        // The char form of keyClick is meant for ASCII. Anything above goes out with its own text,
        // and with the key code of the capital, which is how Qt numbers Latin-1 letters.
        if (c.key.unicode() < 0x80)
            QTest::keyClick(&edit, char(c.key.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key(c.key.toUpper().unicode()), QString(c.key),
                                Qt::NoModifier);
        EXPECT_EQ(edit.text() != before, c.accepted) << c.what << ": " << edit.text().toStdString();
        // A refusal beeps exactly once, and an accepted key not at all.
        EXPECT_EQ(edit.beeps, c.accepted ? 0 : 1) << c.what;
    }
}

// A character typed with Alt or AltGr (Control with Alt) is typed like any other and meets the same rules;
// Control alone makes a command, which neither types nor is refused, on the keypad too. Format and private-use
// characters are typed characters.
TEST(ParsedEdit, CharactersTypedWithAltFollowTheRules)
{
    // Every row types at the end of "12.5", which has room for one more decimal and already holds
    // its point. So '3' gives "12.53", and a second point or a letter is refused. The Control rows
    // leave the same text as a refusal does; their 0 beeps are what mark them as commands.
    const struct {
        const char* what;
        Qt::KeyboardModifiers modifiers;
        Qt::Key key;
        QChar ch;
        QString after;
        int beeps;
    } cases[] = {
        {"Alt, second point", Qt::AltModifier, Qt::Key_Period, '.', "12.5", 1},
        {"AltGr, second point", Qt::ControlModifier | Qt::AltModifier, Qt::Key_Period, '.', "12.5", 1},
        {"Alt, letter", Qt::AltModifier, Qt::Key_A, 'a', "12.5", 1},
        {"Alt with Shift, letter", Qt::AltModifier | Qt::ShiftModifier, Qt::Key_A, 'A', "12.5", 1},
        {"Alt, digit with room", Qt::AltModifier, Qt::Key_3, '3', "12.53", 0},
        {"Control, letter: a command", Qt::ControlModifier, Qt::Key_B, 'b', "12.5", 0},
        {"Control, keypad digit: a command", Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_5, '5', "12.5", 0},
        {"Control with Shift, keypad digit: a command", Qt::ControlModifier | Qt::ShiftModifier | Qt::KeypadModifier,
         Qt::Key_7, '7', "12.5", 0},
        {"format character", Qt::NoModifier, Qt::Key_unknown, QChar(0x200C), "12.5", 1},
        {"private-use character", Qt::NoModifier, Qt::Key_unknown, QChar(0xE000), "12.5", 1},
    };
    for (const auto& c : cases) {
        CountingEdit edit;
        edit.SetType(CParsedEdit::Amount);
        edit.setText(QStringLiteral("12.5"));
        edit.setCursorPosition(4);
        // Key, text and modifiers are given separately, so that the character reaches the box as
        // text even with Alt or Control held.
        QTest::sendKeyEvent(QTest::Click, &edit, c.key, QString(c.ch), c.modifiers);
        EXPECT_EQ(edit.text(), c.after) << c.what;
        EXPECT_EQ(edit.beeps, c.beeps) << c.what;
    }
}

// Delete and Backspace edit every kind of box, as the platform sends them: Delete carries U+007F as its text,
// Backspace U+0008. Neither is a typed character, so neither is refused.
TEST(ParsedEdit, DeleteAndBackspaceEditEveryKindOfBox)
{
    // What remains need not fit the type's own pattern: deleting the first letter of "K1A0B1"
    // leaves "1A0B1", which starts with a digit, and deleting the point of "1.2345" leaves
    // "12345". Deleting is not measured against the typing rules.
    const struct {
        const char* what;
        unsigned long type;
        QString text;
        int caret;
        Qt::Key key;
        QString after;
    } cases[] = {
        {"amount, Delete", CParsedEdit::Amount, "12.50", 0, Qt::Key_Delete, "2.50"},
        {"amount, Delete with the decimals full", CParsedEdit::Amount, "12.50", 3, Qt::Key_Delete, "12.0"},
        {"amount, Backspace", CParsedEdit::Amount, "12.50", 5, Qt::Key_Backspace, "12.5"},
        {"four decimals, Delete", CParsedEdit::Amount4, "1.2345", 1, Qt::Key_Delete, "12345"},
        {"postal code, Delete", CParsedEdit::PostalCode, "K1A0B1", 0, Qt::Key_Delete, "1A0B1"},
        {"postal code, Backspace", CParsedEdit::PostalCode, "K1A0B1", 6, Qt::Key_Backspace, "K1A0B"},
        {"month/year, Delete", CParsedEdit::MonthYear, "12/2015", 2, Qt::Key_Delete, "122015"},
        {"month/year, Backspace", CParsedEdit::MonthYear, "12/2015", 7, Qt::Key_Backspace, "12/201"},
        {"phone, Delete", CParsedEdit::Phone, "6135550199", 0, Qt::Key_Delete, "135550199"},
        {"free text, Delete", 0x00, "abc", 1, Qt::Key_Delete, "ac"},
    };
    for (const auto& c : cases) {
        CountingEdit edit;
        edit.SetType(c.type);
        edit.setText(c.text);
        edit.setCursorPosition(c.caret);
        // The control character goes along as the event's text, so a check that looked only at
        // whether there is text would take these keys for typing.
        const QString text = c.key == Qt::Key_Delete ? QString(QChar(0x7F)) : QString(QChar(0x08));
        QTest::sendKeyEvent(QTest::Click, &edit, c.key, text, Qt::NoModifier);
        EXPECT_EQ(edit.text(), c.after) << c.what;
        EXPECT_EQ(edit.beeps, 0) << c.what;
        EXPECT_FALSE(edit.BalloonShown()) << c.what;
    }
}

// A refusal tells the owner; an owner that answers -1 keeps the box quiet. No balloon while empty.
TEST(ParsedEdit, RefusalNotifiesTheOwner)
{
    CountingEdit edit;
    edit.SetType(0x01);
    int notices = 0;
    int answer = 0;
    // The lambda runs while the refusal is still being handled, so what it writes to the result is
    // there for the box to act on. It reads the answer by reference, which lets the test switch to
    // -1 halfway.
    QObject::connect(&edit, &CParsedEdit::notification, [&](int code, int* result) {
        EXPECT_EQ(code, CParsedEdit::kBadInput);
        ++notices;
        *result = answer;
    });
    // A postal code starts with a letter, so this digit is refused; the owner answers 0 and the
    // beep sounds.
    QTest::keyClick(&edit, '1');
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(edit.beeps, 1);
    EXPECT_FALSE(edit.BalloonShown());
    QTest::keyClicks(&edit, "K1A0B1");
    EXPECT_EQ(edit.text(), "K1A0B1");
    answer = -1;
    // Length 6 is even, so the letter rule alone would let 'C' in; the limit of six characters is
    // what stops it.
    QTest::keyClick(&edit, 'C');  // letter at an even length, but the box is full
    EXPECT_EQ(edit.text(), "K1A0B1");
    edit.setText("K1");
    QTest::keyClick(&edit, 'C');
    EXPECT_EQ(edit.text(), "K1C");
    // At length 3 a digit is due, so this letter is refused, now with the owner answering -1.
    QTest::keyClick(&edit, 'D');
    // The two notices are those of '1' and 'D'. The 'C' typed into the full box is not among them:
    // running into the length limit does not notify the owner.
    EXPECT_EQ(notices, 2);
    // Still the single beep of the first refusal: the answer -1 silenced the second, though the
    // balloon is expected all the same.
    EXPECT_EQ(edit.beeps, 1);
    EXPECT_TRUE(edit.BalloonShown());
}

// Text from anywhere but the keys goes through the typing rules one character at a time: a paste, an input
// method's commit, and the middle button where the platform has a selection clipboard.
TEST(ParsedEdit, PastedAndCommittedTextFollowsTheTypingRules)
{
    // Each refused character is dropped alone and the rest is judged against what has been kept so
    // far. In "12a.5x67" the 'a' and 'x' go, 5 and 6 fill the decimals and 7 is one too many:
    // "12.56". In "13/2015" the 3 cannot follow 1, but the slash can: "1/2015".
    const struct {
        unsigned long type;
        QString given;
        QString expected;
    } cases[] = {
        {0x04, "12a.5x67", "12.56"},
        {0x01, "k1a 0b1", "k1a0b1"},
        {0x80, "13/2015", "1/2015"},
        {0x00, "any text", "any text"},
    };
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Each way is a function that delivers the text to a box, so all of them run the same rows and
    // must give the same result.
    const std::vector<std::pair<const char*, std::function<void(CountingEdit&, const QString&)>>> ways{
        {"paste",
         [clipboard](CountingEdit& edit, const QString& text) {
             clipboard->setText(text);
             QTest::keySequence(&edit, QKeySequence::Paste);
         }},
        {"input method",
         [](CountingEdit& edit, const QString& text) {
             // The text is first shown as a composition, which is not yet part of text(), and then
             // committed; only the commit may add it.
             QInputMethodEvent composing(text, {});
             QCoreApplication::sendEvent(&edit, &composing);
             QInputMethodEvent committed;
             committed.setCommitString(text);
             QCoreApplication::sendEvent(&edit, &committed);
         }},
        {"middle button",
         [clipboard](CountingEdit& edit, const QString& text) {
             clipboard->setText(text, QClipboard::Selection);
             QTest::mouseClick(&edit, Qt::MiddleButton);
         }},
    };
    for (const auto& [way, give] : ways) {
        // Without a selection clipboard the middle button has nothing to paste, so that way is
        // left out there.
        if (std::string_view(way) == "middle button" && !clipboard->supportsSelection())
            continue;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(way) + ": " + c.given.toStdString());
            CountingEdit edit;
            edit.SetType(c.type);
            give(edit, c.given);
            EXPECT_EQ(c.expected, edit.text());
        }
    }
}

TEST(ParsedEdit, FocusFormatting)
{
    // Leaving the box pads decimals but does not round them: "7.1" becomes "7.1000" under 0x10,
    // and "2.345" stays under 0x04. An empty box becomes "0.00" under both. Phone numbers lose
    // their punctuation on entering and regain it on leaving, with a trailing blank; the
    // nine-character type loses its dashes for good.
    const struct {
        unsigned long type;
        QString text;
        QString focused;  // after gaining the focus
        QString left;     // after losing it
    } cases[] = {
        {0x04, "", "", "0.00"},
        {0x10, "", "", "0.00"},
        {0x04, "7", "7", "7.00"},
        {0x04, "7.", "7.", "7.00"},
        {0x04, ".5", ".5", "0.50"},
        {0x04, "-3.1", "-3.1", "-3.10"},
        {0x04, "2.345", "2.345", "2.345"},
        {0x10, "7.1", "7.1", "7.1000"},
        {0x10, "7.123", "7.123", "7.1230"},
        {0x08, "(613) 555-0199", "6135550199", "(613) 555-0199 "},
        {0x40, "123-456-789", "123456789", "123456789"},
        {0x02, "K1A-0B1", "K1A-0B1", "K1A-0B1"},
    };
    for (const auto& c : cases) {
        CParsedEdit edit;
        edit.SetType(c.type);
        edit.setText(c.text);
        // The order matters: the text expected after leaving is made from the text that entering
        // produced.
        focus(&edit, QEvent::FocusIn);
        EXPECT_EQ(edit.text(), c.focused) << c.type << " " << c.text.toStdString();
        focus(&edit, QEvent::FocusOut);
        EXPECT_EQ(edit.text(), c.left) << c.type << " " << c.text.toStdString();
    }
}

// A phone typed in the box with its usual separators shows in the display
// form once the box is left and gives its digits; one typed with a bracket
// stays as typed.
TEST(ParsedEdit, PhoneTypedWithSeparators)
{
    for (const char* typed : {"416-555-0101", "416.555.0101", "(416)555-0101", "1 416 555 0101", "+1-416-555-0101"}) {
        CParsedEdit edit;
        edit.SetType(0x08);
        // Focus comes before the text here, so the separators are still in the box when it is
        // left, as if the user had typed them.
        focus(&edit, QEvent::FocusIn);
        edit.setText(QString::fromLatin1(typed));
        focus(&edit, QEvent::FocusOut);
        const bool bracket = QString::fromLatin1(typed).contains(QLatin1Char('('));
        EXPECT_EQ(edit.text(), bracket ? QString::fromLatin1(typed) : QStringLiteral("(416) 555-0101 ")) << typed;
        // The value is the ten digits whichever form is displayed; a leading 1 or +1 is dropped.
        EXPECT_EQ(edit.GetValue(), "4165550101") << typed;
    }
}

TEST(ParsedEdit, TypeValueAndNumbers)
{
    CParsedEdit edit;
    EXPECT_EQ(edit.GetValue(), "");
    edit.setText("kept");
    // 0x24 is the amount bit 0x04 with keep-text 0x20, so the text survives although it is no
    // amount, and GetType returns both bits.
    edit.SetType(0x24);
    EXPECT_EQ(edit.text(), "kept");
    EXPECT_EQ(edit.GetType(), 0x24u);
    edit.SetType(0x04);
    EXPECT_EQ(edit.text(), "");
    // The value of an empty amount box is a zero with its decimals, while the text itself stays
    // empty.
    EXPECT_EQ(edit.GetValue(), "0.00");
    CParsedEdit created(nullptr, 0x10);  // never had the focus
    EXPECT_EQ(created.GetValue(), "0.0000");

    // With two type bits set one of them decides: 0x09 is 0x01 with 0x08 and gets the postal
    // code's 6, not the phone's 15.
    const struct {
        unsigned long type;
        int limit;
    } limits[] = {{0x01, 6}, {0x02, 10}, {0x08, 15}, {0x40, 9}, {0x04, 100}, {0x09, 6}};
    for (const auto& l : limits) {
        edit.SetType(l.type);
        EXPECT_EQ(edit.TextLimit(), l.limit) << l.type;
    }

    edit.SetType(0x08);
    edit.setText("(613) 555-0199");
    EXPECT_EQ(edit.GetValue(), "6135550199");
    edit.SetWindowTextNum(2.5, 2);
    EXPECT_EQ(edit.text(), "2.50");
    // Five decimals are not supported: the box is emptied instead of keeping its old number.
    edit.SetWindowTextNum(2.5, 5);
    EXPECT_EQ(edit.text(), "");
    edit.SetWindowTextNum(-42L);
    EXPECT_EQ(edit.text(), "-42");
    edit.setText("1234.5");
    EXPECT_DOUBLE_EQ(edit.GetWindowTextNum(), 1234.5);
}

TEST(ParsedEdit, DigitsOnlyValidatorKeepsDigitsWithinItsLimit)
{
    struct Case {
        int limit;
        const char* typed;
        const char* kept;
    };
    // Leading zeros count towards the limit: of "0001234567890" the first nine digits stay. A
    // limit of 0 means none. Only the digits 0 to 9 pass, so the Arabic-Indic three is dropped
    // although Unicode calls it a digit.
    const std::vector<Case> cases = {
        {9, "A10#4-4", "1044"},
        {9, "0001234567890", "000123456"},
        {0, "12 34x5678901234", "12345678901234"},
        {3, "٣45", "45"},
    };
    for (const Case& c : cases) {
        QLineEdit edit;
        edit.setValidator(digitsOnlyValidator(&edit, c.limit));
        // One event per character, so that a refused one is dropped alone. The string is decoded
        // from UTF-8 first, since the Arabic-Indic digit takes two bytes.
        for (const QChar ch : QString::fromUtf8(c.typed)) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(&edit, &key);
        }
        EXPECT_EQ(QString::fromLatin1(c.kept), edit.text()) << c.typed << " limit " << c.limit;
    }
}
