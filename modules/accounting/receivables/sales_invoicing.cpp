/*
 * Runs the page on which a sale or a recurring template is entered, loaded, saved, deleted and
 * printed. The constructor builds the widgets, InitControls fills the lists, and LoadItem lays a
 * stored row over them. SaveEntry goes the other way: it gathers the page into an
 * accounting::Sale, checks that its ledger lines balance and hands it to SalesSave. m_itemId and
 * m_entryIsTemplate tie the page to its stored row and must change together, since sales and
 * templates are kept in separate tables.
 */
#include "modules/accounting/receivables/sales_invoicing.h"

#include "controls/date_edit.h"
#include "controls/db_cbox.h"
#include "controls/entry/accounting_grid.h"
#include "controls/parsed_edit.h"
#include "core/accounting/lookups.h"
#include "core/accounting/posting_dates.h"
#include "core/db/dbperm.h"
#include "core/db/next_number.h"
#include "core/modules/module_call.h"
#include "core/property/apt.h"
#include "core/property/building.h"
#include "core/records/sql_statement.h"
#include "core/reports/reports_exports.h"
#include "core/text/number.h"
#include "modules/accounting/posting/page_lists.h"
#include "modules/accounting/posting/unbalanced_entry.h"
#include "modules/accounting/receivables/sales_lines.h"
#include "modules/accounting/receivables/sales_save.h"
#include "platform/prompt_service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>

#include <algorithm>

namespace {

constexpr int kSalesKind = 5;

QString money(double value) { return ht::moneyText(value); }

}  // namespace

CSalesInvoicing::CSalesInvoicing(DBPERM* db, QWidget* parent, int building, int unit)
    : CAccountingParentDlg(db, parent, building, unit)
{
    setObjectName(QStringLiteral("salesPage"));
    setWindowTitle(QStringLiteral("Sales/Invoicing"));
    m_documentKind = kSalesKind;
    entryNumberLabel->setText(QStringLiteral("Invoice #"));
    m_advanceCheck->setText(QStringLiteral("Advance to next invoice"));

    QGridLayout* page = body();
    auto* header = new QGridLayout;
    // Puts a label in the given column and its field in the next one, so callers pass column 0 or
    // 2. The buddy link lets a label's shortcut reach its field.
    const auto labelled = [&](int row, int column, const QString& text, QWidget* field, const char* name) {
        field->setObjectName(QLatin1String(name));
        auto* label = new QLabel(text, this);
        label->setBuddy(field);
        header->addWidget(label, row, column);
        header->addWidget(field, row, column + 1);
        return label;
    };
    customerTypeCombo = new QComboBox(this);
    customerTypeCombo->setObjectName(QStringLiteral("customerTypeCombo"));
    header->addWidget(customerTypeCombo, 0, 1);
    // One place on the page, two lists: the one of the chosen type is shown.
    ownerCombo = new CDBCBox<OWNER>(this);
    customerCombo = new CDBCBox<CUSTOMER>(this);
    customerCombo->setObjectName(QStringLiteral("customerCombo"));
    ownerCombo->setObjectName(QStringLiteral("ownerCombo"));
    header->addWidget(ownerCombo, 0, 3);
    header->addWidget(customerCombo, 0, 3);
    customerCombo->hide();
    nameLabel = new QLabel(this);
    nameLabel->setObjectName(QStringLiteral("nameLabel"));
    header->addWidget(nameLabel, 1, 1);
    paidCheck = new QCheckBox(QStringLiteral("Paid"), this);
    paidCheck->setObjectName(QStringLiteral("paidCheck"));
    header->addWidget(paidCheck, 1, 2);
    recurCheck = new QCheckBox(QStringLiteral("Recur"), this);
    recurCheck->setObjectName(QStringLiteral("recurCheck"));
    header->addWidget(recurCheck, 1, 3);
    billToEdit = new QPlainTextEdit(this);
    billToEdit->setMaximumHeight(70);
    labelled(2, 0, QStringLiteral("Bill To"), billToEdit, "billToEdit");
    arAccountCombo = new CDBCBox<CHARTOFACCOUNTS>(this);
    labelled(2, 2, QStringLiteral("A/R Account"), arAccountCombo, "arAccountCombo");
    taxCombo = new QComboBox(this);
    labelled(3, 0, QStringLiteral("Calculate Taxes"), taxCombo, "taxCombo");
    shipViaCombo = new QComboBox(this);
    shipViaCombo->setObjectName(QStringLiteral("shipViaCombo"));
    // Editable so that LoadItem can show a stored text that is not among the choices;
    // setCurrentText on a fixed list would ignore it.
    shipViaCombo->setEditable(true);
    shipViaCombo->addItems(accounting::shipViaChoices());
    // Hidden and in no layout, yet still in use: LoadItem fills it and SaveEntry reads it back, so
    // a loaded sale's text goes into the next save.
    shipViaCombo->hide();
    header->setColumnStretch(1, 1);
    header->setColumnStretch(3, 1);
    page->addLayout(header, 0, 0);

    tabs = new QTabBar(this);
    tabs->setObjectName(QStringLiteral("salesTabs"));
    tabs->addTab(QStringLiteral("Apply to Sales Orders"));
    tabs->addTab(QStringLiteral("Apply to Sales"));
    page->addWidget(tabs, 1, 0);
    lineGrid = new CAccountingGrid(db, GetCurrentCompany(db), this);
    lineGrid->setObjectName(QStringLiteral("salesGrid"));
    lineGrid->m_nTaxMode = 2;
    lineGrid->Attach();
    lineGrid->setMinimumHeight(8 * lineGrid->GetDefaultRowHeight());
    page->addWidget(lineGrid, 2, 0);
    page->setRowStretch(2, 1);

    auto* totals = new QHBoxLayout;
    totals->addStretch();
    const auto total = [&](const QString& text, const char* name) {
        auto* shown = new QLabel(QStringLiteral("0.00"), this);
        shown->setObjectName(QLatin1String(name));
        totals->addWidget(new QLabel(text, this));
        totals->addWidget(shown);
        return shown;
    };
    invoiceTotalLabel = total(QStringLiteral("Invoice Total"), "invoiceTotalLabel");
    // This label is also where the amount received is kept: UpdateTotals parses its text.
    totalPaidLabel = total(QStringLiteral("Total Paid"), "totalPaidLabel");
    netDueLabel = total(QStringLiteral("Net Amount Due"), "netDueLabel");
    page->addLayout(totals, 3, 0);

    // Qt emits activated only for the user's own choice. Code that sets the index, as InitControls
    // and LoadItem do, must call OnCustomerTypeChange itself.
    connect(customerTypeCombo, &QComboBox::activated, this, [this] { OnCustomerTypeChange(); });
    for (CDBList* list : {static_cast<CDBList*>(ownerCombo), static_cast<CDBList*>(customerCombo)})
        connect(list, &CDBList::notification, this, [this](int code) {
            if (code == CDBList::CBN_SELCHANGE)
                OnCustomerChange();
        });
    // clicked is likewise not emitted by setChecked, so ticking the box from code does not run
    // OnRecurClicked.
    connect(recurCheck, &QCheckBox::clicked, this, [this] { OnRecurClicked(); });
    connect(taxCombo, &QComboBox::activated, this, [this] { OnTaxCodeChange(); });
    connect(lineGrid, &CAccountingGrid::totalsChanged, this, [this] { UpdateTotals(); });
    connect(lineGrid, &CGridCtrl::notification, this, [this](gridkit::GridNotify& notify, qintptr*) {
        if (notify.code == gridkit::GVN_ENDLABELEDIT)
            UpdateTotals();
    });
}

bool CSalesInvoicing::recurs() const { return recurCheck->isChecked(); }

// Any index other than 1 counts as Owner, including -1 while the combo is empty.
accounting::Billed CSalesInvoicing::billed() const
{
    return customerTypeCombo->currentIndex() == 1 ? accounting::Billed::Customer : accounting::Billed::Owner;
}

// The list that matches the chosen type. Selections are read through it, so one left in the hidden
// list is not billed by mistake.
CDBList* CSalesInvoicing::billedList() const
{
    if (billed() == accounting::Billed::Customer)
        return customerCombo;
    return ownerCombo;
}

void CSalesInvoicing::InitControls()
{
    // Emptied first so that a repeated call does not list the two types twice.
    customerTypeCombo->clear();
    customerTypeCombo->addItems({QStringLiteral("Owner"), QStringLiteral("Custmer")});
    customerTypeCombo->setCurrentIndex(0);
    OnCustomerTypeChange();
    customerCombo->m_nAddNew = 2;
    customerCombo->SetDClick(true);
    ownerCombo->SetDClick(true);
    // A new sale bills an active owner; a loaded sale's type change loads
    // every owner, so a sale billed to an owner since deactivated keeps it.
    std::map<QString, QString> active = m_options;
    // Set on a copy, because OnCustomerTypeChange loads from m_options and must not pick up this
    // filter.
    active[QStringLiteral("isactive")] = QStringLiteral("1");
    loadBilledList(active);
    arAccountCombo->SetData(m_db, m_options, true);
    arAccountCombo->SetDClick(true);
    accounting::fillTaxTypes(taxCombo, *m_db, companyId());
    lineGrid->SetFocusCell(0, 0);
    ownerCombo->setFocus();
}

bool CSalesInvoicing::OnInitDialog()
{
    // Taken before the base call so that it tells whether this call is the first one; a later call
    // leaves the user's "Recur" choice alone.
    const bool first = !initialised();
    const bool opened = CAccountingParentDlg::OnInitDialog();
    // A template's page starts with "Recur" ticked, whatever it loaded.
    if (first && opened && isRecurring)
        recurCheck->setChecked(true);
    return opened;
}

// The table has to follow isRecurring, because a sale and a template can have the same id.
int CSalesInvoicing::GetItemCompany()
{
    return storedItemCompany(isRecurring ? ht::trustedSql("sales_recur") : ht::trustedSql("sales"));
}

// The grid keeps a company of its own, so it has to be told as well.
void CSalesInvoicing::SetCompany(int id)
{
    CAccountingParentDlg::SetCompany(id);
    lineGrid->SetCompany(id);
}

// Puts the receivables account back on the company's "other_rec" account. A selection made before
// this call is replaced, so a sale's own account has to be set afterwards.
void CSalesInvoicing::ReloadLists()
{
    LoadCompanyLists();
    arAccountCombo->SetCurSelData(m_company.accounts[QStringLiteral("other_rec")], 0);
}

// Passes the header's property and unit to the grid as its defaults. Without a property the unit
// is sent as -1, whatever the unit list still shows.
void CSalesInvoicing::OnUnitChange()
{
    const int property = m_propertyCombo->GetData();
    const int unit = property > 0 ? m_unitCombo->GetData() : -1;
    lineGrid->SetDefaultBuildingUnit(property, unit, m_propertyCombo->currentText(), m_unitCombo->currentText());
}

// Only the billed party counts: lines typed in the grid do not make the page non-empty while
// nobody is chosen or the list is disabled.
bool CSalesInvoicing::IsEmpty()
{
    CDBList* list = billedList();
    return list->GetData() < 1 || !list->isEnabled();
}

// Swaps the two lists and reloads the one now shown with the page's own options. The name and
// "Bill To" are not refreshed here; LoadItem calls OnCustomerChange for that once it has made its
// selection.
void CSalesInvoicing::OnCustomerTypeChange()
{
    const bool customer = billed() == accounting::Billed::Customer;
    customerCombo->setVisible(customer);
    ownerCombo->setVisible(!customer);
    loadBilledList(m_options);
}

void CSalesInvoicing::loadBilledList(std::map<QString, QString> options)
{
    if (billed() == accounting::Billed::Customer)
        customerCombo->SetData(m_db, options, true);
    else
        ownerCombo->SetData(m_db, options, true);
}

// Fills the name and address from the chosen record, replacing whatever stood in "Bill To". With
// no record, or one whose id is below 1, it clears both, empties the line grid and disables the
// save buttons. A caller that wants to keep other text or lines must therefore set them after this
// call.
void CSalesInvoicing::OnCustomerChange()
{
    CDBItem* record = billedList()->GetCurData();
    if (const auto* customer = dynamic_cast<const CUSTOMER*>(record); customer && customer->GetID() > 0) {
        nameLabel->setText(customer->name);
        billToEdit->setPlainText(accounting::billToText(m_db, customer->Address, customer->Address2,
                                                        customer->City, customer->Province, customer->Postal));
        lineGrid->SetDefaultAccount(customer->AccountID);
    } else if (const auto* owner = dynamic_cast<const OWNER*>(record); owner && owner->GetID() > 0) {
        nameLabel->setText(owner->name);
        billToEdit->setPlainText(
            accounting::billToText(m_db, owner->address, QString(), owner->city, owner->province, owner->postal));
    } else {
        // An entry with an id below 1 is still a non-null record; without this it would enable the
        // save buttons.
        record = nullptr;
        nameLabel->clear();
        billToEdit->clear();
        lineGrid->Reset();
    }
    saveNewButton->setEnabled(record != nullptr);
    saveCloseButton->setEnabled(record != nullptr);
}

// Gives every line break as CR LF. Existing pairs are first reduced to LF, since replacing LF
// directly would turn "A\r\nB" into "A\r\r\nB".
QString CSalesInvoicing::storedAddress() const
{
    QString text = billToEdit->toPlainText();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

void CSalesInvoicing::OnRecurClicked() { recurClicked(recurCheck->isChecked()); }

// The grid gets the value stored with the chosen item, not its position in the list, and 0 when
// nothing is chosen. The totals follow because the tax default has changed.
void CSalesInvoicing::OnTaxCodeChange()
{
    lineGrid->SetTaxDefault(taxCombo->currentIndex() < 0 ? 0 : taxCombo->currentData().toInt());
    UpdateTotals();
}

// Net due is the grid's total less the figure in the "Total Paid" label: 500.00 with 200.00 paid
// shows 300.00. The label must therefore be set before this runs, as LoadItem and PrepareNextEntry
// do.
void CSalesInvoicing::UpdateTotals()
{
    double total = 0.0;
    lineGrid->OnGetAmount(&total);
    invoiceTotalLabel->setText(money(total));
    netDueLabel->setText(money(total - CNumber::parseDouble(totalPaidLabel->text())));
}

// Hands the grid's lines to salesLedgerLines with the receivables account each sales line is
// paired against. SaveEntry checks the balance on this same result before storing it.
std::vector<EXPENSEENTRY> CSalesInvoicing::GetGLLines()
{
    return accounting::salesLedgerLines(lineGrid->GetExpenseEntry(), arAccountCombo->GetData(), companyId());
}

bool CSalesInvoicing::CheckLines() { return lineGrid->CheckData(); }

// Works on a separate Sale and changes the page's own state only after the save has succeeded.
// Each early return thus leaves m_itemId and the typed data as they were, and the user can try
// again.
bool CSalesInvoicing::SaveEntry()
{
    if (!CAccountingParentDlg::SaveEntry())
        return false;
    CDBItem* record = billedList()->GetCurData();
    if (!record || record->GetID() < 1)
        return false;
    accounting::Sale sale;
    sale.id = m_itemId;
    // A stored entry keeps the table it came from; the check box decides only for a new one.
    sale.isTemplate = m_itemId > 0 ? m_entryIsTemplate : recurCheck->isChecked();
    sale.billed = billed();
    sale.customerId = record->GetID();
    sale.name = nameLabel->text();
    sale.address = storedAddress();
    // A template is not an invoice yet, so it takes no number from the series and keeps the text
    // typed.
    sale.advance = m_advanceCheck->isChecked() && !sale.isTemplate;
    if (sale.advance) {
        // The number is asked for again at the save instead of being read from the page. An empty
        // answer is caught further down, before anything is written.
        sale.proposal = ht::proposedNumber(*m_db, ht::NumberSeries::Sales);
        sale.itemNumber = sale.proposal;
    } else {
        sale.itemNumber = m_entryNumberEdit->text();
    }
    sale.date = entryDate();
    sale.postingDate = m_postingDate;
    const int property = m_propertyCombo->GetData();
    // The lists give values below 1 for "none", which are stored as 0. A unit counts only with a
    // property: property -1 gives 0 and 0, property 12 with unit -1 gives 12 and 0.
    sale.buildingId = property > 0 ? property : 0;
    sale.unitId = property > 0 && m_unitCombo->GetData() > 0 ? m_unitCombo->GetData() : 0;
    sale.arAccountId = std::max(arAccountCombo->GetData(), 0);
    sale.shipVia = shipViaCombo->currentText();
    sale.companyId = companyId();
    sale.paid = paidCheck->isChecked() ? 1 : 0;
    if (sale.isTemplate && sheet()) {
        // The sheet is given the sale's date before its rule is read, so the rule text is taken
        // after that change. Without a sheet the recurrence stays empty.
        sheet()->recurChanged(sale.date, true);
        sale.recurrence = sheet()->ruleText();
    }
    sale.lines = GetGLLines();
    // Lines that do not balance stop here, before SalesSave is even created.
    if (!accounting::entryBalances(sale.lines, this))
        return false;
    accounting::SalesSave save(*m_db);
    // The order of the test matters: with "Advance" ticked and no number proposed, save is not
    // called at all.
    if ((sale.advance && sale.proposal.isEmpty()) || !save.save(sale)) {
        tell(QStringLiteral("The sale could not be saved, and nothing of it was written. It is still on the page: "
                            "please try again."));
        return false;
    }
    // The id comes back in `sale`. Keeping it makes the next save on this page write to the same
    // entry; with 0 it would be taken for a new one.
    m_itemId = sale.id;
    m_entryIsTemplate = sale.isTemplate;
    // A stored entry cannot change tables, so the choice is locked until PrepareNextEntry.
    recurCheck->setEnabled(false);
    // The next number is proposed, and the one kept is the sale's.
    m_entryNumberEdit->setText(sale.advance ? ht::nextEntryNumber(sale.itemNumber) : sale.itemNumber);
    return true;
}

// Reads the row from the table isRecurring names and fills the page in a fixed order, as several
// steps overwrite what earlier ones set. Returns false for an id below 1 and for a row that is not
// found; in the second case the page is turned into a new entry.
bool CSalesInvoicing::LoadItem(int id)
{
    CAccountingParentDlg::LoadItem(id);
    if (id < 1)
        return false;
    // A template has received nothing: deposits receive sales only.
    CResultSet stored = m_db->MakeResultSet(ht::sql(
        "SELECT s.cust_type, s.CustomerID, s.Address, s.ItemNumber, s.`date`, s.BuildingID, s.UnitID, s.ARChartID, "
        "s.ShipVia, s.paid, s.period, ? AS amount_paid FROM ? s WHERE s.ID = ?",
        isRecurring ? ht::trustedSql("0")
                    : ht::sql("IFNULL((SELECT -SUM(e.amount) FROM expenseentry e WHERE e.recordtype = ? AND "
                              "e.recordid2 = s.ID), 0)",
                              accounting::kDepositLines),
        isRecurring ? ht::trustedSql("sales_recur") : ht::trustedSql("sales"), id));
    const CRow row = stored.GetNextRow();
    if (!row) {
        // Nothing of that id in the page's table: the page holds a new entry,
        // a template on a template's page, and its save never writes over the
        // row of the other table that has the id.
        m_itemId = 0;
        m_entryIsTemplate = false;
        if (isRecurring && !recurCheck->isChecked()) {
            // setChecked emits no clicked signal, so the handler is called by hand.
            recurCheck->setChecked(true);
            OnRecurClicked();
        }
        return false;
    }
    m_itemId = id;
    m_entryIsTemplate = isRecurring;
    // With "Advance" left ticked, saving a loaded sale would give it a new number in place of its
    // own.
    m_advanceCheck->setChecked(false);
    UpdateEntryNumberEdit();
    // A stored 0 means no property, which the list knows as -1.
    m_propertyCombo->SetCurSelData(row("BuildingID").intVal() > 0 ? row("BuildingID").intVal() : -1, 0);
    // The units have to be listed for this property before UnitID can be selected below.
    FillUnitList();
    customerTypeCombo->setCurrentIndex(row("cust_type").intVal() == 1 ? 1 : 0);
    // Loads the list for the type just set, which must happen before the billed party can be
    // selected in it.
    OnCustomerTypeChange();
    billedList()->SetCurSelData(row("CustomerID").intVal(), 0);
    OnCustomerChange();
    // The stored address replaces the one OnCustomerChange just took from the party's record, so a
    // sale keeps the address it was saved with.
    billToEdit->setPlainText(row("Address").str());
    COleDateTime date;
    // A date that cannot be parsed leaves the page's date as it is.
    if (date.ParseDateTime(row("date").str()))
        setEntryDate(date);
    m_unitCombo->SetCurSelData(row("UnitID").intVal(), 0);
    OnUnitChange();
    m_entryNumberEdit->setText(row("ItemNumber").str());
    shipViaCombo->setCurrentText(row("ShipVia").str());
    arAccountCombo->SetCurSelData(row("ARChartID").intVal(), 0);
    paidCheck->setChecked(row("paid").intVal() != 0);
    // The query negates the deposit lines' sum, so stored lines of -150.00 and -50.00 show 200.00
    // here. It has to be in place before UpdateTotals at the end.
    totalPaidLabel->setText(money(row("amount_paid").doubleVal()));
    COleDateTime period;
    if (period.ParseDateTime(row("period").str())) {
        // The field shows only month and year; the full date is kept in m_postingDate, which
        // SaveEntry uses.
        m_postingDate = period;
        m_periodEdit->setText(period.Format(QStringLiteral("%m/%Y")));
    }
    // isHidden is true only for a field hidden on purpose. isVisible would also be false while the
    // page itself is not on screen yet.
    m_periodUserSet = !m_periodEdit->isHidden();
    recurCheck->setChecked(m_entryIsTemplate);
    recurCheck->setEnabled(false);
    // Loaded after OnCustomerChange, which empties the grid when the billed party is not found in
    // its list.
    lineGrid->SetData(id, -accounting::kSalesLines, m_entryIsTemplate ? 1 : 0, 0);
    UpdateTotals();
    return true;
}

void CSalesInvoicing::PrepareNextEntry()
{
    CAccountingParentDlg::PrepareNextEntry();
    // Both lists are cleared, since OnCustomerChange looks only at the one shown. With no
    // selection it then clears the name, address and lines and disables the save buttons.
    ownerCombo->setCurrentIndex(-1);
    customerCombo->setCurrentIndex(-1);
    OnCustomerChange();
    tabs->setCurrentIndex(kSalesTab);
    lineGrid->Reset();
    lineGrid->SetFocusCell(0, 0);
    billedList()->setFocus();
    m_entryNumberEdit->clear();
    shipViaCombo->setCurrentText(QString());
    // Set before UpdateTotals, or the net due would still subtract the last sale's payments.
    totalPaidLabel->setText(QStringLiteral("0.00"));
    // LoadItem and SaveEntry lock the box; a new entry may again be either kind.
    recurCheck->setEnabled(true);
    m_entryIsTemplate = false;
    UpdateTotals();
}

// m_entryIsTemplate goes along with the id, as the id alone could name a row in either table.
bool CSalesInvoicing::DeleteItem()
{
    accounting::SalesSave save(*m_db);
    return deletedOrGone(save.remove(m_itemId, m_entryIsTemplate),
                         QStringLiteral("The sale could not be deleted; it is still stored as it was."));
}

void CSalesInvoicing::OnCancel()
{
    // Escape offers to save the sale and clears the page; the page stays open.
    OnNewEntry();
}

void CSalesInvoicing::OnPrintEntry()
{
    // The report is given only the item's id, not the page's contents, so the sale has to be
    // stored first.
    if (!savedForPrint())
        return;
    const ht::BoundExport print(QString::fromLatin1(ht::reports::kModule), ht::reports::kPrintReport);
    print.callIfBound(m_db, this,
                      QStringLiteral("Report Name=%1;Item ID=%2;Item Type=Deposit")
                          .arg(m_db->options.value(QStringLiteral("sales_invoice")))
                          .arg(m_itemId));
}
