/*
 * Shows one owner for editing: the person's details, the default fees, the bank details and a grid
 * of the properties and units held. m_ownerId drives the form: the list pane, the property search
 * and the opening entry set it, and load fills the fields from it. A positive id is a stored
 * owner, a negative one a new owner, and 0 means none. FillList keeps the owners in m_owners, from
 * which load and OnSave start. Grid changes stay in the view until OnSave hands fields, holdings
 * and bank details together to OwnerSave.
 */
#include "modules/accounting/owners/owner_information_dlg.h"

#include "controls/country_list.h"
#include "controls/gridkit/grid_ctrl.h"
#include "controls/list_pane_rows.h"
#include "controls/parsed_edit.h"
#include "controls/people/bank_info_edit.h"
#include "controls/province.h"
#include "controls/t_group_box.h"
#include "core/crypto/bank_info_fields.h"
#include "core/db/dbperm.h"
#include "core/menu/export_menu.h"
#include "core/modules/module_call.h"
#include "core/people/zelmont_exports.h"
#include "core/records/db_item_list.h"
#include "core/records/sql_statement.h"
#include "core/text/number.h"
#include "core/util/phone.h"
#include "platform/dialog.h"
#include "platform/host_frame.h"
#include "platform/prompt_service.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The country value for which the form says State instead of Province and lets the postal field
// take the TenChars type.
constexpr int kZipCountry = 2;
// Text of the entry that OnPropertyChange puts first in the unit box, with -1 as its data: the
// holding is the property as a whole.
const QString kAllUnits = QStringLiteral("[All Units]");

// The grid's cells after the label, in their order.
enum HoldingColumn { LabelColumn, OwnedColumn, FeePercentColumn, FixedFeeColumn, MinFeeColumn, EquityColumn };

}  // namespace

const ViewClass COwnerInformationDlg::kViewClass{"COwnerInformationDlg", [](QWidget* parent) -> QWidget* {
                                                     return new COwnerInformationDlg(parent);
                                                 }};

// Builds and connects the controls but reads no data, since there is no session yet. The form
// stays disabled until OnUpdate brings one and load finds an owner to show.
COwnerInformationDlg::COwnerInformationDlg(QWidget* parent)
    : QWidget(parent), findBox(new CDBCBox<BUILDING>(this)), foundList(new QListWidget(this)),
      nameEdit(new QLineEdit(this)), addressEdit(new QLineEdit(this)), cityEdit(new QLineEdit(this)),
      postalEdit(new CParsedEdit(this)), provinceLabel(new QLabel(tr("Province"), this)),
      provinceBox(new CProvince(this)), countryBox(new CCountryList(this)), emailEdit(new QLineEdit(this)),
      websiteEdit(new QLineEdit(this)), feePercentEdit(new CParsedEdit(this)), fixFeeEdit(new CParsedEdit(this)),
      feeMinEdit(new CParsedEdit(this)), activeCheck(new QCheckBox(tr("Active"), this)),
      deactivateButton(new QPushButton(tr("Deactive All Properties"), this)),
      bankButton(new QPushButton(tr("Bank Info"), this)), propertyBox(new CDBCBox<BUILDING>(this)),
      unitBox(new CDBCBox<APT>(this)), ownedEdit(new CParsedEdit(this)), investmentEdit(new CParsedEdit(this)),
      rowFeePercentEdit(new CParsedEdit(this)), rowFixedEdit(new CParsedEdit(this)), rowMinEdit(new CParsedEdit(this)),
      addButton(new QPushButton(tr("&Add"), this)), removeButton(new QPushButton(tr("&Remove"), this)),
      grid(new CGridCtrl(this)), saveButton(new QPushButton(tr("&Save"), this)),
      deleteButton(new QPushButton(tr("Delete"), this))
{
    setObjectName(QStringLiteral("COwnerInformationDlg"));
    ht::Dialog::applyLook(this, ht::Dialog::Look::FormView);
    const QString phoneCaptions[] = {tr("Phone"), tr("Phone 2"), tr("Phone 3"), tr("Fax")};
    // The order phone, phone 2, phone 3, fax is shared by load, OnSave and relabelPhones, which
    // address these fields by index. A change of order here has to be made there too.
    for (size_t i = 0; i < phoneEdits.size(); ++i) {
        phoneEdits[i] = new CParsedEdit(this);
        phoneLabels[i] = new QLabel(phoneCaptions[i], this);
    }
    // Appears only when a property search finds more than one owner to choose from.
    foundList->hide();

    auto* find = new CTGroupBox(tr("Find owner by property"), this);
    auto* findLayout = new QVBoxLayout(find);
    findLayout->addWidget(findBox);
    findLayout->addWidget(foundList);

    auto* person = new QGridLayout;
    const std::pair<QString, QWidget*> fields[] = {{tr("Legal Name"), nameEdit}, {tr("Address"), addressEdit},
                                                   {tr("City"), cityEdit},       {tr("Postal"), postalEdit},
                                                   {tr("Country"), countryBox},  {tr("E-mail Address"), emailEdit},
                                                   {tr("Website"), websiteEdit}};
    int line = 0;
    // The province goes in the row above the country. The row counter moves on only with the
    // second widget of each pair, which keeps a caption and its field on one line.
    for (const auto& [caption, widget] : fields)
        if (widget != countryBox) {
            person->addWidget(new QLabel(caption, this), line, 0);
            person->addWidget(widget, line++, 1);
        } else {
            person->addWidget(provinceLabel, line, 0);
            person->addWidget(provinceBox, line++, 1);
            person->addWidget(new QLabel(caption, this), line, 0);
            person->addWidget(widget, line++, 1);
        }
    for (size_t i = 0; i < phoneEdits.size(); ++i) {
        person->addWidget(phoneLabels[i], int(i), 2);
        person->addWidget(phoneEdits[i], int(i), 3);
    }

    auto* fees = new CTGroupBox(tr("Management Fees"), this);
    auto* feeLayout = new QGridLayout(fees);
    feeLayout->addWidget(new QLabel(tr("Fee by %"), fees), 0, 0);
    feeLayout->addWidget(feePercentEdit, 0, 1);
    feeLayout->addWidget(new QLabel(tr("Set Fee $"), fees), 1, 0);
    feeLayout->addWidget(fixFeeEdit, 1, 1);
    feeLayout->addWidget(new QLabel(tr("Minimum Fee $"), fees), 2, 0);
    feeLayout->addWidget(feeMinEdit, 2, 1);
    // The four phone fields take rows 0 to 3 of these columns, so the fee box starts at row 4 and
    // spans three rows, and the Active tick follows in row 7.
    person->addWidget(fees, 4, 2, 3, 2);
    person->addWidget(activeCheck, 7, 2);
    person->addWidget(deactivateButton, 7, 3);
    person->addWidget(bankButton, 8, 3);

    auto* selection = new CTGroupBox(tr("Property Selection"), this);
    auto* selectionLayout = new QGridLayout(selection);
    selectionLayout->addWidget(propertyBox, 0, 0, 1, 2);
    selectionLayout->addWidget(new QLabel(tr("Unit"), selection), 1, 0);
    selectionLayout->addWidget(unitBox, 1, 1);
    selectionLayout->addWidget(new QLabel(tr("% Owned"), selection), 2, 0);
    selectionLayout->addWidget(ownedEdit, 2, 1);
    selectionLayout->addWidget(new QLabel(tr("Investment"), selection), 3, 0);
    selectionLayout->addWidget(investmentEdit, 3, 1);
    auto* rowFees = new CTGroupBox(tr("Fees"), selection);
    auto* rowFeeLayout = new QGridLayout(rowFees);
    rowFeeLayout->addWidget(new QLabel(tr("Fee by %"), rowFees), 0, 0);
    rowFeeLayout->addWidget(rowFeePercentEdit, 0, 1);
    rowFeeLayout->addWidget(new QLabel(tr("Set Fee $"), rowFees), 1, 0);
    rowFeeLayout->addWidget(rowFixedEdit, 1, 1);
    rowFeeLayout->addWidget(new QLabel(tr("Min Fee $"), rowFees), 2, 0);
    rowFeeLayout->addWidget(rowMinEdit, 2, 1);
    selectionLayout->addWidget(rowFees, 0, 2, 4, 1);
    auto* rowButtons = new QVBoxLayout;
    rowButtons->addWidget(addButton);
    rowButtons->addWidget(removeButton);
    rowButtons->addStretch();
    selectionLayout->addLayout(rowButtons, 0, 3, 4, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(deleteButton);
    bottom->addWidget(saveButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(find);
    layout->addLayout(person);
    layout->addWidget(selection);
    layout->addWidget(grid, 1);
    layout->addLayout(bottom);

    grid->Attach();
    grid->SetEditable(false);
    grid->SetListMode(true);
    grid->SetSingleRowSelection(true);
    // The headings follow the order of HoldingColumn, by which the cells are written and read
    // back.
    for (const QString& heading : {tr("Property"), tr("%"), tr("% Fee"), tr("Fixed Fee"), tr("Min"), tr("Equity")})
        grid->InsertColumn(heading, Qt::AlignCenter | Qt::AlignVCenter);
    // The heading is the grid's fixed row. Loops over holdings therefore start at
    // GetFixedRowCount, and clearing the grid means setting the row count back to that number.
    grid->SetFixedRowCount(1);

    postalEdit->SetType(CParsedEdit::PostalCode);
    for (CParsedEdit* phone : phoneEdits)
        phone->SetType(CParsedEdit::Phone);
    for (CParsedEdit* amount : {ownedEdit, investmentEdit, fixFeeEdit, feeMinEdit, rowFixedEdit, rowMinEdit})
        amount->SetType(CParsedEdit::Amount);
    for (CParsedEdit* amount : {feePercentEdit, rowFeePercentEdit})
        amount->SetType(CParsedEdit::Amount4);
    deleteButton->setEnabled(false);
    addButton->setEnabled(false);
    enableForm(false);

    // The user's picks: a box changed by the program reads its own selection again.
    connect(propertyBox, &QComboBox::activated, this, [this] { OnPropertyChange(); });
    connect(unitBox, &QComboBox::activated, this, [this] { OnUnitChange(); });
    connect(countryBox, &QComboBox::activated, this, [this] { OnCountryChange(); });
    connect(findBox, &QComboBox::activated, this, [this] { OnFindByProperty(); });
    connect(foundList, &QListWidget::itemClicked, this, [this] { OnFoundOwnerPicked(); });
    connect(addButton, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(removeButton, &QPushButton::clicked, this, [this] { OnRemove(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { OnSave(); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(deactivateButton, &QPushButton::clicked, this, [this] { OnDeactivateAll(); });
    connect(bankButton, &QPushButton::clicked, this, [this] { OnBankInfo(); });
    // The button is offered only while the owner is not ticked as active.
    connect(activeCheck, &QCheckBox::toggled, this, [this](bool on) { deactivateButton->setVisible(!on); });
}

// Called after a change of owner or of the stored data, so that the list follows the form. Without
// a host frame it does nothing, and the form works on without a list.
void COwnerInformationDlg::askForListPane()
{
    if (ht::HostFrame* frame = ht::hostFrame())
        frame->fillListPane(this, 0);
}

// Works in two steps: the opening hint only notes which owner is wanted, and the session hint
// fills the boxes and loads that owner. An id noted after the session hint is not loaded by this
// method.
void COwnerInformationDlg::OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry)
{
    if (hint == OpenedHint && entry) {
        // The entry's building_id field carries an owner id for this view.
        m_ownerId = entry->building_id;
        return;
    }
    if (hint != SessionHint || !session)
        return;
    m_db = session;
    std::map<QString, QString> none;
    propertyBox->SetData(m_db, none, true);
    findBox->SetData(m_db, none, true);
    countryBox->SetData(m_db);
    // With no owner chosen, load returns before it sets a country. This selection and the call
    // below are then what fill the province box and set its caption.
    countryBox->SetCurSelData(1, 0);
    OnCountryChange();
    load();
    relabelPhones();
    askForListPane();
}

// Replaces the phone captions with those stored in labels, where recordid is the index of the
// field: 0 is the first phone, 3 the fax. A field without a row keeps the caption it has.
void COwnerInformationDlg::relabelPhones()
{
    CResultSet labels = m_db->MakeResultSet(ht::sql("SELECT label, recordid FROM labels WHERE recordtype=8"), this);
    for (CRow row = labels.GetNextRow(); row; row = labels.GetNextRow()) {
        const int which = row("recordid").intVal();
        // A recordid outside the phone fields is skipped, since it would index past the array.
        if (which >= 0 && which < int(phoneLabels.size()))
            phoneLabels[size_t(which)]->setText(row("label").str());
    }
}

// Rebuilds the list and the m_owners cache together, so that a listed owner can be loaded from the
// cache. Without a session both the cache and the added rows stay empty.
int COwnerInformationDlg::FillList(QTreeWidget* list)
{
    list->setColumnCount(1);
    list->setHeaderLabels({tr("Name")});
    m_owners.clear();
    if (!m_db)
        return 0;
    CDBItemList<OWNER> owners(m_db);
    for (OWNER& owner : owners.GetAll()) {
        ht::addListPaneRow(list, {owner.GetName()}, owner.GetID());
        m_owners[owner.GetID()] = owner;
    }
    ht::insertAddNewRow(list);
    // Refilling the list loses its selection, so the row of the current owner is marked again. An
    // id of 0 means that there is no current owner.
    if (m_ownerId != 0)
        ht::selectListPaneRow(list, m_ownerId);
    return 0;
}

void COwnerInformationDlg::OnListPane(int code, int value)
{
    // Only code 1 is a choice of an owner; its value is the row's id. Other codes leave the form
    // alone.
    if (code != 1)
        return;
    m_ownerId = value;
    load();
}

void COwnerInformationDlg::enableForm(bool on)
{
    for (QWidget* w :
         std::initializer_list<QWidget*>{deleteButton, addressEdit, cityEdit, emailEdit, nameEdit, postalEdit,
                                         countryBox, provinceBox, websiteEdit, grid, propertyBox, ownedEdit, fixFeeEdit,
                                         activeCheck, removeButton, bankButton})
        w->setEnabled(on);
    for (CParsedEdit* phone : phoneEdits)
        phone->setEnabled(on);
    // Add is never switched on here, even when the form is. It depends on the chosen property and
    // unit, which OnUnitChange checks.
    addButton->setEnabled(false);
    update();
}

// Adds one holding as a grid row and keeps its full figures in m_heldRows. The first three cells
// also carry hidden numbers: the property id, the unit id and the key into m_heldRows. The texts
// must come in column order, starting with the owned percentage.
void COwnerInformationDlg::addGridRow(const QString& label, const OwnerHolding& holding, const QStringList& cells)
{
    const int row = grid->InsertRow(label);
    grid->SetItemData(row, LabelColumn, holding.buildingId);
    grid->SetItemData(row, OwnedColumn, holding.unitId);
    // The key is a running number and not the row index, because indexes shift on removal. With
    // keys 5, 6 and 7, removing the middle row moves the last one up, yet it still finds its
    // figures under 7.
    grid->SetItemData(row, FeePercentColumn, ++m_lastHeldRow);
    m_heldRows[m_lastHeldRow] = holding;
    int column = OwnedColumn;
    for (const QString& text : cells)
        grid->SetItemText(row, column++, text);
}

// Reads the grid back as holdings, for saving and for the check whether a holding is already
// listed. Ids come from the cells' hidden numbers; each figure is either the one held in
// m_heldRows or the parsed cell text.
std::vector<OwnerHolding> COwnerInformationDlg::holdings() const
{
    std::vector<OwnerHolding> rows;
    for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row) {
        const auto held = m_heldRows.find(grid->GetItemData(row, FeePercentColumn));
        const bool known = held != m_heldRows.end();
        const OwnerHolding stored = known ? held->second : OwnerHolding();
        // Loaded rows show two decimals: a value left as shown is the one held (a fee of 8.125 % stays so).
        const auto cell = [&](int column, double kept) {
            // A held 8.125 is returned unrounded as long as the cell shows what doubleToString
            // makes of it. A row added by hand shows 8.1250, which differs from the two-decimal
            // text, so it is parsed and gives 8.125 as well.
            const QString text = grid->GetItemText(row, column);
            return known && text == CNumber::doubleToString(kept) ? kept : CNumber::parseDouble(text);
        };
        OwnerHolding h;
        h.buildingId = int(grid->GetItemData(row, LabelColumn));
        h.unitId = int(grid->GetItemData(row, OwnedColumn));
        h.percent = cell(OwnedColumn, stored.percent);
        h.feePercent = cell(FeePercentColumn, stored.feePercent);
        h.feeFixed = cell(FixedFeeColumn, stored.feeFixed);
        h.feeMin = cell(MinFeeColumn, stored.feeMin);
        h.equity = cell(EquityColumn, stored.equity);
        rows.push_back(h);
    }
    return rows;
}

// Fills the whole form for m_ownerId, replacing whatever was typed before. For 0 it just disables
// the form; for a negative id it shows the values of a fresh OWNER with no holdings. The order
// matters: the free shares and the default fees must be set before OnPropertyChange at the end
// uses them.
void COwnerInformationDlg::load()
{
    // OnSave sets this flag while it writes. A load arriving in that time would replace the form
    // under the running save, so it is dropped.
    if (m_busy)
        return;
    if (m_ownerId == 0 || !m_db) {
        enableForm(false);
        return;
    }
    enableForm(true);
    // The rows and their entries in m_heldRows go together; an entry without a row would never be
    // reached again.
    grid->SetRowCount(grid->GetFixedRowCount());
    m_heldRows.clear();
    OWNER owner;
    owner.SetDB(m_db);
    if (m_ownerId > 0) {
        const auto cached = m_owners.find(m_ownerId);
        if (cached != m_owners.end()) {
            owner = cached->second;
        } else {
            // Opened on an owner before the list pane was filled.
            owner.PutID(m_ownerId);
            CDBItem::GetItem(&owner);
        }
        for (const OWNER_BUILDING& held : owner.GetProperties()) {
            QStringList cells;
            // The figures are listed in the column order that addGridRow expects. The texts are
            // rounded for display, while the OwnerHolding below takes the same figures unrounded.
            for (const double figure :
                 {held.owned_percent, held.building_percent, held.building_fixed, held.building_min, held.equity})
                cells << CNumber::doubleToString(figure);
            addGridRow(held.name,
                       OwnerHolding{held.building_id, held.unit_id, held.owned_percent, held.building_percent,
                                    held.building_fixed, held.building_min, held.equity},
                       cells);
        }
    } else {
        // enableForm has just switched Delete on, but a new owner has no stored record to delete.
        deleteButton->setEnabled(false);
    }
    m_freeShares.clear();
    // For each property, the share still free for this owner: 100 less what the others hold. If
    // two others hold 40 and 25, it is 35, whether or not this owner already holds some, as the
    // owner's own rows are left out of the sum. IFNULL turns the missing sum of a property without
    // other owners into 0, which leaves 100.
    CResultSet shares =
        m_db->MakeResultSet(ht::sql("SELECT buildings.id, 100-IFNULL((SELECT SUM(percent) FROM owner_building WHERE "
                                    "building_id=buildings.id AND owner_id != ?),0) AS amount FROM buildings",
                                    m_ownerId),
                            this);
    for (CRow row = shares.GetNextRow(); row; row = shares.GetNextRow())
        m_freeShares[row(0).intVal()] = row(1).doubleVal();
    grid->AutoSizeColumns();
    grid->Refresh();

    addressEdit->setText(owner.address);
    cityEdit->setText(owner.city);
    emailEdit->setText(owner.email);
    nameEdit->setText(owner.GetName());
    const QString phones[] = {owner.phone, owner.phone2, owner.phone3, owner.fax};
    for (size_t i = 0; i < phoneEdits.size(); ++i)
        phoneEdits[i]->setText(toProperPhone(phones[i]));
    countryBox->SetCurSelData(owner.country, 0);
    // Bank details belong to the owner they were read for. They are dropped together with their
    // password on each change of owner, so that a later save does not carry them over to another
    // one.
    m_bank = BANKINFO();
    m_bankSealedUnder.clear();
    // Setting the country from code does not send the activated signal, so the handler is called
    // directly. It has to run before the province is selected, because it refills the province
    // box, and before the postal code is set, because it chooses that field's type.
    OnCountryChange();
    provinceBox->SetCurSelData(owner.province, 0);
    postalEdit->setText(owner.postal);
    websiteEdit->setText(owner.website);
    feePercentEdit->SetWindowTextNum(owner.percent, 4);
    fixFeeEdit->setText(ht::moneyText(owner.fix_fee));
    feeMinEdit->setText(ht::moneyText(owner.fee_min));
    activeCheck->setChecked(owner.isActive);
    // Needed besides the toggled handler, since Qt sends that signal only on a change: going from
    // one owner to another with the same state would send none.
    deactivateButton->setVisible(!owner.isActive);
    // A property already shown (the only one, preselected) is this owner's
    // choice too: its units, share and fees follow, and Add with them.
    if (propertyBox->currentIndex() >= 0 && propertyBox->GetData() > 0)
        OnPropertyChange();
}

// Adapts the province list, its caption and the postal field's type to the chosen country. The
// province list is filled anew, so a caller that wants a certain province must select it
// afterwards.
void COwnerInformationDlg::OnCountryChange()
{
    if (!m_db)
        return;
    const int country = countryBox->GetData();
    provinceBox->setData(country, m_db);
    provinceLabel->setText(country == kZipCountry ? tr("State") : tr("Province"));
    postalEdit->SetType((country == kZipCountry ? CParsedEdit::TenChars : CParsedEdit::PostalCode)
                        | CParsedEdit::KeepText);
}

// Prepares the entry fields for a holding in the chosen property. The fees start as copies of the
// owner's default fees now in the form, saved or not, and can be changed for this holding before
// Add.
void COwnerInformationDlg::OnPropertyChange()
{
    const int property = propertyBox->GetData();
    if (property <= 0 || !m_db)
        return;
    const auto free = m_freeShares.find(property);
    // Proposes the share that load found to be free: with 65 held by others, the field shows 35. A
    // property without an entry in the map is proposed at 100.
    ownedEdit->SetWindowTextNum(free == m_freeShares.end() ? 100.0 : free->second, 2);
    rowFixedEdit->setText(fixFeeEdit->text());
    rowFeePercentEdit->SetWindowTextNum(CNumber::parseDouble(feePercentEdit->text()), 4);
    rowMinEdit->setText(feeMinEdit->text());
    std::map<QString, QString> units{{QStringLiteral("buildingid"), QString::number(property)},
                                     {QStringLiteral("inunit"), QStringLiteral("2")}};
    {
        // The box sends no signals while it is refilled and the first entry is put in.
        // OnUnitChange then runs once, on the finished list.
        const QSignalBlocker quiet(unitBox);
        unitBox->SetData(m_db, units, true);
        unitBox->insertItem(0, kAllUnits);
        unitBox->SetItemData(0, -1);
        unitBox->setCurrentIndex(0);
    }
    OnUnitChange();
}

// Allows Add only for a property and unit that no grid row holds yet. It looks at the grid and not
// at the database, so rows added since the last save count too.
void COwnerInformationDlg::OnUnitChange()
{
    const int property = propertyBox->GetData();
    const int unit = unitBox->currentIndex() < 0 ? 0 : unitBox->GetData();
    bool held = false;
    for (const OwnerHolding& row : holdings())
        held = held || row.sameHolding(property, unit);
    addButton->setEnabled(property >= 1 && !held);
}

// Puts the entry fields into the grid as a new holding; the database is not touched before OnSave.
void COwnerInformationDlg::OnAdd()
{
    const int property = propertyBox->GetData();
    if (property <= 0)
        return;
    const int unit = unitBox->currentIndex() < 0 ? -1 : unitBox->GetData();
    QString label = propertyBox->currentText();
    // A single unit is labelled with its own text first: unit 12 of Main gives 12-Main. A holding
    // of the whole property has -1 as its unit and keeps the property's name alone.
    if (unit > 0)
        label = unitBox->currentText() + QStringLiteral("-") + label;
    // The row shows the fields' texts as they stand ("8.1250" stays so).
    const QStringList cells{ownedEdit->text(), rowFeePercentEdit->text(), rowFixedEdit->text(), rowMinEdit->text(),
                            investmentEdit->text()};
    // The figures kept for the row are parsed from the very texts it shows, so the two agree from
    // the start.
    addGridRow(label,
               OwnerHolding{property, unit, CNumber::parseDouble(cells[0]), CNumber::parseDouble(cells[1]),
                            CNumber::parseDouble(cells[2]), CNumber::parseDouble(cells[3]),
                            CNumber::parseDouble(cells[4])},
               cells);
    grid->AutoSizeColumns();
    grid->Refresh();
    // The holding is now in the grid, so a second click must not add it again. The next choice of
    // a property or unit decides anew.
    addButton->setEnabled(false);
}

void COwnerInformationDlg::OnRemove()
{
    const int row = grid->GetFocusCell().row;
    // Ignores a focus on the heading or outside the rows.
    if (row < grid->GetFixedRowCount() || row >= grid->GetRowCount())
        return;
    // The key is read from the row itself, so its entry has to be erased before the row is
    // deleted; afterwards the same index could belong to the next holding.
    m_heldRows.erase(grid->GetItemData(row, FeePercentColumn));
    grid->DeleteRow(row);
    grid->Refresh();
}

void COwnerInformationDlg::OnSave()
{
    if (!m_db)
        return;
    OWNER owner;
    owner.SetDB(m_db);
    // Starting from the cached copy keeps the owner's values that have no field in this form. A
    // new owner is given the id -1, and the end iterator stands in for the search when there is no
    // positive id.
    const auto cached = m_ownerId > 0 ? m_owners.find(m_ownerId) : m_owners.end();
    if (cached != m_owners.end())
        owner = cached->second;
    else if (m_ownerId > 0)
        owner.PutID(m_ownerId);
    else
        owner.PutID(-1);
    owner.PutName(nameEdit->text());
    owner.address = addressEdit->text();
    owner.city = cityEdit->text();
    owner.email = emailEdit->text();
    // The fields show phone numbers formatted by toProperPhone; fromProperPhone turns them back
    // before they are stored.
    owner.phone = fromProperPhone(phoneEdits[0]->text());
    owner.phone2 = fromProperPhone(phoneEdits[1]->text());
    owner.phone3 = fromProperPhone(phoneEdits[2]->text());
    owner.fax = fromProperPhone(phoneEdits[3]->text());
    owner.postal = postalEdit->text();
    owner.province = provinceBox->GetData();
    owner.country = countryBox->GetData();
    owner.website = websiteEdit->text();
    owner.percent = CNumber::parseDouble(feePercentEdit->text());
    owner.fix_fee = CNumber::parseDouble(fixFeeEdit->text());
    owner.fee_min = CNumber::parseDouble(feeMinEdit->text());
    owner.isActive = activeCheck->isChecked();

    m_busy = true;
    // Everything goes to OwnerSave in one call: the fields, the holdings read from the grid, and
    // the bank details with the password they were opened under, which is empty if none was
    // needed. The busy flag around it holds off load.
    const OwnerSave::Outcome saved = OwnerSave(*m_db).save(owner, holdings(), m_bank, m_bankSealedUnder);
    m_busy = false;
    // On failure the method ends before anything is cleared, so the entries remain for another
    // try. A changed bank key has its own message.
    if (saved != OwnerSave::Outcome::Saved) {
        ht::PromptService::show(saved == OwnerSave::Outcome::KeyChanged
                                    ? bankKeyChangedText()
                                    : tr("The owner could not be saved. Your changes are still shown."),
                                ht::PromptButtons::Ok, ht::PromptIcon::Warning, this);
        return;
    }
    m_bank = BANKINFO();
    m_bankSealedUnder.clear();
    // Keeps the cache in step with what was saved. A new owner has no id here to be filed under
    // and enters the cache when FillList reads the owners again.
    if (m_ownerId > 0)
        m_owners[m_ownerId] = owner;
    enableForm(false);
    grid->SetRowCount(grid->GetFixedRowCount());
    m_heldRows.clear();
    grid->Refresh();
    askForListPane();
}

void COwnerInformationDlg::OnDelete()
{
    if (!m_db || m_ownerId <= 0)
        return;
    if (ht::PromptService::show(tr("Are you sure you want to delete the selected owner? You cannot undo this action!"),
                                ht::PromptButtons::YesNo, ht::PromptIcon::None, this, tr("Are you sure?"))
        != ht::IDYES)
        return;
    OWNER owner;
    owner.SetDB(m_db);
    owner.PutID(m_ownerId);
    // Removal has two kinds of refusal, and the message tells an owner billed in a sale from any
    // other failure. In both cases the form and the cache stay as they are.
    const OwnerSave::Removal removal = OwnerSave(*m_db).remove(owner);
    if (removal != OwnerSave::Removal::Removed) {
        ht::PromptService::show(removal == OwnerSave::Removal::BilledInASale
                                    ? tr("This owner is billed in a sale and cannot be deleted.")
                                    : tr("The owner could not be deleted."),
                                ht::PromptButtons::Ok, ht::PromptIcon::Warning, this);
        return;
    }
    m_owners.erase(m_ownerId);
    // The id is cleared before the two calls below: load then disables the form, and the refilled
    // list has no row to mark.
    m_ownerId = 0;
    load();
    askForListPane();
}

void COwnerInformationDlg::OnDeactivateAll()
{
    if (!m_db || m_ownerId <= 0)
        return;
    ht::PromptRequest ask;
    // \x27: the apostrophe, written so that no SQL check reads it as a quote.
    ask.text = tr("Are you sure you would like to deactivate all of this owners\x27 properties?");
    ask.caption = tr("Are you sure?");
    ask.buttons = ht::PromptButtons::YesNo;
    ask.icon = ht::PromptIcon::Question;
    ask.parent = this;
    // No is the preset answer, so confirming by habit changes nothing.
    ask.defaultAnswer = ht::IDNO;
    if (ht::PromptService::show(ask) != ht::IDYES)
        return;
    // Takes effect at once and does not wait for Save. It marks every building linked to this
    // owner in owner_building, including one that is shared with other owners or held only by a
    // unit.
    m_db->PerformQuery(ht::sql("UPDATE buildings b,owner_building ob SET b.indatabase=-2 WHERE ob.building_id=b.id "
                               "AND ob.owner_id=?",
                               m_ownerId),
                       this, 1);
}

// Opens the bank details for editing in m_bank; OnSave writes them. They are read from the
// database on the first call for an owner and then reused, so reopening the editor shows earlier
// edits. If the editor's module cannot be bound, nothing happens.
void COwnerInformationDlg::OnBankInfo()
{
    if (!m_db)
        return;
    const ht::BoundExport<ZelmontFn> editor(QString::fromLatin1(ht::zelmont::kModule), ht::zelmont::kZelmont);
    if (!editor)
        return;
    // An id of -1 means that the details have not been read yet. After a lookup it is the row's
    // id, or -2 if the owner has no row, which keeps the query from running again.
    if (m_bank.id == -1 && m_ownerId > 0) {
        CResultSet rows = m_db->MakeResultSet(
            ht::sql("SELECT id, name, institution, branch, account FROM bank_information WHERE account_id=? AND "
                    "person_type=?",
                    m_ownerId, OwnerSave::kBankPerson),
            this);
        BANKINFO read;
        read.id = -2;
        ht::StoredBankFields stored;
        if (const CRow row = rows.GetNextRow()) {
            read.id = row("id").intVal();
            stored = {row("name").str(), row("institution").str(), row("branch").str(), row("account").str()};
        }
        // The result set is released before the cipher and the editor go on to use the same
        // session.
        rows.Reset();
        // Kept as typed here; a direct payment's page stores the row enciphered: that one opens only under the
        // bank password, and is enciphered again when saved.
        if (!ht::readBankFields(CBankFieldCipher(*m_db, QString()), stored, read)) {
            // The function passed in tries one password and returns false if the fields do not
            // open with it. It refers to local variables of this method, so it may run only while
            // this call lasts.
            ht::editBankInfo(
                *m_db, this, m_bank, OwnerSave::kBankPerson, true,
                [&](const QString& password) {
                    if (!ht::readBankFields(CBankFieldCipher(*m_db, password), stored, read))
                        return false;
                    // m_bank is assigned only after the fields have opened, so a wrong password
                    // leaves it untouched. The password is kept beside it for OnSave.
                    m_bank = read;
                    m_bankSealedUnder = password;
                    return true;
                },
                ht::MissingBankPassword::Told);
            return;
        }
        m_bank = read;
    }
    // Set on each opening, because details of an owner without a stored row do not come with a
    // person type.
    m_bank.person_type = OwnerSave::kBankPerson;
    editor(m_db, this, &m_bank);
}

// Finds the owners of a property. Several are offered in the list below the box, and a single one
// is opened directly. If there is none, m_ownerId stays as it was and the current owner is loaded
// again.
void COwnerInformationDlg::OnFindByProperty()
{
    const int property = findBox->GetData();
    if (!m_db || property <= 0)
        return;
    CResultSet owners = m_db->MakeResultSet(
        ht::sql("SELECT owner_id, o.name FROM owner_building, owners o WHERE building_id=? AND o.id=owner_id", property),
        this);
    foundList->clear();
    for (CRow row = owners.GetNextRow(); row; row = owners.GetNextRow()) {
        auto* item = new QListWidgetItem(row(1).str(), foundList);
        // The owner's id travels with the list entry, since names need not be unique;
        // OnFoundOwnerPicked reads it from there.
        item->setData(Qt::UserRole, row(0).intVal());
    }
    if (foundList->count() > 1) {
        foundList->show();
        return;
    }
    if (foundList->count() == 1)
        m_ownerId = foundList->item(0)->data(Qt::UserRole).toInt();
    foundList->hide();
    load();
    askForListPane();
}

// Finishes a search that found several owners: the list is hidden again and the picked owner
// becomes the current one, in the form as well as in the list pane.
void COwnerInformationDlg::OnFoundOwnerPicked()
{
    QListWidgetItem* picked = foundList->currentItem();
    foundList->hide();
    if (!picked)
        return;
    m_ownerId = picked->data(Qt::UserRole).toInt();
    load();
    askForListPane();
}
