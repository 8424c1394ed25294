#pragma once
// A report list of held records (contacts, the persons of a tenancy): each
// row keeps the key of its record (held_key.h), a column of width 0 is hidden, the
// context menu offers the list's commands and a "Columns" sub-menu that shows
// or hides each column, and a double click edits.

#include "controls/held_key.h"

#include <QTreeWidget>

class QContextMenuEvent;
class QMenu;
class QMouseEvent;

namespace ht {

class ReportList : public QTreeWidget {
    Q_OBJECT
public:
    static constexpr int kEdit = 32771;
    static constexpr int kDelete = 38001;
    // Column c's entry of the "Columns" sub-menu is kColumnToggle + c.
    static constexpr int kColumnToggle = 32790;

    explicit ReportList(QWidget* parent = nullptr);

    // The first selected row; -1 when none is.
    int GetSelectedItem() const;
    // The key of the record shown on `row`; a null key when there is no such row.
    HeldKey GetItemKey(int row) const;
    void HideColumn(int column) { setShownWidth(column, 0); }
    // A column's width, 0 while it is hidden.
    int shownWidth(int column) const;
    void setShownWidth(int column, int width);

    virtual void buildContextMenu(QMenu& menu) = 0;
    // Runs a command of the context menu; false when `id` is none of the list's.
    virtual bool OnCommand(int id) = 0;

protected:
    // Adds the "Columns" sub-menu for the first `count` columns, each checked while shown.
    void addColumnsMenu(QMenu& menu, int count);
    // When `id` toggles one of the first `count` columns: hides it when shown, shows it at `width` when hidden; true.
    bool toggleColumn(int id, int count, int width);

    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

}  // namespace ht
