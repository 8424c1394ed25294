#pragma once
// A tree in one column of a grid. Every row has a level: 0 stands outside the
// tree, 1 is the top, and the rows below a row that have a deeper level are its
// branch. Rows stay numbered flat: folding a branch hides its rows, opening it
// shows them again (those under a folded sub-branch stay hidden). A box with
// "+" or "-" before the text of a row that has a branch toggles it with a click
// and then sends GVN_TREETOGGLE with the row. The grid's SortItems keeps every
// branch under its row.
//
//   const unsigned char levels[] = {1, 2, 2, 1, 2};
//   m_tree.TreeSetup(this, 1, 5, 1, levels, true, false);  // rows 1..5, tree in column 1
//   m_tree.TreeDisplayOutline(1);                          // only the level-1 rows show

#include "controls/gridkit/grid_cell_base.h"

#include <memory>

class CGridCtrl;
class CTreeColumn;

// The tree column's cell type: the indent, lines and box of the row's level,
// then the cell's own type (text unless TreeSetup names another) beside them.
class CGridTreeCell : public CGridCellBase {
public:
    CGridTreeCell(const CTreeColumn* tree, const CGridCellBase* inner);

    QWidget* Edit(CGridCtrl* grid, int row, int column, const QRect& rect, int firstChar) const override;
    bool OnClick(CGridCtrl* grid, int row, int column, const QRect& rect, QPoint pos) const override;
    bool OnSpace(CGridCtrl* grid, int row, int column) const override;
    void Draw(QPainter* painter, const QStyleOptionViewItem& option, const GridCell& cell, bool editing) const override;
    // Room for the deepest level in use: the extent does not know the cell's row.
    QSize GetCellExtent(const QFontMetrics& metrics, const GridCell& cell) const override;
    void StoreText(GridCell& cell, const QString& text) const override;

    // The type of the text part; null: plain text.
    void SetInner(const CGridCellBase* inner);
    // The width one level indents by.
    static int IndentWidth();

private:
    const CTreeColumn* m_tree;
    const CGridCellBase* m_inner;
};

class CTreeColumn {
public:
    CTreeColumn();
    ~CTreeColumn();
    CTreeColumn(const CTreeColumn&) = delete;
    CTreeColumn& operator=(const CTreeColumn&) = delete;

    // Makes `rows` tree rows below the `fixedRows` fixed rows (the grid's row count becomes their sum), with the
    // given levels (none: all 0), all open, the tree in `column`. `cellClass` draws and edits the text part
    // (null: plain text). Images are not drawn by this kit: `useImages` is accepted and has no effect.
    bool TreeSetup(CGridCtrl* grid, int column, int rows, int fixedRows, const unsigned char* levels,
                   bool showTreeLines, bool useImages, const CGridCellBase* cellClass = nullptr);
    // Inserts `count` rows with the given levels before `row` (-1 or past the end: at the end); they show or hide
    // by the branches above them. The first inserted row, -1 when none.
    int InsertTreeBranch(const unsigned char* levels, int count, int row, bool redraw = true);
    // Deletes `row` and its branch; the number of rows deleted.
    int DeleteTreeBranch(int row, bool redraw = true);

    // 0 outside the tree or the grid.
    int GetLevel(int row) const;
    // Whether rows below `row` belong to its branch.
    bool HasChildren(int row) const;
    // Whether the row's branch is open (its next level shows).
    bool IsOpen(int row) const;
    int GetColumn() const { return m_column; }
    CGridCtrl* GetGrid() const { return m_grid; }
    bool GetShowLines() const { return m_showLines; }
    // The deepest level the tree has had since TreeSetup.
    int GetDeepestLevel() const { return m_deepest; }
    const CGridCellBase* GetCellType() const { return m_cellType.get(); }

    // Hides the rows under folded branches and shows the others.
    void TreeRefreshRows();
    // Rows up to `level` show; branches at `level` and deeper are folded, those above it open.
    void TreeDisplayOutline(int level);
    // Folds `row`'s branch and every branch in it (the rows' visibility follows with TreeRefreshRows).
    void TreeDataCollapseAllSubLevels(int row);
    // Opens or folds `row`'s branch, shows the change and sends GVN_TREETOGGLE with the row.
    bool TreeToggle(int row);

    // The +/- box of `row` inside the cell rectangle `cell`; empty when the row has no branch.
    QRect BoxRect(int row, const QRect& cell) const;
    // Where the cell's own text starts after the indent of `row`.
    int TextIndent(int row) const;

private:
    // The first row after `row`'s branch.
    int branchEnd(int row) const;
    bool isTreeRow(int row) const;

    CGridCtrl* m_grid = nullptr;
    int m_column = -1;
    bool m_showLines = true;
    int m_deepest = 0;
    std::unique_ptr<CGridTreeCell> m_cellType;
};
