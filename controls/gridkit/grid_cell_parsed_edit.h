#pragma once
// The typed cell: edited in place through a CParsedEdit, so amount, phone,
// postal-code and month/year columns follow the typing and formatting rules of
// the dialogs' typed edits. The cell's type flags (CParsedEdit::Flags) live in
// GridCell::flags; Init sets them.
//
//   grid.SetCellType(row, 5, CGridCellParsedEdit::Class());
//   CGridCellParsedEdit::Init(&grid, row, 5, CParsedEdit::Amount);

#include "controls/gridkit/grid_cell_base.h"
#include "controls/parsed_edit.h"

class CGridCellParsedEdit : public CGridCellBase {
public:
    static const CGridCellParsedEdit* Class();
    static void Init(CGridCtrl* grid, int row, int column, unsigned long flags);

    QWidget* Edit(CGridCtrl* grid, int row, int column, const QRect& rect, int firstChar) const override;
};

// The in-place editor of a typed cell. Tab, Enter and Esc end the edit; Page Up, Page Down and the arrows end it
// when it was opened by a key, or with Ctrl held. Esc keeps the text typed so far. Leaving formats the text
// (amount padding, phone display form) before it goes to the grid with the last key. A refused character
// notifies the grid with CParsedEdit::kBadInput (an answer of -1 keeps it from beeping); no balloon shows.
class CInPlaceParsedEdit : public CParsedEdit {
    Q_OBJECT

public:
    CInPlaceParsedEdit(CGridCtrl* grid, const QRect& rect, int row, int column, const QString& text,
                       unsigned long flags, int firstChar);

    Q_INVOKABLE void EndEdit();
    int LastKey() const { return m_lastKey; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    CGridCtrl* m_grid;
    int m_row;
    int m_column;
    int m_lastKey = 0;
    bool m_exitOnArrows;
    bool m_formatted = false;
};
