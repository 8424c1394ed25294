/*
 * Runs the window that turns a property's uninvoiced charges into tenant invoices and reopens
 * saved ones. m_tenants is the working copy: it is loaded from the database through
 * tenant_invoicing, shown in two grids, changed by the grid notifications and handed back when
 * CreateInvoices saves it. m_currentInvoice steers the whole flow: above 0 a save rewrites that
 * invoice, otherwise it numbers new ones. A successful save ends in ResetSet, which loads the
 * candidates again. While code fills a grid it raises m_filling, so that the grid's own
 * notifications are not taken for user edits.
 */
#include "modules/Transactions/payments/tenant_invoice_dlg.h"

#include "controls/date_edit.h"
#include "controls/gridkit/grid_cell_check.h"
#include "controls/gridkit/grid_cell_date_time.h"
#include "controls/gridkit/grid_cell_parsed_edit.h"
#include "controls/gridkit/grid_ctrl.h"
#include "controls/gridkit/grid_defs.h"
#include "controls/record_tool_bar.h"
#include "core/accounting/accounting_exports.h"
#include "core/accounting/lookups.h"
#include "core/db/dbperm.h"
#include "core/modules/module_call.h"
#include "core/reports/reports_exports.h"
#include "core/text/number.h"
#include "platform/prompt_service.h"

#include <QAction>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

const QString kSaveQuestion = QStringLiteral("Would you like to save the current invoices?");

QString invoiceMoney(double amount) { return ht::moneyText(amount); }

// Midnight is fixed as the time of day, so the value carries the calendar date alone.
COleDateTime invoiceDateOf(const QDateEdit* edit)
{
    const QDate date = edit->date();
    return COleDateTime(date.year(), date.month(), date.day(), 0, 0, 0);
}

}  // namespace

InvoicingLink::InvoicingLink(const QString& text, QWidget* parent) : ht::HyperLink(parent) { setText(text); }

// Builds and wires the controls but reads nothing from the database; the lists and the first set
// are loaded in OnInitDialog. The session may be null, and the handlers that need it test for
// that.
CTenantInvoicingDlg::CTenantInvoicingDlg(DBPERM* session, QWidget* parent)
    : ht::Dialog(parent), propertyBox(new CDBCBox<BUILDING>(this)),
      companyLabel(new QLabel(tr("Company"), this)), companyBox(new CDBCBox<COMPANY>(this)),
      tenantGrid(new CGridCtrl(this)), lineGrid(new CGridCtrl(this)), invoiceDate(new ht::DateEdit(this)),
      dueDate(new ht::DateEdit(this)), selectAllTenants(new InvoicingLink(tr("Select All"), this)),
      selectNoTenants(new InvoicingLink(tr("Select None"), this)),
      selectAllLines(new InvoicingLink(tr("Select All"), this)),
      selectNoLines(new InvoicingLink(tr("Select None"), this)),
      reprintLink(new InvoicingLink(tr("Reprint this Batch"), this)),
      createButton(new QPushButton(tr("Create &Invoice"), this)), closeButton(new QPushButton(tr("&Close"), this)),
      m_pDB(session)
{
    setObjectName(QStringLiteral("CTenantInvoicingDlg"));
    setWindowTitle(tr("Tenant Invoicing"));
    const ht::RecordToolBar tools = ht::makeRecordToolBar(this);
    toolBar = tools.bar;
    newAction = tools.newAction;
    saveAction = tools.saveAction;
    openAction = tools.openAction;
    printAction = tools.printAction;
    deleteAction = tools.deleteAction;
    // The shared toolbar's "Show GL" command: invoices have no GL entries to show.
    toolBar->addSeparator();
    toolBar->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), tr("Show GL"))->setEnabled(false);
    // Stays disabled until LoadInvoice finds a batch for the invoice it opened.
    reprintLink->setEnabled(false);
    // Hidden until OnInitDialog has read whether this database works by company.
    companyLabel->hide();
    companyBox->hide();
    for (QDateEdit* picker : {invoiceDate, dueDate}) {
        picker->setCalendarPopup(true);
    }
    // Both dates are set before dateChanged is connected further down, so OnInvoiceDateChange does
    // not run during construction.
    invoiceDate->setDate(QDate::currentDate());
    dueDate->setDate(QDate::currentDate());

    tenantGrid->Attach();
    lineGrid->Attach();
    for (CGridCtrl* grid : {tenantGrid, lineGrid}) {
        // The one fixed row holds the headings. The handlers take GetFixedRowCount() as the first
        // data row, and the fill methods shrink the grids to one row to empty them.
        grid->SetFixedRowCount(1);
        grid->SetListMode(true);
        grid->SetSingleRowSelection(true);
    }
    // The order must match TenantColumn, because cells are addressed by its values: "Invoice $" is
    // the fifth heading and kInvoice is 4.
    for (const char* heading : {"Use", "Unit", "Name", "Balance", "Invoice $", "Print"})
        tenantGrid->InsertColumn(tr(heading));
    // The order must match LineColumn in the same way: "Amount" is the fourth heading and
    // kLineAmount is 3.
    for (const char* heading : {"Use", "Date", "Charge Type", "Amount", "Description"})
        lineGrid->InsertColumn(tr(heading));
    lineGrid->SetRowResize(true);
    lineGrid->SetColumnResize(true);
    lineGrid->SetHandleTabKey(true);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(toolBar);
    auto* top = new QGridLayout;
    top->addWidget(new QLabel(tr("Property"), this), 0, 0);
    top->addWidget(propertyBox, 0, 1);
    top->addWidget(new QLabel(tr("Invoice Date"), this), 0, 2);
    top->addWidget(invoiceDate, 0, 3);
    top->addWidget(companyLabel, 1, 0);
    top->addWidget(companyBox, 1, 1);
    top->addWidget(new QLabel(tr("Due Date"), this), 1, 2);
    top->addWidget(dueDate, 1, 3);
    top->setColumnStretch(1, 1);
    layout->addLayout(top);
    layout->addWidget(tenantGrid, 1);
    auto* tenantLinks = new QHBoxLayout;
    tenantLinks->addWidget(selectAllTenants);
    tenantLinks->addWidget(selectNoTenants);
    tenantLinks->addStretch();
    layout->addLayout(tenantLinks);
    layout->addWidget(lineGrid, 2);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(selectAllLines);
    bottom->addWidget(selectNoLines);
    bottom->addSpacing(20);
    bottom->addWidget(reprintLink);
    bottom->addStretch();
    bottom->addWidget(createButton);
    bottom->addWidget(closeButton);
    layout->addLayout(bottom);
    resize(760, 640);

    connect(propertyBox, &CDBList::notification, this, [this](int code) {
        if (code == CDBList::CBN_SELCHANGE)
            OnPropertyChanged();
    });
    connect(companyBox, &CDBList::notification, this, [this](int code) {
        if (code == CDBList::CBN_SELCHANGE)
            OnSelectCompany();
    });
    // The button and the toolbar's Save run the same method. Its result is not needed here, since
    // a failed save leaves the set on screen.
    connect(createButton, &QPushButton::clicked, this, [this] { CreateInvoices(); });
    connect(saveAction, &QAction::triggered, this, [this] { CreateInvoices(); });
    connect(newAction, &QAction::triggered, this, &CTenantInvoicingDlg::OnNewSet);
    connect(openAction, &QAction::triggered, this, &CTenantInvoicingDlg::OnOpenInvoice);
    connect(printAction, &QAction::triggered, this, &CTenantInvoicingDlg::OnPrintInvoice);
    connect(deleteAction, &QAction::triggered, this, &CTenantInvoicingDlg::OnDeleteInvoice);
    connect(closeButton, &QPushButton::clicked, this, &CTenantInvoicingDlg::reject);
    connect(reprintLink, &InvoicingLink::clicked, this, &CTenantInvoicingDlg::OnReprintBatch);
    connect(selectAllTenants, &InvoicingLink::clicked, this, [this] { SelectTenants(true); });
    connect(selectNoTenants, &InvoicingLink::clicked, this, [this] { SelectTenants(false); });
    connect(selectAllLines, &InvoicingLink::clicked, this, [this] { SelectLines(true); });
    connect(selectNoLines, &InvoicingLink::clicked, this, [this] { SelectLines(false); });
    connect(invoiceDate, &QDateEdit::dateChanged, this, [this] { OnInvoiceDateChange(); });
    // Selecting a row shows that tenant's charges below; a changed cell goes to OnTenantCheck.
    // Both are skipped while m_filling is set, when rows may still lack the ids the handlers look
    // up.
    connect(tenantGrid, &CGridCtrl::notification, this, [this](gridkit::GridNotify& notify, qintptr*) {
        if (m_filling)
            return;
        if (notify.code == gridkit::GVN_SELCHANGED)
            ShowTenantLines(notify.row);
        else if (notify.code == gridkit::GVN_CELLCHANGED)
            OnTenantCheck(notify.row, notify.column);
    });
    // Ticks arrive as GVN_CELLCHANGED and typed text as GVN_ENDLABELEDIT. Either way OnLineEdited
    // copies the whole row back into m_tenants.
    connect(lineGrid, &CGridCtrl::notification, this, [this](gridkit::GridNotify& notify, qintptr* result) {
        if (m_filling)
            return;
        if (notify.code == gridkit::GVN_CELLCHANGED) {
            OnLineEdited(notify.row);
        } else if (notify.code == gridkit::GVN_ENDLABELEDIT) {
            // The grid has stored the text when it tells: the line takes it at once, so a command that ended
            // the edit (a toolbar Save) finds it there.
            if (result)
                *result = 0;
            OnLineEdited(notify.row);
        }
    });
}

bool CTenantInvoicingDlg::OnInitDialog()
{
    ht::Dialog::OnInitDialog();
    if (!m_pDB)
        return true;
    // A missing option counts as "0", which leaves the company list hidden. A value other than "0"
    // shows it and lets it restrict the properties.
    const bool byCompany = m_pDB->options.value(QStringLiteral("hide_buildings"), QStringLiteral("0"))
        != QLatin1String("0");
    m_byCompany = byCompany;
    companyLabel->setVisible(byCompany);
    companyBox->setVisible(byCompany);
    const int company = GetCurrentCompany(m_pDB);
    // Stored before the list is filled, so that OnSelectCompany still has a company to restrict by
    // when the list ends up without a current entry.
    m_restrictions[QStringLiteral("companyid")] = QString::number(company);
    {
        // Filling and preselecting the list must not start OnSelectCompany by itself; it is called
        // once below, when the list is complete.
        const QSignalBlocker quiet(companyBox);
        companyBox->SetData(m_pDB, false);
        companyBox->SetCurSelData(company, 0);
    }
    OnSelectCompany();
    return true;
}

// Asks, and saves on Yes. Callers may discard the set on NotSaved, must stop on Cancelled, and
// after Saved find a new set already loaded, because CreateInvoices ends in ResetSet.
CTenantInvoicingDlg::SaveAnswer CTenantInvoicingDlg::askToSave()
{
    ht::PromptRequest question;
    question.text = kSaveQuestion;
    question.caption = tr("Save?");
    question.buttons = ht::PromptButtons::YesNoCancel;
    question.icon = ht::PromptIcon::Information;
    question.parent = this;
    const int answer = ht::PromptService::show(question);
    if (answer == ht::IDCANCEL)
        return SaveAnswer::Cancelled;
    // A failed save is reported as Cancelled, so the caller stops and the unsaved set is not
    // thrown away.
    if (answer == ht::IDYES)
        return CreateInvoices() ? SaveAnswer::Saved : SaveAnswer::Cancelled;
    return SaveAnswer::NotSaved;
}

// Refills the property list for the chosen company and starts a new set. It also serves as the
// first load, called from OnInitDialog while the tenant grid has no data rows, so no question is
// asked then.
void CTenantInvoicingDlg::OnSelectCompany()
{
    if (!m_pDB)
        return;
    // On Cancel the list goes back to the company in m_restrictions, which is not overwritten
    // until the question has been answered. Signals are blocked for this, or the change back could
    // ask again.
    if (tenantGrid->GetRowCount() > tenantGrid->GetFixedRowCount() && askToSave() == SaveAnswer::Cancelled) {
        const QSignalBlocker quiet(companyBox);
        companyBox->SetCurSelData(m_restrictions[QStringLiteral("companyid")].toInt(), 0);
        return;
    }
    if (companyBox->currentIndex() >= 0 && companyBox->GetCurData())
        m_restrictions[QStringLiteral("companyid")] = QString::number(companyBox->GetData());
    {
        // The property list is refilled quietly, so the candidates are loaded once, by ResetSet,
        // and not also through OnPropertyChanged.
        const QSignalBlocker quiet(propertyBox);
        if (m_byCompany) {
            propertyBox->SetData(m_pDB, m_restrictions, true);
        } else {
            // Without the company list the map stays empty, so no company id restricts the
            // properties.
            std::map<QString, QString> every;
            propertyBox->SetData(m_pDB, every, true);
        }
    }
    ResetSet();
}

void CTenantInvoicingDlg::OnPropertyChanged()
{
    // A reopened invoice is not the target of another property's charges:
    // the dialog first returns to a new set, as New does.
    if (m_currentInvoice > 0) {
        const SaveAnswer answer = askToSave();
        if (answer == SaveAnswer::Cancelled) {
            // m_property still names the property of the set on screen, since it changes when a
            // set is loaded and not when the list does. Blocking the signal keeps this step back
            // from asking a second time.
            const QSignalBlocker quiet(propertyBox);
            propertyBox->SetCurSelData(m_property, 0);
            return;
        }
        if (answer == SaveAnswer::Saved)
            return;  // the save ended in a new set for the chosen property
        ResetSet();
        return;
    }
    LoadCandidates();
}

// Replaces the set with the uninvoiced charges of the selected property. With no property
// selected, m_property becomes 0 and both grids end up empty.
void CTenantInvoicingDlg::LoadCandidates()
{
    m_tenants.clear();
    m_property = 0;
    if (m_pDB && propertyBox->currentIndex() >= 0 && propertyBox->GetCurData()) {
        m_property = propertyBox->GetData();
        m_tenants = tenant_invoicing::loadCandidates(*m_pDB, m_property);
    }
    FillTenantGrid();
}

// The order matters: the date column gets 25 more than its measured width, so 70 becomes 95, and
// the last column then takes what is left.
void CTenantInvoicingDlg::sizeLineGrid()
{
    lineGrid->AutoSizeColumns();
    lineGrid->SetColumnWidth(kLineDate, lineGrid->GetColumnWidth(kLineDate) + 25);
    lineGrid->ExpandLastColumn();
    lineGrid->Refresh();
}

// Rebuilds the tenant grid from m_tenants and empties the line grid, whose rows belonged to the
// former set. Tenants without charges stay in m_tenants but get no row.
void CTenantInvoicingDlg::FillTenantGrid()
{
    m_filling = true;
    tenantGrid->SetRowCount(1);
    lineGrid->SetRowCount(1);
    std::vector<const tenant_invoicing::InvoiceTenant*> shown;
    for (const auto& [id, tenant] : m_tenants)
        if (!tenant.lines.empty())
            shown.push_back(&tenant);
    // Restores the order in which the store numbered the tenants, which need not be the order of
    // m_tenants. Tenants with equal numbers keep their relative order.
    std::stable_sort(shown.begin(), shown.end(),
                     [](const auto* a, const auto* b) { return a->displayOrder < b->displayOrder; });
    for (const tenant_invoicing::InvoiceTenant* tenant : shown) {
        const int row = tenantGrid->InsertRow(QString());
        tenantGrid->SetCellType(row, kUse, CGridCellCheck::Class());
        tenantGrid->SetCellType(row, kPrint, CGridCellCheck::Class());
        tenantGrid->SetCheck(row, kUse, tenant->use);
        tenantGrid->SetCheck(row, kPrint, tenant->print);
        // The tenant's id is kept as item data of the Use cell. tenantRow, ShowTenantLines and
        // OnTenantCheck use it to get from a row to its tenant.
        tenantGrid->SetItemData(row, kUse, tenant->tenant);
        tenantGrid->SetItemText(row, kUnit, tenant->unit);
        tenantGrid->SetItemText(row, kName, tenant->name);
        tenantGrid->SetItemText(row, kBalance, invoiceMoney(tenant->balance));
        // The flag is added to the present state, so other state bits of the cell survive. Use and
        // Print remain open to the user.
        for (int column : {kUnit, kName, kBalance, kInvoice})
            tenantGrid->SetItemState(row, column, tenantGrid->GetItemState(row, column) | gridkit::GVIS_READONLY);
        tenantGrid->SetItemFormat(row, kInvoice, int(Qt::AlignRight | Qt::AlignVCenter));
        tenantGrid->SetItemText(row, kInvoice, invoiceMoney(tenant->total()));
    }
    m_filling = false;
    tenantGrid->AutoSizeColumns();
    tenantGrid->Refresh();
    sizeLineGrid();
}

// Finds the grid row by the id stored in its Use cell; -1 when the tenant has no row, as for one
// without charges.
int CTenantInvoicingDlg::tenantRow(int tenant) const
{
    for (int row = tenantGrid->GetFixedRowCount(); row < tenantGrid->GetRowCount(); ++row)
        if (tenantGrid->GetItemData(row, kUse) == tenant)
            return row;
    return -1;
}

// Rewrites one cell instead of refilling the grid, so the lines on screen stay. The total counts
// ticked lines: with 900.00 ticked and 50.00 unticked it shows 900.00.
void CTenantInvoicingDlg::UpdateInvoiceTotal(int tenant)
{
    const auto found = m_tenants.find(tenant);
    const int row = tenantRow(tenant);
    if (found == m_tenants.end() || row < 0)
        return;
    tenantGrid->SetItemText(row, kInvoice, invoiceMoney(found->second.total()));
    tenantGrid->RedrawCell(row, kInvoice);
}

// Fills the line grid with the charges of the tenant in this row. A heading row or a row out of
// range leaves the line grid empty.
void CTenantInvoicingDlg::ShowTenantLines(int row)
{
    m_filling = true;
    lineGrid->SetRowCount(1);
    const auto found = row >= tenantGrid->GetFixedRowCount() && row < tenantGrid->GetRowCount()
        ? m_tenants.find(int(tenantGrid->GetItemData(row, kUse)))
        : m_tenants.end();
    if (found != m_tenants.end()) {
        for (const auto& [ledgerId, line] : found->second.lines) {
            const int at = lineGrid->InsertRow(QString());
            lineGrid->SetCellType(at, kLineUse, CGridCellCheck::Class());
            lineGrid->SetCheck(at, kLineUse, line.use);
            lineGrid->SetCellType(at, kLineDate, CGridCellDateTime::Class());
            lineGrid->SetTime(at, kLineDate, line.date);
            lineGrid->SetItemText(at, kLineCode, line.code);
            lineGrid->SetItemState(at, kLineCode, lineGrid->GetItemState(at, kLineCode) | gridkit::GVIS_READONLY);
            lineGrid->SetCellType(at, kLineAmount, CGridCellParsedEdit::Class());
            CGridCellParsedEdit::Init(lineGrid, at, kLineAmount, CParsedEdit::Amount);
            lineGrid->SetItemText(at, kLineAmount, invoiceMoney(line.amount));
            lineGrid->SetItemText(at, kLineDescription, line.description);
            lineGrid->SetItemFormat(at, kLineDescription, int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap));
            // Three ids travel as item data: the ledger id in the Use cell, the tenant in the Date
            // cell and the invoice item in the Charge Type cell. OnLineEdited needs the first two
            // to find the line again.
            lineGrid->SetItemData(at, kLineUse, ledgerId);
            lineGrid->SetItemData(at, kLineDate, line.tenant);
            lineGrid->SetItemData(at, kLineCode, line.itemId);
            // Three times the default height leaves room for a description that wraps.
            lineGrid->SetRowHeight(at, lineGrid->GetDefaultRowHeight() * 3);
        }
    }
    m_filling = false;
    sizeLineGrid();
}

// Copies a tick into the set. Use stays in memory until the invoices are saved, while Print is
// also written to the tenant's record at once.
void CTenantInvoicingDlg::OnTenantCheck(int row, int column)
{
    if (row < tenantGrid->GetFixedRowCount() || row >= tenantGrid->GetRowCount())
        return;
    const auto found = m_tenants.find(int(tenantGrid->GetItemData(row, kUse)));
    if (found == m_tenants.end())
        return;
    if (column == kUse) {
        found->second.use = tenantGrid->GetCheck(row, kUse);
    } else if (column == kPrint) {
        found->second.print = tenantGrid->GetCheck(row, kPrint);
        // The choice stays with the tenant for later invoicing.
        if (m_pDB)
            tenant_invoicing::setPrintInvoice(*m_pDB, found->first, found->second.print);
    }
}

void CTenantInvoicingDlg::OnLineEdited(int row)
{
    if (row < lineGrid->GetFixedRowCount() || row >= lineGrid->GetRowCount())
        return;
    const auto tenant = m_tenants.find(int(lineGrid->GetItemData(row, kLineDate)));
    if (tenant == m_tenants.end())
        return;
    const auto line = tenant->second.lines.find(int(lineGrid->GetItemData(row, kLineUse)));
    if (line == tenant->second.lines.end())
        return;
    // Only the dialog's copy changes; the ledger row stays as it is.
    line->second.description = lineGrid->GetItemText(row, kLineDescription);
    line->second.date = lineGrid->GetTime(row, kLineDate);
    line->second.amount = lineGrid->GetItemText(row, kLineAmount).remove(QLatin1Char(',')).toDouble();
    line->second.use = lineGrid->GetCheck(row, kLineUse);
    UpdateInvoiceTotal(tenant->first);
}

// Sets the whole set, including tenants without a row; those have no charges, and the save skips
// them. m_filling keeps the check changes from coming back through OnTenantCheck.
void CTenantInvoicingDlg::SelectTenants(bool use)
{
    m_filling = true;
    for (auto& [id, tenant] : m_tenants)
        tenant.use = use;
    for (int row = tenantGrid->GetFixedRowCount(); row < tenantGrid->GetRowCount(); ++row)
        tenantGrid->SetCheck(row, kUse, use);
    m_filling = false;
    tenantGrid->Refresh();
}

void CTenantInvoicingDlg::SelectLines(bool use)
{
    if (lineGrid->GetRowCount() <= lineGrid->GetFixedRowCount())
        return;
    // The tenant is read from the first line shown, not from the tenant grid's selection, so the
    // links act on the lines the user sees.
    const int shown = int(lineGrid->GetItemData(lineGrid->GetFixedRowCount(), kLineDate));
    const auto tenant = m_tenants.find(shown);
    if (tenant == m_tenants.end())
        return;
    // With the notifications held back, the lines are set directly and the invoice total is
    // updated once at the end, not per row.
    m_filling = true;
    for (auto& [id, line] : tenant->second.lines)
        line.use = use;
    for (int row = lineGrid->GetFixedRowCount(); row < lineGrid->GetRowCount(); ++row)
        lineGrid->SetCheck(row, kLineUse, use);
    m_filling = false;
    lineGrid->Refresh();
    UpdateInvoiceTotal(shown);
}

// The due date follows each change of the invoice date and loses what was entered before, so a
// different due date has to be set after the invoice date.
void CTenantInvoicingDlg::OnInvoiceDateChange() { dueDate->setDate(invoiceDate->date()); }

// Takes one id or a comma-separated list: "12, 13" reaches the report as "ID= 12, 13;".
bool CTenantInvoicingDlg::print(const QString& ids)
{
    return ht::BoundExport(QString::fromLatin1(ht::reports::kModule), ht::reports::kPrintReport)
        .callIfBound(m_pDB, static_cast<QWidget*>(this), tenant_invoicing::reportParameters(ids));
}

bool CTenantInvoicingDlg::CreateInvoices()
{
    if (!m_pDB)
        return false;
    // Closes a cell that is still being edited. Its text then reaches m_tenants through
    // OnLineEdited before the set is saved.
    lineGrid->EndEditing();
    bool printing = false;
    // Matches what the store collects for printing: a tenant that is ticked, marked for printing
    // and has charges. One such tenant is enough to need the report.
    for (const auto& [id, tenant] : m_tenants)
        printing = printing || (tenant.use && tenant.print && !tenant.lines.empty());
    // The printing is bound before anything is written: without it nothing is.
    std::optional<ht::BoundExport<PrintReportFn>> printReport;
    if (printing) {
        printReport.emplace(QString::fromLatin1(ht::reports::kModule), ht::reports::kPrintReport);
        if (!*printReport)
            return false;
    }
    const std::optional<std::vector<int>> printed = tenant_invoicing::saveInvoices(*m_pDB, m_tenants, m_currentInvoice,
                                                                                   invoiceDateOf(invoiceDate),
                                                                                   invoiceDateOf(dueDate));
    // No value means the save failed; the set stays on screen for another try. An empty list is a
    // success with nothing to print.
    if (!printed) {
        ht::PromptService::show(tr("The invoices could not be saved. Nothing was changed."), ht::PromptButtons::Ok,
                                ht::PromptIcon::Warning, this);
        return false;
    }
    if (printReport && !printed->empty()) {
        QStringList ids;
        for (const int id : *printed)
            ids << QString::number(id);
        (*printReport)(m_pDB, static_cast<QWidget*>(this),
                       tenant_invoicing::reportParameters(ids.join(QStringLiteral(", "))));
    }
    ResetSet();
    return true;
}

// Returns to a new set for the property now in the list. Charges that were just invoiced do not
// come back, since the candidates are charges on no invoice. With m_currentInvoice at -1 the next
// save numbers new invoices.
void CTenantInvoicingDlg::ResetSet()
{
    m_tenants.clear();
    LoadCandidates();
    m_currentInvoice = -1;
    propertyBox->setEnabled(true);
    for (InvoicingLink* link : {selectAllTenants, selectNoTenants, selectAllLines, selectNoLines})
        link->setEnabled(true);
    tenantGrid->SetEditable(true);
    lineGrid->SetEditable(true);
    update();
}

void CTenantInvoicingDlg::OnNewSet()
{
    if (!m_tenants.empty()) {
        const SaveAnswer answer = askToSave();
        if (answer != SaveAnswer::NotSaved)
            return;  // cancelled, or saved (which ends in a new set)
    }
    ResetSet();
}

void CTenantInvoicingDlg::OnOpenInvoice()
{
    if (!m_pDB)
        return;
    // The picker is bound first: without it nothing is asked or written.
    const ht::BoundExport<ht::accounting::OpenItemFn> openItem(QStringLiteral("accounting"), ht::accounting::kOpenItem);
    if (!openItem)
        return;
    // Whichever way this goes, the picker opens over a new set: a save has already reset it, and
    // the other two paths reset it here.
    if (tenantGrid->GetRowCount() > tenantGrid->GetFixedRowCount()) {
        const SaveAnswer answer = askToSave();
        if (answer == SaveAnswer::Cancelled)
            return;
        if (answer == SaveAnswer::NotSaved)
            ResetSet();
    } else
        ResetSet();
    // Document kind 8: tenant invoices, of the current company.
    m_currentInvoice = openItem(m_pDB, static_cast<QWidget*>(this), 8);
    // 0 loads nothing and leaves the new set in place. It counts as no open invoice just as -1
    // does, because the other methods test for values above 0.
    if (m_currentInvoice != 0)
        LoadInvoice(m_currentInvoice);
}

void CTenantInvoicingDlg::LoadInvoice(int invoice)
{
    if (!m_pDB)
        return;
    m_currentInvoice = invoice;
    int property = 0;
    m_tenants = tenant_invoicing::loadInvoice(*m_pDB, invoice, &property);
    {
        // m_currentInvoice is already set, so an unblocked change of the property would make
        // OnPropertyChanged ask to save the invoice that is just being opened.
        const QSignalBlocker quiet(propertyBox);
        propertyBox->SetCurSelData(property, 0);
    }
    // LoadCandidates does not run here, so the property is recorded by hand; a cancelled property
    // change goes back to it.
    m_property = property;
    FillTenantGrid();
    m_batchInvoices = tenant_invoicing::batchInvoices(*m_pDB, invoice);
    reprintLink->setEnabled(!m_batchInvoices.isEmpty());
}

// Yes saves, and the save itself prints the tenants marked for printing. No prints the open
// invoice by its id, as it is stored, without edits made on screen; with a new set it prints
// nothing.
void CTenantInvoicingDlg::OnPrintInvoice()
{
    ht::PromptRequest question;
    question.text = tr("You must first save the current invoices. Would you like to continue?");
    question.caption = tr("Are you sure");
    question.buttons = ht::PromptButtons::YesNo;
    question.parent = this;
    if (ht::PromptService::show(question) == ht::IDYES) {
        CreateInvoices();
        return;
    }
    if (m_currentInvoice > 0)
        print(QString::number(m_currentInvoice));
}

// The ids were collected by LoadInvoice and cover the whole batch the opened invoice was printed
// in.
void CTenantInvoicingDlg::OnReprintBatch()
{
    if (!m_batchInvoices.isEmpty())
        print(m_batchInvoices);
}

void CTenantInvoicingDlg::OnDeleteInvoice()
{
    ht::PromptRequest question;
    question.text = tr("Are you sure you would like to delete the current set of invoices?");
    question.caption = tr("Are you sure?");
    question.buttons = ht::PromptButtons::YesNo;
    question.icon = ht::PromptIcon::Error;
    question.parent = this;
    if (ht::PromptService::show(question) != ht::IDYES)
        return;
    // A new set has nothing stored, so it is simply discarded. If deleting an open invoice fails,
    // it stays on screen.
    if (m_currentInvoice > 0 && m_pDB && !tenant_invoicing::deleteInvoice(*m_pDB, m_currentInvoice)) {
        ht::PromptService::show(tr("The invoice could not be deleted."), ht::PromptButtons::Ok, ht::PromptIcon::Warning,
                                this);
        return;
    }
    // The deleted invoice's charges are on no invoice again, so they can reappear here as
    // candidates.
    ResetSet();
}
