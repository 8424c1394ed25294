/*
 * Runs an editable grid on top of a Qt table view. Cells, widths and heights live in the model,
 * where row 0 may serve as the header; the view holds the rows published so far, so code that
 * needs view indexes calls Flush first. An edit runs from OnEditCell through the cell type's
 * editor to OnEditorNotify, which stores the text in OnEndEditCell and lets moveAfterEdit open the
 * next cell. Hosts hear of this through SendNotify, and their answers can refuse an edit or undo
 * it.
 */
#include "controls/gridkit/grid_ctrl.h"

#include "controls/gridkit/grid_cell_base.h"
#include "controls/gridkit/grid_cell_date_time.h"
#include "controls/gridkit/grid_delegate.h"
#include "controls/gridkit/grid_model.h"
#include "platform/open_edits.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimerEvent>
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

using namespace gridkit;

namespace {

// The number a text starts with (blanks first allowed); 0 when none.
double gridLeadingNumber(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype end = 0;
    if (end < t.size() && (t[end] == QLatin1Char('-') || t[end] == QLatin1Char('+')))
        ++end;
    while (end < t.size() && (t[end].isDigit() || t[end] == QLatin1Char('.')))
        ++end;
    // " -12.5 ft" stops at the blank and gives -12.5; a text with no number in front leaves `end`
    // at 0, and the empty string converts to 0.
    return t.left(end).toDouble();
}

// Sorts the rows [first, last) as siblings of a tree: a row of level 1 or deeper takes the rows below it of a
// deeper level along as its branch, and each branch's rows are sorted the same way among themselves.
template <class Less>
void gridSortBranches(std::vector<GridRow>& rows, size_t first, size_t last, const Less& less)
{
    struct Branch {
        size_t begin;
        size_t end;
    };
    // Levels 1, 2, 2, 1 make the branches [0, 3) and [3, 4). A row of level 0 stands alone,
    // whatever follows it.
    std::vector<Branch> branches;
    for (size_t r = first; r < last;) {
        size_t end = r + 1;
        if (rows[r].level > 0)
            while (end < last && rows[end].level > rows[r].level)
                ++end;
        branches.push_back({r, end});
        r = end;
    }
    // A branch of one or two rows has at most one row below its head and so nothing to order. The
    // inner sorts come first, while the branch bounds still match the rows; they move rows only
    // within those bounds.
    for (const Branch& b : branches)
        if (b.end - b.begin > 2)
            gridSortBranches(rows, b.begin + 1, b.end, less);
    // Branches are compared by their head rows alone, and equal heads keep their order.
    std::stable_sort(branches.begin(), branches.end(),
                     [&](const Branch& a, const Branch& b) { return less(rows[a.begin], rows[b.begin]); });
    // Branches differ in length, so the rows are gathered in their new order in a second vector
    // and then moved back over the old range.
    std::vector<GridRow> sorted;
    sorted.reserve(last - first);
    for (const Branch& b : branches)
        for (size_t r = b.begin; r < b.end; ++r)
            sorted.push_back(std::move(rows[r]));
    std::move(sorted.begin(), sorted.end(), rows.begin() + std::ptrdiff_t(first));
}

}  // namespace

CGridCtrl::CGridCtrl(QWidget* parent)
    : QTableView(parent), m_model(new GridModel(this)), m_delegate(new GridDelegate(this))
{
    m_model->fixedRows = 0;
    setModel(m_model);
    setItemDelegate(m_delegate);
    // Qt's own triggers are off: editors open through OnEditCell, which asks the host first.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab is handled by focusNextPrevChild and tabTo, which know about tab stops and hidden rows.
    setTabKeyNavigation(false);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(GetDefaultRowHeight());
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->hide();
    // New columns start at the grid's own default width: the view need not resize each one when they are published.
    horizontalHeader()->setDefaultSectionSize(GridColumn{}.width);
    // Publishing gives the view new rows and columns, so the sizes and hidden states kept in the
    // model are applied to it again.
    connect(m_model, &GridModel::published, this, [this](bool) { applySizes(); });
    // A reset makes the view lose its current index, so the focus is saved here as a grid cell and
    // put back after the reset. The row's number is what is kept, not its record.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        const QModelIndex current = currentIndex();
        m_savedFocus = current.isValid() ? CCellID{rowOf(current), current.column()} : CCellID{};
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        if (IsValid(m_savedFocus) && m_savedFocus.row >= GetFixedRowCount()) {
            // Keeps currentChanged from reporting the restored focus as a new selection and from
            // starting the edit timer.
            m_restoring = true;
            setCurrentIndex(indexOf(m_savedFocus.row, m_savedFocus.col));
            m_restoring = false;
        }
    });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        // Takes over widths that the user drags. While the grid itself pushes widths to the header
        // m_applying is set, and the signal is ignored because the model already has them.
        if (!m_applying && size_t(column) < m_model->columns.size())
            m_model->columns[size_t(column)].width = width;
    });
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) { OnFixedRowClick(column); });
    // The header is the grid's row 0: a double click on it is a double click on that row.
    connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, [this](int column) {
        if (GetFixedRowCount() == 1)
            SendNotify(GridNotify{NM_DBLCLK, 0, column, QString(), 0});
    });
}

CGridCtrl::~CGridCtrl()
{
    // An open editor is deleted without being ended: ending it would store its text and send
    // notifications from a grid that is being destroyed.
    m_editTimer.stop();
    ht::closeEdit(this);
    delete m_editor;
}

void CGridCtrl::Attach()
{
    if (m_attached)
        return;
    // Set before the call, so that a PreSubclassWindow that comes back to Attach returns at once.
    m_attached = true;
    PreSubclassWindow();
}

void CGridCtrl::UnsubclassWindow()
{
    EndEditing();
    m_editTimer.stop();
    // The next show attaches again, and PreSubclassWindow runs once more.
    m_attached = false;
}

void CGridCtrl::showEvent(QShowEvent* event)
{
    Attach();
    QTableView::showEvent(event);
}

// ---- rows and columns ----

int CGridCtrl::InsertColumn(const QString& heading, int format, int column)
{
    // The open edit is ended before the columns shift, so its text is stored in the cell it was
    // opened for.
    EndEditing();
    auto& columns = m_model->columns;
    if (column < 0 || size_t(column) > columns.size())
        column = int(columns.size());
    m_model->insertColumn(size_t(column));
    // The heading is kept in row 0, so that row is made here even when the grid has no rows yet.
    if (m_model->rows.empty())
        m_model->rows.push_back(m_model->makeRow());
    GridCell& title = m_model->rows[0].cells[size_t(column)];
    title.text = heading;
    title.setFormat(format);
    m_model->changed(true);
    return column;
}

bool CGridCtrl::DeleteColumn(int column)
{
    if (column < 0 || size_t(column) >= m_model->columns.size())
        return false;
    EndEditing();
    m_model->eraseColumn(size_t(column));
    m_model->changed(true);
    return true;
}

int CGridCtrl::InsertRow(const QString& heading, int row)
{
    EndEditing();
    auto& rows = m_model->rows;
    const bool append = row < 0 || size_t(row) >= rows.size();
    if (append)
        row = int(rows.size());
    rows.insert(rows.begin() + row, m_model->makeRow());
    if (!m_model->columns.empty())
        rows[size_t(row)].cells[0].text = heading;
    // The second argument is true only for a row added at the end and below the fixed row. In an
    // empty grid with one fixed row, the first row inserted becomes the header and passes false.
    m_model->changed(true, append && row >= GetFixedRowCount());
    return row;
}

bool CGridCtrl::DeleteRow(int row)
{
    if (row < 0 || size_t(row) >= m_model->rows.size())
        return false;
    EndEditing();
    m_model->dropRows(size_t(row), size_t(row) + 1);
    m_model->changed(true);
    return true;
}

void CGridCtrl::DeleteNonFixedRows()
{
    EndEditing();
    m_model->dropRows(size_t(GetFixedRowCount()), m_model->rows.size());
    m_model->changed(true);
}

void CGridCtrl::DeleteAllItems()
{
    EndEditing();
    // Rows go before columns, so erasing the columns has no rows left to work through.
    m_model->dropRows(0, m_model->rows.size());
    while (!m_model->columns.empty())
        m_model->eraseColumn(m_model->columns.size() - 1);
    m_model->changed(true);
}

bool CGridCtrl::SetRowCount(int rows)
{
    if (rows < 0)
        return false;
    EndEditing();
    // The count includes the fixed row: with one fixed row, 11 leaves ten rows below the header.
    // An unchanged count takes the append branch and adds nothing.
    const bool append = size_t(rows) >= m_model->rows.size();
    if (append) {
        m_model->appendRows(size_t(rows) - m_model->rows.size());
    } else {
        m_model->dropRows(size_t(rows), m_model->rows.size());
    }
    m_model->changed(true, append);
    return true;
}

bool CGridCtrl::SetColumnCount(int columns)
{
    if (columns < 0)
        return false;
    // Built on InsertColumn and DeleteColumn, so columns are added with empty headings or taken
    // off the end one by one.
    while (GetColumnCount() < columns)
        InsertColumn(QString(), 0);
    while (GetColumnCount() > columns)
        DeleteColumn(GetColumnCount() - 1);
    return true;
}

int CGridCtrl::GetRowCount() const { return int(m_model->rows.size()); }

int CGridCtrl::GetColumnCount() const { return int(m_model->columns.size()); }

bool CGridCtrl::SetFixedRowCount(int rows)
{
    // The horizontal header can stand for one row, so the fixed rows are none or row 0.
    if (rows < 0 || rows > 1)
        return false;
    if (rows == 1 && m_model->rows.empty())
        m_model->rows.push_back(m_model->makeRow());
    m_model->fixedRows = rows;
    m_model->changed(true);
    horizontalHeader()->setVisible(rows == 1 && m_model->rows[0].height != 0);
    return true;
}

int CGridCtrl::GetFixedRowCount() const { return m_model->fixedRows; }

bool CGridCtrl::IsValid(int row, int column) const
{
    // Asks the model's rows, which include the fixed row and rows not yet published to the view.
    return row >= 0 && column >= 0 && size_t(row) < m_model->rows.size() && size_t(column) < m_model->columns.size();
}

// ---- cells ----

GridCell* CGridCtrl::GetCell(int row, int column) { return m_model->cellAt(row, column); }

const GridCell* CGridCtrl::GetCell(int row, int column) const { return m_model->cellAt(row, column); }

QString CGridCtrl::GetItemText(int row, int column) const
{
    const GridCell* cell = m_model->cellAt(row, column);
    return cell ? cell->text : QString();
}

bool CGridCtrl::SetItemState(int row, int column, unsigned state)
{
    GridCell* cell = m_model->valuesAt(row, column);
    if (!cell)
        return false;
    cell->state = state;
    m_model->valuesChanged();
    return true;
}

unsigned CGridCtrl::GetItemState(int row, int column) const
{
    const GridCell* cell = m_model->valuesAt(row, column);
    return cell ? cell->state : 0;
}

bool CGridCtrl::SetItemFormat(int row, int column, int format)
{
    GridCell* cell = m_model->valuesAt(row, column);
    if (!cell)
        return false;
    cell->setFormat(format);
    m_model->valuesChanged();
    return true;
}

bool CGridCtrl::SetItemFgColour(int row, int column, const QColor& colour)
{
    GridCell* cell = m_model->valuesAt(row, column);
    if (!cell)
        return false;
    cell->setTextColor(colour);
    m_model->valuesChanged();
    return true;
}

bool CGridCtrl::SetItemFont(int row, int column, const QFont* font)
{
    GridCell* cell = m_model->valuesAt(row, column);
    if (!cell)
        return false;
    // A null font takes away the cell's own font, and GetItemFont then answers with the grid's.
    cell->setFont(font ? std::optional<QFont>(*font) : std::nullopt);
    m_model->valuesChanged();
    return true;
}

QFont CGridCtrl::GetItemFont(int row, int column) const
{
    const GridCell* cell = m_model->valuesAt(row, column);
    return cell && cell->font() ? *cell->font() : font();
}

bool CGridCtrl::SetItemBkColour(int row, int column, const QColor& colour)
{
    GridCell* cell = m_model->valuesAt(row, column);
    if (!cell)
        return false;
    cell->setBackColor(colour);
    m_model->valuesChanged();
    return true;
}

bool CGridCtrl::SetRowsCellType(int firstRow, int count, int column, const CGridCellBase* type)
{
    // The sum is taken in size_t so that two large ints cannot overflow. With 10 rows, 8 and 2 fit
    // and 8 and 3 are refused; a count of 0 is accepted.
    if (firstRow < 0 || count < 0 || size_t(firstRow) + size_t(count) > m_model->rows.size() || column < 0
        || column >= GetColumnCount())
        return false;
    m_model->setRowsType(size_t(firstRow), size_t(firstRow) + size_t(count), size_t(column), type);
    m_model->valuesChanged();
    return true;
}

bool CGridCtrl::SetRowTexts(int row, std::span<QString> texts, int firstColumn)
{
    GridRow* values = GetRow(row);
    if (!values || firstColumn < 0 || size_t(firstColumn) + texts.size() > m_model->columns.size())
        return false;
    // Texts set over a pending row's: the row's other texts are made first, unless every text is set here.
    if (values->textsPending()) {
        if (firstColumn == 0 && texts.size() == m_model->columns.size())
            values->setPending(GridRow::kTextsPending, false);
        else
            m_model->fillTexts(size_t(row));
    }
    GridCell* cell = values->cells + firstColumn;
    // The strings are moved out of the caller's span, so the caller must not count on their
    // contents afterwards. A refused call returns earlier and leaves them whole.
    for (QString& text : texts)
        (cell++)->text = std::move(text);
    m_model->valuesChanged();
    return true;
}

bool CGridCtrl::SetRowBkColour(int row, const QColor& colour)
{
    GridRow* values = GetRow(row);
    if (!values)
        return false;
    // Set on the cells when one of them is first needed (every cell accessor, painting included).
    values->pendingBack = colour;
    values->setPending(GridRow::kBackPending, true);
    m_model->valuesChanged();
    return true;
}

void CGridCtrl::SetRowTextSource(GridRowTextSource source) { m_model->textSource = std::move(source); }

bool CGridCtrl::SetRowTextsPending(int row, bool pending)
{
    GridRow* values = GetRow(row);
    if (!values || row < GetFixedRowCount())
        return false;
    // Clearing the flag makes no texts; it merely stops waiting for them, and the cells keep what
    // they hold.
    values->setPending(GridRow::kTextsPending, pending);
    m_model->valuesChanged();
    return true;
}

bool CGridCtrl::IsRowTextsPending(int row) const
{
    const GridRow* values = GetRow(row);
    return values && values->textsPending();
}

void CGridCtrl::FillPendingTexts() { m_model->fillAllTexts(); }

GridRow* CGridCtrl::GetRow(int row)
{
    return row >= 0 && size_t(row) < m_model->rows.size() ? &m_model->rows[size_t(row)] : nullptr;
}

const GridRow* CGridCtrl::GetRow(int row) const
{
    return row >= 0 && size_t(row) < m_model->rows.size() ? &m_model->rows[size_t(row)] : nullptr;
}

const CGridCellBase* CGridCtrl::typeOf(const GridCell& cell) const
{
    // A cell without a type behaves as a plain CGridCell; contentWidth repeats this test in its
    // loop.
    return cell.type ? cell.type : CGridCell::Class();
}

bool CGridCtrl::IsCellEditable(int row, int column) const
{
    const GridCell* cell = m_model->valuesAt(row, column);
    // Beside the cell's own read-only state, the grid's switch, the fixed row and a hidden column
    // (width 0) each rule out editing. The type is not asked: its Edit may still return no editor.
    return m_editable && cell && row >= GetFixedRowCount() && !(cell->state & GVIS_READONLY)
        && m_model->columns[size_t(column)].width != 0;
}

void CGridCtrl::SetColumnOptions(int column, std::shared_ptr<const GridOptions> options)
{
    // A negative column turns into a huge size_t and fails this test too; the options are then
    // dropped without a report.
    if (size_t(column) < m_model->columns.size())
        m_model->columns[size_t(column)].options = std::move(options);
}

void CGridCtrl::SetColumnOptions(int column, const QStringList& choices, unsigned long style)
{
    auto options = std::make_shared<GridOptions>();
    options->choices = choices;
    options->comboStyle = style;
    SetColumnOptions(column, std::move(options));
}

void CGridCtrl::SetCellOptions(int row, int column, std::shared_ptr<const GridOptions> options)
{
    if (GridCell* cell = m_model->valuesAt(row, column))
        cell->setOptions(std::move(options));
}

const GridOptions* CGridCtrl::GetOptions(int row, int column) const
{
    const GridCell* cell = m_model->valuesAt(row, column);
    if (!cell)
        return nullptr;
    // A cell's own options win over its column's. The pointer is borrowed and does not keep the
    // options alive, so it must not be held across a call that replaces them.
    if (cell->options())
        return cell->options().get();
    return m_model->columns[size_t(column)].options.get();
}

bool CGridCtrl::GetCheck(int row, int column) const
{
    const GridCell* cell = m_model->valuesAt(row, column);
    return cell && cell->check;
}

bool CGridCtrl::CanToggleCheck(int row, int column) const
{
    const GridCell* cell = m_model->valuesAt(row, column);
    // Neither the grid's editable switch nor the column's width counts here, so checks can still
    // be toggled in a grid that opens no editors.
    return cell && row >= GetFixedRowCount() && !(cell->state & GVIS_READONLY);
}

void CGridCtrl::OnFixedRowClick(int column)
{
    if (!m_headerSort)
        return;
    // After a sort on another column, clicks on columns 2, 2 and 3 sort ascending, descending and
    // ascending.
    const bool ascending = m_sortColumn == column ? !m_sortAscending : true;
    SortItems(column, ascending);
}

bool CGridCtrl::SetTime(int row, int column, const COleDateTime& time)
{
    GridCell* cell = m_model->cellAt(row, column);
    if (!cell)
        return false;
    cell->setTime(time);
    // The text is derived from the time here because sorting, measuring and GetItemText read the
    // text; a time that is not valid leaves it empty.
    cell->text = CGridCellDateTime::DateText(time);
    m_model->valuesChanged();
    return true;
}

COleDateTime CGridCtrl::GetTime(int row, int column) const
{
    const GridCell* cell = m_model->valuesAt(row, column);
    if (cell)
        return cell->time();
    COleDateTime none;
    none.SetStatus(COleDateTime::null);
    return none;
}

// ---- sizes ----

int CGridCtrl::GetDefaultRowHeight() const { return fontMetrics().height() + 6; }

bool CGridCtrl::SetRowHidden(int row, bool hidden)
{
    GridRow* values = GetRow(row);
    if (!values || row < GetFixedRowCount())
        return false;
    // Kept in the row even when the view cannot be told yet; applySizes reads it once the rows are
    // published.
    values->hidden = hidden;
    // While rows wait to be published the view shows the old ones; publishing hides the right ones.
    if (!m_model->structurePending() && row - GetFixedRowCount() < m_model->rowCount())
        setViewRowHidden(row - GetFixedRowCount(), hidden);
    return true;
}

CGridCtrl::RowBatch::RowBatch(CGridCtrl& grid) : m_grid(grid)
{
    // Batches may nest, as when a host's batch covers a call that reaches applySizes. Only the
    // outermost one saves the header's state and, at its end, restores it.
    if (m_grid.m_rowBatches++ > 0)
        return;
    // A header that updates itself finds each changed row's position, from the top, and tells the view of each
    // row: thousands of folded tree rows would take a pass over all rows each, and the view's reply to each.
    QHeaderView* header = m_grid.verticalHeader();
    // The previous update and signal states are remembered rather than assumed to be on, so a
    // header that was already blocked stays blocked after the batch.
    m_grid.m_rowBatchChanged = false;
    m_grid.m_rowBatchHeaderUpdates = header->updatesEnabled();
    m_grid.m_rowBatchHeaderSignals = !header->signalsBlocked();
    header->setUpdatesEnabled(false);
    header->blockSignals(true);
}

CGridCtrl::RowBatch::~RowBatch()
{
    if (--m_grid.m_rowBatches > 0)
        return;
    QHeaderView* header = m_grid.verticalHeader();
    header->blockSignals(!m_grid.m_rowBatchHeaderSignals);
    header->setUpdatesEnabled(m_grid.m_rowBatchHeaderUpdates);
    // The view is told as it is of a row: it lays itself out when the event loop next turns. It repaints whole.
    if (m_grid.m_rowBatchChanged && m_grid.m_rowBatchHeaderSignals) {
        m_grid.rowResized(0, 0, 0);
        m_grid.viewport()->update();
    }
}

void CGridCtrl::setViewRowHidden(int viewRow, bool hidden)
{
    // Row changes must pass through this method or setViewRowHeight: inside a batch the header is
    // silent, and this flag is what makes the batch's end lay out and repaint the view.
    m_rowBatchChanged = true;
    setRowHidden(viewRow, hidden);
}

void CGridCtrl::setViewRowHeight(int viewRow, int height)
{
    m_rowBatchChanged = true;
    setRowHeight(viewRow, height);
}

bool CGridCtrl::IsRowHidden(int row) const
{
    const GridRow* values = GetRow(row);
    return values && values->hidden;
}

bool CGridCtrl::SetColumnWidth(int column, int width)
{
    if (column < 0 || size_t(column) >= m_model->columns.size() || width < 0)
        return false;
    // A width of 0 hides the column, and applySizes turns it into a hidden section.
    m_model->columns[size_t(column)].width = width;
    // A column the view does not have yet gets its width when it is published.
    if (column < m_model->columnCount())
        applySizes();
    return true;
}

int CGridCtrl::GetColumnWidth(int column) const
{
    return size_t(column) < m_model->columns.size() ? m_model->columns[size_t(column)].width : 0;
}

void CGridCtrl::WidenColumn(int column, int width)
{
    if (column < 0 || size_t(column) >= m_model->columns.size())
        return;
    int& kept = m_model->columns[size_t(column)].width;
    // Columns are only ever widened here, and a hidden one (width 0) is left hidden.
    if (kept == 0 || kept >= width)
        return;
    kept = width;
    // A column the view does not have yet gets its width when it is published.
    if (column < m_model->columnCount()) {
        m_applying = true;
        // Resizes this one section; applySizes would go over the rows as well.
        horizontalHeader()->resizeSection(column, width);
        m_applying = false;
    }
}

bool CGridCtrl::SetRowHeight(int row, int height)
{
    if (row < 0 || size_t(row) >= m_model->rows.size() || height < 0)
        return false;
    m_model->rows[size_t(row)].height = height;
    if (row < GetFixedRowCount()) {
        // The fixed row is drawn by the horizontal header, so its height goes there, and 0 hides
        // the header.
        horizontalHeader()->setVisible(height != 0);
        if (height > 0)
            horizontalHeader()->setFixedHeight(height);
    } else if (row - GetFixedRowCount() < m_model->rowCount()) {
        // View rows do not count the fixed row: with one fixed row, grid row 5 is view row 4.
        setViewRowHeight(row - GetFixedRowCount(), height);
    }
    return true;
}

int CGridCtrl::GetRowHeight(int row) const
{
    if (row < 0 || size_t(row) >= m_model->rows.size())
        return 0;
    const int height = m_model->rows[size_t(row)].height;
    if (m_model->rows[size_t(row)].hidden)
        return 0;
    // A negative height means that none was set, and the header's size hint or the default row
    // height stands in for it.
    if (height >= 0)
        return height;
    return row < GetFixedRowCount() ? horizontalHeader()->sizeHint().height() : GetDefaultRowHeight();
}

void CGridCtrl::applySizes()
{
    // Hiding or resizing a section makes the header report a new width. Without this flag the
    // sectionResized handler would write those reports back into the widths being applied.
    m_applying = true;
    const int fixed = GetFixedRowCount();
    QHeaderView* columns = horizontalHeader();
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const int width = m_model->columns[size_t(c)].width;
        // The header is touched only where it differs from the model, so applying unchanged widths
        // costs no layout.
        if (columns->isSectionHidden(c) != (width == 0))
            setColumnHidden(c, width == 0);
        if (width > 0 && columns->sectionSize(c) != width)
            columns->resizeSection(c, width);
    }
    // Rows the view hides that the grid shows are looked for only when the view hides any.
    QHeaderView* rows = verticalHeader();
    const bool viewHidesRows = rows->hiddenSectionCount() > 0;
    const int shown = m_model->rowCount();
    {
        const RowBatch batch(*this);
        for (int r = 0; r < shown; ++r) {
            const GridRow& row = m_model->rows[size_t(r + fixed)];
            if (row.height >= 0)
                setViewRowHeight(r, row.height);
            if (row.hidden || (viewHidesRows && rows->isSectionHidden(r)))
                setViewRowHidden(r, row.hidden);
        }
    }
    if (fixed == 1)
        horizontalHeader()->setVisible(m_model->rows[0].height != 0);
    m_applying = false;
}

void CGridCtrl::AutoSizeColumn(int column)
{
    if (column < 0 || size_t(column) >= m_model->columns.size())
        return;
    // A hidden column stays hidden.
    if (m_model->columns[size_t(column)].width == 0)
        return;
    // Texts still to come from the text source are made first so that they count in the width;
    // AutoSizeSetColumn measures just what the cells hold now.
    m_model->fillAllTexts();
    AutoSizeSetColumn(column);
}

void CGridCtrl::AutoSizeSetColumn(int column)
{
    if (column < 0 || size_t(column) >= m_model->columns.size() || m_model->columns[size_t(column)].width == 0)
        return;
    m_model->columns[size_t(column)].width = contentWidth(column);
    // During AutoSizeColumns the width is merely stored, and that method applies the sizes once at
    // its end.
    if (!m_autoSizing && column < m_model->columnCount())
        applySizes();
}

int CGridCtrl::contentWidth(int column) const
{
    const QFontMetrics metrics = fontMetrics();
    const CGridCellBase* const plain = CGridCell::Class();
    // A plain cell's width is its text's: a text that many cells share (a list's repeated dates, names and places)
    // is measured once. Texts are known by where their characters are, which no other text has while the cells
    // measured hold them.
    struct Measured {
        const QChar* characters = nullptr;
        // No text has a size of -1, so an unused slot cannot match, not even for a text whose
        // character pointer is null.
        qsizetype size = -1;
        int width = 0;
    };
    std::vector<Measured> measured(1024);
    int width = 0;
    for (GridRow& row : m_model->rows) {
        // Sets what the row still has waiting for its cells, such as types, since the type decides
        // how a cell is measured.
        m_model->fillPending(row);
        const GridCell& cell = row.cells[size_t(column)];
        // A cell in a font of its own (bold) is measured in it; the others in the grid's, not copied per cell.
        const CGridCellBase* type = cell.type ? cell.type : plain;  // typeOf, for every cell of the column
        if (type == plain && !cell.font()) {
            // The slot comes from the address of the characters, and the mask needs the table's
            // size to be a power of two. Two texts that fall on one slot push each other out,
            // which costs another measurement but cannot give a wrong width.
            Measured& known = measured[(quintptr(cell.text.constData()) >> 3) & (measured.size() - 1)];
            if (known.characters != cell.text.constData() || known.size != cell.text.size())
                known = {cell.text.constData(), cell.text.size(), type->GetCellExtent(metrics, cell).width()};
            width = std::max(width, known.width);
            continue;
        }
        const QSize extent = cell.font() ? type->GetCellExtent(QFontMetrics(*cell.font()), cell)
                                         : type->GetCellExtent(metrics, cell);
        width = std::max(width, extent.width());
    }
    if (GetFixedRowCount() == 1) {
        const int sort = horizontalHeader()->isSortIndicatorShown() ? 16 : 0;
        const QFontMetrics heading(horizontalHeader()->font());
        // The heading needs its margin and room for the sort arrow: 60 pixels of text with the
        // arrow shown need 60 + 12 + 16 = 88.
        width = std::max(width, heading.horizontalAdvance(m_model->rows[0].cells[size_t(column)].text) + 12 + sort);
    }
    // A width of 0 would hide the column, so a column with nothing to show still gets 1.
    return std::max(width, 1);
}

void CGridCtrl::FitColumnsToContents()
{
    Flush();
    m_model->fillAllTexts();
    bool widened = false;
    for (size_t c = 0; c < m_model->columns.size(); ++c) {
        int& width = m_model->columns[c].width;
        // A hidden column stays hidden.
        if (width == 0)
            continue;
        // Columns that are already wide enough keep their width, unlike in AutoSizeColumn, which
        // may also narrow them.
        if (const int needed = contentWidth(int(c)); needed > width) {
            width = needed;
            widened = true;
        }
    }
    if (widened)
        applySizes();
}

void CGridCtrl::AutoSizeColumns()
{
    Flush();
    // The sizes reach the view once, after every column is measured.
    m_autoSizing = true;
    for (int c = 0; c < GetColumnCount(); ++c)
        AutoSizeColumn(c);
    m_autoSizing = false;
    applySizes();
}

void CGridCtrl::ExpandLastColumn()
{
    Flush();
    int last = GetColumnCount() - 1;
    // Hidden columns at the end are passed over, so the room goes to the last column that shows.
    while (last >= 0 && GetColumnWidth(last) == 0)
        --last;
    if (last < 0)
        return;
    int total = 0;
    for (int c = 0; c < GetColumnCount(); ++c)
        total += GetColumnWidth(c);
    const int room = viewport()->width() - total;
    // With 500 pixels of viewport and widths 100, 150 and 0, column 1 grows from 150 to 400.
    // Columns that already fill the view are not narrowed.
    if (room > 0)
        SetColumnWidth(last, GetColumnWidth(last) + room);
}

void CGridCtrl::ExpandColumnsToFit()
{
    Flush();
    int shown = 0;
    int total = 0;
    for (const GridColumn& column : m_model->columns) {
        total += column.width;
        shown += column.width > 0 ? 1 : 0;
    }
    const int room = viewport()->width() - total;
    if (shown == 0 || room <= 0)
        return;
    // The pixels left over by the division go one each to the first shown columns: 11 pixels over
    // 4 columns add 3, 3, 3 and 2.
    int extra = room % shown;
    for (GridColumn& column : m_model->columns) {
        if (column.width == 0)
            continue;
        column.width += room / shown + (extra > 0 ? 1 : 0);
        --extra;
    }
    applySizes();
}

// ---- focus and selection ----

void CGridCtrl::Flush() { m_model->publish(); }

// Grid rows count the fixed row and view rows do not: with one fixed row, grid row 3 is view row
// 2. rowOf goes the other way.
QModelIndex CGridCtrl::indexOf(int row, int column) const { return m_model->index(row - GetFixedRowCount(), column); }

int CGridCtrl::rowOf(const QModelIndex& index) const { return index.isValid() ? index.row() + GetFixedRowCount() : -1; }

CCellID CGridCtrl::GetFocusCell() const
{
    // The view's current index counts the rows it shows: rows added or removed since must reach it first.
    const_cast<CGridCtrl*>(this)->Flush();
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return {};
    return {rowOf(current), current.column()};
}

void CGridCtrl::SetFocusCell(int row, int column)
{
    Flush();
    // A cell that does not exist, or one in the fixed row, clears the focus instead of leaving it
    // where it was.
    if (!IsValid(row, column) || row < GetFixedRowCount()) {
        setCurrentIndex(QModelIndex());
        return;
    }
    // Moving the focus ends up in currentChanged, so it notifies the host and starts the edit
    // timer unless m_restoring is set.
    setCurrentIndex(indexOf(row, column));
}

void CGridCtrl::EnsureVisible(int row, int column)
{
    Flush();
    if (IsValid(row, column) && row >= GetFixedRowCount())
        scrollTo(indexOf(row, column));
}

QRect CGridCtrl::CellRect(int row, int column) const
{
    const_cast<CGridCtrl*>(this)->Flush();
    return visualRect(indexOf(row, column));
}

void CGridCtrl::RedrawCell(int row, int column) { viewport()->update(CellRect(row, column)); }

void CGridCtrl::RedrawRow(int) { Refresh(); }

void CGridCtrl::Refresh()
{
    Flush();
    viewport()->update();
}

void CGridCtrl::SetListMode(bool on)
{
    m_listMode = on;
    setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

void CGridCtrl::SetSingleRowSelection(bool on)
{
    // Turning this off allows extended selection, with Ctrl and Shift adding to it.
    setSelectionMode(on ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
}

void CGridCtrl::SetFrameFocusCell(bool on)
{
    m_frameFocus = on;
    viewport()->update();
}

void CGridCtrl::SetRowTabStop(int row, bool stop)
{
    if (row >= 0 && size_t(row) < m_model->rows.size())
        m_model->rows[size_t(row)].tabStop = stop;
}

bool CGridCtrl::GetRowTabStop(int row) const
{
    return row >= 0 && size_t(row) < m_model->rows.size() && m_model->rows[size_t(row)].tabStop;
}

void CGridCtrl::SetRowResize(bool on)
{
    verticalHeader()->setSectionResizeMode(on ? QHeaderView::Interactive : QHeaderView::Fixed);
}

void CGridCtrl::SetColumnResize(bool on)
{
    horizontalHeader()->setSectionResizeMode(on ? QHeaderView::Interactive : QHeaderView::Fixed);
}

void CGridCtrl::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // Focus moves made by the grid itself, after a reset or on the way into an edit, are not
    // reported.
    if (m_restoring || !current.isValid())
        return;
    SendNotify(GridNotify{GVN_SELCHANGED, rowOf(current), current.column(), QString(), 0});
    // Asked after the notification, because the host may have opened an editor in answer to it.
    // Otherwise the timer opens the focused cell after a short delay.
    if (!IsEditing())
        m_editTimer.start(kEditTimerDelayMs, this);
}

// ---- sorting ----

int CGridCtrl::pfnCellTextCompare(const GridCell& first, const GridCell& second, qintptr)
{
    return QString::compare(first.text, second.text);
}

int CGridCtrl::pfnCellNumericCompare(const GridCell& first, const GridCell& second, qintptr)
{
    const double a = gridLeadingNumber(first.text);
    const double b = gridLeadingNumber(second.text);
    // The numbers are compared rather than subtracted: 1.5 and 1.2 differ by less than one, which
    // an int result would lose.
    return a < b ? -1 : (a > b ? 1 : 0);
}

bool CGridCtrl::SortItems(int column, bool ascending, qintptr param)
{
    return SortItems(m_compare ? m_compare : pfnCellTextCompare, column, ascending, param);
}

bool CGridCtrl::SortItems(PFNLVCOMPARE compare, int column, bool ascending, qintptr param)
{
    if (column < 0 || column >= GetColumnCount() || !compare)
        return false;
    // Stores the text being edited before the rows change places, so that it stays with its own
    // row and takes part in the sort.
    EndEditing();
    // Rows are compared by their cells: pending texts are made first, at the rows' numbers before the sort, and
    // row colours and pending types set.
    m_model->fillAllTexts();
    auto& rows = m_model->rows;
    for (GridRow& row : rows)
        m_model->fillPending(row);
    const auto c = size_t(column);
    const auto less = [&](const GridRow& a, const GridRow& b) {
        // Descending order swaps the two cells instead of negating the result. Rows that compare
        // equal are then still not "less" either way, and the stable sort keeps their order.
        return ascending ? compare(a.cells[c], b.cells[c], param) < 0 : compare(b.cells[c], a.cells[c], param) < 0;
    };
    // The fixed row stays on top; the minimum keeps the range valid in a grid that has no rows.
    const size_t first = std::min<size_t>(size_t(GetFixedRowCount()), rows.size());
    // One row of level 1 or deeper makes the list a tree, whose branches must move as a whole.
    if (std::any_of(rows.begin() + std::ptrdiff_t(first), rows.end(), [](const GridRow& r) { return r.level > 0; }))
        gridSortBranches(rows, first, rows.size(), less);
    else
        std::stable_sort(rows.begin() + std::ptrdiff_t(first), rows.end(), less);
    // Remembered so that the next header click on this column turns the order round, even when
    // this sort was asked for by code.
    m_sortColumn = column;
    m_sortAscending = ascending;
    m_model->changed(true);
    Refresh();
    return true;
}

// ---- editing ----

void CGridCtrl::OnEditCell(int row, int column, int firstChar)
{
    if (IsEditing() || !IsCellEditable(row, column))
        return;
    m_editTimer.stop();
    // Scrolling comes before CellRect is taken below, as it moves the place where the editor must
    // stand.
    EnsureVisible(row, column);
    if (GetFocusCell() != CCellID{row, column}) {
        // The edit brings the focus along silently, without a selection notice and without
        // starting the timer that would open an editor.
        m_restoring = true;
        SetFocusCell(row, column);
        m_restoring = false;
    }
    // A negative answer from the host refuses the edit; the focus has already moved to the cell by
    // then.
    if (SendNotify(GridNotify{GVN_BEGINLABELEDIT, row, column, GetItemText(row, column), firstChar}) < 0)
        return;
    const GridCell* cell = m_model->cellAt(row, column);
    m_editCell = {row, column};
    m_editor = typeOf(*cell)->Edit(this, row, column, CellRect(row, column), firstChar);
    // A type may return no editor, and the grid is then not editing. With one, the open edit is
    // registered along with a way to end it from outside.
    if (!m_editor)
        m_editCell = {};
    else
        ht::openEdit(this, [this] { EndEditing(); });
    viewport()->update();
}

void CGridCtrl::OnEndEditCell(int row, int column, const QString& text)
{
    GridCell* cell = m_model->cellAt(row, column);
    if (!cell)
        return;
    // The whole cell is copied because StoreText may change more than the text, as a date cell
    // also stores its time.
    const GridCell before = *cell;
    typeOf(*cell)->StoreText(*cell, text);
    m_model->valuesChanged();
    if (SendNotify(GridNotify{GVN_ENDLABELEDIT, row, column, text, m_lastKey}) == -1) {
        // Looked up again because the host may have changed the rows while it was being notified,
        // which would leave the earlier pointer dangling.
        if (GridCell* again = m_model->cellAt(row, column))
            *again = before;
    }
    RedrawCell(row, column);
}

qintptr CGridCtrl::OnEditorNotify(QWidget* editor, GridNotify& notify)
{
    // Other notices, such as a refused character, go straight to the host, and its answer goes
    // back to the editor.
    if (notify.code != LVN_ENDLABELEDIT)
        return SendNotify(notify);
    // Hiding the editor below takes its focus away, which makes it end itself again. This test
    // drops that second report, and reports from an editor that is no longer the current one.
    if (m_ending || editor != m_editor)
        return 0;
    m_ending = true;
    m_editor = nullptr;
    m_editCell = {};
    ht::closeEdit(this);
    // Asked before hiding, since a hidden editor has already lost the focus. The grid takes the
    // focus only if the editor had it, so a click into another control is not undone.
    const bool hadFocus = editor->hasFocus() || editor->isAncestorOf(QApplication::focusWidget());
    editor->hide();
    // The editor is still running the method that called here, so it is deleted later from the
    // event loop.
    editor->deleteLater();
    if (hadFocus)
        setFocus(Qt::OtherFocusReason);
    // Handed to OnEndEditCell through the member, so the end-of-edit notice tells the host which
    // key ended the edit.
    m_lastKey = notify.lastKey;
    OnEndEditCell(notify.row, notify.column, notify.text);
    m_lastKey = 0;
    // Cleared before moving on, because moveAfterEdit may open another editor whose own end must
    // get through.
    m_ending = false;
    moveAfterEdit(notify.lastKey);
    return 0;
}

void CGridCtrl::EndEditing()
{
    if (!m_editor)
        return;
    // The editor ends itself by its own road so that its text is stored.
    if (auto* editor = dynamic_cast<GridInPlaceEditor*>(m_editor.data())) {
        editor->EndEdit();
        return;
    }
    // For editors that offer EndEdit as an invokable method, as CInPlaceParsedEdit does. The
    // direct connection runs it now, so the text is stored before the caller goes on.
    if (QMetaObject::invokeMethod(m_editor, "EndEdit", Qt::DirectConnection))
        return;
    // An editor that offers neither way is deleted, and its text is not stored.
    delete m_editor;
    m_editCell = {};
    ht::closeEdit(this);
}

void CGridCtrl::moveAfterEdit(int lastKey)
{
    // Taken after the store, as the host may have moved the focus or removed rows during the
    // notification.
    const CCellID focus = GetFocusCell();
    if (!focus.IsValid())
        return;
    int row = focus.row;
    int column = focus.col;
    switch (lastKey) {
    case VK_TAB: {
        const bool back = QApplication::keyboardModifiers() & Qt::ShiftModifier;
        // With no further cell to go to, the focus leaves the grid for the next or previous
        // control.
        if (!tabTo(!back)) {
            focusNextPrevChildOutside(!back);
            return;
        }
        break;
    }
    case VK_DOWN:
        // Steps over hidden rows. If the search runs to the last row and that one is hidden as
        // well, the focus stays on its row; the other arrow directions work alike.
        while (row + 1 < GetRowCount() && IsRowHidden(++row)) {}
        if (IsRowHidden(row))
            row = focus.row;
        break;
    case VK_UP:
        while (row - 1 >= GetFixedRowCount() && IsRowHidden(--row)) {}
        if (IsRowHidden(row))
            row = focus.row;
        break;
    case VK_RIGHT:
        while (column + 1 < GetColumnCount() && GetColumnWidth(++column) == 0) {}
        if (GetColumnWidth(column) == 0)
            column = focus.col;
        break;
    case VK_LEFT:
        while (column > 0 && GetColumnWidth(--column) == 0) {}
        if (GetColumnWidth(column) == 0)
            column = focus.col;
        break;
    // Page Down goes to the last row and Page Up to the first row below the header, not a
    // screenful.
    case VK_NEXT: row = GetRowCount() - 1; break;
    case VK_PRIOR: row = GetFixedRowCount(); break;
    // Enter, Esc and 0 (focus lost) leave the focus where it is and open no editor.
    default: return;
    }
    // tabTo has already moved the focus.
    if (lastKey != VK_TAB)
        SetFocusCell(row, column);
    const CCellID now = GetFocusCell();
    // The key is passed on as the opening key. A CInPlaceParsedEdit does not type it into the
    // cell, and counts as opened by a key, so the arrows go on travelling from cell to cell.
    OnEditCell(now.row, now.col, lastKey);
}

// Calls the QWidget method directly, since the grid's own focusNextPrevChild would try tabTo once
// more.
void CGridCtrl::focusNextPrevChildOutside(bool next) { QWidget::focusNextPrevChild(next); }

bool CGridCtrl::tabTo(bool forward)
{
    const CCellID focus = GetFocusCell();
    int row = focus.IsValid() ? focus.row : GetFixedRowCount();
    // Without a focus the search starts one step before the first cell, so going forward tries
    // column 0 of the first row below the header.
    int column = focus.IsValid() ? focus.col : -1;
    const int columns = GetColumnCount();
    const int fixed = GetFixedRowCount();
    for (;;) {
        column += forward ? 1 : -1;
        // Past the last column the search goes on at the first column of the next row, and
        // backwards the same way. Each step moves by one cell, so the search ends either at a cell
        // that fits or beyond the rows.
        if (column >= columns) {
            column = 0;
            ++row;
        } else if (column < 0) {
            column = columns - 1;
            --row;
        }
        if (row < fixed || row >= GetRowCount())
            return false;
        // Read-only cells are not passed over: they take the focus although they open no editor.
        if (GetRowTabStop(row) && !IsRowHidden(row) && GetColumnWidth(column) != 0)
            break;
    }
    SetFocusCell(row, column);
    return true;
}

bool CGridCtrl::focusNextPrevChild(bool next)
{
    // Returning true keeps the focus in the grid; false from tabTo lets Tab move on to the next
    // control.
    if (m_handleTab && hasFocus() && tabTo(next))
        return true;
    return QWidget::focusNextPrevChild(next);
}

// ---- timer ----

void CGridCtrl::SetTimer(int id, int milliseconds)
{
    // The edit timer is the only one known here, and other ids are ignored. Starting it again
    // restarts the wait with the new interval.
    if (id == kEditTimerId)
        m_editTimer.start(milliseconds, this);
}

void CGridCtrl::KillTimer(int id)
{
    if (id == kEditTimerId)
        m_editTimer.stop();
}

bool CGridCtrl::IsTimerActive(int id) const { return id == kEditTimerId && m_editTimer.isActive(); }

void CGridCtrl::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_editTimer.timerId()) {
        QTableView::timerEvent(event);
        return;
    }
    // The timer would repeat, so it is stopped to fire once per focus change.
    m_editTimer.stop();
    const CCellID focus = GetFocusCell();
    // Opened as if by a mouse click, so no character is typed into the editor. Conditions are
    // checked now because the focus and the cell's state may have changed during the wait.
    if (focus.IsValid() && !IsEditing() && IsCellEditable(focus.row, focus.col))
        OnEditCell(focus.row, focus.col, VK_LBUTTON);
}

// ---- notifications ----

bool CGridCtrl::OnNotify(GridNotify&, qintptr*) { return false; }

qintptr CGridCtrl::OnCellMessage(int, qintptr, qintptr) { return 0; }

qintptr CGridCtrl::SendNotify(GridNotify notify)
{
    qintptr result = 0;
    // OnNotify comes first, and a true return settles the notice without the signal. The signal is
    // emitted only while a listener is counted; with no answer from either, the result is 0.
    if (!OnNotify(notify, &result) && m_notifyListeners > 0)
        emit notification(notify, &result);
    return result;
}

void CGridCtrl::connectNotify(const QMetaMethod& signal)
{
    if (signal == QMetaMethod::fromSignal(&CGridCtrl::notification))
        ++m_notifyListeners;
    QTableView::connectNotify(signal);
}

void CGridCtrl::disconnectNotify(const QMetaMethod& signal)
{
    // A disconnect of every signal at once comes as an invalid method: the count stays, and notifications are
    // still sent (to no one) rather than kept from a host that stays connected.
    if (signal == QMetaMethod::fromSignal(&CGridCtrl::notification))
        m_notifyListeners = std::max(0, m_notifyListeners - 1);
    QTableView::disconnectNotify(signal);
}

qintptr CGridCtrl::SendCellMessage(int message, qintptr wParam, qintptr lParam)
{
    qintptr result = OnCellMessage(message, wParam, lParam);
    // A result of 0 counts as unanswered, so the signal is then emitted to let a listener answer.
    if (result == 0)
        emit cellMessage(message, wParam, lParam, &result);
    return result;
}

// ---- input ----

CCellID CGridCtrl::cellAt(QPoint viewportPos) const
{
    const QModelIndex index = indexAt(viewportPos);
    if (!index.isValid())
        return {};
    return {rowOf(index), index.column()};
}

void CGridCtrl::keyPressEvent(QKeyEvent* event)
{
    const CCellID focus = GetFocusCell();
    const QString typed = event->text();
    // Keys held with Ctrl or Alt go to the view and do not start an edit.
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    if (focus.IsValid() && !command) {
        const GridCell* cell = m_model->cellAt(focus.row, focus.col);
        // The cell's type gets the space first, for instance to toggle a check; if it declines,
        // the space counts as a typed character below.
        if (event->key() == Qt::Key_Space && typeOf(*cell)->OnSpace(this, focus.row, focus.col))
            return;
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_F2) {
            // Opens with VK_RETURN so that the editor starts with the present text and nothing
            // typed over it.
            OnEditCell(focus.row, focus.col, VK_RETURN);
            return;
        }
        // A single printable character opens the cell with itself as the first input: "7" starts
        // the editor with 7. It is consumed here even when the cell cannot be edited.
        if (typed.size() == 1 && typed.front().unicode() >= 0x20 && typed.front().unicode() != 0x7F) {
            OnEditCell(focus.row, focus.col, typed.front().unicode());
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void CGridCtrl::mousePressEvent(QMouseEvent* event)
{
    // Must be read before the view handles the press, which moves the focus to the pressed cell.
    const CCellID before = GetFocusCell();
    const CCellID cell = cellAt(event->position().toPoint());
    QTableView::mousePressEvent(event);
    if (!cell.IsValid() || event->button() != Qt::LeftButton)
        return;
    const QRect rect = CellRect(cell.row, cell.col);
    const GridCell* values = m_model->cellAt(cell.row, cell.col);
    // The type is given the position within the cell and may use up the click, in which case no
    // edit starts.
    if (typeOf(*values)->OnClick(this, cell.row, cell.col, rect, event->position().toPoint() - rect.topLeft()))
        return;
    // A click on the cell that already had the focus opens it at once; a first click moves the
    // focus and leaves the opening to the timer.
    if (before == cell)
        OnEditCell(cell.row, cell.col, VK_LBUTTON);
}

void CGridCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    const CCellID cell = cellAt(event->position().toPoint());
    SendNotify(GridNotify{NM_DBLCLK, cell.row, cell.col, QString(), 0});
}

void CGridCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    const CCellID cell = cellAt(viewport()->mapFrom(this, event->pos()));
    SendNotify(GridNotify{NM_RCLICK, cell.row, cell.col, QString(), 0});
}

// ---- the notice ----

QString CGridCtrl::NoticeText() { return QStringLiteral("No records below"); }

QRect CGridCtrl::NoticeRect() const
{
    const_cast<CGridCtrl*>(this)->Flush();
    const int rows = m_model->rowCount();
    int bottom = 0;
    if (rows > 0)
        bottom = rowViewportPosition(rows - 1) + rowHeight(rows - 1);
    // Only beside the cells: a grid whose columns show nothing of themselves has no rows to speak of.
    const int cellsRight = horizontalHeader()->length() - horizontalOffset();
    // No notice when the rows reach the bottom or no column shows. With rows ending at 120 in a
    // viewport 300 high, the notice gets the 180 pixels below them.
    if (bottom >= viewport()->height() || cellsRight <= 0)
        return {};
    return {0, bottom, viewport()->width(), viewport()->height() - bottom};
}

void CGridCtrl::makeShownTexts(const QRect& area)
{
    const int first = rowAt(area.top());
    // No row at the top of the area means that it lies below the rows, so there are no texts to
    // make.
    if (first < 0)
        return;
    int last = rowAt(area.bottom());
    // An area that reaches past the last row ends at that row.
    if (last < 0)
        last = m_model->rowCount() - 1;
    const size_t fixed = size_t(GetFixedRowCount());
    for (int row = first; row <= last; ++row)
        if (!isRowHidden(row))
            m_model->fillTexts(size_t(row) + fixed);
}

void CGridCtrl::paintEvent(QPaintEvent* event)
{
    // The rows about to be painted make their texts first: a text source that widens its columns to the texts it
    // makes does so before the columns are painted, not halfway through.
    makeShownTexts(event->rect());
    QTableView::paintEvent(event);
    const QRect notice = NoticeRect();
    if (notice.isEmpty())
        return;
    QPainter painter(viewport());
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(10);
    painter.setFont(font);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(notice, Qt::AlignHCenter | Qt::AlignTop, NoticeText());
}
