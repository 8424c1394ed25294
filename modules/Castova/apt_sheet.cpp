#include "modules/Castova/apt_sheet.h"

#include "controls/grids/custom_field_period_grid.h"
#include "controls/notes/note_tab_ctrl.h"
#include "core/db/dbperm.h"
#include "core/db/function_rights.h"
#include "core/db/server_errors.h"
#include "core/db/transaction_scope.h"
#include "core/property/apt.h"
#include "core/records/sql_statement.h"
#include "modules/Castova/apt1.h"
#include "modules/Castova/apt2.h"
#include "modules/Castova/castova_exports.h"
#include "modules/Castova/custom_fields_tab.h"
#include "modules/Castova/sheet_merge_fields.h"
#include "platform/prompt_service.h"

#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>

namespace {

constexpr int kAptSheetDuplicateKey = ht::kDuplicateKeyError;

}  // namespace

CAptSheet::CAptSheet(const QString& caption, QWidget* parent, int firstPage, DBPERM* session)
    : CModelessSheet(caption, parent, firstPage), page1(new CApt1), page2(new CApt2(session)), m_db(session)
{
    setObjectName(QStringLiteral("CAptSheet"));
    key = QStringLiteral("Unit Information");
    // Size and position as the user left them; the page is the one asked for.
    setPlacementName(QString::fromLatin1(kPlacementName));
    m_pDB = session;
    page1->m_pDB = session;
    SetWizardMode();
    AddPage(page1);
    AddPage(page2);
    // Save stores the unit and keeps the sheet open for the next one.
    disconnect(finishButton(), &QPushButton::clicked, this, nullptr);
    connect(finishButton(), &QPushButton::clicked, this, [this] { OnSave(); });
    connect(tabs(), &QTabWidget::currentChanged, this, [this](int page) { pageChanged(page); });
    // A unit renamed from the list is shown, and saved, under its new name.
    connect(page1->unitBox, &CDBList::renamed, this, [this](int id, const QString& name) {
        if (id > 0 && id == page2->m_unit.GetID())
            page2->m_unit.PutName(name);
    });
    connect(page1, &CApt1::nextAllowed, this, [this](bool allowed) {
        m_nextAllowed = allowed;
        applyButtons();
    });
}

bool CAptSheet::OnInitDialog()
{
    page1->m_pDB = m_db;
    {
        // The pages are filled before the first page shows; its activation comes below.
        const QSignalBlocker quiet(tabs());
        page1->OnInitDialog();
        page2->OnInitDialog();
        if (page1->m_nUnitId > 0)
            SetData();
    }
    const bool result = CModelessSheet::OnInitDialog();
    pageChanged(tabs()->currentIndex());
    return result;
}

void CAptSheet::pageChanged(int page)
{
    if (page == 1) {
        SetData();
        const QString title = page2->OnSetActive();
        setWindowTitle(title);
        tabs()->setTabText(1, title);
    } else if (page == 0) {
        page1->OnSetActive();
    }
    applyButtons();
}

void CAptSheet::applyButtons()
{
    const bool first = tabs()->currentIndex() == 0;
    backButton()->setEnabled(!first);
    nextButton()->setEnabled(first && m_nextAllowed);
    finishButton()->setEnabled(!first);
}

void CAptSheet::SetData()
{
    const int unit = page1->m_nUnitId;
    const int copy = page1->m_bNewUnit ? page1->copyFromUnit() : 0;
    // Back and Next again on the same choice keep what was typed on the information page.
    if (m_loaded && unit == m_lastLoaded && copy == m_lastCopy)
        return;
    m_loaded = true;
    m_lastLoaded = unit;
    m_lastCopy = copy;
    if (page1->m_bNewUnit) {
        page2->SetData(m_db, copy > 0 ? -copy : 0, page1->m_nPropertyId);
        return;
    }
    page2->SetData(m_db, unit, page1->m_nPropertyId);
}

bool CAptSheet::refuse(const QString& text)
{
    ht::PromptService::show(text, ht::PromptButtons::Ok, ht::PromptIcon::Warning, this);
    return false;
}

int CAptSheet::SaveUnit()
{
    if (!m_db)
        return 1;
    const bool isNew = page1->m_bNewUnit;
    if (!isNew && !ht::hasRight(m_db, ht::Right::EditUnits)) {
        refuse(tr("You are not allowed to change units. The unit was not saved."));
        return 1;
    }
    APT& unit = page2->m_unit;
    const int idBefore = unit.GetID();
    if (isNew && page1->m_nUnitId < 1)
        unit.PutID(-1);
    unit.building.PutID(page1->m_nPropertyId);
    if (isNew)
        unit.PutName(page1->nameEdit->text());
    unit.SetDB(m_db);
    page2->OnOK();

    int error = 0;
    bool saved = false;
    bool gone = false;
    {
        // The note sets take their new ids only when the save commits; what
        // it changes before (the unit's id, the notes' record id, a copy's
        // note sets) goes back when it does not.
        ht::TransactionScope scope(*m_db);
        scope.onRollback([&unit, idBefore] { unit.PutID(idBefore); });
        scope.onRollback([notes = page2->notes, recordId = page2->notes->GetTenantID()] {
            notes->SetTenantID(recordId);
        });
        // A copy's notes are the source's: only what was changed on them goes, as new notes.
        if (page2->m_nUnitId < 0) {
            scope.onRollback([page = page2, sets = page2->noteSets()] { page->restoreNoteSets(sets); });
            page2->detachCopiedNotes();
        }
        // A stored unit is renamed only from its list, maybe by another user
        // since this page was filled: its name is kept as it is stored now, and
        // a unit deleted meanwhile is not written again.
        if (!isNew) {
            CResultSet stored = scope.select(ht::sql("SELECT Name FROM apts WHERE ID = ? FOR UPDATE", unit.GetID()));
            if (const CRow row = stored.GetNextRow())
                unit.PutName(row(0).str());
            else
                gone = scope.ok();
            stored.Reset();
        }
        saved = !gone && scope.ok() && unit.WriteData();
        if (!saved)
            error = m_db->LastError();
        const int unitId = unit.GetID();
        if (saved && isNew)
            page2->notes->SetTenantID(unitId);
        saved = saved && unit.WriteFeatures(m_db, unitId) && page2->notes->WriteData()
            && page2->customFieldsTab->WriteData(unitId)
            && (!page2->periodFieldsOn() || !page2->periodGrid || page2->periodGrid->WriteData(unitId));
        if (!saved)
            scope.fail();
        saved = scope.commit() && saved;
    }
    if (!saved) {
        if (gone) {
            refuse(tr("This unit was deleted by another user meanwhile; nothing was saved."));
        } else if (error == kAptSheetDuplicateKey) {
            refuse(tr("You already have a unit in this property with the selected name. Please rename the unit."));
            // The page's activation chooses no unit; the name is corrected where it was typed.
            tabs()->setCurrentIndex(0);
            page1->renameNewUnit();
        } else {
            refuse(tr("The unit could not be saved."));
        }
        return 1;
    }
    if (isNew) {
        page1->m_nUnitId = unit.GetID();
        // The unit just made is not the start of the next new one.
        m_loaded = false;
    }
    return 0;
}

void CAptSheet::OnSave()
{
    // Saved or not, the user is back on the selection page; the information
    // page keeps what was typed until another unit is chosen.
    SaveUnit();
    tabs()->setCurrentIndex(0);
}

int CAptSheet::OnGetData(ht::FieldMap& fields, QMenu* menu)
{
    // A unit being made is named on the selection page; an existing one keeps its own name.
    const APT unit = page2->pageValues();
    const QString name = page1->m_bNewUnit ? page1->nameEdit->text() : unit.name;
    return castova::unitMergeFields(m_db, this, castova::UnitMergeData::of(page1->m_nPropertyId, name, unit), fields,
                                    menu);
}

void CAptSheet::OnCancel()
{
    setResult(IDCANCEL);
    // Hosted, the window around the sheet is asked to close, and takes the sheet with it.
    if (QWidget* host = parentWidget()) {
        QMetaObject::invokeMethod(host, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    CModelessSheet::OnCancel();
}
