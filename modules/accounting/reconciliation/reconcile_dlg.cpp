/*
 * Runs the bank reconciliation view: the user ticks the deposits and checks on a statement, and
 * the view shows how far the books are from its ending balance. OnUpdate() needs the company
 * before the session, which then fills the account lists. RefreshItems() loads both grids; ticks,
 * typed amounts and reloads flow through showTotals() and showSummary() into labels that are read
 * back for the next figure. OnOK() takes the difference from there and hands everything to
 * finishReconciliation(), while OnCancel() keeps ticks and adjustments for later.
 */
#include "modules/accounting/reconciliation/reconcile_dlg.h"

#include "controls/date_edit.h"
#include "controls/hyper_link.h"
#include "controls/parsed_edit.h"
#include "controls/t_group_box.h"
#include "core/db/dbperm.h"
#include "core/menu/export_menu.h"
#include "core/modules/module_call.h"
#include "core/records/sql_statement.h"
#include "core/reports/reports_exports.h"
#include "core/text/number.h"
#include "core/util/month_arithmetic.h"
#include "modules/accounting/frame/accounting_tables.h"
#include "modules/accounting/reconciliation/reconcile_finish.h"
#include "modules/accounting/reconciliation/reconcile_grid.h"
#include "modules/accounting/reconciliation/reconcile_progress.h"
#include "platform/default_button.h"
#include "platform/dialog.h"
#include "platform/prompt_service.h"

#include <QCheckBox>
#include <QDate>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace {

// The same entry filters the account lists in OnUpdate() and answers companyId(), so the accounts
// offered and the items loaded belong to one company.
const QString kReconcileCompanyKey = QStringLiteral("companyid");

// A link that runs the view's own handler.
class ReconcileLink : public ht::HyperLink {
public:
    // The action is run on each click, so whatever it captures must live as long as the link. The
    // view passes itself, and as the link's parent it outlives it.
    ReconcileLink(const QString& text, QWidget* parent, std::function<void()> action)
        : ht::HyperLink(parent), m_action(std::move(action))
    {
        setText(text);
    }

protected:
    void OnClicked() override { m_action(); }

private:
    std::function<void()> m_action;
};

// Figures are taken back from the labels, so sums are built from the amounts as displayed and
// cannot differ from them by hidden decimals.
double shownAmount(const QLabel* label) { return CNumber::parseDouble(label->text()); }

}  // namespace

const ViewClass CReconcileDlg::kViewClass{"CReconcileDlg",
                                          [](QWidget* parent) -> QWidget* { return new CReconcileDlg(parent); }};

// Builds the widgets, their layout and the signal connections. There is no session yet, so no data
// is read here; that waits for OnUpdate().
CReconcileDlg::CReconcileDlg(QWidget* parent)
    : QWidget(parent), companyLine(new QLabel(tr("Company Name: "), this)), lastReconciliationLine(new QLabel(this)),
      previousLink(
          new ReconcileLink(tr("View Previous Reconciliation"), this, [this] { ViewPreviousReconciliation(); })),
      accountBox(new CDBCBox<CHARTOFACCOUNTS>(this)), dateEdit(new ht::DateEdit(this)),
      showAllCheck(new QCheckBox(tr("Show all items"), this)), serviceEdit(new CParsedEdit(this)),
      serviceAccountBox(new CDBCBox<CHARTOFACCOUNTS>(this)), interestEdit(new CParsedEdit(this)),
      interestAccountBox(new CDBCBox<CHARTOFACCOUNTS>(this)), errorEdit(new CParsedEdit(this)),
      errorAccountBox(new CDBCBox<CHARTOFACCOUNTS>(this)), depositsGrid(new CReconcileGrid(this)),
      chequesGrid(new CReconcileGrid(this)),
      selectAllLink(new ReconcileLink(tr("Select All"), this, [this] { SetAllTicks(true); })),
      selectNoneLink(new ReconcileLink(tr("Select None"), this, [this] { SetAllTicks(false); })),
      endingEdit(new CParsedEdit(this)), startingValue(new QLabel(this)), depositCount(new QLabel(this)),
      depositTotal(new QLabel(this)), chequeCount(new QLabel(this)), chequeTotal(new QLabel(this)),
      interestValue(new QLabel(this)), chargesValue(new QLabel(this)), clearedValue(new QLabel(this)),
      differenceValue(new QLabel(this)), reconcileButton(new QPushButton(tr("&Reconcile"), this)),
      laterButton(new QPushButton(tr("&Do Later"), this)), refreshButton(new QPushButton(tr("Refresh"), this))
{
    setObjectName(QStringLiteral("CReconcileDlg"));
    ht::Dialog::applyLook(this, ht::Dialog::Look::FormView);
    lastReconciliationLine->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ht::setDefaultButton(this, reconcileButton);

    auto* top = new QGridLayout;
    top->addWidget(companyLine, 0, 0, 1, 3);
    top->addWidget(lastReconciliationLine, 0, 3, 1, 2);
    top->addWidget(previousLink, 1, 3, 1, 2, Qt::AlignRight);
    top->addWidget(new QLabel(tr("Account:"), this), 2, 0);
    top->addWidget(accountBox, 2, 1);
    top->addWidget(new QLabel(tr("Date of Bank Statement"), this), 2, 2);
    top->addWidget(dateEdit, 2, 3);
    top->addWidget(showAllCheck, 2, 4);
    top->setColumnStretch(1, 1);

    auto* adjustmentsRow = new QHBoxLayout;
    // Each caption is paired with its own amount and account fields, so the three boxes are built
    // by one loop and stay alike.
    const std::pair<QString, std::pair<CParsedEdit*, CDBCBox<CHARTOFACCOUNTS>*>> groups[] = {
        {tr("Service Charges"), {serviceEdit, serviceAccountBox}},
        {tr("Interest"), {interestEdit, interestAccountBox}},
        {tr("Bank Error"), {errorEdit, errorAccountBox}}};
    for (const auto& [caption, fields] : groups) {
        auto* group = new CTGroupBox(caption, this);
        auto* layout = new QGridLayout(group);
        layout->addWidget(new QLabel(tr("Amount"), group), 0, 0);
        layout->addWidget(new QLabel(tr("$"), group), 0, 1);
        layout->addWidget(fields.first, 0, 2);
        layout->addWidget(new QLabel(tr("Account"), group), 1, 0);
        layout->addWidget(fields.second, 1, 1, 1, 2);
        adjustmentsRow->addWidget(group);
    }

    auto* links = new QHBoxLayout;
    links->addStretch();
    links->addWidget(selectAllLink);
    links->addWidget(selectNoneLink);

    // Room for large amounts, so the block does not shift as they change.
    const int amountWidth = fontMetrics().horizontalAdvance(QStringLiteral("-9999999.99"));
    for (QLabel* amount :
         {startingValue, depositTotal, chequeTotal, interestValue, chargesValue, clearedValue, differenceValue}) {
        amount->setMinimumWidth(amountWidth);
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }

    auto* totals = new QGridLayout;
    totals->addWidget(new QLabel(tr("Starting Balance"), this), 0, 0, 1, 2);
    totals->addWidget(startingValue, 0, 2);
    totals->addWidget(new QLabel(tr("Items marked as cleared:"), this), 1, 0, 1, 3);
    totals->addWidget(depositCount, 2, 0);
    totals->addWidget(new QLabel(tr("Deposits/Credits totalling:"), this), 2, 1);
    totals->addWidget(depositTotal, 2, 2);
    totals->addWidget(chequeCount, 3, 0);
    totals->addWidget(new QLabel(tr("Checks/Debits totalling:"), this), 3, 1);
    totals->addWidget(chequeTotal, 3, 2);

    auto* summary = new QGridLayout;
    summary->addWidget(new QLabel(tr("Ending Balance:"), this), 0, 0);
    summary->addWidget(endingEdit, 0, 1);
    const std::pair<QString, QLabel*> lines[] = {{tr("Interest earned:"), interestValue},
                                                 {tr("Svc Charges and Errors:"), chargesValue},
                                                 {tr("Cleared Balance:"), clearedValue},
                                                 {tr("Difference:"), differenceValue}};
    // Row 0 holds the ending balance. The four captions take rows 1 to 4, and `line` is then 5,
    // the row the buttons are placed in.
    int line = 1;
    for (const auto& [caption, value] : lines) {
        summary->addWidget(new QLabel(caption, this), line, 0);
        summary->addWidget(value, line++, 1);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(reconcileButton);
    buttons->addWidget(refreshButton);
    buttons->addWidget(laterButton);
    summary->addLayout(buttons, line, 0, 1, 2);

    auto* bottom = new QHBoxLayout;
    bottom->addLayout(totals);
    bottom->addStretch();
    bottom->addLayout(summary);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(adjustmentsRow);
    layout->addWidget(new QLabel(tr("Deposits/Credits"), this));
    layout->addWidget(depositsGrid, 1);
    layout->addWidget(new QLabel(tr("Checks/Debits"), this));
    layout->addWidget(chequesGrid, 1);
    layout->addLayout(links);
    layout->addLayout(bottom);

    depositsGrid->Attach();
    chequesGrid->Attach();
    // The view watches the grids' focus through eventFilter() to notice when the user returns from
    // an opened document.
    depositsGrid->installEventFilter(this);
    chequesGrid->installEventFilter(this);
    for (CParsedEdit* amount : {serviceEdit, interestEdit, errorEdit, endingEdit})
        amount->SetType(CParsedEdit::Amount);

    // The user's picks: the program's own selections refresh nothing.
    connect(accountBox, &QComboBox::activated, this, [this] {
        if (!restrictions.empty())
            RefreshItems(false);
    });
    // Leaving the picker reads the lists for its date. Enter leaves the focus
    // in it and only presses "&Reconcile", on the ticks the user made.
    connect(dateEdit, &QDateEdit::editingFinished, this, [this] {
        if (!dateEdit->hasFocus())
            RefreshItems(false);
    });
    // Showing all items or refreshing stays with the same account, so the user's unsaved ticks are
    // put back after the reload.
    connect(showAllCheck, &QCheckBox::clicked, this, [this] { RefreshItems(true); });
    connect(refreshButton, &QPushButton::clicked, this, [this] { RefreshItems(true); });
    // The ending balance is in this list too, although it is no adjustment: the difference depends
    // on it.
    for (CParsedEdit* amount : {serviceEdit, interestEdit, errorEdit, endingEdit})
        connect(amount, &QLineEdit::editingFinished, this, [this] { showSummary(); });
    for (CReconcileGrid* grid : {depositsGrid, chequesGrid})
        connect(grid, &CGridCtrl::notification, this, [this, grid](gridkit::GridNotify& notify, qintptr*) {
            // A change in DateColumn is what counts as ticking or unticking here. The grid's
            // totals come first, because the summary reads them from their labels.
            if (notify.code == gridkit::GVN_CELLCHANGED && notify.column == CReconcileGrid::DateColumn) {
                showTotals(grid);
                showSummary();
            } else if (notify.code == gridkit::NM_DBLCLK && grid == depositsGrid) {
                showSummary();
            }
        });
    connect(reconcileButton, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(laterButton, &QPushButton::clicked, this, [this] { OnCancel(); });
}

// Called with one hint at a time. OpenedHint only stores the company; SessionHint does the setup
// and relies on that company being there. Other hints, or a missing session, change nothing.
void CReconcileDlg::OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry)
{
    if (hint == OpenedHint && entry) {
        restrictions[kReconcileCompanyKey] = CNumber::toString(entry->parent_icon_id, 0);
        return;
    }
    if (hint != SessionHint || !session)
        return;
    m_db = session;
    depositsGrid->SetDB(session);
    chequesGrid->SetDB(session);
    const QDate today = QDate::currentDate();
    // Proposes the last day of the previous month: on 15 March 2024, 1 March less one day gives 29
    // February 2024.
    dateEdit->setDate(QDate(today.year(), today.month(), 1).addDays(-1));
    // A company of -1 means none is chosen. Without one there are no accounts to offer, so the
    // view explains this and closes before it queries anything.
    if (restrictions[kReconcileCompanyKey] == QLatin1String("-1")) {
        ht::PromptService::show(QString::fromLatin1(accounting::kChooseCompanyFirst), ht::PromptButtons::Ok,
                                ht::PromptIcon::None, this);
        ht::closeViewWindow(this);
        return;
    }
    CResultSet company = m_db->MakeResultSet(ht::sql("SELECT Name, BankID from Companies where ID = ?", companyId()));
    const CRow row = company.GetNextRow();
    companyLine->setText(tr("Company Name: ") + row("Name").str());
    // The lists are filled before the company's bank account is selected, as the selection looks
    // for an entry in them.
    for (CDBCBox<CHARTOFACCOUNTS>* box : {accountBox, serviceAccountBox, interestAccountBox, errorAccountBox})
        box->SetData(m_db, restrictions, false);
    accountBox->SetCurSelData(row("BankID").intVal(), 0);
    for (CParsedEdit* amount : {serviceEdit, interestEdit, errorEdit, endingEdit})
        amount->setText(QStringLiteral("0.00"));
    for (CDBCBox<CHARTOFACCOUNTS>* box : {accountBox, serviceAccountBox, interestAccountBox})
        box->SetDClick(true);
    // The opening pass does not call RefreshItems() itself. Picking an account, leaving the date
    // or pressing Refresh does, so these calls only give the labels their first values.
    showTotals(depositsGrid);
    showTotals(chequesGrid);
    showSummary();
}

// Gives 0 as long as OpenedHint has not stored a company.
int CReconcileDlg::companyId() const
{
    const auto it = restrictions.find(kReconcileCompanyKey);
    return it == restrictions.end() ? 0 : CNumber::parseInt(it->second);
}

// Gives -1 when no account is selected. Callers test for a value above 0 before they use it as an
// account.
int CReconcileDlg::bankAccountId() { return accountBox->GetCurData() ? accountBox->GetData() : -1; }

COleDateTime CReconcileDlg::statementDate() const { return COleDateTime::fromDate(dateEdit->date()); }

// Reads the three amounts with their accounts as they stand in the fields. An account of 0 means
// none is selected, unlike the -1 of bankAccountId().
accounting::ReconcileAdjustments CReconcileDlg::adjustments()
{
    const auto chosen = [](CDBCBox<CHARTOFACCOUNTS>* box) { return box->GetCurData() ? box->GetData() : 0; };
    accounting::ReconcileAdjustments read;
    read.serviceCharge = {serviceEdit->GetWindowTextNum(), chosen(serviceAccountBox)};
    read.interest = {interestEdit->GetWindowTextNum(), chosen(interestAccountBox)};
    read.bankError = {errorEdit->GetWindowTextNum(), chosen(errorAccountBox)};
    return read;
}

// The shown figure, as current as the last showSummary().
double CReconcileDlg::difference() const { return shownAmount(differenceValue); }

// Puts kept amounts and accounts back into the fields. The two arrays are matched by index, so
// their order has to stay the same: service charge, interest, bank error.
void CReconcileDlg::showAdjustments(const accounting::ReconcileAdjustments& kept)
{
    const std::pair<CParsedEdit*, CDBCBox<CHARTOFACCOUNTS>*> fields[] = {{serviceEdit, serviceAccountBox},
                                                                         {interestEdit, interestAccountBox},
                                                                         {errorEdit, errorAccountBox}};
    const accounting::ReconcileAdjustment values[] = {kept.serviceCharge, kept.interest, kept.bankError};
    for (size_t i = 0; i < std::size(values); ++i) {
        fields[i].first->setText(ht::moneyText(values[i].amount));
        // If the kept account is not in the list, the box is cleared. Otherwise the account
        // selected before would appear to belong to the restored amount.
        if (fields[i].second->SetCurSelData(values[i].accountId, 0) < 0)
            fields[i].second->setCurrentIndex(-1);
    }
}

// Reloads both lists and all figures for the chosen account and date. With `keepTicks` the ticks
// on screen are put back afterwards; without it the lists stay as LoadItems() leaves them.
void CReconcileDlg::RefreshItems(bool keepTicks)
{
    if (!m_db)
        return;
    // A null date stands for no date limit when all items are shown.
    const COleDateTime date = showAllCheck->isChecked() ? ht::nullDate() : statementDate();
    std::vector<accounting::ReconcileTick> remembered;
    // The ticks have to be collected before LoadItems() replaces the rows. With false nothing is
    // written.
    SaveProgress(false, &remembered);
    const int account = bankAccountId();
    accounting::ReconcileProgress progress(*m_db);
    // Typed adjustments are replaced only when kept ones are found; otherwise the fields stay as
    // they are.
    if (const std::optional<accounting::ReconcileAdjustments> kept = progress.adjustments(companyId(), account, date))
        showAdjustments(*kept);
    // The second argument separates the lists: 1 for deposits and credits, -1 for checks and
    // debits.
    depositsGrid->LoadItems(account, 1, date, companyId());
    chequesGrid->LoadItems(account, -1, date, companyId());
    if (keepTicks)
        for (CReconcileGrid* grid : {depositsGrid, chequesGrid}) {
            // Each grid gets only the ticks taken from it. A tick is matched by record id, record
            // type and item id together, since one number alone need not identify an item.
            accounting::SavedTicks ticked;
            for (const accounting::ReconcileTick& tick : remembered)
                if (tick.depositsList == (grid == depositsGrid))
                    ticked.add(tick.recordId, tick.recordType, tick.itemId);
            grid->setTicks(ticked);
        }
    // With no account selected showAccountState() would return at once and leave the previous
    // account's balance standing, so the starting balance is set to zero here.
    if (account > 0)
        showAccountState(date);
    else
        startingValue->setText(QStringLiteral("0.00"));
    showTotals(depositsGrid);
    showTotals(chequesGrid);
    showSummary();
}

// Shows when the selected account was last reconciled and the balance it starts from. A null
// `date` is handed on when all items are shown.
void CReconcileDlg::showAccountState(const COleDateTime& date)
{
    auto* account = static_cast<CHARTOFACCOUNTS*>(accountBox->GetCurData());
    if (!account)
        return;
    // The company whose items the lists show, so the balance and the totals add up.
    const int current = companyId();
    const COleDateTime last = account->LastReconciliation(current);
    if (last.GetStatus() == COleDateTime::valid)
        lastReconciliationLine->setText(tr("Last Reconciliation: ") + last.Format(GetShortDateFormat(u'/')));
    else
        lastReconciliationLine->setText(tr("No previous reconciliation"));
    startingValue->setText(ht::moneyText(account->CurrentBalance(m_db, 2, current, date)));
}

// Count and sum come from one pass over the grid, so they describe the same ticks. A grid other
// than depositsGrid is taken as the checks list. showSummary() has to follow, as it uses these
// labels.
void CReconcileDlg::showTotals(CReconcileGrid* grid)
{
    int count = 0;
    const double total = grid->tickedTotal(&count);
    QLabel* countLabel = grid == depositsGrid ? depositCount : chequeCount;
    QLabel* totalLabel = grid == depositsGrid ? depositTotal : chequeTotal;
    countLabel->setText(QString::number(count));
    totalLabel->setText(ht::moneyText(total));
}

// Works out the cleared balance and what is left to the ending balance. Starting at 1000, with
// deposits of 500, checks of 300, interest of 5 and charges of 10, it clears 1195; an ending
// balance of 1195 then leaves a difference of 0.
void CReconcileDlg::showSummary()
{
    // The bank error is added to the service charge, so a positive one lowers the cleared balance.
    // A charge of 10 and an error of -20 make -10, which raises it by 10.
    const double charges = CNumber::parseDouble(errorEdit->text()) + CNumber::parseDouble(serviceEdit->text());
    const double interest = CNumber::parseDouble(interestEdit->text());
    chargesValue->setText(ht::moneyText(charges));
    interestValue->setText(ht::moneyText(interest));
    // The interest and charges labels must be set before this sum, because it reads them back.
    const double cleared = shownAmount(startingValue) + shownAmount(depositTotal) - shownAmount(chequeTotal)
        + shownAmount(interestValue) - shownAmount(chargesValue);
    clearedValue->setText(ht::moneyText(cleared));
    differenceValue->setText(ht::moneyText(CNumber::parseDouble(endingEdit->text()) - shownAmount(clearedValue)));
    update();
}

// Ticks or clears both lists, then refreshes both totals before the one summary that needs them.
void CReconcileDlg::SetAllTicks(bool ticked)
{
    depositsGrid->setAllTicks(ticked);
    chequesGrid->setAllTicks(ticked);
    showTotals(chequesGrid);
    showTotals(depositsGrid);
    showSummary();
}

// Collects the ticks of both grids and, as asked, stores them with the adjustments, hands them to
// the caller, or both. When only collecting it returns true. Without a session it returns false
// and leaves `ticked` untouched.
bool CReconcileDlg::SaveProgress(bool write, std::vector<accounting::ReconcileTick>* ticked)
{
    if (!m_db)
        return false;
    std::vector<accounting::ReconcileTick> ticks = depositsGrid->ticks();
    for (const accounting::ReconcileTick& tick : chequesGrid->ticks())
        ticks.push_back(tick);
    bool kept = true;
    // Kept under the picker's date, also while every item is shown.
    if (write)
        kept = accounting::ReconcileProgress(*m_db).save(companyId(), bankAccountId(), statementDate(), adjustments(),
                                                         ticks);
    // Moved out last, because save() above still needs the list.
    if (ticked)
        *ticked = std::move(ticks);
    return kept;
}

// Opens the report of reconciled entries for this company and account; for company 3 and account
// 12 the text ends in HT_CompanyList=3;HT_AccountList=12. If the report function cannot be bound,
// nothing happens.
void CReconcileDlg::ViewPreviousReconciliation()
{
    const ht::BoundExport view(QString::fromLatin1(ht::reports::kModule), ht::reports::kViewReport);
    if (!view)
        return;
    view(m_db, window(),
         QStringLiteral("Report Name=Reconciled Entries;HT_CompanyList=%1;HT_AccountList=%2")
             .arg(companyId())
             .arg(bankAccountId()));
}

// Rereads the focused row, whose document may just have been edited, and carries a changed amount
// into the totals and the summary. Nothing happens when the focus is outside both lists.
void CReconcileDlg::OnSetParentList()
{
    QWidget* focus = focusWidget();
    for (CReconcileGrid* grid : {depositsGrid, chequesGrid})
        if (focus == grid) {
            const int row = grid->GetFocusCell().row;
            grid->RefreshRow(row);
            showTotals(grid);
            showSummary();
        }
}

bool CReconcileDlg::eventFilter(QObject* watched, QEvent* event)
{
    // A list gets the focus back without the user's click or key when its
    // window is active again: back from a document a double click opened
    // (another document window, or a dialog over the program).
    if (event->type() == QEvent::FocusIn && (watched == depositsGrid || watched == chequesGrid)) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::OtherFocusReason || reason == Qt::ActiveWindowFocusReason)
            OnSetParentList();
    }
    // The event is passed on, so the grid still handles its own focus.
    return QWidget::eventFilter(watched, event);
}

// Gathers the statement as it stands on screen and tries to finish it. The ticks are only
// collected here, not kept as progress; the view closes only on the Finished outcome and otherwise
// stays open with its entries.
void CReconcileDlg::OnOK()
{
    if (!m_db)
        return;
    accounting::ReconcileStatement statement;
    statement.companyId = companyId();
    statement.bankAccountId = bankAccountId();
    statement.statementDate = statementDate();
    statement.adjustments = adjustments();
    statement.difference = difference();
    std::vector<accounting::ReconcileTick> ticks;
    SaveProgress(false, &ticks);
    accounting::ReconcileRefusal refusal = accounting::ReconcileRefusal::None;
    const accounting::ReconcileFinish::Outcome outcome = accounting::finishReconciliation(*m_db, this, statement, ticks,
                                                                                          &refusal);
    // A refusal names the account that was not accepted, and the focus goes to its list so that
    // the user can choose again.
    switch (refusal) {
    case accounting::ReconcileRefusal::None: break;
    case accounting::ReconcileRefusal::BankAccount: accountBox->setFocus(); break;
    case accounting::ReconcileRefusal::ServiceChargeAccount: serviceAccountBox->setFocus(); break;
    case accounting::ReconcileRefusal::InterestAccount: interestAccountBox->setFocus(); break;
    case accounting::ReconcileRefusal::BankErrorAccount: errorAccountBox->setFocus(); break;
    }
    if (outcome == accounting::ReconcileFinish::Outcome::Finished)
        ht::closeViewWindow(this);
}

void CReconcileDlg::keyPressEvent(QKeyEvent* event)
{
    // Escape acts like "Do Later" and so keeps the progress. The keypad flag is ignored, but with
    // Shift, Ctrl or Alt the key goes to the base class.
    if (event->key() == Qt::Key_Escape && !(event->modifiers() & ~Qt::KeypadModifier)) {
        event->accept();
        OnCancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Leaves the reconciliation for later. Progress is stored under a bank account, so without one the
// view just closes. If storing fails the view stays open, as closing would lose the ticks.
void CReconcileDlg::OnCancel()
{
    if (bankAccountId() > 0 && !SaveProgress(true)) {
        ht::PromptService::show(tr("The reconciliation could not be kept for later. Nothing was changed."),
                                ht::PromptButtons::Ok, ht::PromptIcon::None, this);
        return;
    }
    ht::closeViewWindow(this);
}
