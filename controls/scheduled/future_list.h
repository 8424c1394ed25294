#pragma once
// The scheduled-items list: the rows of FutureItems that a filter selects
// (tasks, work orders, scheduled tenant transactions, recurring payments,
// journal entries and sales). The user ticks items and runs them, marks them
// done, edits dates, description, priority and progress in place, deletes
// them, and adds tasks and work orders through the module "Future Items".
//
//   CFutureList list(&session);
//   list.Attach();
//   TODOPARAM filter;  // Date/DueDate the window, -1 ids for "any"
//   list.SetData(filter);
//   list.ExecuteAllColumns(true);
//
// An item runs at most once: before its commands run it is claimed with an
// update that only one client can make (its command string still there), so
// a second client or a list loaded before the run posts nothing. A recurring
// item hands its rule on to the next occurrence in one transaction with the
// insert of that occurrence, and only when its own row still carries the rule.

#include "controls/gridkit/grid_ctrl.h"
#include "core/property/future_items_exports.h"
#include "core/property/todo_param.h"
#include "core/records/sql_fragment.h"

#include <QCheckBox>
#include <QPointer>
#include <map>
#include <memory>

class DBPERM;
class QMenu;

class CFutureList : public CGridCtrl {
    Q_OBJECT

public:
    // Context-menu commands.
    static constexpr int kEdit = 32771;
    static constexpr int kAddTask = 32773;
    static constexpr int kAddWorkOrder = 32791;
    static constexpr int kDelete = 38001;
    // The redraw timer.
    static constexpr int kRedrawTimerId = 1025;

    CFutureList(DBPERM* session, int extraHeight = 3, QWidget* parent = nullptr);
    explicit CFutureList(QWidget* parent = nullptr);
    ~CFutureList() override;

    void SetDB(DBPERM* session) { m_db = session; }
    // The columns and settings, once.
    void SetProperties();
    void SetData(TODOPARAM& filter);
    // The statement SetData runs for `filter`.
    ht::SqlFragment LoadQuery(const TODOPARAM& filter) const;
    int InsertFutureRow(TODOPARAM item);
    void UpdateRow(int row);
    void ExecuteAllColumns(bool keepRows);
    void ExecuteColumn(int row, bool keepRow);
    void DeleteTodo(int row);
    // Asks, then deletes the focused row.
    void OnSubmenuDelete();
    // A copy of the row's item; throws an int for a row without one.
    TODOPARAM GetTodo(int row) const;
    void ShowExtraColumns(int show);
    // Frees the row's item and deletes the row.
    bool DeleteRow(int row) override;
    // "Done" boxes take clicks only while the list is editable (a click saves); read-only boxes never.
    bool CanToggleCheck(int row, int column) const override;
    // How many items the rows hold (one per data row).
    size_t ItemCount() const { return m_items.size(); }
    void RunCommands(QString commands, int row);

    // The context menu as it stands now (the caller owns it); each action's data is its command.
    QMenu* ContextMenu();
    void OnCommand(int command);
    // Edits the focused row's item (a new task without a focused row).
    void OnEdit();
    // A new item of type "1" (task) or "4" (work order).
    void OnAddNew(bool workOrder);

    bool m_allowAdd = true;
    bool m_editByDoubleClick = false;
    bool m_workOrdersAvailable = false;

protected:
    bool OnNotify(gridkit::GridNotify& notify, qintptr* result) override;
    // The "Execute" header sorts by item number, reversing the direction each time.
    void OnFixedRowClick(int column) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void init();
    TODOPARAM* itemOf(int row) const;
    // The row that holds the item stored under `key`; -1 when none does (the list was reloaded).
    int rowOfKey(qintptr key) const;
    // Writes the next occurrence of a recurring item and moves its rule on, in one transaction.
    bool RepeatItem(TODOPARAM& item, bool markDone);
    void OnEndEdit(int row, int column, const QString& text);
    void SaveDone(int row, bool done);
    bool editItem(TODOPARAM& item);
    void startRedraw();
    void placeExecuteBox();

    DBPERM* m_db = nullptr;
    int m_extraHeight = 3;
    TODOPARAM m_filter;
    std::map<qintptr, std::unique_ptr<TODOPARAM>> m_items;
    qintptr m_nextKey = 1;
    QBasicTimer m_redrawTimer;
    QPointer<QCheckBox> m_executeBox;
    bool m_executeAscending = false;
};
