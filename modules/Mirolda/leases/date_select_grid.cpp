/*
 * Shows CAM lines as periods and turns the edited periods back into lines. SetInfo groups the
 * lines by start date and remembers which line indexes belong to each row; edits, added rows and
 * removals then touch only the grid. OnSelect reads the rows back, stamps their dates on the
 * remembered lines and replaces the list. Link clicks reach it indirectly: mousePressEvent keeps
 * the point, and OnCellMessage finds the row under it.
 */
#include "modules/Mirolda/leases/date_select_grid.h"

#include "controls/gridkit/grid_selection.h"

#include "controls/gridkit/grid_cell_date_time.h"
#include "controls/gridkit/grid_url_cell.h"
#include "core/util/month_arithmetic.h"
#include "modules/Mirolda/leases/bold_grid_cell.h"

#include <QMouseEvent>

namespace {

// Column positions; InsertColumns must push its columns in this same order.
constexpr int kPeriodStart = 0;
constexpr int kPeriodEnd = 1;
constexpr int kPeriodRemove = 2;
constexpr int kPeriodSelect = 3;

}  // namespace

CDateSelectGrid::CDateSelectGrid(QWidget* parent) : CAddBottomGrid(parent)
{
    // The placeholder's caption goes under End, where the default end date then
    // replaces it: the new row shows its dates in grey.
    m_placeholderColumn = kPeriodEnd;
}

const CGridCellBase* CDateSelectGrid::BoldDateType()
{
    // Static, because cells are given a pointer to the type and it has to outlive them.
    static const BoldGridCell<CGridCellDateTime> type;
    return &type;
}

void CDateSelectGrid::InsertColumns()
{
    m_columns.push_back({QStringLiteral("Start"), CGridCellDateTime::Class(), QString(), true});
    m_columns.push_back({QStringLiteral("End"), CGridCellDateTime::Class(), QString(), true});
    m_columns.push_back({QStringLiteral("Remove"), CGridURLCell::Class(), QString(), true});
    m_columns.push_back({QStringLiteral("Select"), CGridURLCell::Class(), QString(), true});
}

void CDateSelectGrid::SetInfo()
{
    DeleteNonFixedRows();
    // Both hold the state of one fill: the indexes in m_periodLines are valid only for the `lines`
    // they were taken from.
    m_currentLines.clear();
    m_periodLines.clear();
    std::vector<std::pair<COleDateTime, int>> starts;  // each period's start and its first line
    for (size_t i = 0; i < lines.size(); ++i) {
        const CAM_INFORMATION& line = lines[i];
        if (line.current)
            m_currentLines.push_back(line);
        bool known = false;
        // Lines starting Jan 1, Jan 1 and Jul 1 give two rows and the groups 0: {0, 1} and 2: {2}.
        // A start that is no date matches none, so each such line gets its own row.
        for (const auto& [start, first] : starts) {
            if (mirolda::camSameStart(start, line.start)) {
                m_periodLines[first].push_back(i);
                known = true;
                break;
            }
        }
        if (known)
            continue;
        const int row = AddNewRow(QString());
        starts.emplace_back(line.start, int(i));
        m_periodLines[int(i)].push_back(i);
        // The row's end date and bold type come from the first line of the period.
        SetTime(row, kPeriodStart, line.start);
        SetTime(row, kPeriodEnd, line.end);
        SetItemData(row, kPeriodStart, qintptr(i));
        if (line.current) {
            SetCellType(row, kPeriodStart, BoldDateType());
            SetCellType(row, kPeriodEnd, BoldDateType());
        }
    }
    CAddBottomGrid::SetInfo();
}

void CDateSelectGrid::SetDefaults(int row)
{
    SetRowHeight(row, GetDefaultRowHeight() + 5);
    // Keys in m_periodLines are line indexes from 0 up, so -1 finds no group and OnSelect falls
    // back to the lines that were current.
    SetItemData(row, kPeriodStart, -1);
    COleDateTime start;
    // The first row has no period above it to continue, so it starts on the first of this month; a
    // later one starts the day after the previous end, 2025-01-01 after 2024-12-31.
    if (row == GetFixedRowCount()) {
        const QDate today = QDate::currentDate();
        start.SetDate(today.year(), today.month(), 1);
    } else {
        start = GetTime(row - 1, kPeriodEnd) + COleDateTimeSpan(1.0);
    }
    SetTime(row, kPeriodStart, start);
    COleDateTime end = start;
    // One day less than the twelve months' total, because the start day counts too: 365 days from
    // 2025-01-01 end on 2025-12-31.
    if (start.GetStatus() == COleDateTime::valid)
        end = start + COleDateTimeSpan(double(DaysInMonth(start.GetMonth() - 1, start.GetYear(), 12) - 1));
    SetTime(row, kPeriodEnd, end);
    // The row above stops being the last one now, so it receives its links here. The check keeps
    // them off the heading row.
    if (row - 1 >= GetFixedRowCount()) {
        SetItemText(row - 1, kPeriodRemove, QStringLiteral("Remove"));
        CGridURLCell::SetMessage(this, row - 1, kPeriodRemove, kRemoveMessage);
        SetItemText(row - 1, kPeriodSelect, QStringLiteral("Select"));
        CGridURLCell::SetMessage(this, row - 1, kPeriodSelect, kSelectMessage);
    }
}

void CDateSelectGrid::RemoveRow(int row)
{
    if (row < GetRowCount()) {
        DeleteRow(row);
        Refresh();
    }
}

void CDateSelectGrid::RemoveSelectedRow()
{
    const int row = gridkit::topSelectedRow(*this);
    if (row >= 0)
        RemoveRow(row);
}

void CDateSelectGrid::OnRemove(int row)
{
    // The last row is the "Add new..." one and is not a period yet.
    if (row < GetFixedRowCount() || row >= GetRowCount() - 1)
        return;
    // Closes the gap and must precede the deletion, while both rows still exist: with Jul 1 to Dec
    // 31 removed, the period from Jan 1 now starts on Jul 1. Before the first period there is no
    // gap to close.
    if (row > GetFixedRowCount())
        SetTime(row + 1, kPeriodStart, GetTime(row, kPeriodStart));
    RemoveRow(row);
    Refresh();
}

void CDateSelectGrid::OnSelect(int selectedRow)
{
    if (selectedRow < GetFixedRowCount() || selectedRow >= GetRowCount() - 1)
        return;
    CamLines chosen;
    for (int row = GetFixedRowCount(); row < GetRowCount() - 1; ++row) {
        const bool isSelected = row == selectedRow;
        const COleDateTime start = GetTime(row, kPeriodStart);
        const COleDateTime end = GetTime(row, kPeriodEnd);
        // Takes the line by value, so `lines` stays unchanged while other rows still look up their
        // indexes in it.
        const auto dated = [&](CAM_INFORMATION line) {
            line.start = start;
            line.end = end;
            line.current = isSelected;
            chosen.push_back(std::move(line));
        };
        // Looked up by item data rather than by date, so a period whose dates were edited still
        // finds its lines. Groups of removed rows are simply not visited, which drops their lines.
        const auto period = m_periodLines.find(int(GetItemData(row, kPeriodStart)));
        if (period != m_periodLines.end() && !period->second.empty()) {
            for (const size_t index : period->second)
                dated(lines[index]);
        } else {
            for (const CAM_INFORMATION& line : m_currentLines)
                dated(line);
        }
    }
    // Assigned before the signal because its receivers read `lines`. From here on the indexes in
    // m_periodLines are out of date until SetInfo runs again.
    lines = std::move(chosen);
    emit selected();
}

void CDateSelectGrid::mousePressEvent(QMouseEvent* event)
{
    // Stored before the base class handles the press, so that a link message raised from there
    // finds the new point.
    m_lastClick = event->position().toPoint();
    CAddBottomGrid::mousePressEvent(event);
}

int CDateSelectGrid::rowAtClick() const
{
    for (int row = GetFixedRowCount(); row < GetRowCount(); ++row)
        for (const int column : {kPeriodRemove, kPeriodSelect})
            if (CellRect(row, column).contains(m_lastClick))
                return row;
    return -1;
}

// Returns 1 for the two link messages even when no link cell holds the click, and 0 for other
// messages.
qintptr CDateSelectGrid::OnCellMessage(int message, qintptr, qintptr)
{
    if (message != kRemoveMessage && message != kSelectMessage)
        return 0;
    const int row = rowAtClick();
    if (row < 0)
        return 1;
    if (message == kRemoveMessage)
        OnRemove(row);
    else
        OnSelect(row);
    return 1;
}
