/*
 * Runs the entry page for a vendor's invoice: it builds the controls, keeps totals, terms and
 * status in step with the input, and saves, submits, loads, deletes and prints the entry. Lines
 * come from two grids behind one tab bar, typed lines and order lines, and both count into one
 * total. Choosing a vendor goes through OnVendorChange, which fills in address, tax, order lines
 * and terms. Saving runs from ValidateEntry to saveEntry, which asks its questions, collects
 * invoiceOnPage and GetGLLines and passes them to InvoiceSave. m_inVendorChange and m_loading keep
 * the page's own changes from being treated as the user's.
 */
#include "modules/accounting/payables/invoice_dlg.h"

#include "controls/date_edit.h"
#include "controls/db_cbox.h"
#include "controls/entry/accounting_grid.h"
#include "controls/entry/entry_grid_parts.h"
#include "controls/parsed_edit.h"
#include "core/accounting/lookups.h"
#include "core/db/dbperm.h"
#include "core/modules/module_call.h"
#include "core/property/apt.h"
#include "core/property/building.h"
#include "core/property/future_items_exports.h"
#include "core/property/todo_param.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/reports/reports_exports.h"
#include "core/text/number.h"
#include "modules/accounting/payables/invoice_lines.h"
#include "modules/accounting/payables/invoice_load.h"
#include "modules/accounting/payables/invoice_save.h"
#include "modules/accounting/payables/purchase_grid.h"
#include "modules/accounting/posting/coloured_panel.h"
#include "modules/accounting/posting/gl_popup_dlg.h"
#include "modules/accounting/posting/page_lists.h"
#include "modules/accounting/posting/split_item.h"
#include "modules/accounting/posting/unbalanced_entry.h"
#include "platform/prompt_service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kInvoiceKind = 1;
constexpr int kAccountsPayable = 1;
constexpr int kCreditCard = 5;
// These are positions in the tab bar, so they have to follow the order in which the constructor
// adds the tabs.
constexpr int kOrdersTab = 0;
constexpr int kInvoicesTab = 1;

QString money(double value) { return ht::moneyText(value); }
double numberIn(const QString& text) { return CNumber::parseDouble(text); }

}  // namespace

// Builds and places the widgets and connects them at the end, so that setting up texts and checks
// here runs none of the handlers. The combos get their entries later, from InitControls,
// SetCompany and ReloadLists.
CInvoiceDlg::CInvoiceDlg(DBPERM* db, QWidget* parent, int, int)
    : CAccountingParentDlg(db, parent, 0, 0)
{
    setObjectName(QStringLiteral("invoicePage"));
    setWindowTitle(QStringLiteral("Purchase/Receive Inventory"));
    m_documentKind = kInvoiceKind;
    entryNumberLabel->setText(QStringLiteral("Invoice #"));
    periodLabel->setText(QStringLiteral("Post Period"));
    m_entryNumberEdit->setMaxLength(30);
    m_advanceCheck->setText(QStringLiteral("Advance to next invoice"));
    m_advanceCheck->setChecked(false);

    QGridLayout* page = body();
    // Three framed panels: the vendor's part, the totals and the status.
    auto* vendorPanel = new ColouredPanel(QColor(255, 255, 230), this);
    vendorPanel->setObjectName(QStringLiteral("vendorPanel"));
    auto* vendorBox = new QGridLayout(vendorPanel);
    // Places a label in one column and its field in the next. The label is returned because the
    // one of the GL account is hidden and shown together with its field.
    const auto labelled = [&](QGridLayout* into, int row, int column, const QString& text, QWidget* field,
                              const char* name) {
        field->setObjectName(QLatin1String(name));
        auto* label = new QLabel(text, this);
        label->setBuddy(field);
        into->addWidget(label, row, column);
        into->addWidget(field, row, column + 1);
        return label;
    };
    vendorCombo = new CDBCBox<VENDOR>(this);
    labelled(vendorBox, 0, 0, QStringLiteral("Vendor:"), vendorCombo, "vendorCombo");
    // The code and the address stand beside their neighbours' labels without one of their own.
    const auto unlabelled = [&](QGridLayout* into, int row, int column, QWidget* field, const char* name) {
        field->setObjectName(QLatin1String(name));
        into->addWidget(field, row, column);
    };
    vendorCodeEdit = new QLineEdit(this);
    unlabelled(vendorBox, 0, 3, vendorCodeEdit, "vendorCodeEdit");
    nameLabel = new QLabel(this);
    labelled(vendorBox, 1, 0, QStringLiteral("Name:"), nameLabel, "nameLabel");
    addressEdit = new QPlainTextEdit(this);
    addressEdit->setMaximumHeight(70);
    unlabelled(vendorBox, 2, 1, addressEdit, "addressEdit");
    totalEdit = new QLineEdit(QStringLiteral("0.00"), this);
    totalEdit->setReadOnly(true);
    labelled(vendorBox, 1, 2, QStringLiteral("$"), totalEdit, "totalEdit");
    copyLastButton = new QPushButton(QStringLiteral("Copy from last invoice"), this);
    copyLastButton->setObjectName(QStringLiteral("copyLastButton"));
    copyLastButton->setFlat(true);
    // The amount in words' place under the total, as on a cheque.
    auto* dollars = new QLabel(QStringLiteral("D  O  L  L  A  R  S"), this);
    dollars->setObjectName(QStringLiteral("dollarsLabel"));
    dollars->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    auto* underTotal = new QVBoxLayout;
    underTotal->addWidget(dollars);
    underTotal->addWidget(copyLastButton);
    vendorBox->addLayout(underTotal, 2, 3);
    shipViaCombo = new QComboBox(this);
    shipViaCombo->setEditable(true);
    shipViaCombo->addItems(accounting::shipViaChoices());
    labelled(vendorBox, 3, 0, QStringLiteral("Ship Via:"), shipViaCombo, "shipViaCombo");
    apCombo = new CDBCBox<CHARTOFACCOUNTS>(this);
    labelled(vendorBox, 3, 2, QStringLiteral("A/P Account"), apCombo, "apCombo");
    taxCombo = new QComboBox(this);
    labelled(vendorBox, 4, 0, QStringLiteral("Calculate Taxes"), taxCombo, "taxCombo");
    paidCheck = new QCheckBox(QStringLiteral("Mark as Paid"), this);
    paidCheck->setObjectName(QStringLiteral("paidCheck"));
    heldCheck = new QCheckBox(QStringLiteral("Mark as Held"), this);
    heldCheck->setObjectName(QStringLiteral("heldCheck"));
    vendorBox->addWidget(paidCheck, 4, 2);
    vendorBox->addWidget(heldCheck, 4, 3);
    workOrdersButton = new QPushButton(QStringLiteral("Work Orders"), this);
    workOrdersButton->setObjectName(QStringLiteral("workOrdersButton"));
    // Qt makes push buttons in a dialog auto-default, so Enter typed in a field could press this
    // one and open the work orders.
    workOrdersButton->setAutoDefault(false);
    vendorBox->addWidget(workOrdersButton, 5, 0);
    workOrdersLabel = new QLabel(QStringLiteral("No Work Orders Selected."), this);
    workOrdersLabel->setObjectName(QStringLiteral("workOrdersLabel"));
    vendorBox->addWidget(workOrdersLabel, 5, 1);
    statusLabel = new QLabel(QStringLiteral("Not Posted"), this);
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    QFont heading = statusLabel->font();
    heading.setPointSize(heading.pointSize() + 4);
    heading.setBold(true);
    statusLabel->setFont(heading);
    auto* statusPanel = new ColouredPanel(QColor(255, 230, 255), vendorPanel);
    statusPanel->setObjectName(QStringLiteral("statusPanel"));
    (new QHBoxLayout(statusPanel))->addWidget(statusLabel);
    vendorBox->addWidget(statusPanel, 5, 2, 1, 2);
    vendorBox->setColumnStretch(1, 1);
    vendorBox->setColumnStretch(3, 1);
    page->addWidget(vendorPanel, 0, 0);

    // A bare tab bar has no pages of its own. ShowTabGrid moves the stacked grids along with it
    // and can turn a tab down.
    tabs = new QTabBar(this);
    tabs->setObjectName(QStringLiteral("invoiceTabs"));
    tabs->addTab(QStringLiteral("Apply to Purchase Orders"));
    tabs->addTab(QStringLiteral("Apply to Invoices"));
    page->addWidget(tabs, 1, 0);
    // The two grids share one place, in the order of the tabs.
    grids = new QStackedWidget(this);
    orderGrid = new CPurchaseGrid(db, GetCurrentCompany(db), grids);
    orderGrid->setObjectName(QStringLiteral("orderGrid"));
    orderGrid->Attach();
    grids->addWidget(orderGrid);
    grid = new CAccountingGrid(db, GetCurrentCompany(db), grids);
    grid->setObjectName(QStringLiteral("invoiceGrid"));
    grid->m_nTaxMode = 1;
    grid->Attach();
    grid->setMinimumHeight(8 * grid->GetDefaultRowHeight());
    grids->addWidget(grid);
    grids->setCurrentWidget(grid);
    page->addWidget(grids, 2, 0);
    page->setRowStretch(2, 1);

    auto* footer = new QGridLayout;
    auto* termsBox = new QGroupBox(QStringLiteral("Terms"), this);
    termsBox->setObjectName(QStringLiteral("termsBox"));
    auto* terms = new QGridLayout(termsBox);
    discountDateEdit = new ht::DateEdit(QDate::currentDate(), this);
    labelled(terms, 0, 0, QStringLiteral("Discount Date:"), discountDateEdit, "discountDateEdit");
    discountAmountEdit = new CParsedEdit(this);
    labelled(terms, 1, 0, QStringLiteral("Discount Amount:"), discountAmountEdit, "discountAmountEdit");
    dueDateEdit = new ht::DateEdit(QDate::currentDate(), this);
    labelled(terms, 2, 0, QStringLiteral("Date Due"), dueDateEdit, "dueDateEdit");
    footer->addWidget(termsBox, 0, 0, 4, 1);
    auto* totalsPanel = new ColouredPanel(QColor(230, 255, 255), this);
    totalsPanel->setObjectName(QStringLiteral("totalsPanel"));
    auto* totals = new QGridLayout(totalsPanel);
    footer->addWidget(totalsPanel, 0, 1, 4, 2);
    // These labels are more than display: UpdateTotals parses alreadyPaidLabel and
    // discountUsedLabel back into numbers, so their text has to stay a readable amount.
    const auto value = [&](int row, const QString& text, const char* name) {
        auto* shown = new QLabel(QStringLiteral("0.00"), totalsPanel);
        shown->setObjectName(QLatin1String(name));
        totals->addWidget(new QLabel(text, totalsPanel), row, 0);
        totals->addWidget(shown, row, 1);
        return shown;
    };
    totalInvoiceLabel = value(0, QStringLiteral("Total Invoice:"), "totalInvoiceLabel");
    alreadyPaidLabel = value(1, QStringLiteral("Already paid:"), "alreadyPaidLabel");
    discountUsedLabel = value(2, QStringLiteral("Discount Used"), "discountUsedLabel");
    currentlyDueLabel = value(3, QStringLiteral("Currently due:"), "currentlyDueLabel");
    paidAtPurchaseEdit = new CParsedEdit(this);
    auto* paidRow = new QGridLayout;
    labelled(paidRow, 0, 0, QStringLiteral("Paid at Purchase:"), paidAtPurchaseEdit, "paidAtPurchaseEdit");
    glCombo = new CDBCBox<CHARTOFACCOUNTS>(this);
    glAccountLabel = labelled(paidRow, 1, 0, QStringLiteral("GL Account:"), glCombo, "glCombo");
    chequesLabel = new QLabel(this);
    chequesLabel->setObjectName(QStringLiteral("chequesLabel"));
    paidRow->addWidget(chequesLabel, 2, 0, 1, 2);
    splitButton = new QPushButton(QStringLiteral("Split"), this);
    splitButton->setObjectName(QStringLiteral("splitButton"));
    splitButton->setAutoDefault(false);
    paidRow->addWidget(splitButton, 3, 0);
    approvalButton = new QPushButton(QStringLiteral("&Submit for Approval"), this);
    approvalButton->setObjectName(QStringLiteral("approvalButton"));
    approvalButton->setAutoDefault(false);
    paidRow->addWidget(approvalButton, 3, 1);
    footer->addLayout(paidRow, 0, 3, 4, 1);
    footer->setColumnStretch(0, 1);
    page->addLayout(footer, 3, 0);

    connect(vendorCombo, &CDBList::notification, this, [this](int code) {
        if (code == CDBList::CBN_SELCHANGE)
            OnVendorChange();
    });
    // textEdited reports typing only. OnVendorChange writes the code with setText, which therefore
    // does not come back here.
    connect(vendorCodeEdit, &QLineEdit::textEdited, this, [this] { OnVendorCodeChange(); });
    // Paid and held exclude each other, though both may be off. clicked is not emitted by
    // setChecked, so the two handlers do not set each other off and LoadItem can set the boxes
    // freely.
    connect(paidCheck, &QCheckBox::clicked, this, [this] {
        if (paidCheck->isChecked())
            heldCheck->setChecked(false);
    });
    connect(heldCheck, &QCheckBox::clicked, this, [this] {
        if (heldCheck->isChecked())
            paidCheck->setChecked(false);
    });
    connect(copyLastButton, &QPushButton::clicked, this, [this] { OnCopyLastInvoice(); });
    connect(splitButton, &QPushButton::clicked, this, [this] { OnSplit(); });
    connect(approvalButton, &QPushButton::clicked, this, [this] { OnSubmitForApproval(); });
    connect(workOrdersButton, &QPushButton::clicked, this, [this] { OnWorkOrders(); });
    // activated fires for the user's own choice and not for setCurrentIndex, so showing a loaded
    // invoice's tax or a vendor's default does not run OnTaxChange.
    connect(taxCombo, &QComboBox::activated, this, [this] { OnTaxChange(); });
    // textChanged also fires when the code sets a different text, so the GL account field follows
    // loaded amounts as well as typed ones.
    connect(paidAtPurchaseEdit, &QLineEdit::textChanged, this, [this] { OnPaidAtPurchaseChange(); });
    connect(grid, &CAccountingGrid::totalsChanged, this, [this] { UpdateTotals(); });
    connect(grid, &CGridCtrl::notification, this, [this](gridkit::GridNotify& notify, qintptr*) {
        if (notify.code == gridkit::GVN_ENDLABELEDIT)
            UpdateTotals();
    });
    connect(orderGrid, &CAccountingGrid::totalsChanged, this, [this] { UpdateTotals(); });
    connect(orderGrid, &CPurchaseGrid::propertyChosen, this, [this](int property) { OnSelectProperty(property); });
    // After the bar has moved: a refused tab puts it back.
    connect(tabs, &QTabBar::currentChanged, this, [this](int tab) { ShowTabGrid(tab); });
}

void CInvoiceDlg::InitControls()
{
    fillTaxList();
    discountAmountEdit->SetType(CParsedEdit::Amount | 0x20);
    paidAtPurchaseEdit->SetType(CParsedEdit::Amount);
    discountAmountEdit->setText(QStringLiteral("0.00"));
    vendorCombo->m_nAddNew = 2;
    vendorCombo->SetDClick(true);
    apCombo->SetDClick(true);
    glCombo->SetDClick(true);
    vendorCombo->setFocus();
}

void CInvoiceDlg::fillTaxList()
{
    accounting::fillTaxTypes(taxCombo, *m_db, companyId());
    taxCombo->setCurrentIndex(0);
}

// A loaded invoice's tax; one the list no longer holds shows "None".
void CInvoiceDlg::selectTax(int taxId)
{
    const int at = taxCombo->findData(taxId);
    taxCombo->setCurrentIndex(at < 0 ? 0 : at);
}

int CInvoiceDlg::selectedTax() const
{
    // No choice stores "None".
    return taxCombo->currentIndex() < 0 ? 0 : taxCombo->currentData().toInt();
}

int CInvoiceDlg::GetItemCompany() { return storedItemCompany(ht::trustedSql("invoices")); }

// Everything bound to a company is moved over here: both grids and the three combos. The base
// class goes first, so that the page itself already stands on the new company when they are
// filled.
void CInvoiceDlg::SetCompany(int id)
{
    CAccountingParentDlg::SetCompany(id);
    grid->SetCompany(id);
    orderGrid->SetCompany(id);
    apCombo->SetData(m_db, m_options, true);
    glCombo->SetData(m_db, m_options, true);
    vendorCombo->SetData(m_db, m_options, true);
}

// The accounts are loaded before they are looked up, so that the preselected payment and A/P
// accounts are those of the company now shown.
void CInvoiceDlg::ReloadLists()
{
    LoadCompanyLists();
    m_company.LoadAccounts();
    glCombo->SetCurSelData(m_company.accounts[QStringLiteral("bank_ap")], 0);
    apCombo->SetCurSelData(m_company.accounts[QStringLiteral("apid")], 0);
}

// Hands the chosen property and unit to the typed lines' grid as its default. A unit means nothing
// without a property, so it is passed as -1 when none is chosen.
void CInvoiceDlg::OnUnitChange()
{
    const int property = m_propertyCombo->GetData();
    const int unit = property > 0 ? m_unitCombo->GetData() : -1;
    grid->SetDefaultBuildingUnit(property, unit, m_propertyCombo->currentText(), m_unitCombo->currentText());
}

// The vendor decides whether there is an entry: none chosen, or a vendor combo that is disabled,
// counts as empty whatever else is typed.
bool CInvoiceDlg::IsEmpty() { return vendorCombo->GetData() < 1 || !vendorCombo->isEnabled(); }

// Applies the vendor now shown in the combo. It is called by the user's pick, by a typed code and
// by LoadItem. On a saved invoice it asks first, and a refusal puts the former vendor back; with
// no vendor it clears the payee and the typed lines; otherwise it fills in what the vendor brings
// along.
void CInvoiceDlg::OnVendorChange()
{
    // Changing the combo in here may notify again. Without the guard, putting the former vendor
    // back could ask the same question a second time.
    if (m_inVendorChange)
        return;
    m_inVendorChange = true;
    // The cast gives null when no entry is selected or the entry is no VENDOR, so the tests below
    // cover both cases.
    const VENDOR* vendor = dynamic_cast<const VENDOR*>(vendorCombo->GetCurData());
    const int chosen = vendor && vendor->GetID() > 0 ? vendor->GetID() : 0;
    // Any pick on a saved invoice asks, the same vendor's too: it replaces the address typed on the invoice.
    if (m_itemId > 0 && !m_loading
        && ask(QStringLiteral("Are you sure you want to change the vendor on a cheque that has already been saved?"),
               QStringLiteral("Are you sure"), ht::PromptButtons::YesNo, ht::PromptIcon::Question, ht::IDNO)
            != ht::IDYES) {
        // m_previousVendor was set when the current vendor was applied, also during loading, so a
        // refusal right after LoadItem returns to the invoice's own vendor. The guard has to be
        // lifted before leaving, or later vendor changes would be ignored.
        vendorCombo->SetCurSelData(m_previousVendor, 0);
        m_inVendorChange = false;
        return;
    }
    if (!vendor || vendor->GetID() < 1) {
        nameLabel->clear();
        addressEdit->clear();
        grid->Reset();
    } else {
        m_previousVendor = vendor->GetID();
        nameLabel->setText(vendor->cheque_name);
        addressEdit->setPlainText(accounting::billToText(m_db, vendor->Address, vendor->Address2, vendor->City,
                                                         vendor->Province, vendor->Postal));
        grid->SetDefaultAccount(vendor->AccountID);
        // The order lines are read before the tab is chosen further down, because hasOrderRows
        // looks at what this call put into the grid.
        orderGrid->SetOrderLines(m_itemId, vendor->GetID(), 0);
        // A new invoice takes the vendor's tax when the list offers it; else the tax chosen stays.
        if (const int at = taxCombo->findData(vendor->tax_id); m_itemId < 1 && at >= 0)
            taxCombo->setCurrentIndex(at);
        UpdateTotals();
        ShowTabGrid(hasOrderRows() ? kOrdersTab : kInvoicesTab);
        // The terms count from the entry date. During a load LoadItem then writes the stored dates
        // over the ones set here.
        ApplyVendorTerms(entryDate());
        vendorCodeEdit->setText(vendor->VendorID);
    }
    // The two save buttons and the approval button are open only while a real vendor is chosen;
    // PrepareNextEntry closes them again.
    saveNewButton->setEnabled(chosen > 0);
    saveCloseButton->setEnabled(chosen > 0);
    approvalButton->setEnabled(chosen > 0);
    m_inVendorChange = false;
}

// Runs at each keystroke in the code field and selects the vendor as soon as the list holds one
// with exactly what listedVendorWithCode accepts. Until then, and for an emptied field, the chosen
// vendor stays.
void CInvoiceDlg::OnVendorCodeChange()
{
    const QString code = vendorCodeEdit->text();
    if (code.isEmpty())
        return;
    const int vendor = accounting::listedVendorWithCode(*vendorCombo, code);
    if (vendor > 0 && vendorCombo->GetData() != vendor) {
        vendorCombo->SetCurSelData(vendor, 0);
        OnVendorChange();
        // OnVendorChange has just written the vendor's stored code into the field. The typed text
        // is put back so that the user can go on typing.
        vendorCodeEdit->setText(code);
    }
}

// Sets the discount and due dates from the vendor's terms, counted from the given date. Terms that
// are not filled in leave the dates as they are, and so does a date that is not valid. With 10
// discount days, an entry of the 5th gets the 15th.
void CInvoiceDlg::ApplyVendorTerms(const COleDateTime& date)
{
    const VENDOR* vendor = dynamic_cast<const VENDOR*>(vendorCombo->GetCurData());
    if (!vendor || vendor->GetID() < 1 || date.GetStatus() != COleDateTime::valid)
        return;
    const QDate day = date.toQDateTime().date();
    if (vendor->discount_days > 0 && vendor->discount_percent > 0)
        discountDateEdit->setDate(day.addDays(vendor->discount_days));
    // Type 1 adds the due days to the entry date: 30 days from the 1st of a month with 31 days is
    // the 31st. Type 2 takes the last day of the entry's own month.
    if (vendor->due_type == 1 && vendor->due_days > 0)
        dueDateEdit->setDate(day.addDays(vendor->due_days));
    else if (vendor->due_type == 2 && vendor->due_days > 0)
        dueDateEdit->setDate(QDate(day.year(), day.month(), day.daysInMonth()));
}

// The terms hang on the entry date, so they are worked out again along with the posting period.
void CInvoiceDlg::SetPostingPeriodFromDate()
{
    CAccountingParentDlg::SetPostingPeriodFromDate();
    ApplyVendorTerms(entryDate());
}

// Recomputes total, amount due, status and proposed discount from the grids and the amount fields.
// It writes only to read-only fields and to the discount, so it can be called after any change to
// the lines or payments.
void CInvoiceDlg::UpdateTotals()
{
    double total = 0.0;
    double ordered = 0.0;
    grid->OnGetAmount(&total);
    orderGrid->OnGetAmount(&ordered);
    total += ordered;
    totalEdit->setText(money(total));
    totalInvoiceLabel->setText(money(total));
    // Typed lines of 300.00 and order lines of 200.00 make 500.00; with 100.00 already paid, 50.00
    // paid at purchase and no discount used, 350.00 is due.
    const double due = total - numberIn(alreadyPaidLabel->text()) - numberIn(paidAtPurchaseEdit->text())
        - numberIn(discountUsedLabel->text());
    currentlyDueLabel->setText(money(due));
    // Amounts are doubles, so up to half a cent counts as nothing owing. The id is tested too
    // because a new, empty page also has nothing due and is to read Not Posted. With 500.00 in
    // total and 350.00 due, the next case applies.
    if (due <= 0.005 && m_itemId > 0)
        statusLabel->setText(QStringLiteral("Paid In Full"));
    else if (total > due)
        statusLabel->setText(QStringLiteral("Partially Paid"));
    else if (m_itemId > 0)
        statusLabel->setText(QStringLiteral("Not Paid"));
    else
        statusLabel->setText(QStringLiteral("Not Posted"));
    const VENDOR* vendor = dynamic_cast<const VENDOR*>(vendorCombo->GetCurData());
    // The discount follows the amount still due and is written again at each call: 2 percent of
    // 350.00 gives 7.00. For a vendor without discount terms the field is left alone.
    if (vendor && vendor->GetID() > 0 && vendor->discount_days > 0 && vendor->discount_percent > 0)
        discountAmountEdit->setText(money(vendor->discount_percent * due / 100.0));
}

// Shows the grid of a tab and reports whether it was accepted. The order tab is refused while its
// grid is empty; the bar is then set back to the invoice tab, as it may have moved before this was
// called.
bool CInvoiceDlg::ShowTabGrid(int tab)
{
    // The order tab holds nothing to receive while the vendor has no open order lines.
    if (tab == kOrdersTab && !hasOrderRows()) {
        tabs->setCurrentIndex(kInvoicesTab);
        grids->setCurrentWidget(grid);
        return false;
    }
    // A cell left in its edit keeps what was typed in it.
    orderGrid->EndEditing();
    grid->EndEditing();
    // Moving the bar emits currentChanged, which calls this method once more. That inner call
    // finds the bar already on the tab, so nothing further is emitted and the recursion ends
    // there.
    tabs->setCurrentIndex(tab);
    grids->setCurrentWidget(tab == kOrdersTab ? static_cast<QWidget*>(orderGrid) : grid);
    UpdateTotals();
    return true;
}

bool CInvoiceDlg::hasOrderRows() const { return !orderGrid->lines().empty(); }

std::vector<EXPENSEENTRY> CInvoiceDlg::orderLines() { return orderGrid->GetExpenseEntry(); }

// A property chosen in the order grid becomes the page's property. The unit list is refilled
// afterwards, since it depends on the property.
void CInvoiceDlg::OnSelectProperty(int property)
{
    m_propertyCombo->SetCurSelData(property, 0);
    FillUnitList();
}

void CInvoiceDlg::OnPaidAtPurchaseChange()
{
    const QString text = paidAtPurchaseEdit->text();
    // An empty field and one reading 0.00 both mean that nothing was paid at purchase; the GL
    // account is then hidden because there is no payment to book on it.
    const bool paid = !text.isEmpty() && numberIn(text) != 0.0;
    glCombo->setVisible(paid);
    glAccountLabel->setVisible(paid);
    UpdateTotals();
}

void CInvoiceDlg::OnTaxChange()
{
    grid->SetTaxDefault(selectedTax());
    orderGrid->SetTaxDefault(selectedTax());
    UpdateTotals();
}

// Takes over only the lines of the vendor's latest invoice by date; number, dates and address stay
// as typed. Between invoices of the same day the database decides. A vendor without invoices
// leaves the grid untouched.
void CInvoiceDlg::OnCopyLastInvoice()
{
    CResultSet last = m_db->MakeResultSet(
        ht::sql("SELECT ID FROM invoices WHERE vendorid = ? ORDER BY `date` DESC LIMIT 1", vendorCombo->GetData()));
    if (const CRow row = last.GetNextRow()) {
        grid->SetData(row("ID").intVal(), accounting::kVendorInvoiceLines, 0, 0);
        UpdateTotals();
    }
}

// Stores a split and, for a split over units, the property of each unit. Key 0 of the map holds
// the kind of split and the other keys the shares: units 12 and 15 at 60 and 40 make a map of
// three entries. Both members have to be set together, because GetGLLines passes them on as a
// pair.
void CInvoiceDlg::setSplitPercentages(const std::map<int, double>& split)
{
    split_percentages = split;
    unit_properties.clear();
    const auto kind = split.find(0);
    // The properties are looked up only for a split by units that has at least one share next to
    // the entry for its kind. In the other cases unit_properties stays empty.
    if (kind == split.end() || kind->second != CSplitItem::kUnitSplit || split.size() < 2)
        return;
    std::vector<int> units;
    for (const auto& [unit, percent] : split)
        units.push_back(unit);
    CResultSet stored =
        m_db->MakeResultSet(ht::sql("SELECT id, buildingid FROM apts WHERE id IN (?)", ht::idList(units)));
    while (const CRow row = stored.GetNextRow())
        unit_properties[row("id").intVal()] = row("buildingid").intVal();
}

// The dialog works on a copy of the split, so cancelling leaves the page's split and its unit
// properties as they were.
void CInvoiceDlg::OnSplit()
{
    CSplitItem dialog(this);
    dialog.m_pDB = m_db;
    dialog.m_companyId = companyId();
    dialog.m_split = split_percentages;
    if (dialog.exec() == QDialog::Accepted)
        setSplitPercentages(dialog.m_split);
}

// Lets the user pick the vendor's work orders, narrowed to the chosen property and unit. In the
// filter -1 stands for no property or no unit, and a unit counts only together with a property.
void CInvoiceDlg::OnWorkOrders()
{
    TODOPARAM filter;
    const int property = m_propertyCombo->GetData();
    filter.BuildingID = property > 0 ? property : -1;
    filter.AptID = property > 0 && m_unitCombo->GetData() > 0 ? m_unitCombo->GetData() : -1;
    filter.PersonID = vendorCombo->GetData();
    filter.persontype = ht::futureitems::kVendorPerson;
    filter.Type = QString::fromLatin1(TODOPARAM::kWorkOrder);
    // Bound first, so that the module stays until the work orders it made are gone.
    const ht::BoundExport choose(QString::fromLatin1(ht::futureitems::kModule), ht::futureitems::kChooseWorkOrder);
    std::vector<TODOPARAM> chosen = work_orders;
    // The choice is made on a copy and taken over only for the answer 1. A call that gives no
    // answer counts as 0, so the orders picked earlier stay.
    if (choose.callIfBound(m_db, this, filter, &chosen).value_or(0) != 1)
        return;
    work_orders = std::move(chosen);
    UpdateWorkOrderLabel();
}

void CInvoiceDlg::UpdateWorkOrderLabel()
{
    if (work_orders.empty()) {
        workOrdersLabel->setText(QStringLiteral("No Work Orders Selected."));
        return;
    }
    QStringList refs;
    for (const TODOPARAM& order : work_orders)
        refs << order.bill.RefNumber;
    workOrdersLabel->setText(QStringLiteral("Work Orders Selected: ") + refs.join(QStringLiteral(", ")));
}

// Gathers what the page holds and leaves the making of ledger lines to invoiceLedgerLines.
// saveEntry stores the result of this method, so a new amount on the page reaches the books only
// if it is added to the source here.
std::vector<EXPENSEENTRY> CInvoiceDlg::GetGLLines()
{
    accounting::InvoiceLineSource source;
    source.expenseLines = grid->GetExpenseEntry();
    source.orderLines = orderLines();
    // A tax line's recordid names its row for the ledger popup, which gives
    // taxes back to the typed lines' grid only: the order grid's rows are not its.
    for (EXPENSEENTRY& line : source.orderLines)
        line.recordid = 0;
    source.paidAtPurchase = numberIn(paidAtPurchaseEdit->text());
    source.paidAccount = glCombo->GetData();
    source.apAccount = apCombo->GetData();
    source.split = split_percentages;
    source.unitProperties = unit_properties;
    return accounting::invoiceLedgerLines(source);
}

bool CInvoiceDlg::CheckLines() { return grid->CheckData(); }

// Offers each line's taxes to the ledger popup for correction, one group per line that has any.
// AfterGLPosting takes the corrected amounts back.
void CInvoiceDlg::BeforeGLPosting(CGLPopupDlg& popup)
{
    // Split shares carry parts of a row's tax; only a whole tax can be corrected.
    if (!split_percentages.empty())
        return;
    for (size_t line = 0; line < grid->lines().size(); ++line) {
        if (grid->lineTaxes(int(line)).empty())
            continue;
        const int row = 2 * int(line) + 1;
        CGLPopupDlg::AmountGroup& group = popup.m_amounts[row];
        group.number = row;
        group.entries = grid->lineTaxes(int(line));
    }
}

// Writes the tax amounts corrected in the popup back into the typed lines, then recomputes the
// totals, which the taxes may have changed.
void CInvoiceDlg::AfterGLPosting(CGLPopupDlg& popup)
{
    for (const auto& [row, group] : popup.m_amounts) {
        const int line = grid->lineOfRow(row);
        // Groups whose row does not lead to a line of the grid are passed over; using their number
        // would index outside the lines.
        if (row < 1 || line < 0 || size_t(line) >= grid->lines().size())
            continue;
        std::map<int, EXPENSETAX> taxes = grid->lineTaxes(line);
        // Only taxes the line already carries are changed. A tax id the line does not have is
        // skipped, so the popup cannot add a tax to it.
        for (const auto& [taxId, typed] : group.entries)
            if (const auto held = taxes.find(taxId); held != taxes.end())
                held->second.amount = typed.amount;
        grid->SetLineTaxes(line, taxes);
    }
    UpdateTotals();
}

// This does more than check: once the base class accepts the entry it is saved here, so true means
// that the entry has been stored or submitted.
bool CInvoiceDlg::ValidateEntry()
{
    if (!CAccountingParentDlg::ValidateEntry())
        return false;
    return saveEntry();
}

// Reads the page into a record without asking or writing anything. The ledger lines are not part
// of it; saveEntry adds them afterwards.
accounting::VendorInvoice CInvoiceDlg::invoiceOnPage()
{
    accounting::VendorInvoice invoice;
    invoice.id = m_itemId;
    invoice.companyId = companyId();
    invoice.vendorId = vendorCombo->GetData();
    invoice.address = addressEdit->toPlainText();
    invoice.date = entryDate();
    const int property = m_propertyCombo->GetData();
    // The combos give a value below 1 when no property or unit is chosen, which is stored as 0.
    // LoadItem turns a property of 0 back into -1.
    invoice.buildingId = property > 0 ? property : 0;
    invoice.unitId = property > 0 && m_unitCombo->GetData() > 0 ? m_unitCombo->GetData() : 0;
    invoice.apAccountId = apCombo->GetData();
    invoice.itemNumber = m_entryNumberEdit->text();
    invoice.shipVia = shipViaCombo->currentText();
    invoice.name = nameLabel->text();
    // The two boxes become one state: 1 for paid, 2 for held, 0 for neither. LoadItem sets the
    // boxes from the same numbers.
    invoice.paid = paidCheck->isChecked() ? 1 : heldCheck->isChecked() ? 2 : 0;
    invoice.discountDate = COleDateTime::fromDate(discountDateEdit->date());
    invoice.dueDate = COleDateTime::fromDate(dueDateEdit->date());
    // An empty discount is none.
    invoice.discountAmount = numberIn(discountAmountEdit->text());
    invoice.postingDate = m_postingDate;
    invoice.taxId = selectedTax();
    for (const TODOPARAM& order : work_orders)
        invoice.workOrders.push_back(order.ID);
    return invoice;
}

// Puts its questions and checks first and writes last, so that a No or a missing account leaves
// the database untouched and the page as typed. Returns true only when InvoiceSave reports the
// entry as saved.
bool CInvoiceDlg::saveEntry()
{
    // Asked only when more than half a cent is owing, the limit UpdateTotals uses for Paid In
    // Full.
    if (numberIn(currentlyDueLabel->text()) > 0.005 && paidCheck->isChecked()
        && ask(QStringLiteral("Are you sure you would like to mark this invoice as paid?\n\nThere is still an amount "
                              "owing of $")
                   + currentlyDueLabel->text() + QStringLiteral(" on this invoice."),
               QStringLiteral("Are you sure?"), ht::PromptButtons::YesNo, ht::PromptIcon::Question, ht::IDNO)
            != ht::IDYES)
        return false;
    // Leaves without a message; while no vendor is chosen the save buttons are disabled anyway.
    if (vendorCombo->GetData() < 1)
        return false;
    const CHARTOFACCOUNTS* ap = dynamic_cast<const CHARTOFACCOUNTS*>(apCombo->GetCurData());
    if (!ap || ap->GetID() < 1) {
        tell(QStringLiteral("You must select an A/P account."));
        apCombo->setFocus();
        return false;
    }
    // Another type of account is allowed once the user confirms it. On a No the focus goes to the
    // account, so that it can be changed at once.
    if (ap->AccountType != kAccountsPayable
        && ask(QStringLiteral("The A/P account selected is not set to type 'Accounts Payable'. Are you sure you want "
                              "to post to a different type of account?"),
               QStringLiteral("Are you sure?"), ht::PromptButtons::YesNo, ht::PromptIcon::None, ht::IDNO)
            != ht::IDYES) {
        apCombo->setFocus();
        return false;
    }
    accounting::VendorInvoice invoice = invoiceOnPage();
    invoice.lines = GetGLLines();
    // entryBalances gets the page as parent for what it has to show. An entry it turns down does
    // not reach InvoiceSave.
    if (!accounting::entryBalances(invoice.lines, this))
        return false;
    accounting::InvoiceSave save(*m_db);
    // The order lines' "Closed" ticks are written with the invoice, or not at all.
    save.writeOrderLines = [this](int) { return orderGrid->UpdateClosedLines(); };
    // The same record goes either way; approval_mode alone decides whether it becomes an invoice
    // or a submission. After a plain save the page takes over the stored id, which printing and a
    // later save from the same page use.
    switch (approval_mode ? save.submitForApproval(invoice) : save.save(invoice)) {
    case accounting::InvoiceSave::Result::Saved:
        // A submission is no invoice: the page's entry stays what it was.
        if (!approval_mode)
            m_itemId = save.savedId();
        return true;
    // The number is the user's to correct, so the entry stays on the page and the focus moves to
    // the number field.
    case accounting::InvoiceSave::Result::Duplicate:
        tell(QStringLiteral("An invoice from the chosen vendor already exists with the specified number. Please try "
                            "again."));
        m_entryNumberEdit->setFocus();
        return false;
    case accounting::InvoiceSave::Result::Failed: break;
    }
    tell(QStringLiteral("The invoice could not be saved, and nothing of it was written. It is still on the page: "
                        "please try again."));
    return false;
}

// Fills the page from a stored invoice and returns false when there is none. The order matters:
// the vendor is applied first and brings its defaults, then the stored values are written over
// them. The early return comes before m_loading is set, so the flag cannot stay on.
bool CInvoiceDlg::LoadItem(int id)
{
    CAccountingParentDlg::LoadItem(id);
    accounting::StoredInvoice stored;
    if (id < 1 || !accounting::loadVendorInvoice(*m_db, id, stored))
        return false;
    const accounting::VendorInvoice& invoice = stored.invoice;
    // Keeps OnVendorChange from asking whether a saved invoice's vendor should change, which it
    // would do below because the id is set.
    m_loading = true;
    // Set before the vendor is applied: OnVendorChange passes the id to the order grid, and a
    // positive id keeps the vendor's default tax from being chosen.
    m_itemId = id;
    m_propertyCombo->SetCurSelData(invoice.buildingId > 0 ? invoice.buildingId : -1, 0);
    vendorCombo->SetCurSelData(invoice.vendorId, 0);
    OnVendorChange();
    // The units depend on the property selected above and have to be listed before the stored unit
    // is selected further down.
    FillUnitList();
    // Replaces the address OnVendorChange took from the vendor's record with the one stored on the
    // invoice, which may have been typed by hand.
    addressEdit->setPlainText(invoice.address);
    m_postingDate = invoice.postingDate;
    if (invoice.postingDate.GetStatus() == COleDateTime::valid)
        m_periodEdit->setText(invoice.postingDate.Format(QStringLiteral("%m/%Y")));
    // The entry date goes in before the due and discount dates, because terms worked out from it
    // would otherwise overwrite the stored ones.
    setEntryDate(invoice.date);
    // A date that was not stored as valid leaves the field with the date the vendor's terms gave
    // it.
    if (invoice.dueDate.GetStatus() == COleDateTime::valid)
        dueDateEdit->setDate(invoice.dueDate.toQDateTime().date());
    if (invoice.discountDate.GetStatus() == COleDateTime::valid)
        discountDateEdit->setDate(invoice.discountDate.toQDateTime().date());
    discountAmountEdit->setText(money(invoice.discountAmount));
    m_unitCombo->SetCurSelData(invoice.unitId, 0);
    OnUnitChange();
    m_entryNumberEdit->setText(invoice.itemNumber);
    shipViaCombo->setCurrentText(invoice.shipVia);
    alreadyPaidLabel->setText(money(stored.alreadyPaid));
    discountUsedLabel->setText(money(stored.discountUsed));
    paidCheck->setChecked(invoice.paid == 1);
    heldCheck->setChecked(invoice.paid == 2);
    paidAtPurchaseEdit->setText(money(stored.paidAtPurchase));
    glCombo->SetCurSelData(stored.paidAccount, 0);
    apCombo->SetCurSelData(invoice.apAccountId, 0);
    chequesLabel->setText(stored.cheques);
    selectTax(invoice.taxId);
    m_periodUserSet = !m_periodEdit->isHidden();
    // Pending lines are read under a record kind of their own, so the flag has to pick the right
    // one or the grid would load the wrong lines.
    grid->SetData(id, stored.pendingLines ? accounting::kPendingInvoiceLines : accounting::kVendorInvoiceLines,
                  stored.pendingLines ? 1 : 0, 0);
    // Called directly because QLineEdit emits no textChanged when the new text equals the old one.
    // With 0.00 before and after, the GL account field would keep its former visibility.
    OnPaidAtPurchaseChange();
    ShowTabGrid(hasOrderRows() ? kOrdersTab : kInvoicesTab);
    work_orders = stored.workOrders;
    UpdateWorkOrderLabel();
    m_loading = false;
    return true;
}

// Empties the page after an entry. Whatever an invoice can leave behind has to be reset here, or
// it would be carried into the next one: amounts, lines, split, work orders and the approval mode.
void CInvoiceDlg::PrepareNextEntry()
{
    CAccountingParentDlg::PrepareNextEntry();
    // A vendor's invoice carries the vendor's number: each entry starts with it typed.
    m_advanceCheck->setChecked(false);
    UpdateEntryNumberEdit();
    vendorCombo->setCurrentIndex(-1);
    glCombo->setCurrentIndex(-1);
    // The saved invoice's payee goes with it: a page still naming it would read as still holding it.
    nameLabel->clear();
    addressEdit->clear();
    vendorCodeEdit->clear();
    totalEdit->setText(QStringLiteral("0.00"));
    paidCheck->setChecked(false);
    heldCheck->setChecked(false);
    orderGrid->Reset();
    grid->Reset();
    grid->SetFocusCell(0, 0);
    ShowTabGrid(kInvoicesTab);
    m_entryNumberEdit->clear();
    shipViaCombo->setCurrentText(QString());
    discountAmountEdit->setText(QStringLiteral("0.00"));
    paidAtPurchaseEdit->setText(QStringLiteral("0.00"));
    // UpdateTotals subtracts these two labels, so a former invoice's payments left standing would
    // lower the amount due of the new one.
    alreadyPaidLabel->setText(QStringLiteral("0.00"));
    discountUsedLabel->setText(QStringLiteral("0.00"));
    chequesLabel->clear();
    // As in LoadItem, the text may not have changed, so the visibility of the GL account is
    // brought up to date directly.
    OnPaidAtPurchaseChange();
    // A purchase paid at the counter is mostly paid by card.
    for (int row = 0; row < glCombo->count(); ++row) {
        const qintptr position = glCombo->GetItemData(row);
        // A negative position marks a row without a record behind it and has to be ruled out
        // before the record is read. The first credit card account found is taken; without one the
        // combo stays unselected.
        if (position >= 0 && glCombo->GetItemDBData(int(position)).AccountType == kCreditCard) {
            glCombo->setCurrentIndex(row);
            break;
        }
    }
    // The split and its unit properties are cleared as a pair, since GetGLLines would otherwise
    // divide the next invoice's lines by the old shares.
    split_percentages.clear();
    unit_properties.clear();
    work_orders.clear();
    UpdateWorkOrderLabel();
    m_previousVendor = 0;
    // A mode left on would send the next entry for approval even when it is saved with the
    // ordinary buttons.
    approval_mode = false;
    saveNewButton->setEnabled(false);
    saveCloseButton->setEnabled(false);
    approvalButton->setEnabled(false);
    // Runs after the grids, the amounts and the vendor have been reset, so that the total and the
    // status are worked out from the emptied page.
    UpdateTotals();
    vendorCombo->setFocus();
}

bool CInvoiceDlg::DeleteItem()
{
    accounting::InvoiceSave save(*m_db);
    return deletedOrGone(save.remove(m_itemId),
                         QStringLiteral("The invoice could not be deleted; it is still stored as it was."));
}

// Handles the two print commands and leaves the others to the base class. True tells the caller
// that the command was dealt with.
bool CInvoiceDlg::OnCommand(int id)
{
    switch (id) {
    case kPrintInvoice: OnPrintInvoice(); return true;
    case kPrintDetails: OnPrintDetails(); return true;
    default: return CAccountingParentDlg::OnCommand(id);
    }
}

// A submission takes the same way as Save and New, with the same checks and questions; the flag
// set here makes saveEntry call submitForApproval at the end. It has to be set before the call.
void CInvoiceDlg::OnSubmitForApproval()
{
    approval_mode = true;
    OnSaveAndNew();
}

void CInvoiceDlg::OnPrintEntry()
{
    const int chosen = ht::entry::chooseCommand(this,
                                                {{kPrintInvoice, QStringLiteral("Print &Invoice")},
                                                 {kPrintDetails, QStringLiteral("Print &Details")}},
                                                QCursor::pos());
    // A result of 0 means that nothing was picked from the menu. A pick runs through OnCommand, so
    // the menu and a direct command do the same.
    if (chosen != 0)
        OnCommand(chosen);
}

void CInvoiceDlg::OnPrintInvoice() { printAfterSave(m_db->options.value(QStringLiteral("invoice_template"))); }

void CInvoiceDlg::OnPrintDetails() { printAfterSave(QStringLiteral("Purchase Details")); }

// The report gets only the invoice's id and not what is on the page, so the entry has to be stored
// first. m_itemId is read after that step because a new invoice has no id until it is saved.
bool CInvoiceDlg::printAfterSave(const QString& reportName)
{
    if (!savedForPrint())
        return false;
    const ht::BoundExport print(QString::fromLatin1(ht::reports::kModule), ht::reports::kPrintReport);
    return print.callIfBound(m_db, this, QStringLiteral("Report Name=%1;Item ID=%2;").arg(reportName).arg(m_itemId));
}
