/*
 * Keeps a tree in one grid column as a flat run of rows, each with a level, an open flag and a
 * hidden flag. A branch is a row and the deeper rows directly after it, so no parent or child
 * links are stored. After later changes, TreeRefreshRows works out the hidden flags from levels
 * and open flags. CGridTreeCell asks the tree for indent and box and leaves the text to an inner
 * cell type; a click on the box comes back as TreeToggle. TreeSetup must run first, as it supplies
 * the grid.
 */
#include "controls/gridkit/tree_column.h"

#include "controls/gridkit/grid_ctrl.h"
#include "controls/gridkit/grid_defs.h"
#include "controls/gridkit/grid_model.h"

#include <QHeaderView>
#include <QPainter>
#include <QPen>
#include <QStyleOptionViewItem>
#include <algorithm>
#include <vector>

using namespace gridkit;

namespace {

constexpr int kTreeIndent = 16;
constexpr int kTreeBox = 9;

}  // namespace

// ---- the cell type ----

CGridTreeCell::CGridTreeCell(const CTreeColumn* tree, const CGridCellBase* inner)
    : m_tree(tree), m_inner(inner ? inner : CGridCell::Class())
{
}

void CGridTreeCell::SetInner(const CGridCellBase* inner) { m_inner = inner ? inner : CGridCell::Class(); }

int CGridTreeCell::IndentWidth() { return kTreeIndent; }

QWidget* CGridTreeCell::Edit(CGridCtrl* grid, int row, int column, const QRect& rect, int firstChar) const
{
    // The editor covers only the part right of the indent, so lines and box stay visible.
    return m_inner->Edit(grid, row, column, rect.adjusted(m_tree->TextIndent(row), 0, 0, 0), firstChar);
}

bool CGridTreeCell::OnClick(CGridCtrl* grid, int row, int column, const QRect& rect, QPoint pos) const
{
    const QRect local(QPoint(0, 0), rect.size());
    if (m_tree->BoxRect(row, local).adjusted(-2, -2, 2, 2).contains(pos)) {
        const_cast<CTreeColumn*>(m_tree)->TreeToggle(row);
        return true;
    }
    const int indent = m_tree->TextIndent(row);
    if (pos.x() < indent)
        return false;
    // Rectangle and position shift together, so the inner type sees a cell without indent.
    return m_inner->OnClick(grid, row, column, rect.adjusted(indent, 0, 0, 0), pos - QPoint(indent, 0));
}

bool CGridTreeCell::OnSpace(CGridCtrl* grid, int row, int column) const { return m_inner->OnSpace(grid, row, column); }

void CGridTreeCell::Draw(QPainter* painter, const QStyleOptionViewItem& option, const GridCell& cell,
                         bool editing) const
{
    const CGridCtrl* grid = m_tree->GetGrid();
    // The view's index leaves out the fixed rows. Row -1 has level 0, so it gets no indent, lines
    // or box.
    const int row = option.index.isValid() && grid ? option.index.row() + grid->GetFixedRowCount() : -1;
    const int level = m_tree->GetLevel(row);
    const int indent = m_tree->TextIndent(row);
    const QColor ink = (option.state & QStyle::State_Selected) ? option.palette.color(QPalette::HighlightedText)
                                                               : option.palette.color(QPalette::Text);
    painter->save();
    const QRect r = option.rect;
    const int middle = r.top() + r.height() / 2;
    // Level 1 has no parent to join. A level above 0 also proves that the grid pointer is set.
    if (m_tree->GetShowLines() && level >= 2) {
        // A line from the parent's box down to this row, and across to its own box or text.
        painter->setPen(QPen(option.palette.color(QPalette::Mid), 1, Qt::DotLine));
        // For level 3 the parent's line runs 16 + 8 = 24 pixels from the left, and the stroke
        // across ends at 40.
        const int parentX = r.left() + (level - 2) * kTreeIndent + kTreeIndent / 2;
        int next = row + 1;
        // Deeper rows are skipped. If the row found is a sibling, the line goes on to the bottom;
        // otherwise it stops at the middle.
        while (next < grid->GetRowCount() && m_tree->GetLevel(next) > level)
            ++next;
        const bool moreSiblings = next < grid->GetRowCount() && m_tree->GetLevel(next) == level;
        painter->drawLine(parentX, r.top(), parentX, moreSiblings ? r.bottom() : middle);
        painter->drawLine(parentX, middle, r.left() + (level - 1) * kTreeIndent + kTreeIndent / 2, middle);
    }
    const QRect box = m_tree->BoxRect(row, r);
    if (!box.isEmpty()) {
        painter->setPen(QPen(ink, 1));
        painter->fillRect(box, option.palette.brush(QPalette::Base));
        painter->drawRect(box.adjusted(0, 0, -1, -1));
        const QPoint c = box.center();
        painter->drawLine(c.x() - 2, c.y(), c.x() + 2, c.y());
        if (!m_tree->IsOpen(row))
            painter->drawLine(c.x(), c.y() - 2, c.x(), c.y() + 2);
    }
    painter->restore();
    QStyleOptionViewItem text(option);
    // Capped so that a column narrower than the indent does not give a negative width.
    text.rect = r.adjusted(std::min(indent, r.width()), 0, 0, 0);
    m_inner->Draw(painter, text, cell, editing);
}

QSize CGridTreeCell::GetCellExtent(const QFontMetrics& metrics, const GridCell& cell) const
{
    const QSize inner = m_inner->GetCellExtent(metrics, cell);
    // The cell's row is unknown here, so the deepest level is assumed: with level 3 the width
    // grows by 48.
    return {inner.width() + m_tree->GetDeepestLevel() * kTreeIndent, inner.height()};
}

void CGridTreeCell::StoreText(GridCell& cell, const QString& text) const { m_inner->StoreText(cell, text); }

// ---- the tree ----

CTreeColumn::CTreeColumn() = default;

CTreeColumn::~CTreeColumn() = default;

bool CTreeColumn::TreeSetup(CGridCtrl* grid, int column, int rows, int fixedRows, const unsigned char* levels,
                            bool showTreeLines, bool, const CGridCellBase* cellClass)
{
    if (!grid || column < 0 || column >= grid->GetColumnCount() || rows < 0 || fixedRows < 0 || fixedRows > 1)
        return false;
    m_grid = grid;
    m_column = column;
    m_showLines = showTreeLines;
    // One cell type for the tree's life: cells set up earlier never point at a deleted one.
    if (!m_cellType)
        m_cellType = std::make_unique<CGridTreeCell>(this, cellClass);
    else
        m_cellType->SetInner(cellClass);
    m_deepest = 0;
    grid->SetFixedRowCount(fixedRows);
    // Setting the row count marks the grid changed: the rows are set up directly, their tree cells typed when first
    // needed.
    grid->SetRowCount(fixedRows + rows);
    GridRow* const first = rows > 0 ? grid->GetRow(fixedRows) : nullptr;
    for (int i = 0; i < rows; ++i) {
        GridRow& row = first[i];
        row.level = levels ? levels[i] : 0;
        row.open = true;
        row.hidden = false;
        m_deepest = std::max(m_deepest, row.level);
    }
    grid->SetRowsCellType(fixedRows, rows, column, m_cellType.get());
    // Every branch is open: every row shows, none to hide and no focus to move off a hidden one (the walk of
    // TreeRefreshRows would find nothing to do). The rows go to the view as they are.
    m_grid->Flush();
    return true;
}

int CTreeColumn::InsertTreeBranch(const unsigned char* levels, int count, int row, bool redraw)
{
    if (!m_grid || !levels || count <= 0)
        return -1;
    const int fixed = m_grid->GetFixedRowCount();
    // A row among the fixed ones moves to the first tree row; a negative one or one past the end
    // appends. With 1 fixed row and 5 rows in all, 0 becomes 1, and -1 or 9 becomes 5.
    if (row < fixed || row > m_grid->GetRowCount())
        row = row >= 0 && row < fixed ? fixed : m_grid->GetRowCount();
    for (int i = 0; i < count; ++i) {
        const int at = m_grid->InsertRow(QString(), row + i);
        GridRow* values = m_grid->GetRow(at);
        values->level = levels[i];
        m_deepest = std::max(m_deepest, values->level);
        m_grid->SetCellType(at, m_column, m_cellType.get());
    }
    // New rows under a folded one must be hidden at once.
    TreeRefreshRows();
    if (redraw)
        m_grid->Refresh();
    return row;
}

int CTreeColumn::DeleteTreeBranch(int row, bool redraw)
{
    if (!m_grid || row < m_grid->GetFixedRowCount() || row >= m_grid->GetRowCount())
        return 0;
    const int end = branchEnd(row);
    // Deleting from the bottom keeps the indexes of the rows still to go valid.
    for (int r = end - 1; r >= row; --r)
        m_grid->DeleteRow(r);
    if (redraw)
        m_grid->Refresh();
    return end - row;
}

bool CTreeColumn::isTreeRow(int row) const
{
    return m_grid && row >= m_grid->GetFixedRowCount() && row < m_grid->GetRowCount();
}

int CTreeColumn::GetLevel(int row) const { return isTreeRow(row) ? m_grid->GetRow(row)->level : 0; }

// Gives the row just after the branch: with levels 1, 2, 3, 2, 1 the first row's branch holds four
// rows. A row of level 0 is a branch by itself.
int CTreeColumn::branchEnd(int row) const
{
    const int level = GetLevel(row);
    int end = row + 1;
    if (level > 0)
        while (end < m_grid->GetRowCount() && GetLevel(end) > level)
            ++end;
    return end;
}

bool CTreeColumn::HasChildren(int row) const { return isTreeRow(row) && branchEnd(row) > row + 1; }

bool CTreeColumn::IsOpen(int row) const { return isTreeRow(row) && m_grid->GetRow(row)->open; }

// One pass from top to bottom: the stack holds the ancestors of the current row and folded counts
// the closed ones, so a row is hidden while that count is above 0. With levels 1, 2, 3, 2 and the
// second row closed, the third is hidden; the fourth first takes the second off the stack and
// shows.
void CTreeColumn::TreeRefreshRows()
{
    if (!m_grid)
        return;
    // The open state of the rows above whose branches reach the current row; a folded one hides it.
    struct Above {
        int level;
        bool open;
    };
    std::vector<Above> above;
    int folded = 0;
    {
        // Rows shown or hidden one by one: the view hears of them once, at the end.
        const CGridCtrl::RowBatch batch(*m_grid);
        const int fixed = m_grid->GetFixedRowCount();
        const int count = m_grid->GetRowCount();
        GridRow* const rows = count > fixed ? m_grid->GetRow(0) : nullptr;
        for (int r = fixed; r < count; ++r) {
            const GridRow& row = rows[r];
            // Rows at the same level or deeper are no ancestors of this one; a row of level 0
            // stands outside the tree and clears the stack.
            while (!above.empty() && (row.level == 0 || above.back().level >= row.level)) {
                folded -= above.back().open ? 0 : 1;
                above.pop_back();
            }
            const bool hide = folded > 0;
            if (row.hidden != hide)
                m_grid->SetRowHidden(r, hide);
            if (row.level > 0) {
                above.push_back({row.level, row.open});
                folded += row.open ? 0 : 1;
            }
        }
    }
    // The focus does not stay on a row that went out of sight.
    CCellID focus = m_grid->GetFocusCell();
    if (focus.IsValid() && m_grid->IsRowHidden(focus.row)) {
        while (focus.row > m_grid->GetFixedRowCount() && m_grid->IsRowHidden(focus.row))
            --focus.row;
        m_grid->SetFocusCell(focus);
    }
}

void CTreeColumn::TreeDisplayOutline(int level)
{
    if (!m_grid)
        return;
    const int count = m_grid->GetRowCount();
    const int fixed = m_grid->GetFixedRowCount();
    GridRow* const rows = count > fixed ? m_grid->GetRow(0) : nullptr;
    for (int r = fixed; r < count; ++r) {
        GridRow& row = rows[r];
        // Level 2 opens only the rows of level 1, so levels 1 and 2 show; level 1 or less folds
        // everything.
        if (row.level > 0)
            row.open = row.level < level;
    }
    TreeRefreshRows();
    m_grid->Refresh();
}

void CTreeColumn::TreeDataCollapseAllSubLevels(int row)
{
    if (!isTreeRow(row))
        return;
    const int end = branchEnd(row);
    // Only the flags change; the rows stay as shown until TreeRefreshRows runs. Branches inside
    // stay folded when this row is opened again.
    for (int r = row; r < end; ++r)
        m_grid->GetRow(r)->open = false;
}

bool CTreeColumn::TreeToggle(int row)
{
    if (!HasChildren(row))
        return false;
    GridRow* values = m_grid->GetRow(row);
    values->open = !values->open;
    TreeRefreshRows();
    m_grid->Refresh();
    // Sent last, so the receiver finds the rows already shown or hidden.
    m_grid->SendNotify(GridNotify{GVN_TREETOGGLE, row, m_column, m_grid->GetItemText(row, m_column), 0});
    return true;
}

QRect CTreeColumn::BoxRect(int row, const QRect& cell) const
{
    const int level = GetLevel(row);
    if (level <= 0 || !HasChildren(row))
        return {};
    // The box is centred in the last indent step before the text: level 2 gives 16 + 3 = 19 pixels
    // from the left.
    const int left = cell.left() + (level - 1) * kTreeIndent + (kTreeIndent - kTreeBox) / 2;
    return {left, cell.top() + (cell.height() - kTreeBox) / 2, kTreeBox, kTreeBox};
}

int CTreeColumn::TextIndent(int row) const { return GetLevel(row) * kTreeIndent; }
