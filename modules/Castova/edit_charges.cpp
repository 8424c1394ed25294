/*
 * Edits the charge types: a list pane in the main frame shows their names, and the chosen one
 * fills a form from which OnOK builds and writes a whole record. The session arrives in OnUpdate,
 * which reads the account names and asks the frame for the pane; FillList then reads the types,
 * and OnListPane sets m_selected. That is -1 for no choice, 0 for the new entry and above 0 for a
 * stored type. m_propertiesReadFor holds the type whose properties were read, and the property
 * list stays locked while a stored type is selected and the two differ.
 */
#include "modules/Castova/edit_charges.h"

#include "controls/parsed_edit.h"
#include "core/accounting/account_labels.h"
#include "core/accounting/lookups.h"
#include "core/db/dbperm.h"
#include "core/db/server_errors.h"
#include "core/menu/export_menu.h"
#include "core/records/db_item_list.h"
#include "core/text/number.h"
#include "platform/default_button.h"
#include "platform/dialog.h"
#include "platform/host_frame.h"
#include "platform/prompt_service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// This text is compared as well as shown: the sort and the form recognise the new entry by it.
const QString kChargeAddNew = QStringLiteral("<Add New...>");
constexpr int kChargeDuplicateKey = ht::kDuplicateKeyError;

// Which unique key a duplicate-key message names.
bool chargeDuplicateOf(const QString& message, const QString& key)
{
    // The key may carry a prefix that ends in a dot: for "name", both key 'name' and key
    // 'charges.name' match, while key 'display_name' does not. The key goes into the pattern
    // unescaped, so it must hold no special characters.
    return message.contains(QRegularExpression(QStringLiteral("key '(?:[^']*\\.)?%1'").arg(key)));
}

}  // namespace

CEditCharges::CEditCharges(DBPERM* session, QWidget* parent) : QWidget(parent), m_db(session)
{
    setObjectName(QStringLiteral("CEditCharges"));
    ht::Dialog::applyLook(this, ht::Dialog::Look::FormView);

    nameEdit = new QLineEdit(this);
    nameEdit->setEnabled(false);
    auto check = [this](const QString& text) { return new QCheckBox(text, this); };
    activeCheck = check(tr("Active"));
    lmrCheck = check(tr("Include this charge in tenant's LMR"));
    increaseCheck = check(tr("Default to increase this charge by property default"));
    onIncreaseCheck = check(tr("Include this charge on increase notices."));
    separateCheck = check(tr("Make separate transaction on tenant ledger"));
    receivablesLabel = new QLabel(tr("Receivables"), this);
    receivablesList = new QComboBox(this);
    incomeLabel = new QLabel(tr("Income"), this);
    incomeList = new QComboBox(this);
    // Until the session comes, the template's names.
    const QStringList templateNames = {tr("Rent Income"), tr("Rent Rec."),  tr("Other Income"), tr("Other Rec."),
                                       tr("LMR holding"), tr("LMR credit"), tr("Rent credit"),  tr("Custom 1"),
                                       tr("Custom 2"),    tr("Custom 3"),   tr("Custom 4"),     tr("Custom 5")};
    receivablesList->addItems(templateNames);
    incomeList->addItems(templateNames);
    useForList = new QComboBox(this);
    // The position in this list is stored as special_type, and position 1 also sets prov_tax.
    // Reordering the entries would change the meaning of stored types.
    useForList->addItems(
        {tr("None"), tr("Prov/State Tax"), tr("Parking"), tr("CAM"), tr("Commercial Rent"), tr("Primary Condo Fee")});
    useForList->setCurrentIndex(0);
    autoPercentCheck = check(tr("Automatically set to fixed % of rent:"));
    percentEdit = new CParsedEdit(this);
    includeOtherCheck = check(tr("Include other custom charges"));
    excludeProvCheck = check(tr("Exclude from Provincial/State Taxes"));
    priorityCheck = check(tr("Take priority over rent  balance"));
    allPropertiesCheck = check(tr("Active in all properties"));
    discountCheck = check(tr("Discount as part of tenant rent discount"));
    propertyBox = new CDBCBox<BUILDING>(this);
    propertyBox->setSorted(true);
    addPropertyButton = new QPushButton(QStringLiteral(">"), this);
    propertyList = new QListWidget(this);
    // The list sorts itself by name, so a row number does not identify a property; its id is kept
    // with the item under Qt::UserRole.
    propertyList->setSortingEnabled(true);
    removeButton = new QPushButton(tr("Remove"), this);
    saveButton = new QPushButton(tr("&Save"), this);
    ht::setDefaultButton(this, saveButton);
    deleteButton = new QPushButton(tr("Delete"), this);
    deleteButton->setEnabled(false);

    auto* grid = new QGridLayout(this);
    // The row advances at the last widget of each line, so a widget added to a line goes before
    // the one that has row++.
    int row = 0;
    grid->addWidget(new QLabel(tr("Name of charge:"), this), row, 0);
    grid->addWidget(nameEdit, row++, 1, 1, 3);
    for (QCheckBox* box : {activeCheck, lmrCheck, increaseCheck, onIncreaseCheck, separateCheck})
        grid->addWidget(box, row++, 0, 1, 4);
    grid->addWidget(receivablesLabel, row, 0);
    grid->addWidget(receivablesList, row, 1);
    grid->addWidget(incomeLabel, row, 2);
    grid->addWidget(incomeList, row++, 3);
    grid->addWidget(new QLabel(tr("Use this charge for:"), this), row, 0);
    grid->addWidget(useForList, row++, 1);
    grid->addWidget(autoPercentCheck, row, 0, 1, 2);
    grid->addWidget(percentEdit, row, 2);
    grid->addWidget(new QLabel(QStringLiteral("%"), this), row++, 3);
    for (QCheckBox* box : {includeOtherCheck, excludeProvCheck, priorityCheck, allPropertiesCheck, discountCheck})
        grid->addWidget(box, row++, 0, 1, 4);
    grid->addWidget(propertyBox, row, 0, 1, 2);
    grid->addWidget(addPropertyButton, row, 2);
    // Spans two rows, which leaves room for Remove below the add button in the next one.
    grid->addWidget(propertyList, row, 3, 2, 1);
    grid->addWidget(removeButton, ++row, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(deleteButton);
    grid->addLayout(buttons, ++row, 0, 1, 4);
    grid->setRowStretch(row + 1, 1);

    // Typing the first letter of a new type's name is what enables the rest of the form.
    connect(nameEdit, &QLineEdit::textChanged, this, [this] { UpdateControls(); });
    // The clicked signal does not come when code sets a box, so ShowChargeType calls
    // ShowAccountLists itself.
    connect(separateCheck, &QCheckBox::clicked, this, [this] { ShowAccountLists(); });
    connect(autoPercentCheck, &QCheckBox::clicked, this,
            [this] { percentEdit->setEnabled(autoPercentCheck->isChecked()); });
    connect(allPropertiesCheck, &QCheckBox::clicked, this, [this] { OnAllPropertiesClicked(); });
    connect(addPropertyButton, &QPushButton::clicked, this, [this] { OnAddProperty(); });
    connect(removeButton, &QPushButton::clicked, this, [this] { OnRemoveProperty(); });
    // A choice may be reported by this notification, by activated below, or by both.
    // UpdateAddButton works out the state afresh, so running it twice does no harm.
    connect(propertyBox, &CDBList::notification, this, [this](int code) {
        if (code == CDBList::CBN_SELCHANGE)
            UpdateAddButton();
    });
    connect(propertyBox, &QComboBox::activated, this, [this] { UpdateAddButton(); });
    connect(propertyList, &QListWidget::itemSelectionChanged, this,
            [this] { removeButton->setEnabled(!propertyList->selectedItems().isEmpty()); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { OnDeleteChargeType(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { OnOK(); });

    enterFixedAccountNames();
    ShowAccountLists();
}

// Starts from an empty table, so labels of an earlier session and names added by accountIndexOf do
// not stay behind.
void CEditCharges::enterFixedAccountNames()
{
    m_accountIndex.clear();
    for (const auto& [label, number] : ht::fixedAccountLabels())
        m_accountIndex[label] = number;
}

// Acts on two hints and ignores others: OpenedHint with an entry brings the view lock, SessionHint
// brings the session and starts the loading.
void CEditCharges::OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry)
{
    if (hint == OpenedHint && entry) {
        m_viewFlag = entry->view_lock ? 1 : 0;
        return;
    }
    if (hint != SessionHint)
        return;
    // A null session is stored as well, so the old one is no longer used; the lists then keep what
    // they show.
    m_db = session;
    if (!m_db)
        return;
    // The fixed labels go in first and the company's own over them. If a label is fixed at 3 and
    // the company has it at 17, 17 remains.
    enterFixedAccountNames();
    const std::map<QString, int> custom = ht::accountNumbersByLabel(*m_db, GetCurrentCompany(m_db));
    for (const auto& [label, number] : custom)
        m_accountIndex[label] = number;
    m_accountNames = ht::labelsByAccountNumber(m_accountIndex);
    // Replaces the names put in by the constructor. Both lists get the same labels in the same
    // order.
    receivablesList->clear();
    incomeList->clear();
    for (const auto& [index, label] : m_accountNames) {
        receivablesList->addItem(label);
        incomeList->addItem(label);
    }
    askForListPane();
}

// Used whenever the pane has to be filled anew: after a new session, a save or a deletion. Without
// a host frame it does nothing.
void CEditCharges::askForListPane()
{
    if (ht::HostFrame* frame = ht::hostFrame())
        frame->fillListPane(this, 0);
}

// Reads the types again before listing them, so the items and m_types hold the same ids. Without a
// session the pane gets its column and no items.
int CEditCharges::FillList(QTreeWidget* list)
{
    list->setColumnCount(1);
    list->setHeaderLabels({tr("Name")});
    if (!m_db)
        return 0;
    ReloadChargeTypes();
    propertyBox->SetData(m_db, false);
    std::vector<charge_list*> entries;
    // These point into m_types, so the table must not be reloaded before the items are made.
    for (auto& [id, type] : m_types)
        entries.push_back(&type);
    // The new entry comes first and the rest follow by name. Capitals sort before small letters,
    // so "Zoo" comes ahead of "apple".
    std::stable_sort(entries.begin(), entries.end(), [](charge_list* a, charge_list* b) {
        const bool aNew = a->GetName() == kChargeAddNew;
        const bool bNew = b->GetName() == kChargeAddNew;
        if (aNew != bNew)
            return aNew;
        return QString::compare(a->GetName(), b->GetName(), Qt::CaseSensitive) < 0;
    });
    for (charge_list* type : entries) {
        auto* item = new QTreeWidgetItem(list, {type->GetName()});
        item->setData(0, Qt::UserRole, type->ID);
    }
    // No item stays selected, to agree with the -1 that ReloadChargeTypes put in m_selected.
    list->clearSelection();
    return 0;
}

// Code 1 brings the id of a type in value; any other code leaves the selection and the form alone.
void CEditCharges::OnListPane(int code, int value)
{
    if (code != 1)
        return;
    m_selected = value;
    ShowChargeType();
}

// Reads the types from the database and returns the form to no selection. A choice made earlier
// does not survive this call.
void CEditCharges::ReloadChargeTypes()
{
    m_types.clear();
    CDBItemList<charge_list> list(m_db);
    for (const charge_list& type : list.GetAll())
        m_types[type.ID] = type;
    // A record with its default values stands for the new entry, and ShowChargeType shows those
    // values like any type's. It takes key 0, which stored types must not use.
    charge_list fresh;
    fresh.PutID(0);
    fresh.PutName(kChargeAddNew);
    m_types[0] = fresh;
    // Set before the name is cleared, because clearing it runs UpdateControls, which looks at the
    // selection.
    m_selected = -1;
    nameEdit->clear();
    // Among the names put in by the constructor, rows 1 and 0 are Rent Rec. and Rent Income.
    receivablesList->setCurrentIndex(1);
    incomeList->setCurrentIndex(0);
    UpdateControls();
    LockUnreadPropertyList();
}

// With -1 the name and the controls below are disabled. With 0 the name is open, and the others
// follow once it has text. Above 0 all of them are open, and so is Delete.
void CEditCharges::UpdateControls()
{
    deleteButton->setEnabled(m_selected > 0);
    nameEdit->setEnabled(m_selected >= 0);
    const bool editable = (m_selected == 0 && !nameEdit->text().isEmpty()) || m_selected > 0;
    for (QWidget* w :
         std::initializer_list<QWidget*>{lmrCheck, increaseCheck, onIncreaseCheck, separateCheck, discountCheck,
                                         saveButton, useForList, receivablesList, incomeList, activeCheck})
        w->setEnabled(editable);
    ShowAccountLists();
}

// Hiding a list does not clear its choice: OnOK stores both accounts even when they are not shown.
void CEditCharges::ShowAccountLists()
{
    const bool shown = separateCheck->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{receivablesLabel, incomeLabel, receivablesList, incomeList})
        w->setVisible(shown);
}

// The rows hold no account numbers, so the number is turned into its label and the label is
// searched for. If either step finds nothing, the list keeps its current choice.
void CEditCharges::selectAccount(QComboBox* list, int index)
{
    const auto it = m_accountNames.find(index);
    if (it == m_accountNames.end())
        return;
    const int row = list->findText(it->second, Qt::MatchExactly);
    if (row >= 0)
        list->setCurrentIndex(row);
}

// Loads the selected type into the form. Going from a stored type to the new entry, the old name
// is still in the box, so the form counts as editable and takes the new entry's values; emptying
// the name then disables it until the user types one.
void CEditCharges::ShowChargeType()
{
    UpdateControls();
    const auto it = m_types.find(m_selected);
    // With no type chosen, or a new one still without a name, the form keeps
    // what it shows: a name typed then saves a new type with those values.
    if (!lmrCheck->isEnabled() || it == m_types.end()) {
        LockUnreadPropertyList();
        return;
    }
    charge_list& type = it->second;
    type.SetDB(m_db);
    propertyList->clear();
    for (BUILDING& building : type.GetBuildings()) {
        auto* item = new QListWidgetItem(building.GetName(), propertyList);
        item->setData(Qt::UserRole, building.GetID());
    }
    // Looked at after GetBuildings has run. If the properties of type 7 could not be read, this
    // becomes -1, which differs from 7, and the list is locked at the end.
    m_propertiesReadFor = type.buildings_loaded ? m_selected : -1;
    lmrCheck->setChecked(type.inlmr);
    increaseCheck->setChecked(type.increase);
    onIncreaseCheck->setChecked(type.onincrease);
    separateCheck->setChecked(type.separate);
    discountCheck->setChecked(type.include_discount);
    const QString name = type.GetName();
    // Replacing the text runs UpdateControls again, with the same selection.
    nameEdit->setText(name == kChargeAddNew ? QString() : name);
    selectAccount(receivablesList, type.debit_id);
    selectAccount(incomeList, type.credit_id);
    activeCheck->setChecked(type.active);
    percentEdit->SetWindowTextNum(type.tax_amount, 4);
    includeOtherCheck->setChecked(type.include_other);
    priorityCheck->setChecked(type.priority);
    excludeProvCheck->setChecked(type.exclude_from_prov);
    allPropertiesCheck->setChecked(type.show_all_buildings);
    useForList->setCurrentIndex(type.special_type);
    ShowAccountLists();
    LockUnreadPropertyList();
}

// Only a stored type can have an unread list. With 5 selected, a value of 3 or -1 means unread and
// 5 means read; with 0 or -1 selected the answer is false.
bool CEditCharges::propertiesUnread() const { return m_selected > 0 && m_propertiesReadFor != m_selected; }

void CEditCharges::LockUnreadPropertyList()
{
    // A list that could not be read is not the type's: it takes no additions
    // or removals, which its Save could not store, until it has been read.
    if (propertiesUnread() == m_propertyListLocked)
        return;
    m_propertyListLocked = propertiesUnread();
    // This handler treats an unread list like a ticked all-properties box, so one routine sets the
    // controls for both.
    OnAllPropertiesClicked();
}

int CEditCharges::accountIndexOf(const QString& name)
{
    // An unknown name enters the table with index 0, as a lookup of the map would.
    return m_accountIndex[name];
}

// Builds a separate record from the form instead of changing the entry in m_types, so a refused
// write leaves the table as it was read.
void CEditCharges::OnOK()
{
    const QString percentText = percentEdit->text();
    charge_list type;
    for (int row = 0; row < propertyList->count(); ++row) {
        BUILDING building;
        building.PutID(propertyList->item(row)->data(Qt::UserRole).toInt());
        building.PutName(propertyList->item(row)->text());
        type.buildings.push_back(building);
    }
    // Tells the record whether the rows above are the type's real properties: true for a new type,
    // and for type 5 only when the list was read for 5.
    type.buildings_loaded = m_selected <= 0 || m_propertiesReadFor == m_selected;
    type.debit_id = accountIndexOf(receivablesList->currentText());
    type.credit_id = accountIndexOf(incomeList->currentText());
    // No selection and the new entry both become -1, a type that is not stored yet.
    type.PutID(m_selected > 0 ? m_selected : -1);
    type.inlmr = lmrCheck->isChecked();
    type.increase = increaseCheck->isChecked();
    type.onincrease = onIncreaseCheck->isChecked();
    type.separate = separateCheck->isChecked();
    // The box shows the rate to the four places it is stored with.
    type.tax_amount = CNumber::parseDouble(percentText);
    type.include_other = includeOtherCheck->isChecked();
    type.priority = priorityCheck->isChecked();
    type.exclude_from_prov = excludeProvCheck->isChecked();
    type.show_all_buildings = allPropertiesCheck->isChecked();
    type.active = activeCheck->isChecked();
    type.include_discount = discountCheck->isChecked();
    // Both values come from the same list: Prov/State Tax gives true and 1, Parking gives false
    // and 2.
    type.prov_tax = useForList->currentIndex() == 1;
    type.special_type = useForList->currentIndex();
    type.PutName(nameEdit->text());
    type.SetDB(m_db);

    if (!type.WriteData()) {
        // The error and its text are taken right after the write, before anything else uses the
        // session.
        const bool duplicate = m_db && m_db->LastError() == kChargeDuplicateKey;
        const QString message = m_db ? m_db->LastErrorMessage() : QString();
        // The key named in the message decides which prompt appears and which field takes the
        // focus. Any other failure gets the general message.
        if (duplicate && chargeDuplicateOf(message, QStringLiteral("name"))) {
            ht::PromptService::show(
                tr("You already have a charge type with the inputed name. Please type in another name."));
            nameEdit->setFocus();
        } else if (duplicate && chargeDuplicateOf(message, QStringLiteral("special_type"))) {
            ht::PromptService::show(tr("You already have a charge type that is set to ") + useForList->currentText()
                                    + tr(". Please select another type."));
            useForList->setFocus();
        } else {
            // Nothing was written: the form keeps what the user typed.
            ht::PromptService::show(tr("The charge type could not be saved."), ht::PromptButtons::Ok,
                                    ht::PromptIcon::Error, this);
        }
        return;
    }
    // Cleared only once written: a refused save keeps the percentage typed.
    if (!autoPercentCheck->isChecked())
        percentEdit->setText(QStringLiteral("0.000"));
    m_selected = -1;
    // A new type gets its id in the database, so the table is read again rather than patched.
    ReloadChargeTypes();
    UpdateControls();
    askForListPane();
}

// The new entry is in the table too, under key 0; the Delete button, which is enabled only above
// 0, keeps it from getting here.
void CEditCharges::OnDeleteChargeType()
{
    const auto it = m_types.find(m_selected);
    if (it == m_types.end())
        return;
    ht::PromptRequest request;
    request.text = tr("Are you sure you would like to delete this charge type? This cannot be undone. Any tenant who "
                      "currently has this as their charge type will have the charge moved to 'Other Charge'.");
    request.caption = tr("Question!");
    request.buttons = ht::PromptButtons::YesNo;
    request.icon = ht::PromptIcon::Error;
    // Pressing Enter by habit answers No and keeps the type.
    request.defaultAnswer = ht::IDNO;
    request.parent = this;
    if (ht::PromptService::show(request) != ht::IDYES)
        return;
    // The deletion works on a copy, and the entry leaves the table only after the database has
    // agreed.
    charge_list type = it->second;
    type.SetDB(m_db);
    if (!type.Delete()) {
        ht::PromptService::show(tr("The charge type could not be deleted."), ht::PromptButtons::Ok,
                                ht::PromptIcon::Error, this);
        return;
    }
    m_types.erase(it);
    ShowChargeType();
    m_selected = -1;
    askForListPane();
}

// The button is enabled when a property is chosen whose id is not in the list yet. This is what
// keeps duplicates out, as OnAddProperty does not look for them.
void CEditCharges::UpdateAddButton()
{
    bool enable = false;
    if (!propertiesUnread() && propertyBox->GetCurData()) {
        const int id = propertyBox->GetData();
        enable = true;
        for (int row = 0; row < propertyList->count(); ++row)
            if (propertyList->item(row)->data(Qt::UserRole).toInt() == id)
                enable = false;
    }
    addPropertyButton->setEnabled(enable);
}

void CEditCharges::OnAddProperty()
{
    if (CDBItem* building = propertyBox->GetCurData()) {
        auto* item = new QListWidgetItem(building->GetName(), propertyList);
        item->setData(Qt::UserRole, building->GetID());
    }
    // The property just added is now in the list, so this turns the button off until another one
    // is chosen.
    UpdateAddButton();
}

void CEditCharges::OnRemoveProperty()
{
    const QList<QListWidgetItem*> selected = propertyList->selectedItems();
    // Deleting an item also takes it out of the list widget.
    if (!selected.isEmpty())
        delete selected.first();
    // If the removed property is still the one chosen in the box, it can be added again at once.
    UpdateAddButton();
}

// Locks the property controls but keeps the rows, so unticking the box brings the same list back,
// and OnOK still collects them while it is ticked.
void CEditCharges::OnAllPropertiesClicked()
{
    const bool all = allPropertiesCheck->isChecked() || propertiesUnread();
    propertyBox->setEnabled(!all);
    propertyList->setEnabled(!all);
    propertyList->clearSelection();
    // Set here as well, because clearing an empty selection sends no signal that would do it.
    removeButton->setEnabled(false);
    if (all)
        addPropertyButton->setEnabled(false);
    else
        UpdateAddButton();
}
