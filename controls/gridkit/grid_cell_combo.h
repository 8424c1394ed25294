#pragma once
// The drop-down cell: its choices are its column's (or its own shared ones);
// CBS_DROPDOWNLIST makes the editor a pure list. Choosing an entry notifies
// GVN_CELLCHANGED; the end of the edit stores the editor's text.

#include "controls/gridkit/grid_cell_base.h"

#include <QComboBox>

class CGridCellCombo : public CGridCellBase {
public:
    static const CGridCellCombo* Class();

    QWidget* Edit(CGridCtrl* grid, int row, int column, const QRect& rect, int firstChar) const override;
    void Draw(QPainter* painter, const QStyleOptionViewItem& option, const GridCell& cell, bool editing) const override;
    QSize GetCellExtent(const QFontMetrics& metrics, const GridCell& cell) const override;

    // The drop-down button's width at the cell's right edge.
    static int ButtonWidth();
    // Draws the drop-down button of a cell in `rect`; the text rectangle left of it.
    static QRect DrawButton(QPainter* painter, const QStyleOptionViewItem& option, bool enabled);
};

// The kit's in-place list of a drop-down cell.
class CInPlaceList : public QComboBox {
    Q_OBJECT

public:
    CInPlaceList(CGridCtrl* grid, const QRect& rect, unsigned long style, int row, int column,
                 const QStringList& choices, const QString& initial, int firstChar);

    Q_INVOKABLE void EndEdit();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Tab, Enter and Esc end the edit; true when `event` was one of them.
    bool endKey(QKeyEvent* event);
    // The focus is in the list this box has open.
    bool focusInOwnList() const;

    CGridCtrl* m_grid;
    int m_row;
    int m_column;
    int m_lastKey = 0;
    QString m_initial;
};
