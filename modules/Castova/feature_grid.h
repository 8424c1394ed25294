#pragma once
// The editable list of the unit features of one type (0 amenities, 1
// included items) in the order of their positions. The last row adds a
// feature; rows are renamed, moved and deleted in the grid and written back
// together. Each feature row's cell data: its id while unchanged, minus its
// id once renamed or moved, 0 while new.

#include "controls/gridkit/grid_ctrl.h"

class DBPERM;

class CFeatureGrid : public CGridCtrl {
    Q_OBJECT

public:
    static QString AddRowText() { return QStringLiteral("Click to add new"); }

    CFeatureGrid(DBPERM* db, int type, QWidget* parent = nullptr);

    // Appends the features of `type` and the add row.
    void SetData(DBPERM* db, int type);
    // Writes the changed rows and deletes the features no longer listed, in one
    // transaction. On failure nothing is changed, the user is told and the
    // rows keep their marks for the next write.
    virtual bool WriteData();

    void MoveSelectedFeature(int direction);
    void MoveFeature(int row, int direction);
    void DeleteSelectedFeature();
    void DeleteFeature(int row);
    void AddNewRow();

    int type() const { return m_type; }

signals:
    // After every change made in the grid.
    void changed();

protected:
    void PreSubclassWindow() override;
    void OnEditCell(int row, int column, int firstChar) override;
    void OnEndEditCell(int row, int column, const QString& text) override;

private:
    bool isFeatureRow(int row) const { return row >= 1 && row < GetRowCount() - 1; }
    void markChanged(int row);

    DBPERM* m_db;
    int m_type;
};
