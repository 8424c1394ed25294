/*
 * A rich-text editor whose formatting commands work through text cursors on the HtmlDocument that
 * the constructor installs. The character setters build a format holding just the properties they
 * change and pass it to mergeFormat, while the getters read the format at the caret. A Tab key
 * goes through event first, which claims it from window shortcuts, and then reaches keyPressEvent,
 * where tab stops and page breaks are inserted. The link prompt is one function shared by all
 * editors.
 */
#include "controls/documents/html_edit_ctrl_ex.h"

#include "controls/documents/html_document.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>

namespace {

// Empty until setLinkPrompt fills it; until then InsertLink asks with its own dialog. As a
// function-local static it is ready on first use, whatever the order of initialisation.
std::function<QString(QWidget*, const QString&)>& htmlEditLinkPrompt()
{
    static std::function<QString(QWidget*, const QString&)> prompt;
    return prompt;
}

// The point sizes of the HTML font sizes 1 to 7 (0: none).
constexpr float kHtmlEditFontSizes[] = {0, 8, 10, 12, 14, 18, 24, 36};

}  // namespace

CHtmlEditCtrlEx::CHtmlEditCtrlEx(QWidget* parent) : QTextEdit(parent)
{
    setDocument(new ht::HtmlDocument(this));
    // With this off, QTextEdit does not let Tab move the focus, so the key gets as far as
    // keyPressEvent.
    setTabChangesFocus(false);
    m_WebBrowserPrint.SetWebBrowser(this);
}

CHtmlEditCtrlEx::~CHtmlEditCtrlEx() = default;

bool CHtmlEditCtrlEx::CreateFromStatic(QWidget* placeholder)
{
    QWidget* parent = placeholder ? placeholder->parentWidget() : nullptr;
    if (!parent)
        return false;
    // setParent hides the widget, hence the show() further down.
    setParent(parent);
    setGeometry(placeholder->geometry());
    setObjectName(placeholder->objectName());
    // replaceWidget hands back the old layout item, which the caller must delete. It is null when
    // the placeholder is not in the layout, and deleting null does nothing.
    if (parent->layout())
        delete parent->layout()->replaceWidget(placeholder, this);
    // Takes the placeholder's place in the tab order: after the last widget before it that
    // Tab visits (a placeholder itself takes no focus, so it cannot anchor the order).
    for (QWidget* before = placeholder->previousInFocusChain(); before != placeholder;
         before = before->previousInFocusChain()) {
        // The focus chain is a ring, so the walk ends back at the placeholder when no widget
        // qualifies, and the tab order is then left alone.
        if (before == this || (before->focusPolicy() & Qt::TabFocus) == 0 || !parent->window()->isAncestorOf(before))
            continue;
        QWidget::setTabOrder(before, this);
        break;
    }
    // Goes last, since its geometry, name, layout slot and place in the focus chain are all read
    // above.
    delete placeholder;
    show();
    setFocus();
    return true;
}

void CHtmlEditCtrlEx::mergeFormat(const QTextCharFormat& format)
{
    // textCursor() returns a copy, so selecting the word here leaves the visible selection alone.
    // The second merge, on the editor itself, lets text typed next at a bare caret take the format
    // too.
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        cursor.select(QTextCursor::WordUnderCursor);
    cursor.mergeCharFormat(format);
    mergeCurrentCharFormat(format);
}

void CHtmlEditCtrlEx::SetFontSize(float points)
{
    QTextCharFormat format;
    format.setFontPointSize(points);
    format.setProperty(QTextFormat::FontSizeAdjustment, 0);  // an HTML size would no longer apply
    mergeFormat(format);
}

bool CHtmlEditCtrlEx::GetFontSize(float& points) const
{
    const QTextCharFormat format = textCursor().charFormat();
    if (format.fontPointSize() > 0) {
        points = float(format.fontPointSize());
        return true;
    }
    int size = 3;  // an HTML size of the adjustment's own: 0 is size 3
    if (format.hasProperty(QTextFormat::FontSizeAdjustment))
        size = format.intProperty(QTextFormat::FontSizeAdjustment) + 3;
    // An adjustment of 1 is size 4, so 14 points; -2 is size 1, so 8 points. A size outside 1 to 7
    // gives 0 points, and the result is still true.
    points = size >= 1 && size <= 7 ? kHtmlEditFontSizes[size] : 0;
    return true;
}

void CHtmlEditCtrlEx::SetFontName(const QString& family)
{
    QTextCharFormat format;
    format.setFontFamilies(QStringList{family});
    mergeFormat(format);
}

QString CHtmlEditCtrlEx::GetFontName() const
{
    const QStringList families = textCursor().charFormat().fontFamilies().toStringList();
    // Text without a family of its own is shown in the document's default font.
    return families.isEmpty() ? document()->defaultFont().family() : families.first();
}

void CHtmlEditCtrlEx::SetBold(bool on)
{
    QTextCharFormat format;
    format.setFontWeight(on ? QFont::Bold : QFont::Normal);
    mergeFormat(format);
}

// Weights heavier than Bold count as bold too.
bool CHtmlEditCtrlEx::IsBold() const { return textCursor().charFormat().fontWeight() >= QFont::Bold; }

void CHtmlEditCtrlEx::SetItalic(bool on)
{
    QTextCharFormat format;
    format.setFontItalic(on);
    mergeFormat(format);
}

bool CHtmlEditCtrlEx::IsItalic() const { return textCursor().charFormat().fontItalic(); }

void CHtmlEditCtrlEx::SetUnderline(bool on)
{
    QTextCharFormat format;
    format.setFontUnderline(on);
    mergeFormat(format);
}

bool CHtmlEditCtrlEx::IsUnderline() const { return textCursor().charFormat().fontUnderline(); }

void CHtmlEditCtrlEx::SetAlignment(Qt::Alignment alignment) { setAlignment(alignment); }

Qt::Alignment CHtmlEditCtrlEx::GetAlignment() const { return alignment() & Qt::AlignHorizontal_Mask; }

// The list at the caret decides for the whole selection: one of the same style is taken off
// paragraph by paragraph, one of another style is restyled, and where there is none a new list is
// made.
void CHtmlEditCtrlEx::ToggleList(QTextListFormat::Style style)
{
    QTextCursor cursor = textCursor();
    QTextList* list = cursor.currentList();
    if (list && list->format().style() == style) {
        const QTextBlock first = document()->findBlock(cursor.selectionStart());
        const QTextBlock last = document()->findBlock(cursor.selectionEnd());
        for (QTextBlock block = first; block.isValid(); block = block.next()) {
            if (QTextList* owner = block.textList())
                owner->remove(block);
            QTextCursor at(block);
            // Read after the removal, because a format taken earlier would still carry the list
            // membership and setBlockFormat would put the paragraph back. The indent is cleared so
            // that the paragraph returns to the left edge.
            QTextBlockFormat format = block.blockFormat();
            format.setIndent(0);
            at.setBlockFormat(format);
            if (block == last)
                break;
        }
        return;
    }
    if (list) {
        // This changes the list itself, so its items outside the selection take the new style as
        // well.
        QTextListFormat format = list->format();
        format.setStyle(style);
        list->setFormat(format);
        return;
    }
    cursor.createList(style);
}

bool CHtmlEditCtrlEx::IsList(QTextListFormat::Style style) const
{
    const QTextList* list = textCursor().currentList();
    return list && list->format().style() == style;
}

void CHtmlEditCtrlEx::setLinkPrompt(std::function<QString(QWidget*, const QString&)> prompt)
{
    htmlEditLinkPrompt() = std::move(prompt);
}

bool CHtmlEditCtrlEx::InsertLink()
{
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return false;
    // The prompt starts out with the link already there, so an existing address can be edited.
    const QString current = cursor.charFormat().anchorHref();
    QString address;
    if (const auto& prompt = htmlEditLinkPrompt())
        address = prompt(this, current);
    else
        address = QInputDialog::getText(this, tr("Hyperlink"), tr("Address:"), QLineEdit::Normal, current);
    address = address.trimmed();
    // A cancelled dialog gives an empty text and blanks are trimmed away, so both end here with
    // the document unchanged.
    if (address.isEmpty())
        return false;
    QTextCharFormat format;
    format.setAnchor(true);
    format.setAnchorHref(address);
    format.setFontUnderline(true);
    format.setForeground(QColor(Qt::blue));
    cursor.mergeCharFormat(format);
    return true;
}

namespace {

// Tab with any modifiers (Shift+Tab arrives as a key of its own).
bool isTabKey(const QKeyEvent* event) { return event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab; }

}  // namespace

bool CHtmlEditCtrlEx::event(QEvent* event)
{
    // Tab is the editor's before any shortcut of its window (Ctrl+Tab among them).
    if (event->type() == QEvent::ShortcutOverride && isTabKey(static_cast<QKeyEvent*>(event))) {
        // Accepting the override makes Qt deliver the key as an ordinary key press, which
        // keyPressEvent turns into a tab.
        event->accept();
        return true;
    }
    return QTextEdit::event(event);
}

void CHtmlEditCtrlEx::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (isTabKey(event)) {
        // A tab stop in the text; the focus stays in the editor.
        QTextCursor cursor = textCursor();
        // insertText replaces a selection. Shift+Tab inserts a tab too, since isTabKey accepts
        // both keys.
        cursor.insertText(QStringLiteral("\t"));
        setTextCursor(cursor);
        event->accept();
        return;
    }
    if (enter && (event->modifiers() & Qt::ControlModifier)) {
        // An empty paragraph that ends the page, then the caret on the next one.
        QTextCursor cursor = textCursor();
        // The edit block makes the whole change a single undo step. With the caret between "ab"
        // and "cd", the result is "ab", the empty paragraph that ends the page, and "cd" at the
        // top of the next page.
        cursor.beginEditBlock();
        cursor.removeSelectedText();
        const QTextBlockFormat plain = cursor.blockFormat();
        cursor.insertBlock(plain);
        QTextBlockFormat pageEnd = plain;
        pageEnd.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysAfter);
        cursor.setBlockFormat(pageEnd);
        cursor.insertBlock(plain);
        cursor.endEditBlock();
        setTextCursor(cursor);
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void CHtmlEditCtrlEx::contextMenuEvent(QContextMenuEvent* event)
{
    // With the editor's own menu off, the event is accepted even when nothing opens; Qt would pass
    // an ignored one up to the parent, which would then get it a second time.
    if (m_bContextMenu) {
        QTextEdit::contextMenuEvent(event);
        return;
    }
    // The parent shows its own menu for a right click; a menu asked for otherwise opens nowhere.
    event->accept();
    QWidget* parent = parentWidget();
    if (!parent || event->reason() != QContextMenuEvent::Mouse)
        return;
    // The position is converted to the parent's coordinates, while the global one stays the same.
    QContextMenuEvent forwarded(event->reason(), parent->mapFromGlobal(event->globalPos()), event->globalPos(),
                                event->modifiers());
    QApplication::sendEvent(parent, &forwarded);
}
