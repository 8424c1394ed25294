/*
 * Keeps a date cell's time and its text in step. Edit hands the stored date to the in-place
 * editor, and StoreText turns the text that comes back into a time and then into the shown text
 * again.
 */
#include "controls/gridkit/grid_cell_date_time.h"

#include "controls/gridkit/grid_ctrl.h"
#include "controls/gridkit/in_place_date_time.h"

#include <QDate>

const CGridCellDateTime* CGridCellDateTime::Class()
{
    static const CGridCellDateTime type;
    return &type;
}

QString CGridCellDateTime::DateText(const COleDateTime& time)
{
    if (time.GetStatus() != COleDateTime::valid)
        return QString();
    return ht::shortDateText(QDate(time.GetYear(), time.GetMonth(), time.GetDay()));
}

QWidget* CGridCellDateTime::Edit(CGridCtrl* grid, int row, int column, const QRect& rect, int firstChar) const
{
    const GridCell* cell = grid->GetCell(row, column);
    const COleDateTime& time = cell->time();
    // A time that is not valid opens the editor with a null QDate.
    const QDate date = time.GetStatus() == COleDateTime::valid ? QDate(time.GetYear(), time.GetMonth(), time.GetDay())
                                                               : QDate();
    return new CInPlaceDateTime(grid, rect, row, column, date, cell->flags() & DTS_SHOWNONE, firstChar);
}

void CGridCellDateTime::StoreText(GridCell& cell, const QString& text) const
{
    COleDateTime time = cell.time();
    if (text.trimmed().isEmpty()) {
        time = COleDateTime();
        time.SetStatus(COleDateTime::null);
    } else {
        time.ParseDateTime(text);
    }
    cell.setTime(time);
    // Rebuilt from the stored time: typed text gives way to the short date form, or to blank when
    // the time is not valid.
    cell.text = DateText(time);
}
