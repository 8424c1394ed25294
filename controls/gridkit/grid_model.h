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
    bool tabStop = true;
    // Tree column: the row's level (0 outside the tree), whether its branch is open, and whether
    // a closed branch above hides it.
    int level = 0;
    bool open = true;
    bool hidden = false;
    // The row's texts are made by the grid's text source when a cell of the row is first needed; its other
    // values are set.
    bool textsPending = false;
    // A background colour given to the whole row, set on its cells when a cell of the row is first needed: a long
    // list painted in bands colours only the rows it shows or reads.
    bool backPending = false;
    QColor pendingBack;
};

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
        GridCell* cell = valuesAt(row, column);
        if (cell && rows[size_t(row)].textsPending)
            fillTexts(size_t(row));
        return cell;
    }
    const GridCell* cellAt(int row, int column) const { return const_cast<GridModel*>(this)->cellAt(row, column); }
    // The cell for its values other than the text (item data, state, colours, check, type), leaving pending texts
    // pending; null outside the grid.
    GridCell* valuesAt(int row, int column)
    {
        if (row < 0 || column < 0 || size_t(row) >= rows.size() || size_t(column) >= columns.size())
            return nullptr;
        GridRow& values = rows[size_t(row)];
        if (values.backPending)
            fillBack(values);
        return &values.cells[size_t(column)];
    }
    const GridCell* valuesAt(int row, int column) const { return const_cast<GridModel*>(this)->valuesAt(row, column); }

    // Makes the texts of rows marked pending from `textSource`; a row is filled once (its mark goes first, so a
    // source that reads the grid does not fill it again). Without a source the mark only goes. The source may read
    // the grid's values but not add, remove or move rows or columns.
    void fillTexts(size_t row);
    void fillAllTexts();
    // Gives a row's cells the background colour set for the whole row, when one waits.
    void fillBack(GridRow& row);
    GridRowTextSource textSource;
    // Publishes what changed since the last time; true when the rows or columns did.
    bool publish();
    // Whether rows or columns changed since the last publish (the view still shows the old ones).
    bool structurePending() const { return m_structureDirty; }

signals:
    void published(bool structure);

private:
    // Moves every row's cells to a store of the new column count, leaving out or adding `column`.
    void restride(size_t column, bool insert);

    GridCellStore m_store;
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
