#pragma once
// The dated custom values of one unit (table custom_unit), one row per period
// from its start date on; the columns are the table's own (all but id and
// recordid), so a column added to the table appears here. The last row is
// the "Add new..." placeholder. WriteData replaces the unit's rows with the
// grid's, in one transaction.

#include "controls/grids/add_bottom_grid.h"

#include <QStringList>
#include <vector>

class DBPERM;

class CCustomFieldPeriodGrid : public CAddBottomGrid {
    Q_OBJECT

public:
    // How a column of custom_unit is edited, from its SQL type.
    enum class ColumnKind { Text, TypedEdit, Date, Choice };

    CCustomFieldPeriodGrid(int unitId, DBPERM* session, QWidget* parent = nullptr);

    void SetDB(DBPERM* session) { m_db = session; }
    // The unit to show; the rows are read again by the next SetInfo.
    void SetData(DBPERM* session, int unitId);
    void SetInfo() override;
    void ShowData();
    void InsertColumns() override;
    void SetDefaults(int row) override;
    // Deletes the unit's rows and writes the loaded ones, as one transaction.
    // False when a statement failed: nothing of the unit changed, and the rows
    // stay loaded for the next WriteData.
    bool WriteData(int unitId);

    // One list of value texts per data row, one value per column; a null text is NULL.
    const std::vector<QStringList>& Rows() const { return m_rows; }
    const QStringList& ColumnNames() const { return m_names; }
    ColumnKind KindOf(int column) const;

protected:
    bool OnNotify(gridkit::GridNotify& notify, qintptr* result) override;

private:
    // The value a cell stands for: its date or text as shown; a null text when it shows nothing.
    QString ShownValue(int row, int column);

    DBPERM* m_db;
    int m_unitId;
    std::vector<QStringList> m_rows;
    QStringList m_names;
    std::vector<ColumnKind> m_kinds;
    std::vector<bool> m_nullable;  // per column: NULL may be stored
};
