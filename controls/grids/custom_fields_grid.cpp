/*
 * Lets the user edit one record's custom fields in a grid whose value cells are typed by each
 * field's type. SetData reads the fields into m_data, ShowData builds the rows from it, and
 * OnNotify carries finished edits and ticks back into it. WriteData stores m_data, not the cells,
 * so an edit still open in a cell is not written. Rows and fields are tied by the field number in
 * the item data. Loading and writing both use m_recordType, so it must not change between them.
 */
#include "controls/grids/custom_fields_grid.h"

#include "controls/gridkit/grid_cell_check.h"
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

#include <QStringList>
#include <memory>

using namespace gridkit;

CCustomFieldsGrid::CCustomFieldsGrid(int recordType, DBPERM* session, QWidget* parent)
    : CGridCtrl(parent), m_db(session), m_recordType(recordType)
{
}

void CCustomFieldsGrid::PreSubclassWindow()
{
    // Columns are made once: a grid that already has them would otherwise get a second "Name" and
    // "Value" pair.
    if (GetColumnCount() == 0)
        SetProperties();
    CGridCtrl::PreSubclassWindow();
}

void CCustomFieldsGrid::SetProperties()
{
    SetEditable(true);
    SetListMode(true);
    SetSingleRowSelection(true);
    SetRowResize(true);
    SetColumnResize(true);
    SetHandleTabKey(true);
    InsertColumn(QStringLiteral("Name"), Qt::AlignCenter);
    InsertColumn(QStringLiteral("Value"), Qt::AlignCenter);
    SetCompareFunction(pfnCellTextCompare);
    SetFixedRowCount(1);
    SetHeaderSort(true);
}

void CCustomFieldsGrid::SetData(DBPERM* session, int recordId)
{
    m_db = session;
    // Cleared before the session is looked at, so a null session leaves no fields of the record
    // shown before.
    m_data.clear();
    if (m_db) {
        // The record's id is matched in the join, not in WHERE: a field with no stored value for
        // this record still gives a row, with an empty value. In WHERE it would drop out and could
        // not be filled in.
        CResultSet result = m_db->MakeResultSet(
            ht::sql("SELECT label,labels.recordid,field_type,value,extra_data FROM labels LEFT JOIN custom_fields "
                    "ON custom_fields.recordid = labels.recordid AND custom_fields.recordtype=labels.recordtype "
                    "AND recordid2=?  WHERE labels.recordtype=? AND label != '' AND field_type > 0 ORDER BY recordid",
                    recordId, m_recordType));
        while (CRow row = result.GetNextRow()) {
            CUSTOM_DATA field;
            field.label = row("label").str();
            field.fieldNumber = row("recordid").intVal();
            field.fieldType = row("field_type").intVal();
            field.value = row("value").str();
            field.extraData = row("extra_data").str();
            m_data.push_back(field);
        }
    }
    if (IsWindow())
        ShowData();
}

void CCustomFieldsGrid::ShowData()
{
    DeleteNonFixedRows();
    for (const CUSTOM_DATA& field : m_data) {
        const int row = InsertRow(field.label);
        SetItemState(row, 0, GVIS_READONLY);
        // Both cells carry the field number, because a header sort moves rows away from their
        // place in m_data.
        SetItemData(row, 0, field.fieldNumber);
        SetItemData(row, 1, field.fieldNumber);
        int height = GetDefaultRowHeight() + 3;
        if (field.fieldType == TallText) {
            // Extra data "4" with a default height of 20 gives (20 + 3) * 4 = 92; text that is no
            // number, zero or a negative count gives one line.
            const int lines = field.extraData.toInt();
            height *= lines > 0 ? lines : 1;
        }
        SetRowHeight(row, height);
        setValueCell(row, field);
    }
    Refresh();
}

// Sets the cell type first and the value after it. Plain text, tall text and the typed edits leave
// the switch and share the last line; dates, check boxes and drop-downs set their own value and
// return.
void CCustomFieldsGrid::setValueCell(int row, const CUSTOM_DATA& field)
{
    switch (field.fieldType) {
    case Text:
    case TallText: break;
    case Digits: setTypedCell(row, CParsedEdit::NineChars); break;
    case Amount: setTypedCell(row, CParsedEdit::Amount); break;
    case PostalCode: setTypedCell(row, CParsedEdit::PostalCode); break;
    case Phone: setTypedCell(row, CParsedEdit::Phone); break;
    case Date: {
        SetCellType(row, 1, CGridCellDateTime::Class());
        GetCell(row, 1)->setFlags(CGridCellDateTime::DTS_SHOWNONE);
        COleDateTime date;
        // Empty or unreadable text shows as no date. Only the cell is affected: field.value keeps
        // the loaded text until the user edits the cell.
        if (field.value.trimmed().isEmpty() || !date.ParseDateTime(field.value)
            || date.GetStatus() != COleDateTime::valid)
            date.SetStatus(COleDateTime::null);
        SetTime(row, 1, date);
        return;
    }
    case Check:
        SetCellType(row, 1, CGridCellCheck::Class());
        GetCell(row, 1)->check = field.value.toInt() != 0 ? 1 : 0;
        return;
    case Choice:
    case QueryChoice: {
        // A fresh options object for each row, so that one field's choices never appear in
        // another's list.
        auto options = std::make_shared<GridOptions>();
        options->comboStyle = CBS_DROPDOWNLIST;
        if (field.fieldType == Choice) {
            for (const QString& pair : field.extraData.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                // "1:Red;2:Blue" offers Red and Blue. The cut is at the first colon, so "3:a:b"
                // offers "a:b"; a part without a colon is offered whole, and "4:" offers nothing.
                // The key is dropped: the label is what gets stored.
                const qsizetype colon = pair.indexOf(QLatin1Char(':'));
                const QString label = colon < 0 ? pair : pair.mid(colon + 1);
                if (!label.isEmpty())
                    options->choices << label;
            }
        } else if (m_db) {
            // A query that fails offers nothing; the session has reported it.
            CResultSet result = m_db->MakeResultSet(field.extraData);
            while (CRow choice = result.GetNextRow())
                options->choices << choice("name").str();
        }
        SetCellType(row, 1, CGridCellCombo::Class());
        SetCellOptions(row, 1, std::move(options));
        SetItemText(row, 1, field.value);
        return;
    }
    default: return;  // other types: an empty, untyped value
    }
    SetItemText(row, 1, field.value);
}

void CCustomFieldsGrid::setTypedCell(int row, unsigned long flags)
{
    // The type comes before Init, which sets up the cell for the given flags.
    SetCellType(row, 1, CGridCellParsedEdit::Class());
    CGridCellParsedEdit::Init(this, row, 1, flags);
}

QStringList CCustomFieldsGrid::ValueTexts() const
{
    QStringList texts;
    for (const CUSTOM_DATA& field : m_data) {
        QString text;
        // Searches the rows for each field instead of reading them in order, so the result lines
        // up with m_data after a sort. A field without a row still adds an empty text, which keeps
        // the positions matched.
        for (int row = GetFixedRowCount(); row < GetRowCount(); ++row)
            if (int(GetItemData(row, 0)) == field.fieldNumber) {
                text = GetItemText(row, 1);
                break;
            }
        texts << text;
    }
    return texts;
}

// The pointer goes into m_data and is good only until SetData fills it again; null when no field
// has the row's number.
CUSTOM_DATA* CCustomFieldsGrid::fieldOfRow(int row)
{
    // Rows may be sorted: the item data names the field.
    const int number = int(GetItemData(row, 0));
    for (CUSTOM_DATA& field : m_data)
        if (field.fieldNumber == number)
            return &field;
    return nullptr;
}

bool CCustomFieldsGrid::OnNotify(GridNotify& notify, qintptr*)
{
    const bool endEdit = notify.code == GVN_ENDLABELEDIT;
    // A tick arrives as a changed cell, not as the end of an edit, so it is accepted for check
    // cells alone; the cell is tested for null before its type is read.
    const bool ticked = notify.code == GVN_CELLCHANGED && GetCell(notify.row, notify.column)
        && GetCell(notify.row, notify.column)->type == CGridCellCheck::Class();
    if ((!endEdit && !ticked) || notify.column != 1 || notify.row < GetFixedRowCount())
        return false;
    CUSTOM_DATA* field = fieldOfRow(notify.row);
    if (!field)
        return false;
    if (field->fieldType == Date) {
        const COleDateTime date = GetTime(notify.row, 1);
        // Stored as year-month-day whatever format the cell shows, for example 2024-03-05 for 5
        // March 2024; a cell without a date stores an empty value.
        field->value = date.GetStatus() == COleDateTime::valid ? date.Format(QStringLiteral("%Y-%m-%d")) : QString();
    } else if (field->fieldType == Check) {
        field->value = GetCheck(notify.row, 1) ? QStringLiteral("1") : QStringLiteral("0");
    } else {
        field->value = GetItemText(notify.row, 1);
    }
    return false;
}

bool CCustomFieldsGrid::WriteData(int recordId)
{
    // With no fields the VALUES list would be empty, which is not valid SQL, so there is nothing
    // to do and that counts as success.
    if (m_data.empty() || !m_db)
        return true;
    std::vector<ht::SqlFragment> tuples;
    // Unedited fields are written too, each as record type, field number, record id and value:
    // field 7 of record 42 under type 3 begins (3, 7, 42.
    for (const CUSTOM_DATA& field : m_data)
        tuples.push_back(
            ht::sql("(?, ?, ?, ?)", m_recordType, field.fieldNumber, recordId, ht::sqlLiteral(field.value)));
    ht::TransactionScope scope(*m_db);
    // REPLACE overwrites an earlier value only through a unique key of the table; without one it
    // would add a second row.
    scope.run(
        ht::sql("REPLACE INTO custom_fields (recordtype,recordid,recordid2,value) VALUES ?", ht::joined(tuples, ", ")));
    return scope.commit();
}
