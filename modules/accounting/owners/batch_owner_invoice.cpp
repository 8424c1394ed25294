/*
 * Lists a company's owners with their income, expense and management fee for a period, and bills
 * the ticked ones in one background run. Calculate fills m_batch and draws a grid row for each
 * entry; the ticks are kept in step between the two, and m_batch is what Create hands over. Create
 * checks the choices, copies the values the run needs and starts the worker, which reports
 * progress and its outcome back through the UI thread. Choosing another company leaves the old
 * list standing, so Calculate has to be pressed again before Create will run. While a run is under
 * way the handlers return early and the dialog stays open.
 */
#include "modules/accounting/owners/batch_owner_invoice.h"

#include "controls/date_edit.h"
#include "controls/gridkit/grid_cell_check.h"
#include "controls/gridkit/grid_ctrl.h"
#include "controls/wnd_hyperlink.h"
#include "core/accounting/lookups.h"
#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "core/text/number.h"
#include "core/util/month_arithmetic.h"
#include "platform/prompt_service.h"

#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// The account the owner cheques are charged to unless the user picks another.
const QString kEquityAccountNumber = QStringLiteral("349");

// An owner with no income, expense or prepaid rent in the period.
bool idle(const OWNER_INCOME& owner)
{
    // Half a cent is the limit, so amounts that would round to 0.00 count as none. The three are
    // tested one by one, not as a sum: income of 500 against expense of 500 is activity.
    return std::abs(owner.income) < 0.005 && std::abs(owner.expense) < 0.005 && std::abs(owner.prepaid) < 0.005;
}

// The period start as the run reads it: null when From is not ticked.
COleDateTime periodStart(const QCheckBox& ticked, const ht::DateEdit& from)
{
    // The edit holds a date even while disabled, so the tick alone decides whether there is a
    // start.
    if (ticked.isChecked())
        return COleDateTime::fromDate(from.date());
    COleDateTime none;
    none.SetStatus(COleDateTime::null);
    return none;
}

// What the run's progress reaches, kept by the worker for the run: the
// dialog, only through calls queued to the UI thread, which run only while it
// lives (the worker reads nothing of the dialog's, which may go mid-run).
struct ProgressTarget {
    // Queues a call to the dialog's thread; the label is looked at only inside such a call.
    ht::WorkerThread::ToOwner toDialog;
    QPointer<QLabel> label;
};

// Called on the worker's thread during CreateBatchInvoices. The cookie is the address of the
// ProgressTarget that OnCreate's closure owns, so it is valid only as long as that call lasts. The
// text is copied into the queued call, which may run after the caller's string has changed or
// gone.
bool showProgress(std::intptr_t cookie, QString& text)
{
    const auto* target = reinterpret_cast<const ProgressTarget*>(cookie);
    target->toDialog([label = target->label, text] {
        if (label)
            label->setText(text);
    });
    return true;
}

}  // namespace

// The widgets are children of the dialog, which deletes them. A null session is accepted here: the
// company is then 0, and the handlers that need the database return at once.
CBatchOwnerInvoice::CBatchOwnerInvoice(DBPERM* session, QWidget* parent)
    : ht::Dialog(parent), companyBox(new CDBCBox<COMPANY>(this)), vendorBox(new CDBCBox<VENDOR>(this)),
      fromCheck(new QCheckBox(tr("Calculate From"), this)), fromEdit(new ht::DateEdit(QDate::currentDate(), this)),
      untilEdit(new ht::DateEdit(QDate::currentDate(), this)),
      calculateButton(new QPushButton(tr("C&alculate"), this)), grid(new CGridCtrl(this)),
      chequeCheck(new QCheckBox(tr("Create cheques to owners for net income"), this)),
      equityLabel(new QLabel(tr("Equity Acct"), this)), equityBox(new CDBCBox<CHARTOFACCOUNTS>(this)),
      skipIdleCheck(new QCheckBox(tr("Skip Owners with no activity"), this)),
      invoiceDateEdit(new ht::DateEdit(QDate::currentDate(), this)),
      expenseBox(new CDBCBox<CHARTOFACCOUNTS>(this)), selectAllLink(new CWndHyperlink(this)),
      selectUnbilledLink(new CWndHyperlink(this)), selectNoneLink(new CWndHyperlink(this)),
      progressLabel(new QLabel(this)), createButton(new QPushButton(tr("Create"), this)),
      cancelButton(new QPushButton(tr("Cancel"), this)), m_db(session),
      m_companyId(session ? GetCurrentCompany(session) : 0)
{
    setObjectName(QStringLiteral("CBatchOwnerInvoice"));
    setWindowTitle(tr("Create Invoices"));
    companyBox->setSorted(true);
    vendorBox->setSorted(true);
    selectAllLink->setText(tr("Select All"));
    selectUnbilledLink->setText(tr("Select Unbilled"));
    selectNoneLink->setText(tr("Select None"));
    // The toggled signals connected below fire only on a change, so the state that belongs to
    // unticked boxes is set by hand here and for the equity account.
    fromEdit->setEnabled(false);
    equityLabel->hide();
    equityBox->hide();

    auto* choice = new QGridLayout;
    choice->addWidget(new QLabel(tr("Company"), this), 0, 0);
    choice->addWidget(companyBox, 0, 1);
    choice->addWidget(new QLabel(tr("Manager Vendor"), this), 0, 2);
    choice->addWidget(vendorBox, 0, 3);
    choice->addWidget(fromCheck, 1, 0);
    choice->addWidget(fromEdit, 1, 1);
    choice->addWidget(new QLabel(tr("Until"), this), 1, 2);
    choice->addWidget(untilEdit, 1, 3);
    choice->addWidget(calculateButton, 1, 4);
    choice->setColumnStretch(1, 1);
    choice->setColumnStretch(3, 1);

    auto* links = new QHBoxLayout;
    links->addWidget(selectAllLink);
    links->addWidget(selectUnbilledLink);
    links->addWidget(selectNoneLink);
    links->addStretch();

    auto* run = new QGridLayout;
    run->addWidget(chequeCheck, 0, 0, 1, 2);
    run->addWidget(equityLabel, 0, 2);
    run->addWidget(equityBox, 0, 3);
    run->addWidget(skipIdleCheck, 1, 0, 1, 2);
    run->addWidget(new QLabel(tr("Date of Invoice"), this), 2, 0);
    run->addWidget(invoiceDateEdit, 2, 1);
    run->addWidget(new QLabel(tr("Expense Acct"), this), 2, 2);
    run->addWidget(expenseBox, 2, 3);
    run->setColumnStretch(3, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(progressLabel, 1);
    buttons->addWidget(createButton);
    buttons->addWidget(cancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choice);
    layout->addLayout(links);
    layout->addWidget(grid, 1);
    layout->addLayout(run);
    layout->addLayout(buttons);

    connect(fromCheck, &QCheckBox::toggled, fromEdit, &QWidget::setEnabled);
    connect(chequeCheck, &QCheckBox::toggled, this, [this](bool on) {
        equityLabel->setVisible(on);
        equityBox->setVisible(on);
    });
    // The activated signal comes only from a choice by the user, not from a selection set in code;
    // OnInitDialog therefore calls OnCompanyChanged itself.
    connect(companyBox, &QComboBox::activated, this, [this] { OnCompanyChanged(); });
    connect(calculateButton, &QPushButton::clicked, this, [this] { OnCalculate(); });
    connect(createButton, &QPushButton::clicked, this, [this] { OnCreate(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(selectAllLink, &CWndHyperlink::notifyParent, this, [this] { select(Selection::All); });
    connect(selectUnbilledLink, &CWndHyperlink::notifyParent, this, [this] { select(Selection::Unbilled); });
    connect(selectNoneLink, &CWndHyperlink::notifyParent, this, [this] { select(Selection::None); });
    // The tick boxes sit in the owner column, so changes in other columns are left to the grid.
    connect(grid, &CGridCtrl::notification, this, [this](gridkit::GridNotify& notify, qintptr* result) {
        if (notify.code == gridkit::GVN_CELLCHANGED && notify.column == OwnerColumn) {
            OnCheckChanged(notify.row);
            *result = 0;
        }
    });
}

bool CBatchOwnerInvoice::OnInitDialog()
{
    grid->Attach();
    grid->SetEditable(false);
    grid->SetListMode(true);
    // The order of the headings must match the column constants by which OnCalculate fills the
    // cells.
    for (const QString& heading :
         {tr("Owner"), tr("Income"), tr("Prepaid Adj"), tr("Expense"), tr("Fee"), tr("Net"), tr("Last")})
        grid->InsertColumn(heading, Qt::AlignCenter | Qt::AlignVCenter);
    // The heading row is the fixed one, and owners start below it: the loops over owners begin at
    // GetFixedRowCount() and clearing the list cuts back to it.
    grid->SetFixedRowCount(1);
    if (!m_db)
        return true;
    std::map<QString, QString> none;
    companyBox->SetData(m_db, none, true);
    // The company must be selected before OnCompanyChanged, which reads it back from the box and
    // would otherwise replace m_companyId with another value.
    companyBox->SetCurSelData(m_companyId, 0);
    OnCompanyChanged();
    return true;
}

void CBatchOwnerInvoice::OnCompanyChanged()
{
    if (!m_db)
        return;
    // From here on m_companyId may differ from m_listedCompany, which only OnCalculate updates;
    // OnCreate compares the two.
    m_companyId = companyBox->GetData();
    std::map<QString, QString> company{{QStringLiteral("companyid"), QString::number(m_companyId)}};
    expenseBox->SetData(m_db, company, true);
    equityBox->SetData(m_db, company, true);
    vendorBox->SetData(m_db, company, true);
    // The owners listed stay until Calculate; Create refuses a list of another company.
    for (int row = 0; row < equityBox->count(); ++row) {
        // A row's item data is its position among the box's records, which need not equal the row
        // number. Rows with a negative position have no record and are passed over. When no
        // account has the preset number, the selection stays as SetData left it.
        const qintptr position = equityBox->GetItemData(row);
        if (position >= 0 && equityBox->GetItemDBData(int(position)).AccountNumber == kEquityAccountNumber) {
            equityBox->setCurrentIndex(row);
            break;
        }
    }
}

void CBatchOwnerInvoice::OnCalculate()
{
    if (!m_db || running())
        return;
    grid->SetRowCount(grid->GetFixedRowCount());
    OWNER all;
    all.SetDB(m_db);
    m_batch = all.GetBatchList(m_companyId, periodStart(*fromCheck, *fromEdit),
                               COleDateTime::fromDate(untilEdit->date()));
    // Recorded together with the list, so that OnCreate can tell whose owners m_batch holds.
    m_listedCompany = m_companyId;
    // Idle owners are erased from the batch itself, not merely hidden, so Create cannot bill them.
    // The tick is read only here: changing it later has no effect until the next Calculate.
    if (skipIdleCheck->isChecked())
        std::erase_if(m_batch, [](const auto& entry) { return idle(entry.second); });

    // Pointers into m_batch, valid because no entry is added or erased while the rows are built.
    // They give the rows an order by name without touching the batch.
    std::vector<const OWNER_INCOME*> byName;
    for (const auto& [id, owner] : m_batch)
        byName.push_back(&owner);
    // The stable sort keeps owners of the same name in the batch's order.
    std::stable_sort(byName.begin(), byName.end(),
                     [](const OWNER_INCOME* a, const OWNER_INCOME* b) { return a->name < b->name; });
    const QString dateFormat = GetShortDateFormat(QLatin1Char('/'));
    for (const OWNER_INCOME* owner : byName) {
        // The minimum applies when the calculated fee is lower. With income 1000, expense 200, fee
        // 30 and minimum 50, the Fee column shows 50 and Net shows 750.
        const double fee = std::max(owner->fee, owner->fee_min);
        const int row = grid->InsertRow(owner->name);
        grid->SetCellType(row, OwnerColumn, CGridCellCheck::Class());
        grid->SetItemText(row, OwnerColumn, owner->name);
        // The owner's ID ties the row to its entry in m_batch; select and OnCheckChanged find the
        // entry by it, whatever row it stands in.
        grid->SetItemData(row, OwnerColumn, owner->owner_id);
        grid->SetItemText(row, IncomeColumn, ht::moneyText(owner->income));
        grid->SetItemText(row, PrepaidColumn, ht::moneyText(owner->prepaid));
        grid->SetItemText(row, ExpenseColumn, ht::moneyText(owner->expense));
        grid->SetItemText(row, FeeColumn, ht::moneyText(fee));
        grid->SetItemText(row, NetColumn, ht::moneyText(owner->income - owner->expense - fee));
        grid->SetItemText(row, LastColumn,
                          owner->lastinvoice.GetStatus() == COleDateTime::valid ? owner->lastinvoice.Format(dateFormat)
                                                                                : QString());
    }
    // Needs the rows in place, since it walks the grid; it sets both the tick and the entry's
    // flag.
    select(Selection::Unbilled);
    grid->AutoSizeColumns();
    grid->Refresh();
}

// Sets the flag in m_batch and the row's tick together, so that what the user sees is what Create
// bills. Each choice overwrites ticks set by hand.
void CBatchOwnerInvoice::select(Selection which)
{
    if (running())
        return;
    const COleDateTime invoiceDay = COleDateTime::fromDate(invoiceDateEdit->date());
    for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row) {
        const auto found = m_batch.find(int(grid->GetItemData(row, OwnerColumn)));
        if (found == m_batch.end())
            continue;
        OWNER_INCOME& owner = found->second;
        switch (which) {
        case Selection::All:
            owner.selected = true;
            break;
        case Selection::None:
            owner.selected = false;
            break;
        case Selection::Unbilled:
            // The invoice day must be strictly later than the last invoice: with a last invoice on
            // 1 March, an invoice dated 1 March leaves the owner unticked and one dated 2 March
            // ticks it. The date is read when the selection is made, so changing it afterwards
            // does not move the ticks.
            owner.selected = owner.lastinvoice.GetStatus() == COleDateTime::invalid
                || (owner.lastinvoice.GetStatus() == COleDateTime::valid && invoiceDay > owner.lastinvoice);
            break;
        }
        grid->SetCheck(row, OwnerColumn, owner.selected);
    }
}

void CBatchOwnerInvoice::OnCheckChanged(int row)
{
    // Carries a tick made by the user into m_batch, the copy Create reads. A row whose ID is not
    // in the batch is ignored.
    const auto found = m_batch.find(int(grid->GetItemData(row, OwnerColumn)));
    if (found != m_batch.end() && !running())
        found->second.selected = grid->GetCheck(row, OwnerColumn);
}

void CBatchOwnerInvoice::OnCreate()
{
    if (!m_db || running())
        return;
    const CDBItem* vendor = vendorBox->GetCurData();
    const CDBItem* account = expenseBox->GetCurData();
    if (!vendor || !account) {
        ht::PromptService::show(tr("You must select a valid vendor and expense account."), ht::PromptButtons::Ok,
                                ht::PromptIcon::None, this);
        return;
    }
    // The owner cheques charge the equity account: without one their debits would name no account.
    if (chequeCheck->isChecked() && !equityBox->GetCurData()) {
        ht::PromptService::show(tr("You must select an equity account for the cheques to owners."),
                                ht::PromptButtons::Ok, ht::PromptIcon::None, this);
        return;
    }
    // The run bills the company selected: its owners must be the ones listed.
    if (m_listedCompany != m_companyId) {
        ht::PromptService::show(tr("Press Calculate to list the owners of the company selected before creating "
                                   "invoices."),
                                ht::PromptButtons::Ok, ht::PromptIcon::None, this);
        return;
    }
    // Set before the worker starts, so the controls are already disabled when the first progress
    // text arrives.
    setRunning(true);
    progressLabel->clear();

    // Everything the run reads, taken here: the worker touches no widget.
    const COleDateTime invoiceDate = COleDateTime::fromDate(invoiceDateEdit->date());
    const COleDateTime from = periodStart(*fromCheck, *fromEdit);
    const COleDateTime until = COleDateTime::fromDate(untilEdit->date());
    const bool cheques = chequeCheck->isChecked();
    const int vendorId = vendor->GetID();
    const int expenseAccountId = account->GetID();
    const int equityAccountId = equityBox->GetData();
    const int companyId = m_companyId;
    // The closure holds copies, among them the whole batch with its ticks, so the run does not
    // depend on later changes to m_batch. The target is part of the closure too, which keeps its
    // address good for the cookie throughout the call.
    m_worker.start(
        [db = m_db, batch = m_batch, invoiceDate, from, until, cheques, vendorId, expenseAccountId, equityAccountId,
         companyId, target = ProgressTarget{m_worker.toOwner(), progressLabel}] {
            OWNER run;
            run.SetDB(db);
            Outcome outcome;
            outcome.cheques = cheques;
            // The return value is the first invoice number, or negative on failure; the report
            // brings back how many invoices were made and which owners were left out. finishRun
            // needs both, as a run can succeed without making an invoice.
            outcome.firstNumber = run.CreateBatchInvoices(invoiceDate, batch, vendorId, expenseAccountId, companyId,
                                                          from, until, cheques, equityAccountId, showProgress,
                                                          reinterpret_cast<std::intptr_t>(&target), &outcome.report);
            return outcome;
        },
        // The run's transaction has ended: only now is the user told.
        [this](const Outcome& outcome) { finishRun(outcome); });
}

void CBatchOwnerInvoice::finishRun(const Outcome& outcome)
{
    setRunning(false);
    // A number of 0 or more only says that the run did not fail. For example, -1 is told as a
    // failure, 1041 with no invoices made as nothing billed, and 1041 with three made as success.
    const bool made = outcome.firstNumber >= 0 && outcome.report.invoicesMade > 0;
    QString text;
    if (outcome.firstNumber < 0)
        text = tr("The invoices could not be created. Nothing was written.");
    else if (!made)
        text = nothingBilledText(m_companyId, outcome.cheques);
    else
        text = tr("Invoices created successfully. The first invoice #%1.").arg(outcome.firstNumber);
    // Added to either message of a run that did not fail, so the user also learns of skipped
    // owners when nothing was billed.
    if (outcome.firstNumber >= 0 && !outcome.report.ownersLeftOut.isEmpty())
        text += QLatin1Char('\n')
            + tr("Billed since the list was calculated, and left out: %1.")
                  .arg(outcome.report.ownersLeftOut.join(QStringLiteral(", ")));
    ht::PromptService::show(text, ht::PromptButtons::Ok,
                            outcome.firstNumber < 0 ? ht::PromptIcon::Warning : ht::PromptIcon::None, this);
    // Listeners are called while the dialog is still open, after the user has closed the message.
    // The dialog then ends with IDOK whatever the outcome was.
    emit runFinished();
    EndDialog(IDOK);
}

QString CBatchOwnerInvoice::nothingBilledText(int companyId, bool chequesAsked) const
{
    // Starts from the general reason and adds a line for each further one that applies.
    QString text = tr("No invoices were created: none of the owners selected owes a management fee.");
    // A fee is charged only on the income of marked accounts; a new chart marks none.
    CResultSet marked = m_db->MakeResultSet(
        ht::sql("SELECT COUNT(*) FROM chartofaccounts WHERE management_fee = 1 AND CompanyID IN (?, 0)", companyId));
    // After a failed query the row stays empty and the hint about accounts is left out: it is
    // given only when a count of 0 was really read.
    const CRow row = m_db->LastError() == 0 ? marked.GetNextRow() : CRow();
    if (row && row(0).longVal() == 0)
        text += QLatin1Char('\n')
            + tr("No account of this company is marked \"Use to Calculate Management Fee\": mark the income "
                 "accounts the fee is charged on in the Chart of Accounts.");
    if (chequesAsked)
        text += QLatin1Char('\n')
            + tr("No cheques to owners were written: an owner's cheque pays out what is left after the owner's "
                 "invoice.");
    return text;
}

// Only the listed widgets change state. The dates, the accounts and the tick boxes stay usable,
// but changing them does not reach a run in progress, which works on the values OnCreate copied.
void CBatchOwnerInvoice::setRunning(bool on)
{
    for (QWidget* widget : std::initializer_list<QWidget*>{
             companyBox, vendorBox, calculateButton, grid, selectAllLink, selectUnbilledLink, selectNoneLink,
             createButton, cancelButton})
        widget->setEnabled(!on);
}

void CBatchOwnerInvoice::OnOK()
{
    // Enter: the run holds the dialog until its outcome has been told.
    if (running())
        return;
    ht::Dialog::OnOK();
}

void CBatchOwnerInvoice::OnCancel()
{
    // Stays until the run has ended and its outcome has been told.
    if (running())
        return;
    ht::Dialog::OnCancel();
}
