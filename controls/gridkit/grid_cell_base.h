#pragma once
// A cell type of the grid kit: how a cell paints, whether and how it edits in
// place, and what a click on it does. One object serves every cell of its
// type; what differs between cells lives in GridCell.

#include "controls/gridkit/grid_cell.h"

#include <QFontMetrics>
#include <QRect>
#include <QSize>

class CGridCtrl;
class QPainter;
class QStyleOptionViewItem;
class QWidget;

class CGridCellBase {
public:
    virtual ~CGridCellBase() = default;

    // Opens the in-place editor over `rect`; null when the cell does not edit in place.
    virtual QWidget* Edit(CGridCtrl* grid, int row, int column, const QRect& rect, int firstChar) const;
    // A left click at `pos` in the cell's rectangle `rect`; true when the cell used it.
    virtual bool OnClick(CGridCtrl* grid, int row, int column, const QRect& rect, QPoint pos) const;
    // The space key on the focus cell; true when the cell used it.
    virtual bool OnSpace(CGridCtrl* grid, int row, int column) const;
    virtual void Draw(QPainter* painter, const QStyleOptionViewItem& option, const GridCell& cell, bool editing) const;
    virtual QSize GetCellExtent(const QFontMetrics& metrics, const GridCell& cell) const;
    // Takes an edited text into the cell.
    virtual void StoreText(GridCell& cell, const QString& text) const;

protected:
    // The text part of Draw, inside `rect`; aligned by `plainFormat` when the cell has no format of its own.
    void drawText(QPainter* painter, const QStyleOptionViewItem& option, const GridCell& cell, QRect rect,
                  int plainFormat = int(Qt::AlignLeft | Qt::AlignVCenter)) const;
};

// The plain text cell, edited through a line edit.
class CGridCell : public CGridCellBase {
public:
    static const CGridCell* Class();
};
