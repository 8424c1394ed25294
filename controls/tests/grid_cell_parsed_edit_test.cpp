/*
 * Takes a typed edit cell through whole edits in a shown grid: the fixture opens the cell by a
 * click or a key, the tests send keys to the editor and then read the cell, the focus and the
 * recorded notifications. The text has two forms on the way, one for editing and one for display,
 * so a phone number loses its punctuation when the cell opens and gets it back when the edit ends.
 * The fixture also plays the grid's host, answering the notification of a refused character with a
 * value the test picks.
 */
#include "controls/gridkit/grid_cell_parsed_edit.h"
#include "controls/gridkit/grid_ctrl.h"
#include "controls/gridkit/grid_defs.h"
#include "controls/parsed_edit.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

using namespace gridkit;

namespace {

// A 3 × 3 grid under a header row whose cell (2, 1) is typed with `flags` and holds `text`.
struct TypedGridFixture {
    CGridCtrl grid;
    std::vector<GridNotify> heard;
    // Handed back through the signal's result pointer when a character is refused. It is read when
    // the notification comes, so a test can set it after the fixture is built.
    int badInputAnswer = 0;

    TypedGridFixture(unsigned long flags, const QString& text)
    {
        grid.SetFixedRowCount(1);
        for (const char* title : {"A", "B", "C"})
            grid.InsertColumn(QString::fromLatin1(title));
        for (int r = 0; r < 3; ++r)
            grid.InsertRow(QStringLiteral("row %1").arg(r + 1));
        // This cell has a neighbour to the right and one below, so the tests can see the focus go
        // to (2, 2) or (3, 1).
        grid.SetCellType(2, 1, CGridCellParsedEdit::Class());
        CGridCellParsedEdit::Init(&grid, 2, 1, flags);
        grid.SetItemText(2, 1, text);
        QObject::connect(&grid, &CGridCtrl::notification, [this](GridNotify& n, qintptr* result) {
            heard.push_back(n);
            if (n.code == CParsedEdit::kBadInput)
                *result = badInputAnswer;
        });
        grid.resize(400, 200);
        grid.show();
        grid.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&grid));
        grid.SetFocusCell(2, 1);
        grid.KillTimer(kEditTimerId);
    }

    // Opens the cell as the user does: a click on the focus cell, or a key typed on it.
    void open(int firstChar)
    {
        if (firstChar == VK_LBUTTON)
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(2, 1).center());
        else
            QTest::keyClick(grid.viewport(), char(firstChar));
        // A failed ASSERT leaves only this method and the calling test goes on, which is why the
        // tests check the editor for null themselves.
        ASSERT_TRUE(grid.IsEditing());
        ASSERT_EQ(grid.GetEditCell(), (CCellID{2, 1}));
    }

    QLineEdit* editor() const { return qobject_cast<QLineEdit*>(grid.GetEditWnd()); }

    // Gives the newest end of edit, or null. The pointer goes into heard, so the cases read it
    // before EndEditing closes a reopened cell and perhaps adds to the vector.
    const GridNotify* lastEnd() const
    {
        for (auto it = heard.rbegin(); it != heard.rend(); ++it)
            if (it->code == GVN_ENDLABELEDIT)
                return &*it;
        return nullptr;
    }
};

// The default lets a key without modifiers be written as {Qt::Key_Tab} in the tables.
struct TypedKey {
    int key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

}  // namespace

TEST(GridCellParsedEdit, KeysGiveTextAndLastKey)
{
    struct Case {
        const char* what;
        unsigned long flags;
        QString initial;
        int firstChar;
        std::vector<TypedKey> keys;
        QString text;   // the cell's text afterwards
        int lastKey;    // of the end-of-edit notification
        CCellID focus;  // the focus cell afterwards
        bool reopened;  // the grid opened the next cell
    };
    // In the caret case two Lefts go from behind "12.5" to before the point, so the 3 makes
    // "123.5", padded to "123.50". The phone case needs End because opening selects all the digits
    // and Backspace would delete them all; here it takes only the last 9, and 8 replaces it. In
    // the postal code the B is refused at the fourth place and leaves "k1a" as it was, so the 2
    // goes there.
    const Case cases[] = {
        {"amount padded on Enter",
         CParsedEdit::Amount,
         "12.5",
         VK_LBUTTON,
         {{Qt::Key_Return}},
         "12.50",
         VK_RETURN,
         {2, 1},
         false},
        {"a typed digit replaces the text",
         CParsedEdit::Amount,
         "12.5",
         '7',
         {{Qt::Key_Tab}},
         "7.00",
         VK_TAB,
         {2, 2},
         true},
        {"opened by a key, an arrow ends and moves",
         CParsedEdit::Amount,
         "12.5",
         '3',
         {{Qt::Key_Right}},
         "3.00",
         VK_RIGHT,
         {2, 2},
         true},
        {"opened by a click, an arrow moves the caret",
         CParsedEdit::Amount,
         "12.5",
         VK_LBUTTON,
         {{Qt::Key_Left}, {Qt::Key_Left}, {Qt::Key_3}, {Qt::Key_Return}},
         "123.50",
         VK_RETURN,
         {2, 1},
         false},
        {"opened by a click, Ctrl and an arrow end",
         CParsedEdit::Amount,
         "12.5",
         VK_LBUTTON,
         {{Qt::Key_Down, Qt::ControlModifier}},
         "12.50",
         VK_DOWN,
         {3, 1},
         true},
        {"Page Down ends after a key",
         CParsedEdit::Amount,
         "1",
         '5',
         {{Qt::Key_PageDown}},
         "5.00",
         VK_NEXT,
         {3, 1},
         true},
        {"Esc keeps the typed text",
         CParsedEdit::Amount,
         "12.5",
         '4',
         {{Qt::Key_Escape}},
         "4.00",
         VK_ESCAPE,
         {2, 1},
         false},
        {"phone in display form on leaving",
         CParsedEdit::Phone,
         "(613) 555-0199 ",
         VK_LBUTTON,
         {{Qt::Key_End}, {Qt::Key_Backspace}, {Qt::Key_8}, {Qt::Key_Return}},
         "(613) 555-0198 ",
         VK_RETURN,
         {2, 1},
         false},
        {"postal code refuses a letter at a digit place",
         CParsedEdit::PostalCode,
         "",
         'k',
         {{Qt::Key_1}, {Qt::Key_A}, {Qt::Key_B}, {Qt::Key_2}, {Qt::Key_Return}},
         "k1a2",
         VK_RETURN,
         {2, 1},
         false},
    };
    for (const Case& c : cases) {
        TypedGridFixture f(c.flags, c.initial);
        f.open(c.firstChar);
        for (const TypedKey& k : c.keys) {
            // Asked for again before each key, because a key can end the edit and the old pointer
            // would then no longer be the grid's editor.
            QWidget* editor = f.grid.GetEditWnd();
            ASSERT_NE(editor, nullptr) << c.what;
            QTest::keyClick(editor, Qt::Key(k.key), k.modifiers);
        }
        EXPECT_EQ(f.grid.GetItemText(2, 1), c.text) << c.what;
        const GridNotify* end = f.lastEnd();
        ASSERT_NE(end, nullptr) << c.what;
        EXPECT_EQ(end->text, c.text) << c.what;
        EXPECT_EQ(end->lastKey, c.lastKey) << c.what;
        EXPECT_EQ(end->row, 2) << c.what;
        EXPECT_EQ(f.grid.GetFocusCell(), c.focus) << c.what;
        // In this table the keys that move the focus also open the cell they reach, while Enter
        // and Esc stay on (2, 1) with the edit closed.
        EXPECT_EQ(f.grid.IsEditing(), c.reopened) << c.what;
        f.grid.EndEditing();
    }
}

TEST(GridCellParsedEdit, OpeningShowsTheEditingFormAndSelection)
{
    struct Case {
        const char* what;
        unsigned long flags;
        QString initial;
        int firstChar;
        QString editorText;
        bool allSelected;
    };
    const Case cases[] = {
        {"a phone shows its bare digits", CParsedEdit::Phone, "(613) 555-0199 ", VK_LBUTTON, "6135550199", true},
        {"a nine-character number loses its dashes", CParsedEdit::NineChars, "123-456-789", VK_LBUTTON, "123456789",
         true},
        {"a click keeps the text, all selected", CParsedEdit::Amount, "12.5", VK_LBUTTON, "12.5", true},
        {"a typed digit replaces the text", CParsedEdit::Amount, "12.5", '9', "9", false},
    };
    for (const Case& c : cases) {
        TypedGridFixture f(c.flags, c.initial);
        f.open(c.firstChar);
        QLineEdit* editor = f.editor();
        ASSERT_NE(editor, nullptr) << c.what;
        EXPECT_EQ(editor->text(), c.editorText) << c.what;
        // An empty editor would count as all selected, since both strings would be empty; each
        // case here leaves some text in it.
        EXPECT_EQ(editor->selectedText() == editor->text(), c.allSelected) << c.what;
        f.grid.EndEditing();
        EXPECT_FALSE(f.grid.IsEditing()) << c.what;
    }
}

TEST(GridCellParsedEdit, RefusedCharacterNotifiesTheGridWithoutBalloon)
{
    TypedGridFixture f(CParsedEdit::PostalCode, QString());
    // Set before the refused key is sent, as the grid takes the answer during the notification.
    f.badInputAnswer = -1;
    f.open('k');
    auto* editor = qobject_cast<CParsedEdit*>(f.grid.GetEditWnd());
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_X);  // a letter where a digit goes
    EXPECT_EQ(editor->text(), QStringLiteral("k"));
    int bad = 0;
    for (const GridNotify& n : f.heard) {
        if (n.code == CParsedEdit::kBadInput) {
            ++bad;
            EXPECT_EQ(n.row, 2);
            EXPECT_EQ(n.column, 1);
        }
    }
    // The refused X is reported once, and the accepted 'k' that opened the cell not at all.
    EXPECT_EQ(bad, 1);
    EXPECT_FALSE(editor->BalloonShown());
    // Losing the focus to another widget ends the edit with the text.
    QLineEdit other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    other.setFocus();
    // The focus change may take effect only when events are processed, so this runs the event loop
    // until the edit has ended, for at most a second.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f.grid.IsEditing(); }, 1000));
    // A code that is only begun is kept as typed, not cleared.
    EXPECT_EQ(f.grid.GetItemText(2, 1), QStringLiteral("k"));
}

// Delete in a typed cell deletes, as in any edit: its text (U+007F) is no typed character to refuse.
TEST(GridCellParsedEdit, DeleteKeyDeletesInTypedCells)
{
    const struct {
        const char* what;
        unsigned long flags;
        QString initial;
        QString text;  // the cell's text after Home, Delete and Enter
    } cases[] = {
        {"amount", CParsedEdit::Amount, "12.50", "2.50"},
        {"postal code", CParsedEdit::PostalCode, "K1A0B1", "1A0B1"},
    };
    for (const auto& c : cases) {
        TypedGridFixture f(c.flags, c.initial);
        f.open(VK_LBUTTON);
        QWidget* editor = f.grid.GetEditWnd();
        ASSERT_NE(editor, nullptr) << c.what;
        // Home drops any selection left by the opening click and puts the caret in front, so
        // Delete takes one character and "12.50" becomes "2.50". With everything selected it would
        // empty the cell.
        QTest::keyClick(editor, Qt::Key_Home);
        // sendKeyEvent lets the test give the key's text itself, so that Delete arrives with the
        // character U+007F.
        QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_Delete, QString(QChar(0x7F)), Qt::NoModifier);
        // Delete must not end the edit either: the same editor has to be open still.
        ASSERT_EQ(f.grid.GetEditWnd(), editor) << c.what;
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_EQ(f.grid.GetItemText(2, 1), c.text) << c.what;
        for (const GridNotify& n : f.heard)
            EXPECT_NE(n.code, CParsedEdit::kBadInput) << c.what;
    }
}
