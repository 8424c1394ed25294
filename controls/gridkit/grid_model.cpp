/*
 * Holds the grid's rows and columns and tells the view about them late and in one go. Edits change
 * `rows` and `columns` at once and set dirty flags through changed(), which queues one publish();
 * until that runs, the view is given the row and column counts published last. Work on a row can
 * wait too: texts, a row colour or a cell type stay as flags on the row until a cell is asked for.
 * Cells live in a store whose stride is the column count, so adding or removing a column rebuilds
 * every row's block.
 */
#include "controls/gridkit/grid_model.h"

#include <QMetaObject>
#include <QScopedValueRollback>
#include <QVarLengthArray>
#include <algorithm>
#include <cstddef>
#include <utility>

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {}

// The published count, not the size of `rows`: Qt requires a model's counts to change only between
// its begin and end calls, which publish() makes.
int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_shownRows; }

int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_shownColumns; }

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    // The view may still ask for rows or columns that have been removed but not yet published, so
    // both are checked against the present sizes.
    const size_t r = size_t(index.row() + fixedRows);
    if (!index.isValid() || r >= rows.size() || size_t(index.column()) >= columns.size())
        return {};
    const GridCell& cell = *cellAt(int(r), index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return cell.text;
    case Qt::UserRole: return QVariant::fromValue(cell.data);
    default: return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (fixedRows > 0 && !rows.empty() && size_t(section) < columns.size())
        return cellAt(0, section)->text;
    return QString();
}

void GridModel::fillTexts(size_t row)
{
    if (row >= rows.size() || !rows[row].textsPending())
        return;
    rows[row].setPending(GridRow::kTextsPending, false);
    if (!textSource)
        return;
    // A row's texts lie apart in its cells: they go to the source side by side and come back.
    const size_t count = columns.size();
    // This pointer is kept across the call to the source, which is why the source must not change
    // rows or columns. Texts the cells hold by then are handed over as the starting values, and
    // whatever comes back overwrites the cells.
    GridCell* const cells = rows[row].cells;
    QVarLengthArray<QString, 16> texts(static_cast<qsizetype>(count));
    for (size_t c = 0; c < count; ++c)
        texts[qsizetype(c)] = std::move(cells[c].text);
    textSource(int(row), std::span<QString>(texts.data(), count));
    for (size_t c = 0; c < count; ++c)
        cells[c].text = std::move(texts[qsizetype(c)]);
}

void GridModel::fillRow(size_t row)
{
    // Colour and type go first, so that a text source reading the row finds them set.
    fillPending(rows[row]);
    if (rows[row].textsPending())
        fillTexts(row);
}

void GridModel::fillAllTexts()
{
    for (size_t r = 0; r < rows.size(); ++r)
        if (rows[r].textsPending())
            fillTexts(r);
}

void GridModel::fillPendingValues(GridRow& row)
{
    if (row.pending & GridRow::kBackPending) {
        row.setPending(GridRow::kBackPending, false);
        // The row's cells as they are held: while a column is added or removed, `columns` has the new count
        // already.
        GridCell::setBackColor(row.cells, m_store.stride(), row.pendingBack);
    }
    if (row.pending & GridRow::kTypePending) {
        row.setPending(GridRow::kTypePending, false);
        // The mark is gone even when the column lies past the row's cells; the type is then
        // dropped.
        if (m_pendingTypeColumn < m_store.stride())
            row.cells[m_pendingTypeColumn].type = m_pendingType;
    }
}

void GridModel::setRowsType(size_t first, size_t last, size_t column, const CGridCellBase* type)
{
    last = std::min(last, rows.size());
    // All waiting rows share one type and one column, so changing either would retarget rows
    // marked earlier. If rows 1 to 100 wait for type A and rows 50 to 59 are now given B, all
    // hundred get A first and then ten are marked for B. Repeating the same type and column skips
    // this walk.
    if (type != m_pendingType || column != m_pendingTypeColumn) {
        for (GridRow& row : rows)
            if (row.pending & GridRow::kTypePending)
                fillPendingValues(row);
        m_pendingType = type;
        m_pendingTypeColumn = column;
    }
    for (size_t r = first; r < last; ++r)
        rows[r].setPending(GridRow::kTypePending, true);
}

GridRow GridModel::makeRow()
{
    GridRow row;
    row.cells = m_store.take();
    return row;
}

void GridModel::dropRows(size_t first, size_t last)
{
    last = std::min(last, rows.size());
    if (first >= last)
        return;
    // A row only points at its cells, so they must go back to the store before the row is erased.
    for (size_t r = first; r < last; ++r)
        m_store.give(rows[r].cells);
    rows.erase(rows.begin() + std::ptrdiff_t(first), rows.begin() + std::ptrdiff_t(last));
}

void GridModel::reserveRows(size_t count)
{
    rows.reserve(rows.size() + count);
    m_store.reserve(count);
}

void GridModel::appendRows(size_t count)
{
    reserveRows(count);
    // Each row made with its cells in one pass: ten thousand rows are walked once, not made and then walked again.
    for (size_t i = 0; i < count; ++i)
        rows.emplace_back().cells = m_store.take();
}

void GridModel::insertColumn(size_t column)
{
    columns.insert(columns.begin() + std::ptrdiff_t(column), GridColumn{});
    restride(column, true);
}

void GridModel::eraseColumn(size_t column)
{
    columns.erase(columns.begin() + std::ptrdiff_t(column));
    restride(column, false);
}

// Expects `columns` to be changed already while the store still has the old stride. Pending texts
// stay pending and are made later for the new column count. Cell pointers taken earlier are stale
// afterwards.
void GridModel::restride(size_t column, bool insert)
{
    // A column added later is not coloured by a row colour set before it, and a pending type keeps its column.
    for (GridRow& row : rows)
        fillPending(row);
    const size_t old = m_store.stride();
    GridCellStore store(insert ? old + 1 : old - 1);
    store.reserve(rows.size());
    for (GridRow& row : rows) {
        GridCell* block = store.take();
        size_t to = 0;
        for (size_t c = 0; c < old; ++c) {
            // With three cells, inserting at 1 moves cells 0, 1, 2 to 0, 2, 3 and leaves slot 1 as
            // taken; erasing 1 moves cells 0 and 2 to 0 and 1. Inserting at 3 never matches here,
            // and the last slot stays new.
            if (c == column) {
                if (!insert)
                    continue;
                ++to;
            }
            block[to++] = std::move(row.cells[c]);
        }
        row.cells = block;
    }
    m_store = std::move(store);
}

void GridModel::changed(bool structure, bool appended)
{
    if (structure) {
        m_structureDirty = true;
        // Rows appended at the bottom are published as one insertion; anything else as a reset.
        if (!appended)
            m_onlyAppended = false;
    } else {
        m_dataDirty = true;
    }
    if (!m_posted) {
        m_posted = true;
        QMetaObject::invokeMethod(
            this, [this] { publish(); }, Qt::QueuedConnection);
    }
    // Stays false after a purely structural change, so the first value set after it still gets
    // here and marks the data dirty.
    m_valuesPosted = m_dataDirty;
}

bool GridModel::publish()
{
    // The view reads the grid while it takes a change; what it reads then is published already.
    if (m_publishing)
        return false;
    const QScopedValueRollback publishing(m_publishing, true);
    // When the grid publishes directly, the queued call still arrives later; it finds no dirty
    // flags unless something changed since, and then does nothing.
    m_posted = false;
    m_valuesPosted = false;
    const int total = std::max(0, int(rows.size()) - fixedRows);
    const bool structure = m_structureDirty;
    if (m_structureDirty) {
        // With 10 rows shown and 16 held, one of them fixed, `total` is 15 and view rows 10 to 14
        // are inserted. One change other than an append, or a new column count, turns the whole
        // batch into a reset.
        if (m_onlyAppended && int(columns.size()) == m_shownColumns && total >= m_shownRows) {
            if (total > m_shownRows) {
                beginInsertRows({}, m_shownRows, total - 1);
                m_shownRows = total;
                endInsertRows();
            }
            // Values of older rows may have changed in the same batch, and the data flag is
            // cleared below, so all rows are announced.
            if (m_shownRows > 0)
                emit dataChanged(index(0, 0), index(m_shownRows - 1, std::max(0, m_shownColumns - 1)));
        } else {
            beginResetModel();
            m_shownRows = total;
            m_shownColumns = int(columns.size());
            endResetModel();
        }
        emit headerDataChanged(Qt::Horizontal, 0, std::max(0, m_shownColumns - 1));
    } else if (m_dataDirty && m_shownRows > 0 && m_shownColumns > 0) {
        emit dataChanged(index(0, 0), index(m_shownRows - 1, m_shownColumns - 1));
        emit headerDataChanged(Qt::Horizontal, 0, m_shownColumns - 1);
    } else if (m_dataDirty && m_shownColumns > 0) {
        emit headerDataChanged(Qt::Horizontal, 0, m_shownColumns - 1);
    }
    // Cleared before `published` goes out, so changes made by its listeners are kept for the next
    // publish; a publish() called from there returns false at once.
    m_structureDirty = m_dataDirty = m_valuesPosted = false;
    m_onlyAppended = true;
    if (structure)
        emit published(true);
    return structure;
}
