/*
 * Edits the unit features of one type as a one-column list and writes it back to the UnitFeature
 * table. Edits, moves and deletions touch only the grid, leaving a mark in each row's cell data
 * that WriteData later turns into updates, inserts and a delete. Row 0 is the header and the last
 * row the add row, so features fill the rows between. PreSubclassWindow empties the grid, so
 * SetData has to come after it.
 */
#include "modules/Castova/feature_grid.h"

#include "controls/gridkit/grid_selection.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "core/text/number.h"
#include "platform/prompt_service.h"

#include <QItemSelectionModel>
#include <QStringList>

#include <cstdlib>
#include <vector>

namespace {
const QColor kFeatureAddRowGrey(128, 128, 128);
}

CFeatureGrid::CFeatureGrid(DBPERM* db, int type, QWidget* parent) : CGridCtrl(parent), m_db(db), m_type(type)
{
    setObjectName(type == 0 ? QStringLiteral("amenitiesGrid") : QStringLiteral("includedGrid"));
}

void CFeatureGrid::PreSubclassWindow()
{
    SetRowCount(0);
    SetColumnCount(0);
    SetEditable(true);
    SetListMode(true);
    SetSingleRowSelection(true);
    SetHeaderSort(false);
    SetHandleTabKey(true);
    SetRowResize(true);
    SetColumnResize(false);
    SetCompareFunction(&CGridCtrl::pfnCellTextCompare);
    InsertColumn(tr("Name"), Qt::AlignCenter);
    SetFixedRowCount(1);
    SetColumnWidth(0, 200);
}

void CFeatureGrid::SetData(DBPERM* db, int type)
{
    m_db = db;
    m_type = type;
    if (m_db) {
        CResultSet result =
            m_db->MakeResultSet(ht::sql("SELECT ID, Name FROM UnitFeature WHERE type = ? ORDER BY Pos Asc", m_type),
                                this);
        while (const CRow row = result.GetNextRow()) {
            const int at = InsertRow(row(QStringLiteral("Name")).str());
            SetItemData(at, 0, CNumber::parseInt(row(QStringLiteral("ID")).str()));
        }
        result.Reset();
    }
    AddNewRow();
}

// Reuses the last row if its text is blank, as after an add-row edit left empty; otherwise, or
// with only the header present, it appends one.
void CFeatureGrid::AddNewRow()
{
    const int last = GetRowCount() - 1;
    int row = last;
    if (last < GetFixedRowCount() || !GetItemText(last, 0).isEmpty())
        row = InsertRow(AddRowText());
    else
        SetItemText(row, 0, AddRowText());
    SetItemData(row, 0, 0);
    SetItemFgColour(row, 0, kFeatureAddRowGrey);
    Refresh();
}

void CFeatureGrid::OnEditCell(int row, int column, int firstChar)
{
    if (row == GetRowCount() - 1 && row >= GetFixedRowCount()) {
        SetItemFgColour(row, column, Qt::black);
        SetItemText(row, column, QString());
    }
    CGridCtrl::OnEditCell(row, column, firstChar);
}

void CFeatureGrid::OnEndEditCell(int row, int column, const QString& text)
{
    const QString before = GetItemText(row, column);
    const bool addRow = row == GetRowCount() - 1;
    CGridCtrl::OnEndEditCell(row, column, text);
    if (addRow) {
        AddNewRow();
        // A row that took text now has a fresh add row below it and counts as a new feature; one
        // left empty became the add row again, so nothing changed.
        if (row != GetRowCount() - 1) {
            SetItemData(row, 0, 0);
            emit changed();
        }
        return;
    }
    if (GetItemText(row, column) != before) {
        markChanged(row);
        emit changed();
    }
}

// Taking the absolute value first keeps a second change from flipping the sign: 12 becomes -12 and
// stays -12. A new row's 0 stays 0.
void CFeatureGrid::markChanged(int row) { SetItemData(row, 0, -std::abs(int(GetItemData(row, 0)))); }

void CFeatureGrid::MoveSelectedFeature(int direction) { MoveFeature(gridkit::topSelectedRow(*this), direction); }

// Swaps text and marks with the row below for direction 1, else with the row above. Both positions
// change, so both marks turn negative: with ids 7 and 9 in rows 2 and 3, moving row 2 down leaves
// -9 and -7.
void CFeatureGrid::MoveFeature(int row, int direction)
{
    if (!isFeatureRow(row))
        return;
    const int target = direction == 1 ? row + 1 : row - 1;
    if (!isFeatureRow(target))
        return;
    const QString text = GetItemText(row, 0);
    const int mark = int(GetItemData(row, 0));
    SetItemText(row, 0, GetItemText(target, 0));
    SetItemData(row, 0, -std::abs(int(GetItemData(target, 0))));
    SetItemText(target, 0, text);
    SetItemData(target, 0, -std::abs(mark));
    SetFocusCell(target, 0);
    if (selectionModel())
        selectionModel()->select(model()->index(target - GetFixedRowCount(), 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    RedrawRow(row);
    RedrawRow(target);
    emit changed();
}

void CFeatureGrid::DeleteSelectedFeature() { DeleteFeature(gridkit::topSelectedRow(*this)); }

void CFeatureGrid::DeleteFeature(int row)
{
    if (!isFeatureRow(row))
        return;
    DeleteRow(row);
    Refresh();
    // The rows below have moved up by one, so their stored positions must be rewritten too.
    for (int r = row; r < GetRowCount() - 1; ++r)
        markChanged(r);
    emit changed();
}

bool CFeatureGrid::WriteData()
{
    if (!m_db)
        return false;
    // The leading 0 keeps the NOT IN list from being empty when no features are left.
    std::vector<int> ids{0};
    std::vector<std::pair<int, int>> written;  // row, id, applied once the whole write stands
    ht::TransactionScope scope(*m_db);
    for (int r = 1; r < GetRowCount() - 1 && scope.ok(); ++r) {
        const int mark = int(GetItemData(r, 0));
        // An unchanged row needs no write, but its id must be listed or the DELETE below would
        // remove it.
        if (mark > 0) {
            ids.push_back(mark);
            continue;
        }
        const QString name = GetItemText(r, 0);
        int id = -mark;
        if (mark < 0) {
            scope.run(ht::sql("UPDATE UnitFeature Set Pos = ?, Name = ? WHERE ID = ?", r, name, id));
        } else if (scope.run(ht::sql("INSERT INTO UnitFeature SET Pos = ?, Name = ?, type = ?", r, name, m_type))) {
            id = m_db->LastInsertID();
        }
        if (!scope.ok())
            break;
        written.emplace_back(r, id);
        ids.push_back(id);
    }
    scope.run(ht::sql("DELETE FROM UnitFeature WHERE ID NOT IN(?) AND Type = ?", ht::idList(ids), m_type));
    if (!scope.commit()) {
        ht::PromptService::show(tr("The unit features could not be saved."), ht::PromptButtons::Ok,
                                ht::PromptIcon::Error, this);
        return false;
    }
    // Positive marks are set only after the commit, so a failed write can be repeated. New rows
    // get their ids here, and the next save updates them instead of inserting them again.
    for (const auto& [row, id] : written)
        SetItemData(row, 0, id);
    return true;
}
