#pragma once
// The grid kit's grid: a table view over its own flat model, numbered as the
// grids of the system number it: row 0 is the fixed header row (its height 0
// hides it), data rows start at 1; a column of width 0 is hidden. Cells are
// typed (CGridCellBase); one delegate paints them and the cell types open
// their in-place editors. The editor of the focus cell opens by itself 200 ms
// after each focus change (timer 1024). Below the last row the grid says
// "No records below".
//
// Notifications go first to the virtual OnNotify (the grid's own, "reflected"
// handler); when it does not handle them, to the host through `notification`.
//
//   grid.InsertColumn(tr("Date"));
//   const int row = grid.InsertRow(QString());
//   grid.SetCellType(row, 1, CGridCellCheck::Class());
//   connect(&grid, &CGridCtrl::notification, host, [](gridkit::GridNotify& n, qintptr* result) {...});

#include "controls/gridkit/grid_cell.h"
#include "controls/gridkit/grid_defs.h"
#include "controls/gridkit/grid_model.h"

#include <QBasicTimer>
#include <QPointer>
#include <QTableView>
#include <memory>
#include <span>
#include <utility>

class CGridCellBase;
class GridDelegate;

struct CCellID {
    int row = -1;
    int col = -1;
    bool IsValid() const { return row >= 0 && col >= 0; }
    bool operator==(const CCellID&) const = default;
};

// Sort order of two cells: negative, 0 or positive. `param` is the grid's sort parameter.
using PFNLVCOMPARE = int (*)(const GridCell& first, const GridCell& second, qintptr param);

class CGridCtrl : public QTableView {
    Q_OBJECT

public:
    explicit CGridCtrl(QWidget* parent = nullptr);
    ~CGridCtrl() override;

    // The host attaches the grid: PreSubclassWindow runs once, then the grid "exists".
    void Attach();
    bool IsWindow() const { return m_attached; }
    // Ends an edit in progress and detaches; the next Attach runs PreSubclassWindow again.
    virtual void UnsubclassWindow();

    // Columns and rows.
    int InsertColumn(const QString& heading, int format = Qt::AlignCenter, int column = -1);
    bool DeleteColumn(int column);
    // Sets `heading` as the text of column 0.
    int InsertRow(const QString& heading, int row = -1);
    // Virtual so that a grid that owns something per row frees it whichever pointer deletes the row.
    virtual bool DeleteRow(int row);
    void DeleteNonFixedRows();
    void DeleteAllItems();
    bool SetRowCount(int rows);
    bool SetColumnCount(int columns);
    int GetRowCount() const;
    int GetColumnCount() const;
    // 0 or 1: whether row 0 is the header row.
    bool SetFixedRowCount(int rows);
    int GetFixedRowCount() const;
    bool IsValid(int row, int column) const;
    bool IsValid(const CCellID& cell) const { return IsValid(cell.row, cell.col); }

    // Cells.
    // The setters a fill calls for every cell are inline: grids are filled cell by cell, tens of thousands of
    // values at a time.
    bool SetItemText(int row, int column, const QString& text)
    {
        GridCell* cell = m_model->cellAt(row, column);
        if (!cell)
            return false;
        // The cell's one share of the text, swapped in (the old text leaves with the copy): all inline, where
        // QString's copy assignment is a call into Qt.
        QString(text).swap(cell->text);
        m_model->valuesChanged();
        return true;
    }
    // A text the caller gives up is moved in, no share of it counted and none let go of afterwards: the caller's
    // string is left empty (kept as it was when the cell is outside the grid).
    bool SetItemText(int row, int column, QString&& text)
    {
        GridCell* cell = m_model->cellAt(row, column);
        if (!cell)
            return false;
        QString(std::move(text)).swap(cell->text);
        m_model->valuesChanged();
        return true;
    }
    QString GetItemText(int row, int column) const;
    bool SetItemData(int row, int column, qintptr value)
    {
        GridCell* cell = m_model->valuesAt(row, column);
        if (!cell)
            return false;
        cell->data = value;
        return true;
    }
    qintptr GetItemData(int row, int column) const
    {
        const GridCell* cell = m_model->valuesAt(row, column);
        return cell ? cell->data : 0;
    }
    bool SetItemState(int row, int column, unsigned state);
    unsigned GetItemState(int row, int column) const;
    bool SetItemFormat(int row, int column, int format);
    bool SetItemFgColour(int row, int column, const QColor& colour);
    bool SetItemBkColour(int row, int column, const QColor& colour);
    // A cell's own font; null gives the cell the grid's font again.
    bool SetItemFont(int row, int column, const QFont* font);
    QFont GetItemFont(int row, int column) const;
    // A row at a time, for grids filled with thousands of rows: `texts` are moved into the row's cells from
    // `firstColumn` on (false, and nothing set, when they do not fit); the row's cells painted in one colour.
    bool SetRowTexts(int row, std::span<QString> texts, int firstColumn = 0);
    bool SetRowBkColour(int row, const QColor& colour);
    // Texts made when first needed, for grids of thousands of rows most of which are never shown: a row marked
    // pending gets its texts from the grid's one text source when any path first reads or writes a cell's text
    // or the cell (GetItemText, GetCell, SetItemText, painting, sorting, sizing, editing). The mark stays with
    // its row when rows move; a row's other values (item data, state, check, colours, level) are set as usual.
    // Fixed rows are never pending. The source is called with the row's number at the time it is filled.
    void SetRowTextSource(GridRowTextSource source);
    bool SetRowTextsPending(int row, bool pending = true);
    bool IsRowTextsPending(int row) const;
    // Makes every pending row's texts now.
    void FillPendingTexts();
    // The type's behaviour for the cell; null makes it a plain text cell.
    bool SetCellType(int row, int column, const CGridCellBase* type)
    {
        GridCell* cell = m_model->valuesAt(row, column);
        if (!cell)
            return false;
        cell->type = type;
        m_model->valuesChanged();
        return true;
    }
    // SetCellType for the cells in `column` of `count` rows from `firstRow`, each set when a cell of its row is
    // first needed: a tree of thousands of rows types only the rows it shows or reads. False, and nothing set,
    // outside the grid.
    bool SetRowsCellType(int firstRow, int count, int column, const CGridCellBase* type);
    // The cell's values; null outside the grid. Valid until rows or columns change.
    GridCell* GetCell(int row, int column);
    const GridCell* GetCell(int row, int column) const;
    bool IsCellEditable(int row, int column) const;
    // The row's values (cells, height, tree level); null outside the grid. Valid until rows change. Its cells'
    // texts and background colours are those set so far: a pending row's are made through the cell accessors.
    GridRow* GetRow(int row);
    const GridRow* GetRow(int row) const;
    // Rows shown, hidden or resized in numbers (a tree folding thousands of rows, a load publishing them): while a
    // batch lasts, the view is not told row by row; it lays itself out and repaints once, when the outermost
    // batch ends, if a row changed.
    class RowBatch {
    public:
        explicit RowBatch(CGridCtrl& grid);
        ~RowBatch();
        RowBatch(const RowBatch&) = delete;
        RowBatch& operator=(const RowBatch&) = delete;

    private:
        CGridCtrl& m_grid;
    };

    // Drop-down choices: a column's are shared by its cells; a cell may have its own.
    void SetColumnOptions(int column, std::shared_ptr<const gridkit::GridOptions> options);
    void SetColumnOptions(int column, const QStringList& choices, unsigned long style = gridkit::CBS_DROPDOWN_DEFAULT);
    void SetCellOptions(int row, int column, std::shared_ptr<const gridkit::GridOptions> options);
    const gridkit::GridOptions* GetOptions(int row, int column) const;

    // Check cells. SetCheck notifies GVN_CELLCHANGED; it is inline as the other setters a fill calls for every row.
    bool SetCheck(int row, int column, bool checked)
    {
        GridCell* cell = m_model->cellAt(row, column);
        if (!cell)
            return false;
        cell->check = checked ? 1 : 0;
        m_model->valuesChanged();
        SendNotify(gridkit::GridNotify{gridkit::GVN_CELLCHANGED, row, column, cell->text, 0});
        return true;
    }
    bool GetCheck(int row, int column) const;
    // Whether the user may tick or clear the box (a click or the space key): not on a read-only cell.
    virtual bool CanToggleCheck(int row, int column) const;
    // Date cells: the value and its text; a null date shows no text.
    bool SetTime(int row, int column, const COleDateTime& time);
    COleDateTime GetTime(int row, int column) const;

    // Sizes. A column of width 0 is hidden; row 0 of height 0 hides the header row.
    bool SetColumnWidth(int column, int width);
    int GetColumnWidth(int column) const;
    // Widens a shown column to `width` when it is narrower; narrows none, and a hidden column stays hidden. Only
    // this column's size is applied, so a text source may widen its columns to each row's texts as it makes them.
    void WidenColumn(int column, int width);
    bool SetRowHeight(int row, int height);
    int GetRowHeight(int row) const;
    int GetDefaultRowHeight() const;
    // A hidden row keeps its number and height; it shows no height (a folded tree branch).
    bool SetRowHidden(int row, bool hidden);
    bool IsRowHidden(int row) const;
    void AutoSizeColumns();
    void AutoSizeColumn(int column);
    // AutoSizeColumn for a column whose texts a fill sets at once while its rows' other texts wait (pending rows):
    // the texts are measured as they stand, and the pending ones are not made for it.
    void AutoSizeSetColumn(int column);
    // Widens each shown column whose header or cells need more room than it
    // has, measured as AutoSizeColumn measures; narrows none. Widths given in
    // pixels for a smaller font, or set before the rows came, so cut no text.
    void FitColumnsToContents();
    // Widens the last column to the grid's width.
    void ExpandLastColumn();
    // Shares the room left of the grid's width out over its shown columns,
    // the first ones a pixel more where it does not divide; narrows none.
    void ExpandColumnsToFit();

    // Focus and selection.
    CCellID GetFocusCell() const;
    void SetFocusCell(int row, int column);
    void SetFocusCell(const CCellID& cell) { SetFocusCell(cell.row, cell.col); }
    void EnsureVisible(int row, int column);
    void RedrawCell(int row, int column);
    void RedrawRow(int row);
    void Refresh();

    // Options.
    void SetEditable(bool editable) { m_editable = editable; }
    bool IsEditable() const { return m_editable; }
    void SetListMode(bool on);
    void SetSingleRowSelection(bool on);
    // Whether the focus cell is drawn with a dotted frame (it is unless told otherwise).
    void SetFrameFocusCell(bool on);
    bool GetFrameFocusCell() const { return m_frameFocus; }
    void SetHeaderSort(bool on) { m_headerSort = on; }
    bool GetHeaderSort() const { return m_headerSort; }
    void SetHandleTabKey(bool on) { m_handleTab = on; }
    void SetRowTabStop(int row, bool stop);
    bool GetRowTabStop(int row) const;
    void SetRowResize(bool on);
    void SetColumnResize(bool on);

    // Sorting: stable; whole rows move with their item data, and tree children with their parent (they are
    // sorted among their siblings). The compare function is the grid's own unless given.
    void SetCompareFunction(PFNLVCOMPARE compare) { m_compare = compare; }
    bool SortItems(int column, bool ascending, qintptr param = 0);
    bool SortItems(PFNLVCOMPARE compare, int column, bool ascending, qintptr param = 0);
    int GetSortColumn() const { return m_sortColumn; }
    bool GetSortAscending() const { return m_sortAscending; }
    static int pfnCellTextCompare(const GridCell& first, const GridCell& second, qintptr param);
    static int pfnCellNumericCompare(const GridCell& first, const GridCell& second, qintptr param);

    // Editing.
    void EditCell(int row, int column, int firstChar) { OnEditCell(row, column, firstChar); }
    void EndEditing();
    bool IsEditing() const { return !m_editor.isNull(); }
    QWidget* GetEditWnd() const { return m_editor; }
    CCellID GetEditCell() const { return m_editCell; }
    // From the in-place editors: their end of edit (LVN_ENDLABELEDIT, text and last key) and the
    // notifications they send on the way (GVN_CELLCHANGED); the result of the notification.
    qintptr OnEditorNotify(QWidget* editor, gridkit::GridNotify& notify);

    // The editor timer: id 1024 is the only timer.
    void SetTimer(int id, int milliseconds);
    void KillTimer(int id);
    bool IsTimerActive(int id) const;

    // Sends a notification: to OnNotify, then (when unhandled) to the host. Returns the result.
    qintptr SendNotify(gridkit::GridNotify notify);
    // A link cell's message: the grid's answer, else (answer 0) the host's.
    qintptr SendCellMessage(int message, qintptr wParam, qintptr lParam);

    // The space under the last row where the notice "No records below" stands; empty when none.
    QRect NoticeRect() const;
    static QString NoticeText();

    // The cell's rectangle in viewport coordinates.
    QRect CellRect(int row, int column) const;
    // Publishes pending changes to the view now. Row and column changes are published on the next turn of
    // the event loop, so that a grid filled row by row reaches the view once; every accessor that reads the
    // view's rows (focus, rectangles, visibility) publishes first.
    void Flush();

signals:
    void notification(gridkit::GridNotify& notify, qintptr* result);
    void cellMessage(int message, qintptr wParam, qintptr lParam, qintptr* result);

protected:
    virtual void PreSubclassWindow() {}
    // Opens the cell's editor: GVN_BEGINLABELEDIT first (-1 refuses).
    virtual void OnEditCell(int row, int column, int firstChar);
    // Stores an edited text and tells the host (GVN_ENDLABELEDIT; -1 puts the old text back).
    virtual void OnEndEditCell(int row, int column, const QString& text);
    // The grid's own handler of its notifications; true when handled (the host then hears nothing).
    virtual bool OnNotify(gridkit::GridNotify& notify, qintptr* result);
    // A link cell's message to the grid; 0 passes it to the host.
    virtual qintptr OnCellMessage(int message, qintptr wParam, qintptr lParam);
    // A click on the header of `column`: sorts by it when header sort is on, reversing a repeated column.
    virtual void OnFixedRowClick(int column);

    // Count the host's connections to `notification`: a grid filled with thousands of ticks sends none when no one
    // listens.
    void connectNotify(const QMetaMethod& signal) override;
    void disconnectNotify(const QMetaMethod& signal) override;

    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool focusNextPrevChild(bool next) override;

    GridModel* model_() const { return m_model; }

private:
    QModelIndex indexOf(int row, int column) const;
    int rowOf(const QModelIndex& index) const;
    CCellID cellAt(QPoint viewportPos) const;
    void applySizes();
    // The view's row (below the fixed ones) hidden or shown, or resized, within a RowBatch when one lasts.
    void setViewRowHidden(int viewRow, bool hidden);
    void setViewRowHeight(int viewRow, int height);
    // Makes the pending texts of the shown rows within `area` of the viewport.
    void makeShownTexts(const QRect& area);
    // The width the column's header and cells need, from their texts as they stand.
    int contentWidth(int column) const;
    // Moves the focus cell for Tab (forward or back); false at the grid's end.
    bool tabTo(bool forward);
    void moveAfterEdit(int lastKey);
    const CGridCellBase* typeOf(const GridCell& cell) const;
    void focusNextPrevChildOutside(bool next);

    GridModel* m_model;
    GridDelegate* m_delegate;
    QPointer<QWidget> m_editor;
    CCellID m_editCell;
    bool m_ending = false;
    bool m_restoring = false;
    bool m_applying = false;
    bool m_autoSizing = false;
    int m_lastKey = 0;
    CCellID m_savedFocus;
    bool m_attached = false;
    bool m_editable = true;
    bool m_headerSort = false;
    bool m_handleTab = true;
    bool m_listMode = false;
    bool m_frameFocus = true;
    int m_sortColumn = -1;
    bool m_sortAscending = true;
    PFNLVCOMPARE m_compare = nullptr;
    QBasicTimer m_editTimer;
    int m_notifyListeners = 0;
    // RowBatch: how many last, whether a row changed in them, and the vertical header's state before them.
    int m_rowBatches = 0;
    bool m_rowBatchChanged = false;
    bool m_rowBatchHeaderUpdates = true;
    bool m_rowBatchHeaderSignals = true;
};
