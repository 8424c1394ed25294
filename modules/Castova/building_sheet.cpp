#include "modules/Castova/building_sheet.h"

#include "controls/entered_values.h"
#include "controls/grids/custom_fields_grid.h"
#include "controls/notes/note_tab_ctrl.h"
#include "controls/parsed_edit.h"
#include "core/db/dbperm.h"
#include "core/db/function_rights.h"
#include "core/db/server_errors.h"
#include "core/db/transaction_scope.h"
#include "core/property/building.h"
#include "core/records/sql_statement.h"
#include "modules/Castova/castova_exports.h"
#include "modules/Castova/new_building1.h"
#include "modules/Castova/new_building2.h"
#include "modules/Castova/new_building3.h"
#include "modules/Castova/new_building4.h"
#include "modules/Castova/sheet_merge_fields.h"
#include "platform/dialog.h"
#include "platform/host_frame.h"
#include "platform/prompt_service.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {
constexpr int kBuildingDuplicateKey = ht::kDuplicateKeyError;
}

const QString CBuildingSheet::kPlacementName = QStringLiteral("Castovaor");

CBuildingSheet::CBuildingSheet(DBPERM* db, int buildingId, const QString& caption, QWidget* parent)
    : CModelessSheet(caption, parent, 0), page1(new CNewBuilding1), page2(new CNewBuilding2(db)),
      page3(new CNewBuilding3), page4(new CNewBuilding4)
{
    m_pDB = db;
    key = QStringLiteral("Building Information");
    // Size and position as the user left them, not the page shown.
    setPlacementName(kPlacementName);
    page1->propertyId = buildingId;
    page1->m_pDB = db;
    page2->sheet = this;
    page3->m_pDB = db;
    page4->m_pDB = db;
    AddPage(page1);
    AddPage(page2);
    AddPage(page3);
    AddPage(page4);
    SetWizardMode();
    page1->enableNext = [this](bool on) { nextButton()->setEnabled(on); };
    // "&Save" writes and keeps the sheet open on its first page.
    disconnect(finishButton(), &QPushButton::clicked, this, nullptr);
    connect(finishButton(), &QPushButton::clicked, this, [this] { saveFromButton(); });
    connect(tabs(), &QTabWidget::currentChanged, this, [this](int index) { pageChanged(index); });
    // A property renamed from the list is shown under its new name at once.
    connect(page1->propertyList, &CDBList::renamed, this, [this](int id, const QString& name) {
        if (id != m_loadedChoice || page1->newProperty)
            return;
        page1->nameEdit->setText(name);
        if (id == page1->propertyId)
            page1->title = tr("Property Information - ") + name;
    });
}

bool CBuildingSheet::OnInitDialog()
{
    CModelessSheet::OnInitDialog();
    page4->fillCompanies();
    page1->FillPropertyList();
    if (page1->propertyId >= 1) {
        SetData();
        tabs()->setCurrentIndex(1);
    }
    return true;
}

void CBuildingSheet::pageChanged(int index)
{
    const int left = m_shownPage;
    m_shownPage = index;
    if (left == 1)
        page2->OnKillActive();
    else if (left == 2)
        page3->OnKillActive();
    // Next from the first page loads what it chose.
    if (left == 0 && index == 1 && page1->propertyId != 0)
        SetData();
    if (index == 0) {
        page1->OnSetActive();
    } else {
        OnSetTabTitle();
        // The editing pages are reached by their jump links: they offer Back and Save only.
        nextButton()->setEnabled(false);
    }
}

void CBuildingSheet::OnSetTabTitle()
{
    tabs()->setTabText(tabs()->currentIndex(), page1->title);
    setWindowTitle(page1->title);
}

void CBuildingSheet::SetData()
{
    m_loadedChoice = page1->propertyId;
    if (page1->addingNew()) {
        page1->newProperty = 1;
        page2->clear();
        page3->clear();
        page4->clear();
    } else {
        page1->newProperty = 0;
        BUILDING record;
        record.SetDB(m_pDB);
        record.PutID(page1->propertyId);
        CDBItem::GetItem(&record);
        record.GetSignature();
        page2->load(record);
        page3->load(record);
        page4->load(record);
        page1->nameEdit->setText(record.name);
    }
    page2->SetBuilding(page1->propertyId, m_pDB);
    page2->LoadNotes();
    m_savedValues = enteredValues();
}

QString CBuildingSheet::enteredValues() const
{
    // A stored property's name is changed by the list's Rename, not by its pages.
    const QString name = page1->newProperty ? page1->nameEdit->text() : QString();
    return name + ht::enteredValues(page2) + ht::enteredValues(page3) + ht::enteredValues(page4);
}

bool CBuildingSheet::hasUnsavedEdits() const
{
    return m_loadedChoice != 0 && page1->propertyId == m_loadedChoice && enteredValues() != m_savedValues;
}

int CBuildingSheet::queryClose()
{
    // Cancel means "close without saving": nothing to ask.
    if (m_cancelling) {
        m_cancelling = false;
        return 0;
    }
    if (!hasUnsavedEdits())
        return 0;
    const QString name = page1->nameEdit->text().trimmed();
    const int answer = ht::PromptService::show(
        name.isEmpty() ? tr("Would you like to save the changes to the new property?")
                       : tr("Would you like to save the changes to %1?").arg(name),
        ht::PromptButtons::YesNoCancel, ht::PromptIcon::Question, this, tr("Save?"));
    if (answer == ht::IDNO)
        return 0;
    if (answer != ht::IDYES)
        return 1;
    return SaveProperty();
}

int CBuildingSheet::SaveProperty()
{
    if (!ht::hasRight(m_pDB, ht::Right::ChangeProperty) && page1->newProperty == 0) {
        ht::PromptService::show(tr("You do not have permission to change properties."), ht::PromptButtons::Ok,
                                ht::PromptIcon::Warning, this);
        return 1;
    }
    if (!m_pDB)
        return 1;
    BUILDING record;
    record.SetDB(m_pDB);
    record.PutID(page1->newProperty ? -1 : page1->propertyId);
    record.PutName(page1->nameEdit->text());
    page2->SaveToBuilding(record);
    page3->SaveToBuilding(record);
    page4->SaveToBuilding(record);

    int error = 0;
    bool written = false;
    bool gone = false;
    {
        // The row, its after-save copies, the notes and the custom fields stand or fall together.
        // The note sets take their new ids only when it commits; the record
        // id they were given for the save goes back when it does not.
        ht::TransactionScope scope(*m_pDB);
        if (!page1->newProperty) {
            // A stored property is renamed only from the list, maybe by another
            // user since the pages were filled: its name is kept as it is stored
            // now, and a property deleted meanwhile is not written again.
            CResultSet stored = scope.select(ht::sql("SELECT Name FROM buildings WHERE ID = ? FOR UPDATE", record.ID));
            if (const CRow row = stored.GetNextRow())
                record.PutName(row(0).str());
            else
                gone = scope.ok();
            stored.Reset();
        }
        if (gone || !scope.ok() || !record.WriteData()) {
            error = m_pDB->LastError();
        } else {
            scope.onRollback([notes = page2->notes, recordId = page2->notes->GetTenantID()] {
                notes->SetTenantID(recordId);
            });
            page2->notes->SetTenantID(record.ID);
            written = page2->notes->WriteData() && page2->customFields->WriteData(record.ID) && scope.commit();
        }
    }
    if (!written) {
        if (gone) {
            ht::PromptService::show(tr("This property was deleted by another user meanwhile; nothing was saved."),
                                    ht::PromptButtons::Ok, ht::PromptIcon::Warning, this);
        } else if (error == kBuildingDuplicateKey) {
            ht::PromptService::show(
                tr("A property with the inputed name already exists. Please type in another name."));
            tabs()->setCurrentIndex(0);
            page1->nameEdit->setFocus();
        } else {
            // Nothing was written: the pages keep what the user typed.
            ht::PromptService::show(tr("The property could not be saved."), ht::PromptButtons::Ok,
                                    ht::PromptIcon::Error, this);
        }
        return 1;
    }
    page1->propertyId = record.ID;
    page2->propertyId = record.ID;
    page1->nameEdit->setText(record.name);
    page3->saved();
    m_savedValues = enteredValues();
    if (ht::HostFrame* frame = ht::hostFrame())
        frame->setConnection(m_pDB, record.ID);
    return 0;
}

void CBuildingSheet::saveFromButton()
{
    // Saved on the first page before Next: the pages (and the notes' session)
    // are made ready for that choice first, as Next would.
    if (page1->propertyId != 0 && page1->propertyId != m_loadedChoice)
        SetData();
    SaveProperty();
    tabs()->setCurrentIndex(0);
    page1->FillPropertyList();
}

int CBuildingSheet::OnGetData(ht::FieldMap& fields, QMenu* menu)
{
    castova::PropertyMergeData held;
    held.name = page1->nameEdit->text();
    held.street = page2->streetEdit->text();
    held.city = page2->cityEdit->text();
    held.province = page2->province();
    held.postal = page2->postalEdit->text();
    held.superFirstName = page2->superFirstEdit->text();
    held.superLastName = page2->superLastEdit->text();
    held.superPhone = page2->superPhoneEdit->text();
    held.managerName = page3->companyEdit->text();
    held.managerStreet = page3->streetEdit->text();
    held.managerCity = page3->cityEdit->text();
    held.managerProvince = page3->province();
    held.managerPostal = page3->postalEdit->text();
    held.managerPhone = page3->phoneEdit->text();
    held.managerEmail = page3->emailEdit->text();
    held.managerFax = page3->faxEdit->text();
    held.signerName = page3->signerEdit->text();
    return castova::propertyMergeFields(m_pDB, held, fields, menu);
}

void CBuildingSheet::OnCancel()
{
    m_cancelling = closeHostWindow();
    if (!m_cancelling)
        CModelessSheet::OnCancel();
}
