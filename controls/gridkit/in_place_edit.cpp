/*
 * Opens a line edit over a cell and hands its text back to the grid. The constructor replays the
 * opening key, keyPressEvent separates closing keys from typing, and EndEdit sends the outcome;
 * losing the focus leads there too. The last key is stored before EndEdit runs, so the grid can
 * tell which key closed the edit.
 */
#include "controls/gridkit/in_place_edit.h"

#include "controls/gridkit/grid_ctrl.h"
#include "controls/gridkit/grid_defs.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QValidator>

using namespace gridkit;

CInPlaceEdit::CInPlaceEdit(CGridCtrl* grid, const QRect& rect, int row, int column, const QString& text, int firstChar,
                           QValidator* validator)
    : QLineEdit(grid->viewport()), m_grid(grid), m_row(row), m_column(column), m_exitOnArrows(firstChar != VK_LBUTTON),
      m_initial(text)
{
    setFrame(false);
    setGeometry(rect);
    setFont(grid->font());
    setText(text);
    if (validator) {
        validator->setParent(this);
        setValidator(validator);
    }
    show();
    setFocus(Qt::OtherFocusReason);
    selectAll();
    // A key that types acts on the text just selected, so a letter replaces all of it. The range
    // covers Page Up, Page Down, End, Home and the arrows.
    if (firstChar != VK_LBUTTON && firstChar != VK_RETURN && !(firstChar >= VK_PRIOR && firstChar <= VK_DOWN)
        && firstChar != VK_TAB)
        sendCharacter(this, firstChar);
}

bool CInPlaceEdit::event(QEvent* event)
{
    // Tab ends the edit instead of moving the focus on.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QLineEdit::event(event);
}

void CInPlaceEdit::keyPressEvent(QKeyEvent* event)
{
    const int code = keyCode(event->key());
    // Home and End lie between these codes but are left out: they keep moving the caret inside the
    // text.
    const bool navigation = code == VK_PRIOR || code == VK_NEXT || (code >= VK_LEFT && code <= VK_DOWN);
    if ((navigation && (m_exitOnArrows || (event->modifiers() & Qt::ControlModifier))) || code == VK_TAB
        || code == VK_RETURN || code == VK_ESCAPE) {
        // Restored before EndEdit reads the text, so Esc reports the opening value.
        if (code == VK_ESCAPE)
            setText(m_initial);
        m_lastKey = code;
        EndEdit();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CInPlaceEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason)
        EndEdit();
}

void CInPlaceEdit::EndEdit()
{
    GridNotify notify{LVN_ENDLABELEDIT, m_row, m_column, text(), m_lastKey};
    m_grid->OnEditorNotify(this, notify);
}
