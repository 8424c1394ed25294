/*
 * Shows the lines marked current as a two-column tree, with the names of used charges in bold.
 * FillGrid builds the rows from m_lines and stores in each row the index of its line; LineOf turns
 * a row back into that index, so callers can edit the line behind it. After m_lines is replaced or
 * a current flag changes, FillGrid must run again, or the rows no longer match the lines.
 */
#include "modules/Mirolda/leases/cam_grid.h"

#include "controls/gridkit/grid_cell.h"
#include "controls/gridkit/tree_column.h"
#include "core/text/number.h"
#include "modules/Mirolda/leases/bold_grid_cell.h"

#include <vector>

namespace {

// The name of a charge the tenant uses.
const CGridCellBase* camBoldNameType()
{
    static const BoldGridCell<CGridCell> type;
    return &type;
}

}  // namespace

CCamGrid::CCamGrid(DBPERM* session, int tenantId, QWidget* parent)
    : CGridCtrl(parent), m_nTenant(tenantId), m_pDB(session), m_tree(std::make_unique<CTreeColumn>())
{
}

CCamGrid::~CCamGrid() = default;

void CCamGrid::PreSubclassWindow()
{
    SetEditable(false);
    SetSingleRowSelection(true);
    SetListMode(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    SetFixedRowCount(1);
    if (GetColumnCount() == 0) {
        InsertColumn(QStringLiteral("CAM Charge"), Qt::AlignCenter);
        InsertColumn(QStringLiteral("Amount"), Qt::AlignCenter);
    }
    FillGrid();
    // The name column keeps the kit's default width; the amounts' column is wide enough for a monthly amount of
    // five digits in the program's font.
    SetColumnWidth(1, 79);
    CGridCtrl::PreSubclassWindow();
}

void CCamGrid::FillGrid()
{
    DeleteNonFixedRows();
    int count = 0;
    // TreeSetup needs the number of rows in advance, and the loop below fills one for each line
    // counted here.
    for (const CAM_INFORMATION& line : m_lines)
        count += line.current ? 1 : 0;
    const std::vector<unsigned char> levels(size_t(count), 1);
    m_tree->TreeSetup(this, 0, count, 1, levels.empty() ? nullptr : levels.data(), true, false);
    if (!m_boldName)
        m_boldName = std::make_unique<CGridTreeCell>(m_tree.get(), camBoldNameType());
    m_nFirstCurrent = -1;
    int row = GetFixedRowCount();
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const CAM_INFORMATION& line = m_lines[i];
        if (!line.current)
            continue;
        if (m_nFirstCurrent < 0)
            m_nFirstCurrent = int(i);
        SetItemText(row, 0, line.name);
        SetItemText(row, 1, ht::moneyText(line.amount));
        SetItemData(row, 1, qintptr(i));
        SetNameBold(row, line.used);
        for (int column = 0; column < 2; ++column)
            SetItemBkColour(row, column, QColor(255, 255, 224));
        ++row;
    }
    m_tree->TreeDisplayOutline(1);
    Refresh();
}

int CCamGrid::LineOf(int row) const
{
    if (row < GetFixedRowCount() || row >= GetRowCount())
        return -1;
    const qintptr index = GetItemData(row, 1);
    // A stored index beyond the end of m_lines, as after the list was shortened, gives -1.
    return index >= 0 && size_t(index) < m_lines.size() ? int(index) : -1;
}

void CCamGrid::SetNameBold(int row, bool bold)
{
    // m_boldName is made in FillGrid, which must run before a name can be set bold.
    SetCellType(row, 0, bold ? m_boldName.get() : m_tree->GetCellType());
    RedrawRow(row);
}

bool CCamGrid::IsNameBold(int row) const
{
    const GridCell* cell = GetCell(row, 0);
    return cell && m_boldName && cell->type == m_boldName.get();
}
