/*
 * The entry form for one purchase order, with its vendor, property, dates, addresses and expense
 * lines. OnUpdate first takes the company and order asked for, then the session, on which
 * setSession fills the boxes, blanks the form and loads the order. `m_order` is the stored order
 * shown, 0 for a new one, and `m_storedState` is the form as last loaded or saved. A blank form is
 * one without a vendor: AskToSave returns nothing, and New, Open, Cancel and closing go through
 * it, with the last three reading hasVendor() afterwards to learn whether the user kept the order.
 */
#include "modules/accounting/payables/purchase_order_dlg.h"

#include "controls/date_edit.h"
#include "controls/db_cbox.h"
#include "controls/entry/accounting_grid.h"
#include "core/accounting/lookups.h"
#include "core/accounting/posting_dates.h"
#include "core/menu/export_menu.h"
#include "core/modules/module_call.h"
#include "core/reports/reports_exports.h"
#include "core/text/number.h"
#include "modules/accounting/frame/accounting_tables.h"
#include "modules/accounting/frame/view_request.h"
#include "modules/accounting/items/open_item.h"
#include "modules/accounting/items/open_item_query.h"
#include "modules/accounting/posting/page_settings.h"
#include "modules/accounting/posting/page_state.h"
#include "platform/dialog.h"
#include "platform/host_frame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

const QString kNone = QStringLiteral("[None]");

// Null when nothing is selected or when the box's current data is not of the expected record type,
// so callers that have not checked the selection must test the result.
template <class T>
T* recordOf(CDBCBox<T>* box)
{
    return box->currentIndex() < 0 ? nullptr : dynamic_cast<T*>(box->GetCurData());
}

}  // namespace

// The frame's factory has no session to give, so the constructor has to work with a null one;
// OnUpdate brings it later.
const ViewClass CPurchaseOrderDlg::kViewClass{"CPurchaseOrderDlg", [](QWidget* parent) -> QWidget* {
                                                  return new CPurchaseOrderDlg(nullptr, parent, 0, 0);
                                              }};

CPurchaseOrderDlg::CPurchaseOrderDlg(DBPERM* session, QWidget* parent, int property, int unit)
    : QWidget(parent), companyLabel(new QLabel(this)), vendorBox(new CDBCBox<VENDOR>(this)),
      vendorNumberEdit(new QLineEdit(this)), numberEdit(new QLineEdit(this)),
      nextNumberCheck(new QCheckBox(tr("Next Entry No."), this)),
      dateEdit(new ht::DateEdit(QDate::currentDate(), this)),
      goodThruEdit(new ht::DateEdit(QDate::currentDate(), this)), propertyBox(new CDBCBox<BUILDING>(this)),
      unitBox(new CDBCBox<APT>(this)), shipViaBox(new QComboBox(this)), apBox(new CDBCBox<CHARTOFACCOUNTS>(this)),
      nameLabel(new QLabel(this)), remitToEdit(new QPlainTextEdit(this)), shipToEdit(new QPlainTextEdit(this)),
      closeCheck(new QCheckBox(tr("Close Purchase Order"), this)), grid(new CAccountingGrid(session, 0, this)),
      totalLabel(new QLabel(QStringLiteral("0.00"), this)), saveNewButton(new QPushButton(tr("Save and New"), this)),
      saveCloseButton(new QPushButton(tr("Save and Close"), this)), cancelButton(new QPushButton(tr("Cancel"), this)),
      m_db(session), m_property(property), m_unit(unit)
{
    setObjectName(QStringLiteral("CPurchaseOrderDlg"));
    ht::Dialog::applyLook(this, ht::Dialog::Look::FormView);
    // The company is stored as text in the map that also filters the vendor and account boxes, so
    // one value governs both. Without a session it is -1 until OnUpdate or setSession replaces it.
    m_restrictions[QStringLiteral("companyid")] = QString::number(session ? GetCurrentCompany(session) : -1);
    // Both take typed text: a vendor's name is looked up (or offered for
    // adding), and a double-click on the text opens the record's editor.
    vendorBox->setEditable(true);
    apBox->setEditable(true);
    vendorBox->m_nAddNew = 2;
    shipViaBox->setEditable(true);
    shipViaBox->addItems({"Airborne", "Courier", "Hand Deliver", "Cust. Pickup", "UPS Ground", "UPS Red", "UPS Blue",
                          "US Mail", "Fed-Ex", "Best Way"});
    // Adding items to an empty combo box selects the first one; this puts it back to no choice, so
    // a new order does not start with a carrier.
    shipViaBox->setCurrentIndex(-1);
    remitToEdit->setReadOnly(true);
    // Addresses of a few lines; the lines grid takes the height that is left.
    remitToEdit->setMaximumHeight(80);
    shipToEdit->setMaximumHeight(80);
    totalLabel->setMinimumWidth(100);
    // Saving needs a vendor, and OnVendorChange switches both buttons on and off with it.
    saveNewButton->setEnabled(false);
    saveCloseButton->setEnabled(false);
    grid->Attach();

    auto* form = new QGridLayout;
    // Puts the label in the given column and the field in the one after it: column 3 fills columns
    // 3 and 4. Column 2 stays free for the vendor number in row 1.
    const auto add = [&](int row, int column, const QString& label, QWidget* field) {
        form->addWidget(new QLabel(label, this), row, column);
        form->addWidget(field, row, column + 1);
    };
    form->addWidget(companyLabel, 0, 0, 1, 4);
    add(1, 0, tr("Vendor:"), vendorBox);
    form->addWidget(vendorNumberEdit, 1, 2);
    add(1, 3, tr("PO #"), numberEdit);
    form->addWidget(nextNumberCheck, 1, 5);
    add(2, 0, tr("Name:"), nameLabel);
    add(2, 3, tr("Date"), dateEdit);
    add(3, 0, tr("Remit To:"), remitToEdit);
    add(3, 3, tr("Ship To:"), shipToEdit);
    add(4, 0, tr("Property"), propertyBox);
    add(4, 3, tr("Unit"), unitBox);
    add(5, 0, tr("Ship Via:"), shipViaBox);
    add(5, 3, tr("Good Thru"), goodThruEdit);
    add(6, 0, tr("A/P Account"), apBox);
    form->addWidget(closeCheck, 6, 3, 1, 2);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(4, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(tr("PO Total"), this));
    bottom->addWidget(totalLabel);
    // The buttons keep to the bottom left with the total, however wide the view.
    bottom->addWidget(saveNewButton);
    bottom->addWidget(saveCloseButton);
    bottom->addWidget(cancelButton);
    bottom->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(grid, 1);
    layout->addLayout(bottom);

    // This covers the user's choice in the list. Code that selects an entry itself calls the
    // matching handler right after, as LoadPurchaseOrder and ResetForm do.
    connect(vendorBox, &CDBList::notification, this, [this](int code) {
        if (code == CDBList::CBN_SELCHANGE)
            OnVendorChange();
    });
    connect(propertyBox, &CDBList::notification, this, [this](int code) {
        if (code == CDBList::CBN_SELCHANGE)
            OnPropertyChange();
    });
    connect(unitBox, &CDBList::notification, this, [this](int code) {
        if (code == CDBList::CBN_SELCHANGE)
            OnUnitChange();
    });
    // textEdited is sent for typing and not for setText, so a number written by OnVendorChange
    // does not start a lookup.
    connect(vendorNumberEdit, &QLineEdit::textEdited, this, [this] { OnVendorNumber(); });
    // A number can be typed only while the next one is not requested from the store.
    connect(nextNumberCheck, &QCheckBox::toggled, this, [this](bool on) { numberEdit->setEnabled(!on); });
    connect(grid, &CAccountingGrid::totalsChanged, this, [this] { UpdateTotal(); });
    connect(saveNewButton, &QPushButton::clicked, this, [this] { OnCommand(kSaveItem); });
    connect(saveCloseButton, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { OnCancel(); });
}

int CPurchaseOrderDlg::company() const
{
    return CNumber::parseInt(
        m_restrictions.count(QStringLiteral("companyid")) ? m_restrictions.at(QStringLiteral("companyid")) : QString());
}

// Besides telling whether an order can be saved, this is how the form knows that it is in use.
bool CPurchaseOrderDlg::hasVendor() const { return vendorBox->currentIndex() >= 0 && vendorBox->GetData() >= 0; }

void CPurchaseOrderDlg::OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry)
{
    if (hint == OpenedHint && entry) {
        // The menu entry's fields carry other values here: parent_icon_id holds the company and
        // building_id the order to open. They must arrive before the session, because setSession
        // reads both.
        m_restrictions[QStringLiteral("companyid")] = QString::number(entry->parent_icon_id);
        m_order = entry->building_id;
        m_viewLock = entry->view_lock ? 1 : 0;
    } else if (hint == SessionHint && session) {
        setSession(session);
    }
}

void CPurchaseOrderDlg::setSession(DBPERM* session)
{
    m_db = session;
    // A view opened without a company takes the session's current one. If that is -1 too, the user
    // is told and the view closes before a list is loaded.
    if (company() <= 0)
        m_restrictions[QStringLiteral("companyid")] = QString::number(GetCurrentCompany(m_db));
    if (company() == -1) {
        tell(QString::fromLatin1(accounting::kChooseCompanyFirst));
        ht::closeViewWindow(this);
        return;
    }
    grid->SetDB(m_db);
    grid->SetCompany(company());
    vendorBox->SetData(m_db, m_restrictions, true);
    apBox->SetData(m_db, m_restrictions, true);
    std::map<QString, QString> properties;
    // With the option above zero the property list is narrowed to the company's; otherwise the
    // empty filter lists properties without regard to the company.
    if (CNumber::parseInt(m_db->options.value(QStringLiteral("hide_buildings"))) > 0)
        properties = m_restrictions;
    propertyBox->SetData(m_db, properties, true);
    // The order the view was opened for outlives the reset of the blank form.
    const int requested = m_order;
    ResetForm();
    vendorBox->SetDClick(true);
    apBox->SetDClick(true);
    nextNumberCheck->setChecked(true);

    CResultSet result =
        m_db->MakeResultSet(ht::sql("SELECT Name, BuildingID, APID FROM Companies WHERE ID = ?", company()), this);
    if (const CRow row = result.GetNextRow()) {
        companyLabel->setText(tr("Company Name: ") + row("Name").str());
        // The company's own property and A/P account are the defaults. Selecting a property does
        // not load its units, so OnPropertyChange follows.
        propertyBox->SetCurSelData(row("BuildingID").intVal(), 0);
        OnPropertyChange();
        apBox->SetCurSelData(row("APID").intVal(), 0);
    }
    // Inserted after the default was chosen; a Qt combo box moves its selection along with the
    // entry when one is added above it.
    propertyBox->insertItem(0, kNone);
    propertyBox->SetItemData(0, -1);
    // The property and unit given to the constructor count when the company's default selected
    // none. If that property is not in the list either, "[None]" at index 0 is chosen.
    if (propertyBox->GetData() < 1) {
        propertyBox->SetCurSelData(m_property, 0);
        if (propertyBox->GetData() < 1)
            propertyBox->setCurrentIndex(0);
        else {
            OnPropertyChange();
            unitBox->SetCurSelData(m_unit, 0);
            OnUnitChange();
        }
    }
    // Comes after the defaults, so that the stored order's values replace them.
    if (requested > 0)
        LoadPurchaseOrder(requested);
    // The frame answers by asking for the list pane (FillList), which brings
    // the "Accounting" context with New, Open, Save, Print and Delete.
    if (ht::HostFrame* frame = ht::hostFrame())
        frame->fillListPane(this, 0);
}

// Adds nothing to the tree; being asked for the list is the cue to show the view's own command
// category.
int CPurchaseOrderDlg::FillList(QTreeWidget*)
{
    if (ht::HostFrame* frame = ht::hostFrame())
        frame->showContextCategory(kContextCategory);
    return 0;
}

// Fills the name, the address, the grid's default account and the vendor number from the chosen
// record. It overwrites the name and address on the form, so stored ones have to be set after it
// runs.
void CPurchaseOrderDlg::OnVendorChange()
{
    if (const VENDOR* vendor = hasVendor() ? recordOf(vendorBox) : nullptr) {
        nameLabel->setText(vendor->name);
        QString address;
        // Empty parts are skipped together with their separator, so a vendor without a second
        // address line leaves no blank line in between.
        if (!vendor->Address.isEmpty())
            address += vendor->Address + QStringLiteral("\r\n");
        if (!vendor->Address2.isEmpty())
            address += vendor->Address2 + QStringLiteral("\r\n");
        if (!vendor->City.isEmpty())
            address += vendor->City + QStringLiteral(", ");
        if (vendor->Province != 0 && m_db)
            address += GetProvince2(m_db, vendor->Province) + QLatin1Char(' ');
        address += vendor->Postal.toUpper();
        remitToEdit->setPlainText(address);
        grid->SetDefaultAccount(vendor->AccountID);
        const QSignalBlocker quiet(vendorNumberEdit);
        vendorNumberEdit->setText(vendor->VendorID);
    } else {
        nameLabel->clear();
        remitToEdit->clear();
    }
    // Runs in both cases, so clearing the vendor also switches saving off.
    saveNewButton->setEnabled(hasVendor());
    saveCloseButton->setEnabled(hasVendor());
}

void CPurchaseOrderDlg::OnVendorNumber()
{
    const QString typed = vendorNumberEdit->text();
    if (typed.isEmpty())
        return;
    for (int i = 0; i < vendorBox->count(); ++i) {
        if (i == vendorBox->currentIndex())
            return;
        // The item data is a position in `m_Items` and not a vendor ID, so it is checked against
        // the size before use; an entry without a record is passed over. The number has to match
        // in full, so a partly typed one is not taken for a longer one.
        const qintptr p = vendorBox->GetItemData(i);
        if (p < 0 || size_t(p) >= vendorBox->m_Items.size())
            continue;
        const VENDOR& vendor = vendorBox->m_Items[size_t(p)];
        if (vendor.ID > 0 && vendor.VendorID == typed) {
            vendorBox->setCurrentIndex(i);
            OnVendorChange();
            return;
        }
    }
}

// Loads the units of the chosen property into the unit box. Without a property the box is disabled
// but keeps its old entries, which OnUnitChange then ignores. Both ways end in OnUnitChange, so
// the grid's defaults follow the property.
void CPurchaseOrderDlg::OnPropertyChange()
{
    if (propertyBox->GetData() > 0 && m_db) {
        unitBox->setEnabled(true);
        std::map<QString, QString> units{{QStringLiteral("buildingid"), QString::number(propertyBox->GetData())},
                                         {QStringLiteral("inunit"), QStringLiteral("3")}};
        unitBox->SetData(m_db, units, true);
        // The reload may already have brought a "[None]" entry; the test prevents a second one.
        if (unitBox->FindStringExact(kNone) < 0) {
            unitBox->insertItem(0, kNone);
            unitBox->SetItemData(0, -1);
            unitBox->setCurrentIndex(0);
        }
    } else {
        unitBox->setEnabled(false);
    }
    OnUnitChange();
}

void CPurchaseOrderDlg::OnUnitChange()
{
    const int property = propertyBox->GetData() > 0 ? propertyBox->GetData() : -1;
    // A unit counts only together with a property. If the box still shows unit 12 of an earlier
    // property and none is chosen now, the grid gets -1 for both.
    const int unit = property > 0 && unitBox->GetData() > 0 ? unitBox->GetData() : -1;
    grid->SetDefaultBuildingUnit(property, unit, propertyBox->currentText(), unitBox->currentText());
}

void CPurchaseOrderDlg::LoadPurchaseOrder(int id)
{
    accounting::PurchaseOrder order;
    // An order that cannot be loaded leaves the form and `m_order` as they were.
    if (!m_db || !accounting::PurchaseOrderStore(*m_db).load(id, order))
        return;
    m_order = id;
    // An order without a property shows none chosen; it is saved without one all the same.
    propertyBox->SetCurSelData(order.buildingId, 0);
    vendorBox->SetCurSelData(order.vendorId, 0);
    // The two handlers fill in the vendor's present name and address and load the property's
    // units. The order's own name, address and unit are set further down, because set before they
    // would be overwritten or missing from the list.
    OnVendorChange();
    OnPropertyChange();
    remitToEdit->setPlainText(order.address);
    dateEdit->setDate(order.date.toDate());
    unitBox->SetCurSelData(order.unitId, 0);
    OnUnitChange();
    numberEdit->setText(order.itemNumber);
    // Unticked so that saving again keeps the order's number; the tick's handler also opens the
    // number field for editing.
    nextNumberCheck->setChecked(false);
    shipViaBox->setEditText(order.shipVia);
    apBox->SetCurSelData(order.apChartId, 0);
    nameLabel->setText(order.name);
    closeCheck->setChecked(order.closed);
    shipToEdit->setPlainText(order.shipTo);
    goodThruEdit->setDate(order.goodThru.toDate());
    grid->SetDB(m_db);
    grid->SetData(id, accounting::kPurchaseOrderLines, 1, 0);
    // The total is worked out from the lines just loaded.
    UpdateTotal();
    // Taken last, when the fields show the stored order. Taken earlier, it would differ from the
    // finished form and AskToSave would ask about an untouched order.
    m_storedState = accounting::shownState(*this);
}

// Checks the form step by step and writes nothing until the store's save at the end; most refusals
// put the focus on the field to correct. The form is left as it is on success too, so callers that
// want a blank one call ResetForm themselves.
bool CPurchaseOrderDlg::SavePurchaseOrder()
{
    if (!m_db || !hasVendor())
        return false;
    accounting::PurchaseOrder order;
    order.id = m_order;
    order.vendorId = vendorBox->GetData() >= 0 ? recordOf(vendorBox)->ID : 0;
    const bool noProperty = propertyBox->GetData() < 1;
    order.buildingId = noProperty ? 0 : propertyBox->GetData();
    // Two values mean no unit: 0 when there is no property at all, -1 when a property was chosen
    // without a unit.
    order.unitId = noProperty ? 0 : (unitBox->GetData() > 0 ? unitBox->GetData() : -1);
    // The question comes up only when the setting asks for it, and an answer other than yes stops
    // the save.
    if (noProperty && accounting::settingOn(m_db, "warn_on_none")
        && ask(tr("You have not selected a property. Are you sure you want to continue?"), tr("No property selected!"),
               ht::PromptButtons::YesNo, ht::PromptIcon::None, ht::IDNO)
            != ht::IDYES) {
        propertyBox->setFocus();
        return false;
    }
    order.itemNumber = numberEdit->text();
    // An empty number field asks for the next number as well, even with the box unticked.
    order.nextNumber = nextNumberCheck->isChecked() || order.itemNumber.isEmpty();
    order.shipVia = shipViaBox->currentText();
    const CHARTOFACCOUNTS* ap = apBox->currentIndex() >= 0 ? recordOf(apBox) : nullptr;
    // The account box takes typed text, so the selection may be missing or hold no real account;
    // both are refused.
    if (!ap || ap->ID < 1) {
        tell(tr("You must select an A/P Account."));
        apBox->setFocus();
        return false;
    }
    order.apChartId = ap->ID;
    order.address = remitToEdit->toPlainText();
    order.date = COleDateTime::fromDate(dateEdit->date());
    // An order is held to the company's current period only while that period is active.
    const ht::CompanyDates dates = ht::companyDates(*m_db, company());
    // The first and last day of the period are allowed: for a period from March 1 to March 31,
    // March 31 passes and April 1 is refused. If either end is not a valid date, the check is
    // skipped.
    if (dates.periodActive && dates.periodStart.GetStatus() == COleDateTime::valid
        && dates.periodEnd.GetStatus() == COleDateTime::valid
        && (order.date < dates.periodStart || order.date > dates.periodEnd)) {
        tell(tr("This transaction is outside of the current accounting period.\nThe current accounting period is "
                "from %1 to %2.")
                 .arg(dates.periodStart.Format(QStringLiteral("%B %d, %Y")),
                      dates.periodEnd.Format(QStringLiteral("%B %d, %Y"))));
        dateEdit->setFocus();
        return false;
    }
    // The lines are checked here, before they are collected for the order below.
    if (!grid->CheckData()) {
        tell(tr("One of your expense lines does not have a valid GL account set. Please correct the line, or remove "
                "it."));
        grid->setFocus();
        return false;
    }
    order.goodThru = COleDateTime::fromDate(goodThruEdit->date());
    order.name = nameLabel->text();
    order.shipTo = shipToEdit->toPlainText();
    order.closed = closeCheck->isChecked();
    order.companyId = company();
    order.lines = grid->GetExpenseEntry();
    switch (accounting::PurchaseOrderStore(*m_db).save(order)) {
    case accounting::PurchaseOrderStore::Saved::Saved:
        // The id is taken back from the saved record, so that a new order is known by it from now
        // on, for instance in OnPrint. The new snapshot makes the saved form count as unchanged.
        m_order = order.id;
        m_storedState = accounting::shownState(*this);
        return true;
    case accounting::PurchaseOrderStore::Saved::Duplicate:
        tell(tr("An purchase order from the chosen vendor already exists with the specified number. Please try "
                "again."));
        numberEdit->setFocus();
        return false;
    case accounting::PurchaseOrderStore::Saved::Gone:
        tell(tr("This purchase order was deleted by another user meanwhile; nothing was saved."));
        return false;
    // Leaves the switch for the general message below it.
    case accounting::PurchaseOrderStore::Saved::Failed: break;
    }
    tell(tr("The purchase order could not be saved."));
    return false;
}

// Clears the order but keeps the dates and the A/P account for the next one; the property is also
// kept unless the setting asks for a reset. The selections are changed first, then the handlers
// bring the name, address, buttons, units and grid defaults in line.
void CPurchaseOrderDlg::ResetForm()
{
    vendorBox->setCurrentIndex(-1);
    if (accounting::settingOn(m_db, "reset_building"))
        propertyBox->SetCurSelData(-1, 0);
    OnVendorChange();
    OnPropertyChange();
    grid->Reset();
    numberEdit->clear();
    shipViaBox->setEditText(QString());
    totalLabel->setText(QStringLiteral("0.00"));
    closeCheck->setChecked(false);
    shipToEdit->clear();
    // With 0 here the next save is for a new order, and AskToSave no longer compares with the old
    // snapshot.
    m_order = 0;
    m_storedState = QString();
    vendorBox->setFocus();
}

// Ends in one of two states: the form was reset and has no vendor, or it is untouched because the
// user cancelled or the save was refused. A new order with a vendor brings up the question even if
// nothing else was entered, as it has no stored state to match.
void CPurchaseOrderDlg::AskToSave()
{
    // An order shown as stored, unchanged since, has nothing to save.
    if (!hasVendor() || (m_order != 0 && m_storedState == accounting::shownState(*this))) {
        ResetForm();
        return;
    }
    switch (ask(tr("Would you like to save the current purchase order?"), tr("Save?"), ht::PromptButtons::YesNoCancel,
                ht::PromptIcon::Information, 0)) {
    case ht::IDNO: ResetForm(); break;
    case ht::IDYES:
        if (SavePurchaseOrder())
            ResetForm();
        break;
    // Cancelling, or closing the prompt without an answer, keeps the order on the form.
    default: break;
    }
}

void CPurchaseOrderDlg::UpdateTotal()
{
    // Adds up the same lines that SavePurchaseOrder would hand to the store, so the total shown
    // agrees with what is saved.
    double total = 0.0;
    for (const EXPENSEENTRY& line : grid->GetExpenseEntry())
        total += line.amount;
    totalLabel->setText(ht::moneyText(total));
}

void CPurchaseOrderDlg::OnDelete()
{
    if (ask(tr("Are you sure you would like to delete the current purchase order?"), tr("Are you sure?"),
            ht::PromptButtons::YesNo, ht::PromptIcon::Error, ht::IDNO)
        != ht::IDYES)
        return;
    // An order not stored yet has nothing to remove, and confirming just clears the form. If the
    // removal fails, the order stays on the form.
    if (m_order != 0 && !accounting::PurchaseOrderStore(*m_db).remove(m_order)) {
        tell(tr("The purchase order could not be deleted."));
        return;
    }
    ResetForm();
}

void CPurchaseOrderDlg::OnPrint()
{
    // The report finds the order by `m_order`, which a new order gets from the save, so nothing is
    // printed when the user declines or the save is refused. The form is not reset afterwards and
    // still shows the order.
    if (ask(tr("You must first save this item before printing. Would you like to save?"), tr("Save?"),
            ht::PromptButtons::YesNo, ht::PromptIcon::Information, 0)
            != ht::IDYES
        || !SavePurchaseOrder())
        return;
    const ht::BoundExport print(QString::fromLatin1(ht::reports::kModule), ht::reports::kPrintReport);
    print.callIfBound(m_db, this,
                      QStringLiteral("Report Name=%1;Item ID=%2;Item Type=Deposit")
                          .arg(m_db->options.value(QStringLiteral("purchase_order")))
                          .arg(m_order));
}

void CPurchaseOrderDlg::OnOpen()
{
    AskToSave();
    // A vendor still there means that the user kept the order, so the picker is not opened over
    // it.
    if (hasVendor() || !m_db)
        return;
    // The view's own picker, as the payment page's: opened under the view's right.
    const int chosen = COpenItem::choose(m_db, this, company(), accounting::kPurchaseOrderItems);
    // Closing the picker without a choice leaves the blank form.
    if (chosen > 0)
        LoadPurchaseOrder(chosen);
}

// After a successful save the form is blank and the view closes; a refused save leaves the vendor
// in place, and with it the view.
void CPurchaseOrderDlg::OnOK()
{
    if (SavePurchaseOrder())
        ResetForm();
    if (!hasVendor())
        ht::closeViewWindow(this);
}

// The view stays open when the user cancels the question or the save it led to is refused.
void CPurchaseOrderDlg::OnCancel()
{
    AskToSave();
    if (!hasVendor())
        ht::closeViewWindow(this);
}

int CPurchaseOrderDlg::queryClose()
{
    AskToSave();
    // Gives 1 while an order is still on the form after the question, and 0 once the form is
    // blank.
    return hasVendor() ? 1 : 0;
}

// True means that the command belongs to this view, even when the save was refused or the user
// backed out; other ids return false.
bool CPurchaseOrderDlg::OnCommand(int id)
{
    switch (id) {
    // New needs no step of its own, because AskToSave leaves a blank form unless the user keeps
    // the order.
    case kNewItem: AskToSave(); return true;
    case kOpenItem: OnOpen(); return true;
    case kSaveItem:
        if (SavePurchaseOrder())
            ResetForm();
        return true;
    case kDeleteItem: OnDelete(); return true;
    case kPrintItem: OnPrint(); return true;
    default: return false;
    }
}

bool CPurchaseOrderDlg::isCommandEnabled(int id) const
{
    // These are the ids OnCommand handles, and a new command has to be added in both places. They
    // are enabled whatever the form holds, so the handlers make their own checks.
    return id == kNewItem || id == kOpenItem || id == kSaveItem || id == kDeleteItem || id == kPrintItem;
}

// Passes the answer on unchanged. The yes-or-no callers go on only with IDYES, so another result
// counts as a refusal.
int CPurchaseOrderDlg::ask(const QString& text, const QString& title, ht::PromptButtons buttons, ht::PromptIcon icon,
                           int defaultAnswer)
{
    ht::PromptRequest request;
    request.text = text;
    request.caption = title;
    request.buttons = buttons;
    request.icon = icon;
    request.parent = this;
    request.defaultAnswer = defaultAnswer;
    return ht::PromptService::show(request);
}

void CPurchaseOrderDlg::tell(const QString& text)
{
    ht::PromptService::show(text, ht::PromptButtons::Ok, ht::PromptIcon::None, this);
}

// Asks the main frame for the view on the purchase order `record` (0 a new one).
HT_MODULE_EXPORT void PurchaseOrderDlg(DBPERM* session, QWidget* /*parent*/, int building, int record)
{
    accounting::requestView(session, "PurchaseOrderDlg", building, record);
}
