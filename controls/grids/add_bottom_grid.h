#pragma once
// An editable grid whose last row is always the placeholder "Add new...":
// an edit in the placeholder makes it a real row and a new placeholder is
// appended below. Derived grids describe their columns in the column list
// (InsertColumns), give new rows their defaults (SetDefaults) and load their
// rows in SetInfo before calling the base's, which appends the placeholder.

#include "controls/gridkit/grid_ctrl.h"

#include <QString>
#include <vector>

class CGridCellBase;

struct AddBottomColumn {
    QString heading;
    const CGridCellBase* type = nullptr;  // plain text when none
    // A drop-down column's choices, separated by ","; empty pieces are left out.
    QString options;
    // The placeholder row draws the column's text grey until the row is edited.
    bool greyPlaceholder = false;
};

class CAddBottomGrid : public CGridCtrl {
    Q_OBJECT

public:
    explicit CAddBottomGrid(QWidget* parent = nullptr);

    static QString PlaceholderText();
    static QColor PlaceholderColour();

    // Appends a placeholder row and returns its index; `text` is not used.
    virtual int AddNewRow(const QString& text);
    virtual void SetDefaults(int row);
    // Loads the rows; the base appends the placeholder when the grid exists.
    virtual void SetInfo();
    // Fills m_columns while the grid has no columns.
    virtual void InsertColumns();
    // True when an edit of `row` makes a new row: the edited row is the placeholder.
    virtual bool AddNewCondition(int row, int column, const QString& text);

protected:
    void PreSubclassWindow() override;
    void OnEditCell(int row, int column, int firstChar) override;
    void OnEndEditCell(int row, int column, const QString& text) override;

    std::vector<AddBottomColumn> m_columns;
    int m_placeholderColumn = 0;
};
