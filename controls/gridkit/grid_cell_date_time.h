#pragma once
// The date cell: holds a date (GridCell::time) and shows it in the user's
// short date format. With DTS_SHOWNONE it may hold no date: the editor's
// Delete key empties it, and an empty text stores a null date.

#include "controls/gridkit/grid_cell_base.h"

class CGridCellDateTime : public CGridCellBase {
public:
    static constexpr unsigned long DTS_SHOWNONE = 0x02;

    static const CGridCellDateTime* Class();
    // The text a date cell shows for `time`: empty unless it is valid.
    static QString DateText(const COleDateTime& time);

    QWidget* Edit(CGridCtrl* grid, int row, int column, const QRect& rect, int firstChar) const override;
    // An empty text stores no date.
    void StoreText(GridCell& cell, const QString& text) const override;
};
