/*
 * Edits the custom_unit rows of one unit in a grid whose columns are built at run time from the
 * table's own definition. InsertColumns fills m_columns together with m_names, m_kinds and
 * m_nullable, which all share one column index. SetInfo reads the rows into m_rows and ShowData
 * puts them into cells; OnNotify copies each finished edit back, and WriteData saves from m_rows
 * alone. A null QString stands for NULL all the way through, and an empty one for an empty text.
 * SetData only empties m_rows, so SetInfo has to run after it to load the new unit.
 */
#include "controls/grids/custom_field_period_grid.h"

#include "controls/gridkit/grid_cell_combo.h"
#include "controls/gridkit/grid_cell_date_time.h"
#include "controls/gridkit/grid_cell_parsed_edit.h"
#include "controls/parsed_edit.h"
#include "core/db/dbperm.h"
#include "core/db/result_set.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "core/text/number.h"

using namespace gridkit;

namespace {

// These columns get no grid column. InsertColumns and SetInfo must both skip them by this same
// test, or the loaded values would no longer line up with m_names.
bool periodIsKeyColumn(const QString& name)
{
    return name.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("recordid"), Qt::CaseInsensitive) == 0;
}

// The values of "enum('a','b')".
QString periodEnumChoices(const QString& type)
{
    const qsizetype open = type.indexOf(QLatin1String("enum("), 0, Qt::CaseInsensitive);
    const qsizetype close = type.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close < open)
        return QString();
    // Skips the five characters of "enum(" and stops before the closing bracket. For
    // "enum('a','b')" open is 0 and close is 12, so seven characters are taken, 'a','b', and
    // without the quotes a,b is left, the form AddBottomColumn's options need.
    QString inside = type.mid(open + 5, close - open - 5);
    inside.remove(QLatin1Char('\''));
    return inside;
}

COleDateTime periodDate(const QString& text)
{
    COleDateTime date;
    // Blank text and text that does not parse both become a date with null status, which
    // ShownValue later turns into an empty value.
    if (text.trimmed().isEmpty() || !date.ParseDateTime(text) || date.GetStatus() != COleDateTime::valid)
        date.SetStatus(COleDateTime::null);
    return date;
}

}  // namespace

CCustomFieldPeriodGrid::CCustomFieldPeriodGrid(int unitId, DBPERM* session, QWidget* parent)
    : CAddBottomGrid(parent), m_db(session), m_unitId(unitId)
{
    m_placeholderColumn = 0;
}

void CCustomFieldPeriodGrid::SetData(DBPERM* session, int unitId)
{
    m_db = session;
    m_unitId = unitId;
    m_rows.clear();
}

CCustomFieldPeriodGrid::ColumnKind CCustomFieldPeriodGrid::KindOf(int column) const
{
    // A column outside the list counts as text, so callers need not check the range.
    return column >= 0 && size_t(column) < m_kinds.size() ? m_kinds[size_t(column)] : ColumnKind::Text;
}

void CCustomFieldPeriodGrid::InsertColumns()
{
    // The base clears m_columns before this call, but these lists belong to this class and have to
    // be cleared here to stay parallel to it.
    m_names.clear();
    m_kinds.clear();
    m_nullable.clear();
    if (!m_db)
        return;
    CResultSet result = m_db->MakeResultSet(ht::sql("SHOW COLUMNS FROM custom_unit"));
    while (CRow row = result.GetNextRow()) {
        const QString name = row("Field").str();
        if (periodIsKeyColumn(name))
            continue;
        const QString rawType = row("Type").str();
        const QString type = rawType.toLower();
        AddBottomColumn column;
        column.heading = name;
        column.greyPlaceholder = true;
        ColumnKind kind = ColumnKind::Text;  // any other type edits as text
        // The order of the tests decides the kind. "int" counts only at the start of the type, so
        // int(11) gets the typed editor while bigint falls through to text; "char" also covers
        // varchar, and "date" also covers datetime.
        if (type.startsWith(QLatin1String("int")))
            kind = ColumnKind::TypedEdit;
        else if (type.contains(QLatin1String("char")))
            kind = ColumnKind::Text;
        else if (type.contains(QLatin1String("date")))
            kind = ColumnKind::Date;
        else if (type.contains(QLatin1String("double")) || type.contains(QLatin1String("float"))
                 || type.contains(QLatin1String("decimal")))
            kind = ColumnKind::TypedEdit;
        else if (type.contains(QLatin1String("enum")))
            kind = ColumnKind::Choice;
        if (kind == ColumnKind::Date)
            column.type = CGridCellDateTime::Class();
        if (kind == ColumnKind::TypedEdit)
            column.type = CGridCellParsedEdit::Class();
        if (kind == ColumnKind::Choice) {
            column.type = CGridCellCombo::Class();
            // The choices come from the type as the database spells it, because the lower-case
            // copy would change the values themselves.
            column.options = periodEnumChoices(rawType);
        }
        m_columns.push_back(column);
        m_names << name;
        m_kinds.push_back(kind);
        // Anything but "NO" counts as nullable.
        m_nullable.push_back(row("Null").str().compare(QLatin1String("NO"), Qt::CaseInsensitive) != 0);
    }
}

// AddNewRow calls this after it has written the placeholder text, so nothing here may overwrite
// the text of the placeholder column.
void CCustomFieldPeriodGrid::SetDefaults(int row)
{
    SetRowHeight(row, GetDefaultRowHeight() + 5);
    SetItemData(row, 0, 0);
    for (int c = 0; c < int(m_kinds.size()) && c < GetColumnCount(); ++c) {
        if (m_kinds[size_t(c)] == ColumnKind::Date) {
            GridCell* cell = GetCell(row, c);
            cell->setFlags(cell->flags() | CGridCellDateTime::DTS_SHOWNONE);
            // The placeholder keeps saying "Add new..."; its editor opens on today.
            if (c == m_placeholderColumn)
                cell->setTime(COleDateTime::GetCurrentTime());
            else
                SetTime(row, c, COleDateTime::GetCurrentTime());
        } else if (m_kinds[size_t(c)] == ColumnKind::TypedEdit) {
            CGridCellParsedEdit::Init(this, row, c, CParsedEdit::Amount);
        }
    }
}

void CCustomFieldPeriodGrid::SetInfo()
{
    // The database is read only while nothing is held, so rows already loaded or edited survive
    // another call and are shown again from m_rows.
    if (m_rows.empty() && m_db) {
        CResultSet result =
            m_db->MakeResultSet(ht::sql("SELECT * from custom_unit where recordid=? order by start", m_unitId));
        const CColumnList& columns = result.GetColumnList();
        while (CRow row = result.GetNextRow()) {
            QStringList values;
            // A NULL stays a null text, so that it is written back as NULL.
            for (int c = 0; c < columns.GetCount(); ++c)
                if (!periodIsKeyColumn(columns(c)))
                    values << (row.IsNull(c) ? QString() : row(c).str());
            m_rows.push_back(values);
        }
    }
    if (IsWindow())
        ShowData();
    CAddBottomGrid::SetInfo();
}

void CCustomFieldPeriodGrid::ShowData()
{
    DeleteNonFixedRows();
    for (const QStringList& values : m_rows) {
        // Each loaded row is made as a placeholder first, which gives it its cell types and
        // defaults, and is then overwritten with its values. Adding the next row turns its text
        // black; for the last one the placeholder that the base's SetInfo appends does so.
        const int row = AddNewRow(QString());
        SetItemData(row, 0, CNumber::parseInt(values.value(0)));
        for (int c = 0; c < values.size() && c < GetColumnCount(); ++c) {
            if (KindOf(c) == ColumnKind::Date)
                SetTime(row, c, periodDate(values[c]));
            else
                SetItemText(row, c, values[c]);
        }
    }
    AutoSizeColumns();
    const int last = GetColumnCount() - 1;
    const int before = GetColumnWidth(last);
    ExpandLastColumn();
    // If expanding left the last column's width as it was, the second column gets 25 more instead.
    if (GetColumnWidth(last) == before && GetColumnCount() > 1)
        SetColumnWidth(1, GetColumnWidth(1) + 25);
    Refresh();
}

bool CCustomFieldPeriodGrid::OnNotify(GridNotify& notify, qintptr*)
{
    if (notify.code != GVN_ENDLABELEDIT || notify.row < GetFixedRowCount() || notify.column < 0
        || notify.column >= int(m_names.size()))
        return false;
    // A row made from the placeholder has no loaded row yet: it gets one holding what its cells show, so the
    // period is written as it was seen.
    const size_t index = size_t(notify.row - GetFixedRowCount());
    // With one fixed row and two held rows, an edit in row 3 gives index 2, so one row is added
    // from the cells of grid row 3. The loop stops at the edited row, which keeps a placeholder
    // below it out of m_rows and so out of the database.
    while (m_rows.size() <= index) {
        const int row = GetFixedRowCount() + int(m_rows.size());
        QStringList shown;
        for (int c = 0; c < int(m_names.size()); ++c)
            shown << ShownValue(row, c);
        m_rows.push_back(shown);
    }
    QStringList& values = m_rows[index];
    // ShownValue is stored by column index, so the list must first be as long as m_names.
    while (values.size() < m_names.size())
        values << QString();
    values[notify.column] = ShownValue(notify.row, notify.column);
    // The edit is only recorded here; false is returned in every case, as for notifications this
    // grid does not handle.
    return false;
}

QString CCustomFieldPeriodGrid::ShownValue(int row, int column)
{
    QString value;
    if (KindOf(column) == ColumnKind::Date) {
        // The placeholder's date column still says "Add new..." over the date its editor opens on: the new
        // period starts on that date, and now shows it.
        if (GetItemText(row, column) == PlaceholderText())
            SetTime(row, column, GetTime(row, column));
        const COleDateTime date = GetTime(row, column);
        if (date.GetStatus() == COleDateTime::valid)
            value = date.Format(QStringLiteral("%Y-%m-%d"));
    } else {
        value = GetItemText(row, column);
    }
    // A cell that shows nothing holds NULL where the column takes one.
    const bool nullable = column >= 0 && size_t(column) < m_nullable.size() && m_nullable[size_t(column)];
    // Both results look empty, but only the first is null. WriteData tells them apart with isNull
    // and writes NULL for one and an empty text for the other.
    if (value.isEmpty())
        return nullable ? QString() : QStringLiteral("");
    return value;
}

bool CCustomFieldPeriodGrid::WriteData(int unitId)
{
    if (!m_db)
        return false;
    ht::TransactionScope scope(*m_db);
    // The unit's rows are replaced as a whole. The delete runs even when nothing is held, so
    // saving an empty list removes the unit's stored periods; it shares the transaction with the
    // insert, so the old rows are not lost if the insert fails.
    scope.run(ht::sql("DELETE FROM custom_unit where recordid=?", unitId));
    if (!m_rows.empty() && !m_names.isEmpty()) {
        std::vector<ht::SqlFragment> columns;
        for (const QString& name : m_names)
            columns.push_back(ht::sqlIdentifier(name));
        std::vector<ht::SqlFragment> tuples;
        for (const QStringList& values : m_rows) {
            std::vector<ht::SqlFragment> cells;
            for (qsizetype c = 0; c < m_names.size(); ++c) {
                // A list shorter than m_names yields a null QString for the missing places, so
                // those are written as NULL.
                const QString value = values.value(c);
                cells.push_back(value.isNull() ? ht::trustedSql("NULL") : ht::sqlLiteral(value));
            }
            // Each row becomes one bracketed tuple led by the unit's id. For unit 7 with a date
            // and a null value that is (7, '2024-01-01', NULL), in the same order as recordid and
            // the names in the column list.
            tuples.push_back(ht::sql("(?, ?)", unitId, ht::joined(cells, ", ")));
        }
        scope.run(ht::sql("REPLACE INTO custom_unit (recordid, ?) VALUES ?", ht::joined(columns, ", "),
                          ht::joined(tuples, ", ")));
    }
    return scope.commit();
}
