/*
 * Lists the cheques waiting to be printed, filtered by company, account, date and text, and hands
 * the ticked ones to printChequeRun. The view starts without a session: OnUpdate brings the
 * company and then the session, and only then are the boxes and the grid filled. A company choice
 * leads to an account choice, which sets the first cheque number, and then to a reload of the
 * list. The grid rows carry the payment id and type as hidden data, which opening and printing a
 * row rely on.
 */
#include "modules/accounting/payables/print_cheques_dlg.h"

#include "controls/date_edit.h"
#include "controls/gridkit/grid_cell_check.h"
#include "controls/gridkit/grid_ctrl.h"
#include "controls/parsed_edit.h"
#include "controls/wnd_hyperlink.h"
#include "core/accounting/accounting_exports.h"
#include "core/accounting/lookups.h"
#include "core/db/dbperm.h"
#include "core/menu/export_menu.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "modules/accounting/frame/accounting_tables.h"
#include "platform/default_button.h"
#include "platform/dialog.h"
#include "platform/host_frame.h"
#include "platform/prompt_service.h"

#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kPagePayment = 0;  // payment_type of a payment the payment page opens

}  // namespace

const ViewClass CPrintChequeDlg::kViewClass{"CPrintChequeDlg",
                                            [](QWidget* parent) -> QWidget* { return new CPrintChequeDlg(parent); }};

// Builds and connects the controls without touching the database, as there is no session yet.
CPrintChequeDlg::CPrintChequeDlg(QWidget* parent)
    : QWidget(parent), companyBox(new CDBCBox<COMPANY>(this)), accountBox(new CDBCBox<CHARTOFACCOUNTS>(this)),
      fromCheck(new QCheckBox(tr("From"), this)), fromEdit(new ht::DateEdit(QDate::currentDate(), this)),
      toCheck(new QCheckBox(tr("To"), this)), toEdit(new ht::DateEdit(QDate::currentDate().addDays(30), this)),
      searchEdit(new QLineEdit(this)), findButton(new QPushButton(tr("&Find Now"), this)),
      clearButton(new QPushButton(tr("C&lear"), this)), grid(new CGridCtrl(this)),
      selectAllLink(new CWndHyperlink(this)), selectNoneLink(new CWndHyperlink(this)),
      overrideCheck(new QCheckBox(tr("Override cheque start:"), this)), startEdit(new CParsedEdit(this)),
      eftCheck(new QCheckBox(tr("Show EFT Payments"), this)),
      stubsCheck(new QCheckBox(tr("Print owner cheque stubs"), this)),
      printButton(new QPushButton(tr("Print Selected"), this))
{
    setObjectName(QStringLiteral("CPrintChequeDlg"));
    ht::Dialog::applyLook(this, ht::Dialog::Look::FormView);
    selectAllLink->setText(tr("Select All"));
    selectNoneLink->setText(tr("Select None"));
    startEdit->SetType(CParsedEdit::NineChars);
    // A cheque number: a letter would make the run start at 0.
    startEdit->setValidator(digitsOnlyValidator(startEdit, 9));
    // The account, the override and its number make sense for a single company only, so they stay
    // off until OnCompanyChange finds one chosen.
    startEdit->setEnabled(false);
    overrideCheck->setEnabled(false);
    accountBox->setEnabled(false);
    stubsCheck->hide();
    // The list starts with no lower date and an upper one 30 days ahead. The signals are not
    // connected yet, so the From date has to be disabled by hand.
    toCheck->setChecked(true);
    fromEdit->setEnabled(false);
    // Enter is the view's OK: "Print Selected".
    ht::setDefaultButton(this, printButton);

    auto* filters = new QGridLayout;
    filters->addWidget(new QLabel(tr("Company"), this), 0, 0);
    filters->addWidget(companyBox, 0, 1);
    filters->addWidget(new QLabel(tr("Account:"), this), 1, 0);
    filters->addWidget(accountBox, 1, 1);
    filters->addWidget(fromCheck, 0, 2);
    filters->addWidget(fromEdit, 0, 3);
    filters->addWidget(toCheck, 1, 2);
    filters->addWidget(toEdit, 1, 3);
    filters->addWidget(new QLabel(tr("Text"), this), 2, 0);
    filters->addWidget(searchEdit, 2, 1, 1, 3);
    filters->addWidget(findButton, 0, 4);
    filters->addWidget(clearButton, 1, 4);
    filters->setColumnStretch(1, 1);

    auto* bottom = new QGridLayout;
    bottom->addWidget(selectAllLink, 0, 0);
    bottom->addWidget(selectNoneLink, 0, 1);
    bottom->addWidget(overrideCheck, 1, 0);
    bottom->addWidget(startEdit, 1, 1);
    bottom->addWidget(eftCheck, 2, 0);
    bottom->addWidget(stubsCheck, 2, 1);
    bottom->addWidget(printButton, 3, 0);
    bottom->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(grid, 1);
    layout->addLayout(bottom);

    grid->Attach();
    setupGrid();

    // The activated signal comes from a choice by the user, not from a selection made in code, so
    // OnUpdate has to call OnCompanyChange itself.
    connect(companyBox, &QComboBox::activated, this, [this] { OnCompanyChange(); });
    connect(accountBox, &QComboBox::activated, this, [this] { OnAccountChange(); });
    connect(fromCheck, &QCheckBox::toggled, fromEdit, &QWidget::setEnabled);
    connect(toCheck, &QCheckBox::toggled, toEdit, &QWidget::setEnabled);
    connect(findButton, &QPushButton::clicked, this, [this] { LoadPayments(); });
    connect(selectAllLink, &CWndHyperlink::notifyParent, this, [this] { SetAllTicks(true); });
    connect(selectNoneLink, &CWndHyperlink::notifyParent, this, [this] { SetAllTicks(false); });
    // The toggled signal also follows changes made in code, so clearing the override in
    // OnAccountChange locks the number again.
    connect(overrideCheck, &QCheckBox::toggled, startEdit, &QWidget::setEnabled);
    // The clicked signal does not follow setChecked, so taking the tick back after a No does not
    // ask again. The list itself is not reloaded here; the choice counts at the next load.
    connect(eftCheck, &QCheckBox::clicked, this, [this](bool ticked) {
        if (!ticked)
            return;
        ht::PromptRequest question;
        question.text = tr("Are you sure you would like to show all EFT payments on this screen? If you do not select "
                           "a date range or input search text, there may be a lot of results!");
        question.caption = tr("Are you sure?");
        question.buttons = ht::PromptButtons::YesNo;
        question.parent = this;
        question.defaultAnswer = ht::IDNO;
        if (ht::PromptService::show(question) != ht::IDYES)
            eftCheck->setChecked(false);
    });
    // A double-click on the heading row or outside the rows is ignored, as there is no payment
    // behind it.
    connect(grid, &CGridCtrl::notification, this, [this](gridkit::GridNotify& notify, qintptr*) {
        if (notify.code == gridkit::NM_DBLCLK && notify.row >= grid->GetFixedRowCount()
            && notify.row < grid->GetRowCount())
            OpenRow(notify.row);
    });
    connect(printButton, &QPushButton::clicked, this, [this] { PrintSelected(); });
}

void CPrintChequeDlg::setupGrid()
{
    grid->SetEditable(true);
    grid->SetListMode(true);
    grid->SetSingleRowSelection(true);
    grid->SetRowResize(false);
    grid->SetColumnResize(true);
    grid->SetHeaderSort(false);
    grid->setShowGrid(false);
    // The headings stand in the order of the column constants: number, date, payee, amount.
    for (const QString& heading : {tr("Cheque #"), tr("Date"), tr("Payee"), tr("Amount")})
        grid->InsertColumn(heading, Qt::AlignCenter | Qt::AlignVCenter);
    // The heading is row 0, which is why loops over payments start at GetFixedRowCount().
    grid->SetFixedRowCount(1);
}

void CPrintChequeDlg::OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry)
{
    // Only notes the company the view was opened for; the session hint does the loading.
    if (hint == OpenedHint && entry) {
        m_company = entry->parent_icon_id;
        return;
    }
    if (hint == CompanyHint && entry) {
        // A view that shows all companies, or has none yet, does not follow the frame to another
        // one.
        if (m_company >= 1 && m_company != entry->parent_icon_id) {
            m_company = entry->parent_icon_id;
            // The active view keeps the frame's list pane to itself.
            if (entry->icon_id != 0)
                claimListPane();
        }
        return;
    }
    if (hint != SessionHint || !session)
        return;
    m_db = session;
    // Here -1 means that no company was given when the view was opened, so the session's current
    // one is used. If that is missing too, the view asks for one and closes.
    if (m_company == -1)
        m_company = GetCurrentCompany(session);
    if (m_company == -1) {
        ht::PromptService::show(QString::fromLatin1(accounting::kChooseCompanyFirst), ht::PromptButtons::Ok,
                                ht::PromptIcon::None, this);
        ht::closeViewWindow(this);
        return;
    }
    companyBox->SetData(m_db, false);
    companyBox->InsertAllRow(tr("[All Companies]"));
    // OnCompanyChange reads the company back from the box, so the box must be filled and its row
    // selected before the call.
    companyBox->SetCurSelData(m_company, 0);
    OnCompanyChange();
    claimListPane();
}

void CPrintChequeDlg::claimListPane()
{
    // The view fills no list: the frame's list pane stays empty while it is active.
    if (ht::HostFrame* frame = ht::hostFrame())
        frame->fillListPane(this, 0);
}

void CPrintChequeDlg::OnCompanyChange()
{
    if (!m_db)
        return;
    // The row for all companies gives a value below 1, which is what the oneCompany test relies
    // on.
    m_company = companyBox->GetData();
    m_accountRestrictions[QStringLiteral("companyid")] = QString::number(m_company);
    accountBox->SetData(m_db, m_accountRestrictions, false);
    const bool oneCompany = m_company >= 1;
    accountBox->setEnabled(oneCompany);
    overrideCheck->setEnabled(oneCompany);
    // The number is locked on every change of company; ticking the override opens it.
    startEdit->setEnabled(false);
    if (!oneCompany) {
        accountBox->setCurrentIndex(-1);
    } else {
        CResultSet bank = m_db->MakeResultSet(ht::sql("SELECT bank_ap FROM companies WHERE ID = ?", m_company));
        const CRow row = bank.GetNextRow();
        // The company's own paying account is preselected. If the company has no row, or that
        // account is not in the list, nothing is selected rather than a wrong account.
        if (!row || accountBox->SetCurSelData(row(0).intVal(), 0) < 0)
            accountBox->setCurrentIndex(-1);
        OnAccountChange();
    }
    // Comes last because the list is filtered by the account just selected.
    LoadPayments();
}

void CPrintChequeDlg::OnAccountChange()
{
    if (!m_db)
        return;
    // With no account chosen, -1 finds no counter row below, and the number shown falls back to 1.
    const int account = accountBox->GetCurData() ? accountBox->GetData() : -1;
    // Without an account the box is only disabled: a run reads it for a chosen account alone.
    overrideCheck->setEnabled(account >= 1);
    // A number typed for the previous account must not be used for this one.
    if (account >= 1)
        overrideCheck->setChecked(false);
    // Needed besides the line above, since clearing a box that is already clear sends no signal.
    startEdit->setEnabled(false);
    CResultSet counter = m_db->MakeResultSet(
        ht::sql("SELECT current_cheque FROM bank_information WHERE companyid = ? AND account_id = ? AND person_type = ? "
                "ORDER BY id LIMIT 1",
                m_company, account, accounting::kCompanyBankDetails));
    const CRow row = counter.GetNextRow();
    // Shows the account's next number, such as 1042, as the starting point for an override.
    startEdit->setText(row ? row(0).str() : QStringLiteral("1"));
}

// Builds the list anew from the filters. Ticks set by the user are lost, as each row comes back
// ticked.
void CPrintChequeDlg::LoadPayments()
{
    grid->DeleteNonFixedRows();
    if (!m_db) {
        grid->Refresh();
        return;
    }
    ht::SqlConditions filters;
    if (fromCheck->isChecked())
        filters.add(ht::sql("payments.`date` >= ?", ht::date(COleDateTime::fromDate(fromEdit->date()))));
    if (toCheck->isChecked())
        filters.add(ht::sql("payments.`date` <= ?", ht::date(COleDateTime::fromDate(toEdit->date()))));
    // Typing 10 finds payee names containing 10 as well as cheque 2103.
    if (const QString text = searchEdit->text(); !text.isEmpty()) {
        // The text is a search pattern: its own % and _ stay wildcards.
        const QString pattern = QStringLiteral("%") + text + QStringLiteral("%");
        filters.add(ht::sql("(payments.Name LIKE ? OR payments.ItemNumber LIKE ?)", pattern, pattern));
    }
    // With all companies shown the account box is disabled, so a selection left in it does not
    // filter.
    if (accountBox->isEnabled() && accountBox->GetCurData())
        filters.add(ht::sql("payments.ChartID = ?", accountBox->GetData()));
    // Fragments are appended after "0 = 0", so each can begin with AND whether or not another
    // comes before it.
    const ht::SqlFragment company =
        m_company >= 1 ? ht::sql(" AND payments.companyid = ?", m_company) : ht::SqlFragment();
    // Goes inside the query's inner parentheses, so the OR widens the choice of payments but not
    // the company and other filters. It lets in payments without a unique number whether printed
    // or not.
    const ht::SqlFragment eft = eftCheck->isChecked() ? ht::trustedSql(" OR unique_cheque IS NULL") : ht::SqlFragment();
    // The amount is the negated sum of the lines with recordid2 -1, so -250.00 shows as 250.00.
    // Adding 0 sorts numbers by value, 999 before 1000, and puts rows without a number last, by
    // date, building and unit name.
    CResultSet payments = m_db->MakeResultSet(
        ht::sql("SELECT payments.Name, payments.`date`, IF(unique_cheque IS NULL, '', ItemNumber) AS ItemNumber, "
                "payments.ID, -1 * (SELECT SUM(Amount) FROM expenseentry WHERE recordtype IN (1, 9) AND recordid = "
                "payments.ID AND recordid2 = -1) AS amount, payment_type FROM payments LEFT JOIN apts ON apts.id = "
                "payments.unitid WHERE 0 = 0 ? AND ((printed = 0 AND unique_cheque IS NOT NULL) ?) ? ORDER BY "
                "ItemNumber + 0 != 0 DESC, ItemNumber + 0, payments.`date`, payments.buildingid, apts.name",
                company, eft, filters.andEach()));
    for (CRow row = payments.GetNextRow(); row; row = payments.GetNextRow()) {
        const int line = grid->InsertRow(row("ItemNumber").str());
        grid->SetCellType(line, NumberColumn, CGridCellCheck::Class());
        grid->SetCheck(line, NumberColumn, true);
        // The payment id sits behind the number and the payment type behind the payee; OpenRow and
        // tickedRun read them from these cells.
        grid->SetItemData(line, NumberColumn, row("ID").intVal());
        grid->SetItemText(line, DateColumn, row("date").str());
        grid->SetItemData(line, DateColumn, 0);
        grid->SetItemText(line, PayeeColumn, row("Name").str());
        grid->SetItemData(line, PayeeColumn, row("payment_type").intVal());
        grid->SetItemText(line, AmountColumn, row("amount").str());
        // Starts at the date column, so the number cell with its tick stays editable while the
        // rest of the row is locked.
        for (int column = DateColumn; column <= AmountColumn; ++column)
            grid->SetItemState(line, column, grid->GetItemState(line, column) | gridkit::GVIS_READONLY);
    }
    grid->AutoSizeColumns();
    grid->Refresh();
}

void CPrintChequeDlg::SetAllTicks(bool ticked)
{
    for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row)
        grid->SetCheck(row, NumberColumn, ticked);
    grid->Refresh();
}

void CPrintChequeDlg::OpenRow(int row)
{
    // A payment of another type is not opened, but the list is still reloaded, which sets the
    // ticks again.
    if (grid->GetItemData(row, PayeeColumn) == kPagePayment)
        ht::callAccountingEditor(ht::accounting::kPayments, m_db, this, 0, int(grid->GetItemData(row, NumberColumn)));
    LoadPayments();
}

// Takes the choices from the controls into a run, with the cheques in the order of the grid.
accounting::ChequeRun CPrintChequeDlg::tickedRun()
{
    accounting::ChequeRun run;
    // Here -1 stands for all companies, and the account below is then 0 even if the box still
    // holds one.
    run.companyId = m_company >= 1 ? m_company : -1;
    run.accountId = run.companyId >= 1 && accountBox->GetCurData() ? accountBox->GetData() : 0;
    // With an account chosen, the override ticked and 2001 typed, the run starts at 2001. If one
    // of these is missing, startNumber keeps its default.
    if (run.accountId > 0 && overrideCheck->isChecked() && !startEdit->text().isEmpty())
        run.startNumber = startEdit->text().toLongLong();
    run.ownerStubs = stubsCheck->isChecked();
    for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row)
        if (grid->GetCheck(row, NumberColumn))
            run.cheques.push_back({int(grid->GetItemData(row, NumberColumn)), grid->GetItemText(row, NumberColumn)});
    return run;
}

void CPrintChequeDlg::PrintSelected()
{
    if (!m_db)
        return;
    // With nothing ticked the run goes out with an empty cheque list. A failed run leaves the grid
    // and its ticks untouched, one that did not print reloads it, and the other outcomes close the
    // view.
    const accounting::ChequeRunResult result = accounting::printChequeRun(*m_db, tickedRun(), this);
    // A run that failed or did not print keeps the view, so the user can try
    // again; the cheques it numbered show their numbers.
    if (result.outcome == accounting::ChequeRunResult::Outcome::NotPrinted)
        LoadPayments();
    else if (result.outcome != accounting::ChequeRunResult::Outcome::Failed)
        ht::closeViewWindow(this);
}
