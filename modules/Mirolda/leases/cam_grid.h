#pragma once
// The CAM calculator's list of the lines of the period shown: one row per
// current line with its charge's name (bold when the tenant uses the charge)
// and monthly amount; the Amount cell's item data is the line's index in the
// grid's lines, the calculator's working copy.

#include "controls/gridkit/grid_ctrl.h"
#include "modules/Mirolda/leases/cam_lines.h"

#include <memory>

class CGridTreeCell;
class CTreeColumn;
class DBPERM;

class CCamGrid : public CGridCtrl {
    Q_OBJECT

public:
    CCamGrid(DBPERM* session, int tenantId, QWidget* parent = nullptr);
    ~CCamGrid() override;

    CamLines m_lines;
    int m_nFirstCurrent = -1;
    int m_nTenant = 0;

    // Refills the rows from the lines.
    void FillGrid();
    // The line behind a row: its index in m_lines, -1 for none.
    int LineOf(int row) const;
    // Shows a row's name bold (used) or normal.
    void SetNameBold(int row, bool bold);
    bool IsNameBold(int row) const;

protected:
    void PreSubclassWindow() override;

private:
    DBPERM* m_pDB;
    std::unique_ptr<CTreeColumn> m_tree;
    std::unique_ptr<CGridTreeCell> m_boldName;
};
