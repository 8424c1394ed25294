/*
 * Shows placements as read-only grid rows and keeps the IDs behind each row in its cells' item
 * data. The columns are set up only while there are none; SetPlacements then rebuilds the rows
 * from the vector it is given.
 */
#include "modules/Appliances/appliance_date_grid.h"

namespace {

// A null date gives an empty cell, as for a placement that has not ended.
QString dayText(const COleDateTime& date)
{
    return date.GetStatus() == COleDateTime::valid ? date.Format(QStringLiteral("%Y-%m-%d")) : QString();
}

}  // namespace

CApplianceDateGrid::CApplianceDateGrid(DBPERM* session, QWidget* parent) : CGridCtrl(parent), m_db(session) {}

void CApplianceDateGrid::PreSubclassWindow()
{
    if (GetColumnCount() == 0) {
        SetListMode(true);
        SetEditable(false);
        SetSingleRowSelection(true);
        SetFixedRowCount(1);
        SetColumnResize(true);
        SetCompareFunction(pfnCellTextCompare);
        const int format = int(Qt::AlignCenter);
        InsertColumn(tr("Unit-Property"), format);
        InsertColumn(tr("Date In"), format);
        InsertColumn(tr("Date Out"), format);
        AutoSizeColumn(0);
    }
    CGridCtrl::PreSubclassWindow();
}

void CApplianceDateGrid::SetPlacements(const std::vector<APPLIANCE_UNIT>& placements)
{
    Attach();
    DeleteNonFixedRows();
    for (const APPLIANCE_UNIT& placement : placements) {
        const int row = InsertRow(placement.location);
        SetItemText(row, 1, dayText(placement.dateStart));
        SetItemText(row, 2, dayText(placement.dateEnd));
        // Column 0 carries the placement's ID, column 1 the building's and column 2 the unit's,
        // whatever text the cells show.
        SetItemData(row, 0, placement.ID);
        SetItemData(row, 1, placement.unit.building.ID);
        SetItemData(row, 2, placement.unit.ID);
    }
    AutoSizeColumns();
    Refresh();
}
