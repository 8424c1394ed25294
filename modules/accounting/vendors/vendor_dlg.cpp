/*
 * Shows and edits the vendors of one company: a combo to choose from, four tabs for the details,
 * and the rows of the frame's list pane. The opening hint only notes the company and vendor
 * wanted; the session hint that follows hands the database to the tabs and loads the combo, and a
 * company hint later reloads it. A choice in the combo or the pane ends in OnSelChangeVendor,
 * which fills the tabs. Saving gathers the tabs into one vendor, stores it with its bank details
 * and notes, then empties the cached pane rows so that they are read again. The combo, the pane
 * and new vendors take their company from m_restrictions.
 */
#include "modules/accounting/vendors/vendor_dlg.h"

#include "controls/list_pane_rows.h"
#include "controls/notes/note_tab.h"
#include "core/crypto/bank_field_cipher.h"
#include "core/db/dbperm.h"
#include "core/menu/export_menu.h"
#include "core/modules/module_call.h"
#include "core/records/db_item_list.h"
#include "core/records/sql_statement.h"
#include "core/reports/reports_exports.h"
#include "core/text/number.h"
#include "modules/accounting/frame/accounting_tables.h"
#include "modules/accounting/receivables/page_link.h"
#include "modules/accounting/vendors/vendor_save.h"
#include "modules/accounting/vendors/vendor_tab1.h"
#include "modules/accounting/vendors/vendor_tab2.h"
#include "platform/dialog.h"
#include "platform/host_frame.h"
#include "platform/prompt_service.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kVendorCompanyKey = QStringLiteral("companyid");
// The notes pages' dialog.
constexpr int kVendorNotesPage = 102;
// The record id of the notes of a vendor not saved yet.
constexpr int kVendorUnsavedNotes = -5;

}  // namespace

// Pairs the class's name with a function that builds the view under a given parent. No session is
// passed here; it arrives later with the session hint.
const ViewClass CVendorDlg::kViewClass{"CVendorDlg",
                                       [](QWidget* parent) -> QWidget* { return new CVendorDlg(parent); }};

// Members are initialised in the order the class declares them, so tabs has to be declared ahead
// of the four pages that are built on it. Qt's parent links delete the widgets together with the
// view.
CVendorDlg::CVendorDlg(QWidget* parent)
    : QWidget(parent), vendorCombo(new CDBCBox<VENDOR>(this)), tabs(new QTabWidget(this)),
      mainTab(new CVendorTab1(tabs)), otherTab(new CVendorTab2(tabs)),
      notesTab(new CNoteTab(kVendorNotesPage, nullptr, tabs)),
      attachmentsTab(new CNoteTab(kVendorNotesPage, nullptr, tabs)),
      ledgerLink(new accounting::PageLink(
          tr("View Vendor Ledger"), [this] { OnViewLedger(); }, this)),
      saveButton(new QPushButton(tr("&Save"), this)), deleteButton(new QPushButton(tr("Delete vendor"), this))
{
    setObjectName(QStringLiteral("CVendorDlg"));
    ht::Dialog::applyLook(this, ht::Dialog::Look::FormView);

    tabs->addTab(mainTab, tr("Main Info"));
    tabs->addTab(otherTab, tr("Other Info"));
    tabs->addTab(notesTab, tr("Notes"));
    tabs->addTab(attachmentsTab, tr("Attachments"));
    // Both pages are the same class and dialog; the record type alone keeps a vendor's notes apart
    // from its attachments.
    notesTab->SetRecordType(kNotesType);
    attachmentsTab->SetRecordType(kAttachmentsType);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(ledgerLink);
    bottom->addStretch();
    bottom->addWidget(saveButton);
    bottom->addWidget(deleteButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(vendorCombo);
    layout->addWidget(tabs, 1);
    layout->addLayout(bottom);

    // Gives the combo its add-new row, which is index 0; the other methods rely on that to tell a
    // new vendor from no choice at all (-1).
    vendorCombo->m_nAddNew = 1;
    EnableControls(false);

    // Qt sends activated for the user's picks only. Code that moves the selection with
    // SetCurSelData has to call OnSelChangeVendor itself, or the tabs keep showing the vendor
    // before.
    connect(vendorCombo, &QComboBox::activated, this, [this] { OnSelChangeVendor(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { OnSave(); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { OnDeleteVendor(); });
}

// Does nothing when there is no host frame, so the view also works on its own.
void CVendorDlg::askForListPane()
{
    if (ht::HostFrame* frame = ht::hostFrame())
        frame->fillListPane(this, 0);
}

// The isactive key goes into a copy because m_restrictions also seeds new VENDOR objects. FillList
// builds the same two restrictions, and they must stay alike or the pane and the combo would list
// different vendors.
void CVendorDlg::reloadCombo(bool force)
{
    std::map<QString, QString> listed = m_restrictions;
    listed[QStringLiteral("isactive")] = QStringLiteral("0");
    vendorCombo->SetData(m_db, listed, force);
}

// Null both when nothing is chosen and on the add-new row, whose data is no VENDOR. Callers that
// must tell the two apart look at currentIndex.
const VENDOR* CVendorDlg::selectedVendor()
{
    return vendorCombo->currentIndex() < 0 ? nullptr : dynamic_cast<const VENDOR*>(vendorCombo->GetCurData());
}

void CVendorDlg::OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry)
{
    if (hint == OpenedHint && entry) {
        // The entry's fields are reused here: parent_icon_id carries the company and building_id
        // the vendor to show, with 0 for none.
        m_restrictions[kVendorCompanyKey] = CNumber::toString(entry->parent_icon_id, 0);
        m_vendorToShow = entry->building_id;
    } else if (hint == SessionHint && session) {
        m_db = session;
        // Company -1 means that none has been chosen. There would be nothing to list, so the view
        // tells the user and closes.
        if (CNumber::parseInt(m_restrictions[kVendorCompanyKey]) == -1) {
            ht::PromptService::show(QString::fromLatin1(accounting::kChooseCompanyFirst), ht::PromptButtons::Ok,
                                    ht::PromptIcon::None, this);
            ht::closeViewWindow(this);
            return;
        }
        // The company's province is what a new vendor starts with. If no row comes back, the
        // default stays as it was.
        CResultSet provinces = m_db->MakeResultSet(ht::sql("SELECT province FROM companies WHERE id = ?",
                                                           CNumber::parseInt(m_restrictions[kVendorCompanyKey])));
        for (CRow row = provinces.GetNextRow(); row; row = provinces.GetNextRow())
            m_defaultProvince = row(0).intVal();
        // The pages need the session before a vendor is selected below, since that fills them.
        mainTab->SetDB(m_db);
        otherTab->SetDB(m_db);
        notesTab->SetDB(m_db);
        attachmentsTab->SetDB(m_db);
        reloadCombo(false);
        if (m_vendorToShow != 0) {
            vendorCombo->SetCurSelData(m_vendorToShow, 0);
            OnSelChangeVendor();
        }
        askForListPane();
    } else if (hint == CompanyHint && entry && m_db) {
        const QString company = CNumber::toString(entry->parent_icon_id, 0);
        // A hint for the company already shown changes nothing, so the selection and anything
        // typed in the tabs survive it.
        if (m_restrictions.empty() || m_restrictions[kVendorCompanyKey] == company)
            return;
        m_restrictions = {{kVendorCompanyKey, company}};
        reloadCombo(true);
        OnSelChangeVendor();
        if (entry->icon_id == 1) {
            // FillList reads the database only when this map is empty, so it must be cleared
            // before the pane is asked for again.
            m_paneVendors.clear();
            askForListPane();
        }
    }
}

// Save is left out on purpose of this switch: it can be pressed at any time, which is why OnSave
// checks for a session and a choice itself.
void CVendorDlg::EnableControls(bool on)
{
    mainTab->Enable(on);
    otherTab->Enable(on);
    deleteButton->setEnabled(on);
    update();
}

// With no choice the form is only disabled. The add-new row shows a blank vendor of the view's
// company with its default province, and a listed vendor is shown from a copy.
void CVendorDlg::OnSelChangeVendor()
{
    if (vendorCombo->currentIndex() < 0) {
        EnableControls(false);
        return;
    }
    VENDOR vendor(m_restrictions);
    vendor.Province = m_defaultProvince;
    EnableControls(true);
    if (const VENDOR* held = selectedVendor())
        vendor = *held;
    else
        deleteButton->setEnabled(false);
    // The other tab still holds the vendor shown before, so this must be asked before its SetData
    // below. A different vendor starts on the first page, while choosing the same one again keeps
    // the page that is open.
    if (otherTab->vendorShown() != vendor.GetID())
        tabs->setCurrentIndex(0);
    mainTab->SetData(vendor);
    otherTab->SetData(vendor);
    // A vendor not stored yet has ID 0 and no notes of its own, so the pages get the stand-by id
    // -5; vendor 9402 gets 9402.
    const int notesOf = vendor.GetID() == 0 ? kVendorUnsavedNotes : vendor.GetID();
    notesTab->SetData(notesOf);
    attachmentsTab->SetData(notesOf);
}

void CVendorDlg::OnSave()
{
    if (!m_db)
        return;
    // Index -1 is no choice at all and is refused, while the add-new row at index 0 goes on as a
    // new vendor.
    if (vendorCombo->currentIndex() < 0) {
        ht::PromptService::show(tr("Pick a vendor, or \"<Add New...>\" for a new one, before saving."),
                                ht::PromptButtons::Ok, ht::PromptIcon::Warning, this);
        return;
    }
    VENDOR vendor(m_restrictions);
    const VENDOR* held = selectedVendor();
    const bool isNew = held == nullptr;
    if (held) {
        // The tabs are read into a copy, so a save that fails leaves the combo's own vendor as it
        // was.
        vendor = *held;
    } else {
        // Asked before the save's transaction: nobody waits while it holds the connection.
        const int answer =
            ht::PromptService::show(tr("Would you like to make this vendor globally accessible across all companies?"),
                                    ht::PromptButtons::YesNo, ht::PromptIcon::None, this, tr("Make Global?"));
        // Company 0 makes the vendor common to all companies; any answer but Yes ties it to the
        // view's company.
        vendor.CompanyID = answer == ht::IDYES ? 0 : CNumber::parseInt(m_restrictions[kVendorCompanyKey]);
        vendor.PutID(-1);
    }
    mainTab->GetData(&vendor);
    otherTab->GetData(&vendor);

    // Left at its defaults when no account is chosen. Otherwise the account's company goes along
    // with its ID.
    VendorAccount account;
    if (mainTab->accountBox->currentIndex() >= 0)
        if (const auto* chart = dynamic_cast<const CHARTOFACCOUNTS*>(mainTab->accountBox->GetCurData()))
            account = {chart->GetID(), chart->CompanyID};
    // The function runs inside the save and uses the ID of the vendor it is handed, as a new one
    // is still -1 out here. Bank details come first, and a result other than Saved is returned at
    // once, so KeyChanged reaches the message below. If the notes fail, the attachments are not
    // tried.
    const auto outcome = VendorSave(*m_db).save(vendor, account, [this](const VENDOR& saved) {
        const VendorSave::Outcome bank = otherTab->SaveBankInfo(saved);
        if (bank != VendorSave::Outcome::Saved)
            return bank;
        const int id = saved.GetID();
        return notesTab->WriteData(id) && attachmentsTab->WriteData(id) ? VendorSave::Outcome::Saved
                                                                        : VendorSave::Outcome::Failed;
    });
    if (outcome == VendorSave::Outcome::Duplicate) {
        ht::PromptService::show(tr("A vendor already exists with the specified ID. Please try again."),
                                ht::PromptButtons::Ok, ht::PromptIcon::None, this);
        // The ID field is on the first page, which has to be in front before the field can take
        // the focus. Nothing is reloaded on this or the other early returns, so the typed values
        // stay.
        tabs->setCurrentIndex(0);
        mainTab->vendorIdEdit->setFocus();
        return;
    }
    if (outcome == VendorSave::Outcome::KeyChanged) {
        ht::PromptService::show(bankKeyChangedText(), ht::PromptButtons::Ok, ht::PromptIcon::Warning, this);
        return;
    }
    if (outcome == VendorSave::Outcome::Failed) {
        ht::PromptService::show(tr("The vendor could not be saved. Your changes are still shown."),
                                ht::PromptButtons::Ok, ht::PromptIcon::Warning, this);
        return;
    }

    EnableControls(false);
    m_paneVendors.clear();
    // OnListPane ignores the ID held here. Reset to 0, it lets the user click the vendor just
    // saved and open it again.
    m_vendorToShow = 0;
    reloadCombo(true);
    if (isNew) {
        // The form is empty and ready for the next vendor.
        vendorCombo->SetCurSelData(-1, 0);
        OnSelChangeVendor();
        tabs->setCurrentIndex(0);
        mainTab->vendorIdEdit->setFocus();
    } else {
        // After an edit the tabs are emptied with a vendor of ID -1 and stay disabled until the
        // next choice.
        VENDOR blank;
        blank.PutID(-1);
        mainTab->SetData(blank);
        otherTab->SetData(blank);
        notesTab->SetData(-1);
        attachmentsTab->SetData(-1);
        vendorCombo->setFocus();
    }
    askForListPane();
}

void CVendorDlg::OnDeleteVendor()
{
    if (ht::PromptService::show(tr("Are you sure you want to delete the selected vendor? You cannot undo this action!"),
                                ht::PromptButtons::YesNo, ht::PromptIcon::None, this, tr("Are you sure?"))
        != ht::IDYES)
        return;
    const VENDOR* held = selectedVendor();
    // The ID is copied out first, because the vendor held belongs to the item about to be removed.
    // Without a vendor it is 0, and erasing that finds nothing.
    const int id = held ? held->GetID() : 0;
    // The cached row goes only if the removal succeeded; otherwise the pane keeps listing the
    // vendor. Dropping one row spares reading the others again.
    if (vendorCombo->RemoveCurItem())
        m_paneVendors.erase(id);
    OnSelChangeVendor();
    m_vendorToShow = 0;
    askForListPane();
}

// Needs a stored vendor, so the add-new row prints nothing. The report takes its settings as one
// string of name=value pairs: vendor 9401 of company 9101 gives
// HT_VendorID=9401;HT_Company_List=9101; followed by a fixed range of dates.
void CVendorDlg::OnViewLedger()
{
    const VENDOR* held = selectedVendor();
    if (!held || !m_db)
        return;
    const ht::BoundExport print(QString::fromLatin1(ht::reports::kModule), ht::reports::kPrintReport);
    print.callIfBound(m_db, this,
                      QStringLiteral("Report Name=Vendor Ledger;HT_VendorID=%1;HT_Company_List=%2;"
                                     "HT_Date_Start_Date=2000-1-1;HT_Date_End_Date=2030-12-31;")
                          .arg(held->GetID())
                          .arg(held->CompanyID));
}

int CVendorDlg::FillList(QTreeWidget* list)
{
    list->setColumnCount(3);
    list->setHeaderLabels({tr("Name"), tr("Vendor ID"), tr("Name on Cheque")});
    if (!m_db)
        return 0;
    // An empty map means not read yet, so a company without vendors is asked for again on each
    // call. Otherwise the rows come from memory.
    if (m_paneVendors.empty()) {
        // The view's company, as the combo lists it: the frame tells the view of every change.
        std::map<QString, QString> everyVendor{{kVendorCompanyKey, m_restrictions[kVendorCompanyKey]},
                                               {QStringLiteral("isactive"), QStringLiteral("0")}};
        CDBItemList<VENDOR> vendors(m_db);
        vendors.m_Item.SetRestrictions(everyVendor);
        for (VENDOR& vendor : vendors.GetAll())
            m_paneVendors[vendor.GetID()] = vendor;
    }
    // Points into the map, which is ordered by ID, so that sorting by name copies no vendors. The
    // map must not change while these pointers are in use.
    std::vector<const VENDOR*> sorted;
    for (const auto& [id, vendor] : m_paneVendors)
        sorted.push_back(&vendor);
    // By name as stored, letter case and all; a vendor named like the add-new row first.
    std::stable_sort(sorted.begin(), sorted.end(), [](const VENDOR* a, const VENDOR* b) {
        const bool aFirst = a->name == CDBList::AddNewText(), bFirst = b->name == CDBList::AddNewText();
        return aFirst != bFirst ? aFirst : a->name < b->name;
    });
    const VENDOR* held = selectedVendor();
    // The row to highlight: 0 for the add-new row, -1 for none. A vendor's row is its place in the
    // sorted list plus one, since the add-new row goes on top afterwards; the third vendor, i = 2,
    // ends up in row 3.
    int select = vendorCombo->currentIndex() == 0 ? 0 : -1;
    for (size_t i = 0; i < sorted.size(); ++i) {
        const VENDOR& vendor = *sorted[i];
        ht::addListPaneRow(list, {vendor.name, vendor.VendorID, vendor.cheque_name}, vendor.GetID());
        if (held && held->GetID() == vendor.GetID())
            select = int(i) + 1;
    }
    ht::insertAddNewRow(list);
    if (select >= 0)
        list->setCurrentItem(list->topLevelItem(select));
    return 0;
}

// Handles code 1 only, with the vendor's ID as value, or -1 for the add-new row. An ID equal to
// the last one asked for is ignored, so a repeated report does not refill the tabs over what the
// user has typed.
void CVendorDlg::OnListPane(int code, int value)
{
    if (code != 1 || value == m_vendorToShow)
        return;
    m_vendorToShow = value;
    vendorCombo->SetCurSelData(value, 0);
    OnSelChangeVendor();
}
