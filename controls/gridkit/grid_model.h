#pragma once
// The grid's flat model: rows of cell values, row 0 the fixed header row.
// Changes made in one go reach the view as one change: the model publishes
// its rows on the next turn of the event loop, or when the grid asks it to
// (every grid accessor that reads the view's rows asks first).

#include "controls/gridkit/grid_cell.h"
#include "controls/gridkit/grid_cell_store.h"

#include <QAbstractTableModel>
#include <vector>

struct GridRow {
    // One cell per column, held by the model's cell store (the model makes and drops rows).
    GridCell* cells = nullptr;
    int height = -1;  // -1: the grid's default
    // Tree column: the row's level (0 outside the tree), whether its branch is open, and whether
    // a closed branch above hides it.
    int level = 0;
    bool open = true;
    bool hidden = false;
    bool tabStop = true;  // Tab stops on the row's cells
    // What waits for the row's first needed cell, as flags of one byte: the cell accessors a fill calls for every
    // cell test them at once.
    // kTextsPending: the row's texts are made by the grid's text source when a cell of the row is first needed;
    // its other values are set.
    // kBackPending: a background colour given to the whole row (pendingBack), set on its cells when a cell of the
    // row is first needed: a long list painted in bands colours only the rows it shows or reads.
    // kTypePending: the model's pending cell type (a tree column's) waits for the row's cell in its column, set
    // there when a cell of the row is first needed: a tree of thousands of rows types the cells of the rows it
    // shows or reads, and a fill that follows finds them untouched.
    enum : unsigned char { kTextsPending = 1, kBackPending = 2, kTypePending = 4 };
    unsigned char pending = 0;
    bool textsPending() const { return pending & kTextsPending; }
    void setPending(unsigned char flag, bool on) { pending = on ? (pending | flag) : (pending & ~flag); }
    QColor pendingBack;
};

static_assert(sizeof(GridRow) <= 40, "a grid holds thousands of rows: keep GridRow small");

struct GridColumn {
    int width = 64;
    std::shared_ptr<const gridkit::GridOptions> options;
};

class GridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit GridModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    std::vector<GridRow> rows;
    std::vector<GridColumn> columns;
    int fixedRows = 1;

    // A row of empty cells, one per column, to put into `rows`; rows leave `rows` through dropRows only.
    GridRow makeRow();
    // Removes the rows [first, last) and gives their cells back.
    void dropRows(size_t first, size_t last);
    // Room for `count` more rows without further allocation.
    void reserveRows(size_t count);
    // Adds `count` rows of empty cells at the bottom.
    void appendRows(size_t count);
    // Adds an empty column at `column` (its cells in every row), or removes one.
    void insertColumn(size_t column);
    void eraseColumn(size_t column);
    // Marks the rows or columns changed (structure: rows `appended` at the bottom only, or any change)
    // or only values.
    void changed(bool structure, bool appended = false);
    // Marks values changed: a grid filled cell by cell calls this for every cell, so the common case
    // (already marked, already posted) is one test.
    void valuesChanged()
    {
        if (!m_valuesPosted)
            changed(false);
    }
    // The cell at a grid row and column, or null outside the grid; a row whose texts are pending gets them first.
    GridCell* cellAt(int row, int column)
    {
        GridRow* values = rowAt(row, column);
        if (!values)
            return nullptr;
        if (values->pending) [[unlikely]]
            fillRow(size_t(row));
        return &values->cells[size_t(column)];
    }
    const GridCell* cellAt(int row, int column) const { return const_cast<GridModel*>(this)->cellAt(row, column); }
    // The cell for its values other than the text (item data, state, colours, check, type), leaving pending texts
    // pending; null outside the grid.
    GridCell* valuesAt(int row, int column)
    {
        GridRow* values = rowAt(row, column);
        if (!values)
            return nullptr;
        fillPending(*values);
        return &values->cells[size_t(column)];
    }
    const GridCell* valuesAt(int row, int column) const { return const_cast<GridModel*>(this)->valuesAt(row, column); }

    // Makes the texts of rows marked pending from `textSource`; a row is filled once (its mark goes first, so a
    // source that reads the grid does not fill it again). Without a source the mark only goes. The source may read
    // the grid's values but not add, remove or move rows or columns.
    void fillTexts(size_t row);
    void fillAllTexts();
    // Gives a row's cells the background colour set for the whole row and its cell the pending type, when they
    // wait.
    void fillPending(GridRow& row)
    {
        if (row.pending & (GridRow::kBackPending | GridRow::kTypePending))
            fillPendingValues(row);
    }
    // Marks the rows [first, last) to give their cell in `column` the cell type `type` when first needed. Rows
    // still waiting for another column's or type's are given theirs first.
    void setRowsType(size_t first, size_t last, size_t column, const CGridCellBase* type);
    GridRowTextSource textSource;
    // Publishes what changed since the last time; true when the rows or columns did.
    bool publish();
    // Whether rows or columns changed since the last publish (the view still shows the old ones).
    bool structurePending() const { return m_structureDirty; }

signals:
    void published(bool structure);

private:
    // The row of the cell at a grid row and column; null outside the grid. A row holds one cell per column, as many
    // as the store's stride: the column is checked against that (one load) rather than against the column vector's
    // size (a division), on every cell a fill sets. The row is checked in bytes, its offset against the rows' extent,
    // for the same reason: the row count is a division by the row's size, and a fill's text sets wait on it.
    GridRow* rowAt(int row, int column)
    {
        if (row < 0 || column < 0 || size_t(column) >= m_store.stride())
            return nullptr;
        const size_t offset = size_t(row) * sizeof(GridRow);
        const auto* first = reinterpret_cast<const char*>(rows.data());
        if (offset >= size_t(reinterpret_cast<const char*>(rows.data() + rows.size()) - first))
            return nullptr;
        return &rows[size_t(row)];
    }
    // Gives the row what waits for it: its pending colour and type, then its texts.
    void fillRow(size_t row);
    void fillPendingValues(GridRow& row);
    // Moves every row's cells to a store of the new column count, leaving out or adding `column`.
    void restride(size_t column, bool insert);

    GridCellStore m_store;
    // The cell type rows marked typePending wait for, and its column.
    const CGridCellBase* m_pendingType = nullptr;
    size_t m_pendingTypeColumn = 0;
    int m_shownRows = 0;
    int m_shownColumns = 0;
    bool m_structureDirty = false;
    bool m_dataDirty = false;
    bool m_posted = false;
    // Values marked changed and a publish posted: until the publish, further values need no mark.
    bool m_valuesPosted = false;
    bool m_onlyAppended = true;
    bool m_publishing = false;
};
