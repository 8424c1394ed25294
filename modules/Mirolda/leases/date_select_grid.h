#pragma once
// The periods of a tenant's CAM lines, one row per period (the start date its
// lines share), the periods shown as current in bold, and an "Add new..." row
// dated for the twelve months after the last period. "Remove" drops a period
// (the next one then begins where it began); "Select" rebuilds the lines from
// the rows, marks the clicked period's lines current and tells the dialog
// (`selected`). Nothing is written to the database.
//
//   CDateSelectGrid grid;
//   grid.lines = calculatorLines;  // before the grid is shown
//   connect(&grid, &CDateSelectGrid::selected, dialog, ...);
//   ...after "Select": calculatorLines = grid.lines;

#include "controls/grids/add_bottom_grid.h"
#include "modules/Mirolda/leases/cam_lines.h"

#include <QPoint>
#include <map>
#include <vector>

class CGridCellBase;

class CDateSelectGrid : public CAddBottomGrid {
    Q_OBJECT

public:
    static constexpr int kRemoveMessage = 1034;
    static constexpr int kSelectMessage = 1035;

    explicit CDateSelectGrid(QWidget* parent = nullptr);

    // Filled by the host before the grid is shown, read back after "Select".
    CamLines lines;

    void SetInfo() override;
    void SetDefaults(int row) override;
    void InsertColumns() override;
    virtual void RemoveSelectedRow();
    virtual void RemoveRow(int row);

    // The link handlers, for the row under the last click.
    void OnRemove(int row);
    void OnSelect(int row);

    // The type of the Start and End cells of a current period.
    static const CGridCellBase* BoldDateType();

signals:
    // "Select" rebuilt the lines: the dialog closes with OK.
    void selected();

protected:
    qintptr OnCellMessage(int message, qintptr wParam, qintptr lParam) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // The row whose cell holds the last click; -1 when none.
    int rowAtClick() const;

    // Copies of the lines that were current when the grid was filled: what a
    // period added in the grid receives.
    CamLines m_currentLines;
    // Each filled period's lines, keyed by the index of its first line (the
    // Start cell's item data), so a period keeps them whatever its dates.
    std::map<int, std::vector<size_t>> m_periodLines;
    QPoint m_lastClick{-1, -1};
};
