/*
 * Lists appliances and holds every change in m_appliances until it is written to the database.
 * Each data row carries, as the item data of column 0, the index of its entry in m_appliances, and
 * heldIndexOfRow turns a row back into that index for editing, deleting and reading. Adding,
 * editing and deleting all end in changed(), which either writes at once or sets m_bModified.
 * WriteData saves the held entries in one transaction; a commit drops the deleted entries and
 * renumbers the rows, and a rollback restores the list as it was.
 */
#include "controls/grids/appliance_grid.h"

#include "controls/gridkit/grid_selection.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/db_item_list.h"
#include "core/util/month_arithmetic.h"
#include "platform/prompt_service.h"

#include <QPointer>

using namespace gridkit;

CApplianceGrid::CApplianceGrid(DBPERM* session, QWidget* parent) : CGridCtrl(parent), m_db(session) {}

void CApplianceGrid::PreSubclassWindow()
{
    if (GetColumnCount() == 0)
        SetProperties();
    CGridCtrl::PreSubclassWindow();
}

void CApplianceGrid::SetProperties()
{
    SetEditable(false);
    SetListMode(true);
    SetSingleRowSelection(true);
    SetRowResize(true);
    SetColumnResize(true);
    SetHandleTabKey(true);
    SetCompareFunction(pfnCellTextCompare);
    SetFixedRowCount(1);
    const int format = int(Qt::AlignCenter);
    InsertColumn(QStringLiteral("Appliance"), format);
    InsertColumn(QStringLiteral("Bought"), format);
    InsertColumn(QStringLiteral("Location"), format);
    SetColumnWidth(0, 100);
    SetColumnWidth(1, 100);
    SetColumnWidth(2, 150);
    SetHeaderSort(true);
}

void CApplianceGrid::SetData(APPLIANCES& filter)
{
    // Loading replaces the whole held list, so changes not yet written are dropped with it.
    DeleteNonFixedRows();
    m_appliances.clear();
    CDBItemList<APPLIANCES> list(m_db);
    list.m_Item.Copy(&filter);
    for (const APPLIANCES& appliance : list.GetAll())
        m_appliances.push_back(Held{appliance, false});
    SetGrid();
}

void CApplianceGrid::Clear()
{
    m_appliances.clear();
    SetGrid();
}

void CApplianceGrid::SetGrid()
{
    DeleteNonFixedRows();
    for (size_t i = 0; i < m_appliances.size(); ++i) {
        if (m_appliances[i].deleted)
            continue;
        const int row = InsertNewRow(m_appliances[i].appliance);
        // The index into m_appliances is stored, not the row number, because deleted entries are
        // skipped and sorting by the header moves rows. With one fixed row and entries 0, 1 and 2,
        // of which 1 is deleted, row 1 carries 0 and row 2 carries 2.
        SetItemData(row, 0, qintptr(i));
    }
    AutoSizeColumns();
    Refresh();
}

int CApplianceGrid::InsertNewRow(APPLIANCES& appliance)
{
    const int row = InsertRow(appliance.GetName());
    SetRowData(appliance, row);
    Refresh();
    return row;
}

void CApplianceGrid::SetRowData(APPLIANCES& appliance, int row)
{
    SetItemText(row, 0, appliance.GetName());
    SetItemText(row, 1,
                appliance.dateBought.GetStatus() == COleDateTime::valid
                    ? appliance.dateBought.Format(GetShortDateFormat(QLatin1Char('/')))
                    : QString());
    SetItemText(row, 2, appliance.location);
    RedrawRow(row);
}

void CApplianceGrid::AddNewItem(APPLIANCES& appliance)
{
    // The entry is appended first, so that its index is the list's size less one when the row gets
    // its item data.
    m_appliances.push_back(Held{appliance, false});
    const int row = InsertNewRow(m_appliances.back().appliance);
    SetItemData(row, 0, qintptr(m_appliances.size() - 1));
}

void CApplianceGrid::changed()
{
    if (m_bWriteImmediately)
        WriteData();
    else
        m_bModified = true;
}

void CApplianceGrid::AddNew()
{
    APPLIANCES appliance;
    appliance.SetDB(m_db);
    appliance.ID = -1;
    appliance.EditItem(m_db, parentWidget());
    // flag2 still being clear after the editor means there is nothing to add. When it is set it
    // stays set on the held copy, and that is what makes writeHeld write the new appliance.
    if (!appliance.flag2)
        return;
    AddNewItem(appliance);
    changed();
}

int CApplianceGrid::heldIndexOfRow(int row) const
{
    if (row < GetFixedRowCount() || row >= GetRowCount())
        return -1;
    const qintptr index = GetItemData(row, 0);
    // Item data that does not point into the list gives -1, which callers treat the same as a row
    // without an appliance.
    return index >= 0 && size_t(index) < m_appliances.size() ? int(index) : -1;
}

const APPLIANCES* CApplianceGrid::ApplianceOfRow(int row) const
{
    const int index = heldIndexOfRow(row);
    // The pointer leads into the vector itself, so it must not be kept across a call that adds,
    // reloads, drops or restores entries.
    return index < 0 ? nullptr : &m_appliances[size_t(index)].appliance;
}

void CApplianceGrid::DeleteSelected()
{
    const int row = gridkit::topSelectedRow(*this);
    if (row < 0)
        return;
    if (ht::PromptService::show(QStringLiteral("Are you sure you would like to delete the selected item?"),
                                ht::PromptButtons::YesNo, ht::PromptIcon::Question, this,
                                QStringLiteral("Are you sure?"))
        != ht::IDYES)
        return;
    // The index is looked up before DeleteRow, since the row's item data goes with the row. Both
    // marks are needed: flag2 brings the entry into the writing branch of writeHeld, and deleted
    // makes that branch delete it instead of saving it.
    const int index = heldIndexOfRow(row);
    if (index >= 0) {
        m_appliances[size_t(index)].deleted = true;
        m_appliances[size_t(index)].appliance.flag2 = true;
    }
    DeleteRow(row);
    changed();
    Refresh();
}

// One transaction: the appliances, their placements and the deletions stand
// or fall together. Rolled back, every held appliance is again as it was
// before (ids, marks, placements), so the next save writes it all again.
bool CApplianceGrid::WriteData()
{
    if (!m_db)
        return false;
    ht::TransactionScope scope(*m_db);
    const QPointer<CApplianceGrid> self(this);
    // The list is copied here, before writeHeld changes ids and clears marks, so that a rollback
    // can put it back. Both callbacks go through the QPointer and do nothing if the grid has been
    // destroyed by the time they run.
    scope.onRollback([self, before = m_appliances] {
        if (self)
            self->m_appliances = before;
    });
    // m_bModified is the host's: it clears it when its own save is done.
    scope.onCommit([self] {
        if (self)
            self->dropDeleted();
    });
    if (!writeHeld())
        scope.fail();
    return scope.commit();
}

bool CApplianceGrid::writeHeld()
{
    for (Held& held : m_appliances) {
        APPLIANCES& appliance = held.appliance;
        appliance.SetDB(m_db);
        // An id of 0 is treated like the -1 that AddNew gives: not stored yet.
        if (appliance.ID == 0)
            appliance.ID = -1;
        if (appliance.flag2) {
            if (held.deleted) {
                // One never stored is simply dropped.
                if (appliance.ID > 0 && !appliance.Delete())
                    return false;
                appliance.flag2 = false;
                continue;
            }
            if (!appliance.WriteData())
                return false;
            appliance.flag2 = false;
        }
        // A deleted entry whose flag2 is already clear gets this far, and its placements must not
        // be written.
        if (held.deleted)
            continue;
        // The placements marked modified are the changed ones.
        for (APPLIANCE_UNIT& placement : appliance.placements) {
            if (!placement.flag2)
                continue;
            if (placement.ID == 0)
                placement.ID = -1;
            placement.SetDB(m_db);
            // The placement takes the id the appliance has after its own write above, so the
            // appliance has to be written first. Placements are looked at even when the appliance
            // itself is unchanged.
            placement.setApplianceId(appliance.ID);
            if (!placement.WriteData())
                return false;
            placement.flag2 = false;
        }
    }
    return true;
}

// The deleted ones are gone; the rows follow their appliances' new places.
void CApplianceGrid::dropDeleted()
{
    // Maps old indexes to new ones, with -1 for dropped entries. With three entries and the middle
    // one deleted it holds 0, -1, 1, so the row that carried 2 now carries 1. Only the item data
    // is rewritten, which leaves the rows in the order the user sorted them.
    std::vector<int> newIndex(m_appliances.size(), -1);
    std::vector<Held> kept;
    for (size_t i = 0; i < m_appliances.size(); ++i) {
        if (m_appliances[i].deleted)
            continue;
        newIndex[i] = int(kept.size());
        kept.push_back(std::move(m_appliances[i]));
    }
    m_appliances = std::move(kept);
    for (int row = GetFixedRowCount(); row < GetRowCount(); ++row) {
        const qintptr old = GetItemData(row, 0);
        if (old >= 0 && size_t(old) < newIndex.size())
            SetItemData(row, 0, newIndex[size_t(old)]);
    }
}

APPLIANCES CApplianceGrid::GetSelectedAppliance()
{
    const int index = heldIndexOfRow(gridkit::topSelectedRow(*this));
    if (index >= 0)
        return m_appliances[size_t(index)].appliance;
    // Without a usable selection the caller gets an empty record with id -1, so the id has to be
    // checked before the result is used. Otherwise the result is a copy, and changing it does not
    // touch the held appliance.
    APPLIANCES none;
    none.ID = -1;
    none.SetDB(m_db);
    return none;
}

void CApplianceGrid::GetAllAppliances(std::vector<APPLIANCES>& appliances) const
{
    appliances.clear();
    for (const Held& held : m_appliances)
        if (!held.deleted)
            appliances.push_back(held.appliance);
}

void CApplianceGrid::OnDblClick(int row)
{
    const int index = heldIndexOfRow(row);
    if (index < 0)
        return;
    APPLIANCES copy = m_appliances[size_t(index)].appliance;
    // The held appliance may already be marked from an earlier unsaved change. Clearing the mark
    // on the copy lets it tell whether this edit changed anything; if not, the copy is thrown away
    // and the held one keeps its own mark.
    copy.flag2 = false;
    copy.EditItem(m_db, parentWidget());
    if (!copy.flag2)
        return;
    m_appliances[size_t(index)].appliance = copy;
    SetRowData(m_appliances[size_t(index)].appliance, row);
    changed();
}

bool CApplianceGrid::OnNotify(GridNotify& notify, qintptr* result)
{
    if (notify.code != NM_DBLCLK)
        return false;
    // A double click on a heading also arrives here; OnDblClick finds no held index for it and
    // does nothing.
    OnDblClick(notify.row);
    *result = 0;
    return true;
}
