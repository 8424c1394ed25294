/*
 * Exercises the rich text editor as a live widget: it stands in for a placeholder in a layout,
 * takes keys and context menu events, formats text, asks for a link address and merges fields into
 * a letter. The tests select text by character position through one helper, call the editor, then
 * read the result back from its document, since a caret's format is the one of the character
 * before it. Another helper walks the focus chain to show where Tab goes. The link prompt is
 * shared by the whole class, so the test that replaces it also has to put it back.
 */
#include "controls/documents/html_document.h"
#include "controls/documents/html_edit_ctrl_ex.h"
#include "controls/documents/merge_data_source.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <gtest/gtest.h>

namespace {

// Counts the context menu events that reach a parent. The handler leaves the event accepted, as Qt
// delivers it, so it travels no further up.
class EditorTestParent : public QWidget {
public:
    int menus = 0;

protected:
    void contextMenuEvent(QContextMenuEvent*) override { ++menus; }
};

// A parent window that doubles as the source of merge values. The keys inserted here must match
// the names written between the field marks in the letter's HTML.
class EditorTestLetterOwner : public QWidget, public ht::MergeDataSource {
public:
    int OnGetData(ht::FieldMap& fields, QMenu*) override
    {
        fields.insert(QStringLiteral("Tenant Name"), QStringLiteral("Maria Delgado"));
        fields.insert(QStringLiteral("Unit"), QStringLiteral("Apartment 4B"));
        fields.insert(QStringLiteral("Rent"), QStringLiteral("1,250.00"));
        return 1;
    }
};

// The widgets that Tab visits from `start`, in order.
QList<QWidget*> editorTabChain(QWidget* start)
{
    QList<QWidget*> chain{start};
    // The focus chain is a ring, so the walk ends on coming back to `start`, which is listed
    // without being checked. Visibility is part of the test below, so the window must be shown
    // before this is called.
    for (QWidget* w = start->nextInFocusChain(); w != start; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible())
            chain.append(w);
    }
    return chain;
}

// Selects the characters from `from` up to but not including `to`; nothing snaps to word
// boundaries. Equal positions give a bare caret, which the tests use to read the format at one
// spot.
void editorSelectWord(CHtmlEditCtrlEx& editor, int from, int to)
{
    QTextCursor cursor(editor.document());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    editor.setTextCursor(cursor);
}

}  // namespace

TEST(HtmlEditCtrlEx, TakesThePlaceholdersPlace)
{
    QWidget form;
    auto* layout = new QHBoxLayout(&form);
    auto* before = new QLineEdit(&form);
    auto* placeholder = new QLabel(QStringLiteral("Description"), &form);
    placeholder->setObjectName(QStringLiteral("11119"));
    auto* after = new QLineEdit(&form);
    layout->addWidget(before);
    layout->addWidget(placeholder);
    layout->addWidget(after);
    form.show();

    // Made without a parent: taking the placeholder's place puts it under the form, which then
    // owns it.
    auto* editor = new CHtmlEditCtrlEx;
    ASSERT_TRUE(editor->CreateFromStatic(placeholder));
    EXPECT_EQ(editor->parentWidget(), &form);
    EXPECT_EQ(layout->indexOf(editor), 1);
    EXPECT_EQ(editor->objectName(), "11119");
    // The label must be gone as soon as the call returns, not at some later turn of the event
    // loop.
    EXPECT_EQ(form.findChild<QLabel*>(), nullptr);
    EXPECT_EQ(editorTabChain(before), (QList<QWidget*>{before, editor, after}));
    EXPECT_FALSE(CHtmlEditCtrlEx().CreateFromStatic(nullptr));
}

TEST(HtmlEditCtrlEx, TabAndCtrlEnterInsertTabStopAndPageBreak)
{
    QWidget window;
    auto* editor = new CHtmlEditCtrlEx(&window);
    auto* next = new QLineEdit(&window);
    window.show();
    // A widget reports focus only in the active window, so without this the focus checks would
    // fail.
    QApplication::setActiveWindow(&window);
    editor->setFocus();
    ASSERT_TRUE(editor->hasFocus());
    editor->setPlainText(QStringLiteral("Rent due"));
    // Setting the text leaves the caret at the start; the tabs are expected after the last word.
    editor->moveCursor(QTextCursor::End);

    // Tab with Shift or Ctrl too: each a tab stop, the focus kept.
    for (const Qt::KeyboardModifiers modifiers : {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier}) {
        QTest::keyClick(editor, Qt::Key_Tab, modifiers);
        EXPECT_TRUE(editor->hasFocus()) << int(modifiers);
        EXPECT_FALSE(next->hasFocus()) << int(modifiers);
    }
    EXPECT_EQ(editor->toPlainText(), "Rent due\t\t\t");

    QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
    editor->insertPlainText(QStringLiteral("Next page"));
    QTest::keyClick(editor, Qt::Key_Return);
    editor->insertPlainText(QStringLiteral("Same page"));
    QStringList breaks;
    for (QTextBlock b = editor->document()->begin(); b.isValid(); b = b.next())
        breaks << QString::number(b.blockFormat().pageBreakPolicy());
    // The text, the empty page-ending paragraph, then two plain ones.
    EXPECT_EQ(editor->toPlainText(), "Rent due\t\t\t\n\nNext page\nSame page");
    // One policy for each paragraph: only the empty one breaks the page. The zeros after it show
    // that the text typed next doesn't inherit the break.
    EXPECT_EQ(breaks, (QStringList{"0", QString::number(QTextFormat::PageBreak_AlwaysAfter), "0", "0"}));
    EXPECT_TRUE(editor->toHtml().contains("page-break-after:always"));
}

TEST(HtmlEditCtrlEx, FontSizes)
{
    CHtmlEditCtrlEx editor;
    editor.setHtml(QStringLiteral("<p><font size=\"5\">Large</font> <span style=\"font-size:12pt\">twelve</span> "
                                  "plain <font size=\"1\">small</font></p>"));
    // The text reads "Large twelve plain small". Caret 2 is in "Large" (HTML size 5, 18 points), 8
    // in "twelve", 15 in "plain" (the default, 12 points) and 22 in "small" (size 1, 8 points).
    struct {
        int position;
        float points;
    } reads[] = {{2, 18}, {8, 12}, {15, 12}, {22, 8}};
    for (const auto& r : reads) {
        editorSelectWord(editor, r.position, r.position);
        // No real size is negative, so a call that leaves the value untouched can't pass.
        float points = -1;
        EXPECT_TRUE(editor.GetFontSize(points));
        EXPECT_EQ(points, r.points) << r.position;
    }

    editorSelectWord(editor, 0, 5);  // "Large", sized by the HTML size
    editor.SetFontSize(10.5f);
    // Positions 1 to 5 look at characters 0 to 4, the whole of "Large". 10.5 is exact in both
    // float and double, so plain equality holds.
    for (int p = 1; p <= 5; ++p) {
        QTextCursor at(editor.document());
        at.setPosition(p);
        EXPECT_EQ(at.charFormat().fontPointSize(), 10.5);
        EXPECT_FALSE(at.charFormat().hasProperty(QTextFormat::BackgroundBrush));
    }
    editorSelectWord(editor, 3, 3);
    float points = 0;
    editor.GetFontSize(points);
    EXPECT_EQ(points, 10.5f);
    QTextCursor outside(editor.document());
    outside.setPosition(8);
    EXPECT_EQ(outside.charFormat().fontPointSize(), 12);  // the rest keeps its size
}

TEST(HtmlEditCtrlEx, FormattingCommandsAndTheirState)
{
    CHtmlEditCtrlEx editor;
    editor.setPlainText(QStringLiteral("first line\nsecond line"));
    editorSelectWord(editor, 0, 5);
    const struct {
        void (CHtmlEditCtrlEx::*set)(bool);
        bool (CHtmlEditCtrlEx::*get)() const;
        const char* name;
    } toggles[] = {{&CHtmlEditCtrlEx::SetBold, &CHtmlEditCtrlEx::IsBold, "bold"},
                   {&CHtmlEditCtrlEx::SetItalic, &CHtmlEditCtrlEx::IsItalic, "italic"},
                   {&CHtmlEditCtrlEx::SetUnderline, &CHtmlEditCtrlEx::IsUnderline, "underline"}};
    for (const auto& t : toggles) {
        EXPECT_FALSE((editor.*t.get)()) << t.name;
        (editor.*t.set)(true);
        EXPECT_TRUE((editor.*t.get)()) << t.name;
        // Caret 6 follows the space after "first", the nearest character outside the selection.
        // The word is selected again afterwards so that switching off acts on it.
        editorSelectWord(editor, 6, 6);
        EXPECT_FALSE((editor.*t.get)()) << t.name << " spreads beyond the selection";
        editorSelectWord(editor, 0, 5);
        (editor.*t.set)(false);
        EXPECT_FALSE((editor.*t.get)()) << t.name;
    }

    editor.SetFontName(QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(editor.GetFontName(), "DejaVu Serif");

    // The text starts out left aligned, so with left last each step is a real change.
    for (const Qt::Alignment a : {Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify, Qt::AlignLeft}) {
        editor.SetAlignment(a);
        EXPECT_EQ(editor.GetAlignment(), a);
    }

    // The second line starts at position 11, so the selection ends inside "second"; touching a
    // paragraph is enough to put it in the list.
    editorSelectWord(editor, 0, 15);  // both lines
    editor.ToggleList(QTextListFormat::ListDisc);
    EXPECT_TRUE(editor.IsList(QTextListFormat::ListDisc));
    EXPECT_EQ(editor.document()->lastBlock().textList(), editor.document()->firstBlock().textList());
    // Asking for another style converts the list, while asking for the style it already has takes
    // both paragraphs out of it.
    editor.ToggleList(QTextListFormat::ListDecimal);
    EXPECT_TRUE(editor.IsList(QTextListFormat::ListDecimal));
    editor.ToggleList(QTextListFormat::ListDecimal);
    EXPECT_FALSE(editor.IsList(QTextListFormat::ListDecimal));
    EXPECT_EQ(editor.document()->firstBlock().textList(), nullptr);
    EXPECT_EQ(editor.document()->lastBlock().textList(), nullptr);
}

TEST(HtmlEditCtrlEx, LinkAsksForTheAddress)
{
    QString answer = QStringLiteral("https://example.org/lease");
    QString shownCurrent = QStringLiteral("never asked");
    CHtmlEditCtrlEx::setLinkPrompt([&](QWidget*, const QString& current) {
        shownCurrent = current;
        return answer;
    });
    CHtmlEditCtrlEx editor;
    editor.setPlainText(QStringLiteral("see the lease"));
    EXPECT_FALSE(editor.InsertLink());  // nothing selected: not even asked
    EXPECT_EQ(shownCurrent, "never asked");
    editorSelectWord(editor, 8, 13);
    EXPECT_TRUE(editor.InsertLink());
    EXPECT_EQ(shownCurrent, "");
    QTextCursor at(editor.document());
    at.setPosition(10);
    EXPECT_EQ(at.charFormat().anchorHref(), answer);
    // The word is still selected and linked, so the prompt is offered the present address, and an
    // empty answer makes the call report false.
    answer.clear();  // cancelled
    EXPECT_FALSE(editor.InsertLink());
    EXPECT_EQ(shownCurrent, "https://example.org/lease");
    // The prompt refers to this test's local strings and would outlive them if it stayed set.
    CHtmlEditCtrlEx::setLinkPrompt(nullptr);
}

TEST(HtmlEditCtrlEx, ContextMenuOffGoesToTheParentOnce)
{
    EditorTestParent parent;
    auto* editor = new CHtmlEditCtrlEx(&parent);
    editor->setGeometry(10, 10, 200, 100);
    parent.show();
    editor->EnableContextMenu(0);
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), editor->viewport()->mapToGlobal(QPoint(5, 5)));
    // Sent to the viewport, where real mouse events arrive. The count of one shows that the event
    // isn't passed on twice, by the viewport and again by the editor.
    QApplication::sendEvent(editor->viewport(), &click);
    EXPECT_EQ(parent.menus, 1);
    // A menu asked for from the keyboard opens nowhere.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(5, 5), editor->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(editor->viewport(), &key);
    EXPECT_EQ(parent.menus, 1);
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<QMenu*>(window) && window->isVisible());  // the editor's own menu stays shut
}

// A merged letter in the editor; with HT_SCREENSHOTS set to a folder it is saved there to look at.
TEST(HtmlEditCtrlEx, MergedLetterScreenshot)
{
    EditorTestLetterOwner owner;
    owner.resize(640, 420);
    auto* editor = new CHtmlEditCtrlEx(&owner);
    editor->setGeometry(0, 0, 640, 420);
    // The escaped brackets become literal field marks in the text. One field holds another: the
    // rent is a value inside the yearly product, so the inner marks have to be resolved as well.
    editor->setHtml(QStringLiteral(
        "<p align=\"right\">&lt;&lt;[Date(2026-12-01)]&gt;&gt;</p>"
        "<p>Dear <b>&lt;&lt;[Tenant Name]&gt;&gt;</b>,</p>"
        "<p>Your rent for <i>&lt;&lt;[Unit]&gt;&gt;</i> is &lt;&lt;[Rent]&gt;&gt; a month, "
        "&lt;&lt;[D2&lt;&lt;[Rent]&gt;&gt;*12]&gt;&gt; a year, from &lt;&lt;[MonthName(1)]&gt;&gt; on.</p>"
        "<ul><li>Payable on the first</li><li>By cheque or transfer</li></ul>"
        "<p><span style=\"font-size:14pt\">Yours truly,</span></p>"));
    NOTESINFO note;
    // The note and owner are set before initializing and merging. The owner given is the editor
    // itself; the object with the values is only its parent widget.
    editor->m_WebBrowserPrint.m_pNote = &note;
    editor->m_WebBrowserPrint.m_pOwner = editor;
    editor->m_WebBrowserPrint.Initialize(nullptr);
    ASSERT_TRUE(editor->m_WebBrowserPrint.ReplaceData());
    // The name is bold and its neighbours aren't, so this also shows that the merged text joins up
    // across the change of format.
    EXPECT_TRUE(editor->toPlainText().contains("Dear Maria Delgado,"));
    EXPECT_FALSE(editor->toPlainText().contains("<<["));
    owner.show();
    const QString folder = qEnvironmentVariable("HT_SCREENSHOTS");
    // Without the variable nothing is saved and the test rests on the text checks. The folder must
    // already exist, because saving a pixmap doesn't create it.
    if (!folder.isEmpty()) {
        EXPECT_TRUE(owner.grab().save(QDir(folder).filePath(QStringLiteral("editor_merged_letter.png"))));
    }
}
