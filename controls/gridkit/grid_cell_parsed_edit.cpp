/*
 * Opens a typed edit over a grid cell and brings its text back. The cell's flags choose the typing
 * rules; keys that end the edit and a loss of focus both lead to EndEdit, which formats the text
 * and reports it with the last key to the grid's OnEditorNotify. The grid then stores the text,
 * disposes of the editor and uses the key to move on.
 */
#include "controls/gridkit/grid_cell_parsed_edit.h"

#include "controls/gridkit/grid_ctrl.h"
#include "controls/gridkit/grid_defs.h"

#include <QFocusEvent>
#include <QKeyEvent>

using namespace gridkit;

const CGridCellParsedEdit* CGridCellParsedEdit::Class()
{
    static const CGridCellParsedEdit type;
    return &type;
}

void CGridCellParsedEdit::Init(CGridCtrl* grid, int row, int column, unsigned long flags)
{
    if (GridCell* cell = grid->GetCell(row, column))
        cell->setFlags(flags);
}

QWidget* CGridCellParsedEdit::Edit(CGridCtrl* grid, int row, int column, const QRect& rect, int firstChar) const
{
    const GridCell* cell = grid->GetCell(row, column);
    return new CInPlaceParsedEdit(grid, rect, row, column, cell->text, cell->flags(), firstChar);
}

CInPlaceParsedEdit::CInPlaceParsedEdit(CGridCtrl* grid, const QRect& rect, int row, int column, const QString& text,
                                       unsigned long flags, int firstChar)
    : CParsedEdit(grid->viewport()), m_grid(grid), m_row(row), m_column(column), m_exitOnArrows(firstChar != VK_LBUTTON)
{
    m_bAllowBalloon = false;
    setGeometry(rect);
    setFont(grid->font());
    setText(text);
    SetType(flags | KeepText);
    // The editing form: a phone number's bare digits, a nine-character number without dashes.
    OnSetFocus();
    connect(this, &CParsedEdit::notification, this, [this](int code, int* answer) {
        *answer = int(m_grid->SendNotify(GridNotify{code, m_row, m_column, this->text(), 0}));
    });
    show();
    setFocus(Qt::OtherFocusReason);
    selectAll();
    // The text was selected just before, so a typed character replaces it. Keys that merely opened
    // the cell or moved to it are not sent.
    if (firstChar != VK_LBUTTON && firstChar != VK_RETURN && firstChar != VK_TAB
        && !(firstChar >= VK_PRIOR && firstChar <= VK_DOWN))
        sendCharacter(this, firstChar);
}

bool CInPlaceParsedEdit::event(QEvent* event)
{
    // Tab ends the edit instead of moving the focus on.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return CParsedEdit::event(event);
}

void CInPlaceParsedEdit::keyPressEvent(QKeyEvent* event)
{
    const int code = keyCode(event->key());
    const bool navigation = code == VK_PRIOR || code == VK_NEXT || (code >= VK_LEFT && code <= VK_DOWN);
    if ((navigation && (m_exitOnArrows || (event->modifiers() & Qt::ControlModifier))) || code == VK_TAB
        || code == VK_RETURN || code == VK_ESCAPE) {
        // The grid's moveAfterEdit reads this key; it stays 0 when the edit ends by losing the
        // focus, and the grid then stays where it is.
        m_lastKey = code;
        EndEdit();
        return;
    }
    CParsedEdit::keyPressEvent(event);
}

void CInPlaceParsedEdit::focusOutEvent(QFocusEvent* event)
{
    CParsedEdit::focusOutEvent(event);
    m_formatted = true;
    // A popup, such as the context menu, takes the focus for a while without ending the edit.
    if (event->reason() != Qt::PopupFocusReason)
        EndEdit();
}

void CInPlaceParsedEdit::EndEdit()
{
    // The text leaves in the form the box shows after losing the focus.
    if (!m_formatted) {
        // Keeps OnKillFocus from running a second time when EndEdit comes by way of focusOutEvent
        // or is called again.
        m_formatted = true;
        OnKillFocus();
    }
    GridNotify notify{LVN_ENDLABELEDIT, m_row, m_column, text(), m_lastKey};
    m_grid->OnEditorNotify(this, notify);
}
