/*
 * Edits one inventory item at a time, with m_current deciding what the form holds: 0 for nothing,
 * -1 for a new item, otherwise an id. The session hint supplies the database and fills the combos,
 * and the frame's list pane gets its rows from FillList, which also stores each item in m_items.
 * Picking a row goes through OnListPane to ShowItem, which loads the fields and resets the waiting
 * stock change. OnAddRemove only prepares that change in m_pending; OnSave passes it on with the
 * item to InventorySave.
 */
#include "modules/Appliances/inventory_dlg.h"

#include "controls/list_pane_rows.h"
#include "controls/parsed_edit.h"
#include "core/accounting/lookups.h"
#include "core/db/dbperm.h"
#include "core/menu/export_menu.h"
#include "core/text/number.h"
#include "modules/Appliances/inventory_add.h"
#include "modules/Appliances/inventory_save.h"
#include "platform/default_button.h"
#include "platform/dialog.h"
#include "platform/host_frame.h"
#include "platform/prompt_service.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString twoDecimals(double value) { return CNumber::toString(value, 2); }

}  // namespace

// The ribbon row and HT_GetMenuViews both hand out the address of this object, so it has to exist
// for as long as the module is loaded.
const ViewClass CInventoryDlg::kViewClass{"CInventoryDlg",
                                          [](QWidget* parent) -> QWidget* { return new CInventoryDlg(parent); }};

CInventoryDlg::CInventoryDlg(QWidget* parent)
    : QWidget(parent), companyCombo(this), accountCombo(this), quantityEdit(new CParsedEdit(this)),
      priceEdit(new CParsedEdit(this)), taxableCheck(new QCheckBox(tr("Taxable"), this)), nameEdit(new QLineEdit(this)),
      deleteButton(new QPushButton(tr("Delete"), this)),
      allCompaniesCheck(new QCheckBox(tr("Accessible in all companies"), this)), onHandEdit(new QLineEdit(this)),
      onOrderEdit(new QLineEdit(this)), saveButton(new QPushButton(tr("&Save"), this)),
      addRemoveButton(new QPushButton(tr("Add/Remove"), this))
{
    setObjectName(QStringLiteral("CInventoryDlg"));
    ht::Dialog::applyLook(this, ht::Dialog::Look::FormView);
    ht::setDefaultButton(this, saveButton);
    quantityEdit->SetType(CParsedEdit::Amount);
    priceEdit->SetType(CParsedEdit::Amount);
    // Both stock figures are calculated from the item's records, so they are display only; the
    // quantity on hand is changed through Add/Remove.
    onHandEdit->setReadOnly(true);
    onOrderEdit->setReadOnly(true);
    m_adjustmentDate = COleDateTime::GetCurrentTime();

    auto* form = new QGridLayout;
    const auto place = [&](int row, const QString& caption, QWidget* field) {
        form->addWidget(new QLabel(caption, this), row, 0);
        form->addWidget(field, row, 1);
    };
    place(0, tr("Company"), &companyCombo);
    place(1, tr("Name of Item"), nameEdit);
    place(2, tr("GL Account"), &accountCombo);
    form->addWidget(allCompaniesCheck, 3, 1);
    place(4, tr("Default Qty"), quantityEdit);
    auto* price = new QHBoxLayout;
    price->addWidget(new QLabel(QStringLiteral("$"), this));
    price->addWidget(priceEdit, 1);
    form->addWidget(new QLabel(tr("Unit Price"), this), 5, 0);
    form->addLayout(price, 5, 1);
    form->addWidget(taxableCheck, 6, 1);
    auto* stock = new QHBoxLayout;
    stock->addWidget(onHandEdit);
    stock->addWidget(addRemoveButton);
    form->addWidget(new QLabel(tr("On Hand"), this), 7, 0);
    form->addLayout(stock, 7, 1);
    place(8, tr("On Order"), onOrderEdit);
    form->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(deleteButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(buttons);

    // This matches m_current being 0: nothing can be edited, saved or deleted until ShowItem runs
    // for an item.
    enableItemFields(false);
    deleteButton->setEnabled(false);
    saveButton->setEnabled(false);
    connect(saveButton, &QPushButton::clicked, this, [this] { OnSave(); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(addRemoveButton, &QPushButton::clicked, this, [this] { OnAddRemove(); });
    connect(allCompaniesCheck, &QCheckBox::clicked, this, [this] { OnAllCompanies(); });
    // textChanged also fires when ShowItem sets the name from code, so Save follows the name in
    // both cases.
    connect(nameEdit, &QLineEdit::textChanged, this, [this] { enableSave(); });
    connect(&companyCombo, &CDBList::notification, this, [this](int code) {
        if (code == CDBList::CBN_SELCHANGE)
            OnCompanyChanged();
    });
}

// Without a host frame this does nothing, and the list simply stays as it is.
void CInventoryDlg::askForListPane()
{
    if (ht::HostFrame* frame = ht::hostFrame())
        frame->fillListPane(this, 0);
}

// Each hint is acted on only when the argument it needs is present. The session hint must come
// before a company hint has any effect, because the latter is ignored while m_db is null.
void CInventoryDlg::OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry)
{
    if (hint == OpenedHint && entry) {
        companyCombo.SetCurSelData(entry->parent_icon_id, 0);
        m_current = entry->building_id;
    } else if (hint == SessionHint && session) {
        m_db = session;
        std::map<QString, QString> every;
        companyCombo.SetData(m_db, every, false);
        companyCombo.SetCurSelData(GetCurrentCompany(m_db), 0);
        OnCompanyChanged();
        // An item id may have been stored by the opened hint before there was a session; it can be
        // shown only now.
        if (m_current != 0)
            ShowItem();
        askForListPane();
    } else if (hint == CompanyHint && entry && m_db) {
        const int company = entry->parent_icon_id;
        // Leaving early when the company is already the chosen one also keeps a waiting stock
        // change, which ShowItem would reset.
        if (companyCombo.GetData() < 1 || companyCombo.GetData() == company)
            return;
        companyCombo.SetCurSelData(company, 0);
        ShowItem();
        if (entry->icon_id == 1)
            askForListPane();
    }
}

// Offers only the accounts of the chosen company: with company 3 the restriction is companyid = 3.
void CInventoryDlg::OnCompanyChanged()
{
    std::map<QString, QString> restrictions{
        {QStringLiteral("companyid"), CNumber::toString(companyCombo.GetData(), 0)}};
    accountCombo.SetData(m_db, restrictions, false);
}

// The company combo is left out on purpose, so another company can be chosen while no item is
// open.
void CInventoryDlg::enableItemFields(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{taxableCheck, quantityEdit, priceEdit, nameEdit, &accountCombo,
                                                      allCompaniesCheck})
        w->setEnabled(on);
}

// A new item (-1) counts as current here, so a name is all it needs to be saved.
void CInventoryDlg::enableSave() { saveButton->setEnabled(m_current != 0 && !nameEdit->text().isEmpty()); }

// Unless the GlobalAccounting option is "1", a shared item cannot keep an account, and OnSave
// reads the disabled combo as account 0. The second branch checks that the box itself is enabled,
// so that the account is not unlocked while the other item fields are locked.
void CInventoryDlg::OnAllCompanies()
{
    if (m_db && m_db->options.value(QStringLiteral("GlobalAccounting")) != QLatin1String("1")
        && allCompaniesCheck->isChecked())
        accountCombo.setEnabled(false);
    else if (allCompaniesCheck->isEnabled())
        accountCombo.setEnabled(true);
}

// Loads the form for m_current. Date and pending change are reset first, even when there is no
// item, so a change prepared for one item can never be saved with the next. The company chosen for
// the adjustment is kept.
void CInventoryDlg::ShowItem()
{
    m_adjustmentDate = COleDateTime::GetCurrentTime();
    m_pending = 0;
    if (m_current == 0) {
        deleteButton->setEnabled(false);
        enableItemFields(false);
        saveButton->setEnabled(false);
        return;
    }
    enableItemFields(true);
    saveButton->setEnabled(true);
    // A new item starts from the values shown last.
    if (m_current > 0) {
        deleteButton->setEnabled(true);
        if (const auto found = m_items.find(m_current); found != m_items.end())
            m_item = found->second;
    }
    nameEdit->setText(m_item.GetName());
    quantityEdit->SetWindowTextNum(m_item.quantity, 2);
    priceEdit->SetWindowTextNum(m_item.unit_price, 2);
    accountCombo.SetCurSelData(m_item.chartid, 0);
    taxableCheck->setChecked(m_item.taxable != 0);
    allCompaniesCheck->setChecked(m_item.company_id == 0);
    // setChecked does not emit clicked, so the account combo has to be brought into line by hand.
    OnAllCompanies();
    m_item.SetDB(m_db);
    const INVENTORIES::items stock = m_item.CheckInventory();
    // On hand is what was bought less what was used: 12 bought and 5 used shows 7.
    onHandEdit->setText(twoDecimals(stock.bought - stock.used));
    onOrderEdit->setText(twoDecimals(stock.onorder));
    // If the name is the same as before, textChanged does not fire, so Save is checked again here;
    // an empty name turns it off.
    enableSave();
    if (m_current == -1)
        deleteButton->setEnabled(false);
}

// Starts from a copy of the stored item so that values the form does not show survive the save.
// The copy replaces m_item and the entry in m_items only once the save has succeeded.
void CInventoryDlg::OnSave()
{
    if (!m_db || m_current == 0)
        return;
    INVENTORIES item = m_item;
    // The copy may carry the id of the item shown before; -1 makes it a new record instead of
    // overwriting that one.
    if (m_current < 1)
        item.PutID(-1);
    else if (const auto found = m_items.find(m_current); found != m_items.end())
        item = found->second;
    item.taxable = taxableCheck->isChecked() ? 1 : 0;
    item.PutName(nameEdit->text());
    item.chartid = accountCombo.isEnabled() ? accountCombo.GetData() : 0;
    item.company_id = allCompaniesCheck->isChecked() ? 0 : companyCombo.GetData();
    item.quantity = quantityEdit->GetWindowTextNum();
    item.unit_price = priceEdit->GetWindowTextNum();

    const InventorySave::Result result =
        InventorySave(*m_db).save(item, StockChange{m_pending, m_adjustmentDate, m_adjustmentCompany});
    // On any refusal the fields and m_pending stay as they are, so the user can correct the entry
    // and save again.
    if (result.outcome != InventorySave::Outcome::Saved) {
        QString text;
        if (result.outcome == InventorySave::Outcome::Duplicate)
            text = tr("That inventory item already exists.");
        else if (result.outcome == InventorySave::Outcome::NoCompany)
            text = tr("Choose the company whose stock changes in \"Add/Remove\" before saving.");
        else
            text = tr("The inventory item could not be saved: %1").arg(result.serverError);
        ht::PromptService::show(text, ht::PromptButtons::Ok, ht::PromptIcon::None, this);
        nameEdit->setFocus();
        return;
    }
    m_item = item;
    m_items[item.GetID()] = item;
    // m_pending still holds the change just booked. Keeping Save off until ShowItem has set it
    // back to 0 prevents booking it twice.
    enableItemFields(false);
    saveButton->setEnabled(false);
    askForListPane();
}

void CInventoryDlg::OnDelete()
{
    if (m_current < 1 || !m_db)
        return;
    ht::PromptRequest question;
    question.text = tr("Are you sure you want to delete the selected inventory item? You cannot undo this action!");
    question.caption = tr("Are you sure?");
    question.buttons = ht::PromptButtons::YesNo;
    question.icon = ht::PromptIcon::None;
    question.parent = this;
    // No is the default, so pressing Enter by reflex deletes nothing.
    question.defaultAnswer = ht::IDNO;
    if (ht::PromptService::show(question) != ht::IDYES)
        return;
    INVENTORIES item = m_items.count(m_current) ? m_items.at(m_current) : m_item;
    item.SetDB(m_db);
    if (!item.Delete()) {
        ht::PromptService::show(tr("Cannot delete the selected inventory item. There have been items already assigned "
                                   "to it through the general ledger."),
                                ht::PromptButtons::Ok, ht::PromptIcon::None, this);
        return;
    }
    ShowItem();
    askForListPane();
}

// The dialog works with a count and a direction, while m_pending is one signed number: -3 goes in
// as 3 with removal 1 and comes back as -3. After Cancel both are unchanged, so the same value is
// rebuilt.
void CInventoryDlg::OnAddRemove()
{
    m_item.SetDB(m_db);
    const INVENTORIES::items stock = m_item.CheckInventory();
    int number = m_pending < 0 ? -m_pending : m_pending;
    int removal = m_pending < 0 ? 1 : 0;
    CInventoryAdd dialog(m_db, this, &number, &m_adjustmentDate, &removal, &m_adjustmentCompany);
    dialog.DoModal();
    m_pending = removal == 1 ? -number : number;
    // The new change replaces the earlier one instead of adding to it: with 7 in stock and -3
    // pending, 4 is shown.
    onHandEdit->setText(twoDecimals(stock.bought - stock.used + m_pending));
}

int CInventoryDlg::FillList(QTreeWidget* list)
{
    list->setColumnCount(1);
    list->setHeaderLabels({tr("Name")});
    if (!m_db)
        return 0;
    CDBItemList<INVENTORIES> items(m_db);
    items.m_Item.company_id = companyCombo.GetData();
    // For a new item the "<Add New...>" row at index 0 is selected. Otherwise nothing is selected
    // unless the current item turns up below.
    int select = m_current != -1 ? -1 : 0;
    int row = 0;
    for (INVENTORIES& item : items.GetAll()) {
        ht::addListPaneRow(list, {item.GetName()}, item.GetID());
        // The "<Add New...>" row goes in above the items afterwards and moves them down by one, so
        // the item at row 2 ends up at index 3.
        if (item.GetID() == m_current)
            select = row + 1;
        m_items[item.GetID()] = item;
        ++row;
    }
    ht::insertAddNewRow(list);
    if (select >= 0)
        list->setCurrentItem(list->topLevelItem(select));
    return 0;
}

// The value is the id that FillList attached to the row, and it becomes m_current before ShowItem
// reads it.
void CInventoryDlg::OnListPane(int code, int value)
{
    if (code != 1)
        return;
    m_current = value;
    ShowItem();
}
