/*
 * Shows one account of a company on a form and writes the edited fields back with its bank
 * details. The frame drives it: OnUpdate takes the requested account and company first and the
 * session after, then asks for the list pane, whose FillList caches every account by ID. A picked
 * row reaches OnListPane, which copies the cached account into m_account and calls ShowAccount.
 * The ID of m_account steers the rest: 0 means nothing is shown, -1 a new account, a positive
 * number a stored one. Budget edits go into m_account at once, while the other fields stay in
 * their controls until OnSave gathers them into a separate copy.
 */
#include "modules/accounting/chart/chart_of_accounts_view.h"

#include "controls/gridkit/grid_cell_parsed_edit.h"
#include "controls/gridkit/grid_ctrl.h"
#include "controls/list_pane_rows.h"
#include "controls/parsed_edit.h"
#include "core/accounting/lookups.h"
#include "core/db/dbperm.h"
#include "core/db/server_errors.h"
#include "core/menu/export_menu.h"
#include "core/records/db_item_list.h"
#include "core/records/sql_statement.h"
#include "core/text/number.h"
#include "core/util/month_arithmetic.h"
#include "modules/accounting/chart/account_bank_info.h"
#include "modules/accounting/chart/bank_info_dlg.h"
#include "modules/accounting/chart/monthly_bars.h"
#include "modules/accounting/frame/accounting_tables.h"
#include "platform/host_frame.h"
#include "platform/prompt_service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <cmath>
#include <initializer_list>

namespace accounting {

// Works in two passes: the first finds the starting month, the second collects from there to
// `month`. `month` must lie between 1 and 12, because the second loop ends only when it meets that
// value.
std::vector<std::pair<int, double>> summaryMonths(const std::vector<double>& totals, int month)
{
    // A month beyond the end of `totals` counts as zero, so a short or empty vector is accepted.
    // Signs are dropped, which lets credit balances count like debit ones.
    auto totalOf = [&](int m) { return size_t(m) < totals.size() ? std::fabs(totals[size_t(m)]) : 0.0; };
    // The four months ending with `month`, counted back across a year end.
    int first = 0;
    // Goes from the oldest of the four months to the newest and stops at the first with a total.
    // For month 2 and back 3, (2 - 3 + 11) % 12 + 1 is 11, so the months tried are 11, 12, 1 and
    // 2.
    for (int back = 3; back >= 0 && first == 0; --back) {
        const int m = (month - back + 11) % 12 + 1;
        if (totalOf(m) != 0.0)
            first = m;
    }
    std::vector<std::pair<int, double>> months;
    // With four zero months the result is empty; the loop below would otherwise start at month 0.
    if (first == 0)
        return months;
    // December wraps to January, since 12 % 12 + 1 is 1. Zero months after the first one found are
    // kept, so the bars have no gaps.
    for (int m = first;; m = m % 12 + 1) {
        months.emplace_back(m, totalOf(m));
        if (m == month)
            break;
    }
    return months;
}

}  // namespace accounting

namespace {

// Account types are numbered from 1, and the rows of typeBox from 0, so a type is its row plus one
// throughout this view.
constexpr int kNoneType = 17;
constexpr int kExpenseType = 7;
constexpr int kIncomeType = 9;
constexpr int kOtherExpenseType = 14;
constexpr int kOtherIncomeType = 15;
// Budget periods 0 to 11 belong to the grid of this year, those from 12 on to the grid of next
// year.
constexpr int kFirstNextYearPeriod = 12;
// Must stay negative: OnSave takes row data of 0 or more as a position among the loaded CAM
// charges.
constexpr int kCamNoneRow = -2;
const QString kLevelSeparator = QStringLiteral("::");
// Every company has it: the opening balances' equity account.
const QString kBeginningBalanceAccount = QStringLiteral("349");

// "Assets::Cash" gives "Cash". Without a colon lastIndexOf returns -1, so mid(0) gives the whole
// text. Looking for a single colon is enough because OnSave refuses names and numbers that contain
// one.
QString lastPart(const QString& joined) { return joined.mid(joined.lastIndexOf(QLatin1Char(':')) + 1); }

// "Assets::Bank::Cash" gives "Assets::Bank"; a top-level name gives an empty string, which callers
// read as having no parent.
QString beforeLastLevel(const QString& joined)
{
    const qsizetype at = joined.lastIndexOf(kLevelSeparator);
    return at > 0 ? joined.left(at) : QString();
}

// Type 1 is the first element of the table. A number outside the table gives an empty text instead
// of reading past its end.
QString typeName(int type)
{
    if (type == 0)
        return QStringLiteral("None");
    return type >= 1 && size_t(type) <= CHARTOFACCOUNTS::account_types.size()
        ? CHARTOFACCOUNTS::account_types[size_t(type) - 1]
        : QString();
}

}  // namespace

const ViewClass kChartOfAccountsView{"CChartOfAccounts",
                                     [](QWidget* parent) -> QWidget* { return new CChartOfAccounts(parent); }};

CChartOfAccounts::CChartOfAccounts(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CChartOfAccounts"));
    numberEdit = new QLineEdit(this);
    nameEdit = new QLineEdit(this);
    typeBox = new QComboBox(this);
    // Adds a row for each number, even one without a name, because skipping one would shift the
    // rows after it and break the row-plus-one rule.
    for (int type = 1; type <= 19; ++type)
        typeBox->addItem(typeName(type));
    descriptionEdit = new QLineEdit(this);
    activeCheck = new QCheckBox(tr("Active"), this);
    childCheck = new QCheckBox(tr("Child of:"), this);
    parentBox = new CDBCBox<CHARTOFACCOUNTS>(this);
    bankButton = new QPushButton(tr("&Bank Information"), this);
    camBox = new CDBCBox<CAMCHARGE>(this);
    consolidateCheck = new QCheckBox(tr("Consolidate if possible on GL"), this);
    zeroCheck = new QCheckBox(tr("Zero account balance when closing year"), this);
    feeCheck = new QCheckBox(tr("Use to Calculate Management Fee"), this);
    chart = new accounting::MonthlyBars(this);
    propertyBox = new CDBCBox<BUILDING>(this);
    thisYearGrid = new CGridCtrl(this);
    thisYearAmount = new CParsedEdit(this);
    thisYearAllocate = new QPushButton(tr("Allocate"), this);
    nextYearGrid = new CGridCtrl(this);
    nextYearAmount = new CParsedEdit(this);
    nextYearAllocate = new QPushButton(tr("Allocate"), this);
    addEdit = new CParsedEdit(this);
    copyButton = new QPushButton(tr(">>"), this);
    saveButton = new QPushButton(tr("&Save"), this);
    deleteButton = new QPushButton(tr("Delete"), this);

    auto* account = new QGridLayout;
    account->addWidget(new QLabel(tr("Account Number"), this), 0, 0);
    account->addWidget(numberEdit, 0, 1);
    account->addWidget(new QLabel(tr("Account Name"), this), 1, 0);
    account->addWidget(nameEdit, 1, 1);
    account->addWidget(new QLabel(tr("Type"), this), 2, 0);
    account->addWidget(typeBox, 2, 1);
    account->addWidget(new QLabel(tr("Description"), this), 3, 0);
    account->addWidget(descriptionEdit, 3, 1);
    account->addWidget(activeCheck, 4, 1);
    account->addWidget(childCheck, 5, 0);
    account->addWidget(parentBox, 5, 1);
    account->addWidget(new QLabel(tr("CAM Code"), this), 6, 0);
    account->addWidget(camBox, 6, 1);
    account->addWidget(consolidateCheck, 7, 1);
    account->addWidget(zeroCheck, 8, 1);
    account->addWidget(feeCheck, 9, 1);
    account->addWidget(bankButton, 10, 1);

    auto* budgets = new QGroupBox(tr("Budget"), this);
    auto* budgetGrid = new QGridLayout(budgets);
    budgetGrid->addWidget(new QLabel(tr("Property"), budgets), 0, 0);
    budgetGrid->addWidget(propertyBox, 0, 1, 1, 4);
    budgetGrid->addWidget(new QLabel(tr("This Year"), budgets), 1, 0, 1, 2);
    budgetGrid->addWidget(new QLabel(tr("Next Year"), budgets), 1, 3, 1, 2);
    budgetGrid->addWidget(thisYearGrid, 2, 0, 1, 2);
    budgetGrid->addWidget(nextYearGrid, 2, 3, 1, 2);
    budgetGrid->addWidget(thisYearAmount, 3, 0);
    budgetGrid->addWidget(thisYearAllocate, 3, 1);
    budgetGrid->addWidget(nextYearAmount, 3, 3);
    budgetGrid->addWidget(nextYearAllocate, 3, 4);
    addEdit->setMaximumWidth(80);
    copyButton->setMaximumWidth(80);
    auto* copy = new QGridLayout;
    copy->addWidget(new QLabel(tr("Add"), budgets), 0, 0);
    copy->addWidget(addEdit, 1, 0);
    copy->addWidget(new QLabel(tr("%"), budgets), 1, 1);
    copy->addWidget(copyButton, 2, 0, 1, 2);
    budgetGrid->addLayout(copy, 2, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(deleteButton);
    buttons->addWidget(saveButton);

    auto* layout = new QGridLayout(this);
    layout->addLayout(account, 0, 0);
    layout->addWidget(chart, 0, 1);
    layout->addWidget(budgets, 1, 0, 1, 2);
    layout->addLayout(buttons, 2, 0, 1, 2);
    layout->setRowStretch(1, 1);

    connect(saveButton, &QPushButton::clicked, this, [this] { OnSave(); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(bankButton, &QPushButton::clicked, this, [this] { OnBankInformation(); });
    connect(childCheck, &QCheckBox::clicked, this, [this] { OnChildOf(); });
    // Qt emits activated and clicked for the user's actions, not for setCurrentIndex or
    // setChecked. ShowAccount can therefore fill the controls without OnTypeChanged overwriting
    // the stored year-end flag, but it has to do the dependent updates itself.
    connect(typeBox, &QComboBox::activated, this, [this] { OnTypeChanged(); });
    connect(propertyBox, &QComboBox::activated, this, [this] { OnPropertyChanged(); });
    connect(thisYearAllocate, &QPushButton::clicked, this, [this] { OnAllocate(false); });
    connect(nextYearAllocate, &QPushButton::clicked, this, [this] { OnAllocate(true); });
    connect(copyButton, &QPushButton::clicked, this, [this] { OnCopyToNextYear(); });
    // `next` is captured by value, so each connection remembers which year its grid stands for
    // after the loop has ended.
    for (const bool next : {false, true}) {
        CGridCtrl* grid = next ? nextYearGrid : thisYearGrid;
        connect(grid, &CGridCtrl::notification, this, [this, next](gridkit::GridNotify& notify, qintptr*) {
            if (notify.code == gridkit::GVN_ENDLABELEDIT)
                onBudgetEdited(next, notify.row, notify.column);
        });
    }
    EnableControls(false);
}

void CChartOfAccounts::askForListPane()
{
    if (ht::HostFrame* frame = ht::hostFrame())
        frame->fillListPane(this, 0);
}

void CChartOfAccounts::setUpGrid(CGridCtrl* grid)
{
    // Dropping the columns first keeps the headings from being added again when a session arrives
    // a second time.
    grid->SetColumnCount(0);
    // The heading row counts as a row of the grid, which is why loops over budget rows start at
    // GetFixedRowCount.
    grid->SetFixedRowCount(1);
    for (const QString& heading : {tr("Start"), tr("End"), tr("Amount")})
        grid->InsertColumn(heading, Qt::AlignCenter);
    grid->SetEditable(true);
}

// The opening hint only notes the company and account ID, as there may be no session to read with
// yet. The session hint then replaces that company with the session's current one and loads the
// lists.
void CChartOfAccounts::OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry)
{
    if (hint == OpenedHint && entry) {
        m_restrictions[QStringLiteral("companyid")] = QString::number(entry->parent_icon_id);
        m_account.ID = entry->building_id;
    } else if (hint == SessionHint) {
        m_db = session;
        if (!m_db)
            return;
        m_account.SetDB(m_db);
        const int company = GetCurrentCompany(m_db);
        m_restrictions[QStringLiteral("companyid")] = QString::number(company);
        if (company == -1) {
            ht::PromptService::show(QString::fromLatin1(accounting::kChooseCompanyFirst), ht::PromptButtons::Ok,
                                    ht::PromptIcon::None, this);
            // Without a company there is nothing to load, so the view closes and the rest of the
            // setup is skipped.
            ht::closeViewWindow(this);
            return;
        }
        parentBox->SetData(m_db, m_restrictions, true);
        // CAM charges are loaded with no restrictions, unlike the parent accounts, which are
        // limited to the company.
        std::map<QString, QString> none;
        camBox->SetData(m_db, none, true);
        // Inserted after SetData, so it becomes row 0, the row ShowAccount falls back to.
        camBox->insertItem(0, tr("[None]"));
        camBox->SetItemData(0, kCamNoneRow);
        for (CParsedEdit* amount : {thisYearAmount, nextYearAmount, addEdit})
            amount->SetType(CParsedEdit::Amount);
        addEdit->setText(QStringLiteral("0.00"));
        setUpGrid(thisYearGrid);
        setUpGrid(nextYearGrid);
        // The list pane's refill brings the requested account's row and shows it.
        if (m_account.ID != 0)
            ShowAccount();
        askForListPane();
    } else if (hint == CompanyHint && entry && !m_restrictions.empty()) {
        // A hint for the company already shown is ignored, so it does not refill the form over
        // unsaved entries. An empty restriction map means that no company has been set yet, and
        // the hint is skipped as well.
        const QString company = QString::number(entry->parent_icon_id);
        if (company == m_restrictions[QStringLiteral("companyid")])
            return;
        m_restrictions[QStringLiteral("companyid")] = company;
        // The parents offered are the new company's.
        if (m_db)
            parentBox->SetData(m_db, m_restrictions, true);
        ShowAccount();
        if (entry->icon_id == 1)
            askForListPane();
    }
}

// Rebuilds the cache along with the rows, so both hold the same accounts, and brings m_account up
// to date if its row is among them. The ID stored in the row's user data is the key OnListPane
// looks up.
int CChartOfAccounts::FillList(QTreeWidget* list)
{
    list->setColumnCount(3);
    list->setHeaderLabels({tr("Account Number"), tr("Name"), tr("Type")});
    if (!m_db)
        return 0;
    CDBItemList<CHARTOFACCOUNTS> accounts(m_db);
    accounts.m_Item.CompanyID = m_restrictions[QStringLiteral("companyid")].toInt();
    m_accounts.clear();
    QTreeWidgetItem* remembered = nullptr;
    for (CHARTOFACCOUNTS& account : accounts.GetAll()) {
        auto* item = new QTreeWidgetItem(list,
                                         {account.AccountNumber, account.GetName(), typeName(account.AccountType)});
        item->setData(0, Qt::UserRole, account.ID);
        account.SetDB(m_db);
        m_accounts[account.ID] = account;
        // After a save of an existing account m_account holds little more than its ID; this match
        // puts the freshly read fields back.
        if (account.ID == m_account.ID && m_account.ID > 0) {
            // Budgets edited on the form stay until it shows another account.
            std::vector<BUDGET> budgets = std::move(m_account.budgets);
            m_account.Copy(&account);
            m_account.budgets = std::move(budgets);
            remembered = item;
        }
    }
    // The blank account is cached under -1, so OnListPane can treat a new account like a stored
    // one. It carries the company restriction but no row of its own.
    CHARTOFACCOUNTS blank;
    blank.SetDB(m_db);
    blank.SetRestrictions(m_restrictions);
    blank.ID = -1;
    m_accounts[-1] = blank;
    QTreeWidgetItem* addNew = ht::insertAddNewRow(list);
    if (m_account.ID == -1)
        remembered = addNew;
    // The rows are new objects after a refill, so the account on the form has to be highlighted
    // again.
    if (remembered) {
        list->setCurrentItem(remembered);
        remembered->setSelected(true);
    }
    return 0;
}

// Replaces m_account as a whole, so budget edits not yet saved for the previous account are
// dropped. A value that is not in the cache leaves the ID at 0, and ShowAccount then empties the
// form.
void CChartOfAccounts::OnListPane(int code, int value)
{
    if (code != 1)
        return;
    const auto found = m_accounts.find(value);
    m_account = CHARTOFACCOUNTS();
    m_account.SetDB(m_db);
    if (found != m_accounts.end()) {
        m_account.SetRestrictions(m_restrictions);
        m_account.Copy(&found->second);
        m_account.ID = found->second.ID;
    }
    ShowAccount();
}

// Switches the account fields and their buttons together. The parent list also depends on the
// "Child of:" box, so it is worked out after that box has its new state.
void CChartOfAccounts::EnableControls(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{numberEdit, nameEdit, descriptionEdit, typeBox, activeCheck,
                                                      camBox, bankButton, consolidateCheck, zeroCheck, feeCheck,
                                                      deleteButton, childCheck, saveButton})
        w->setEnabled(on);
    parentBox->setEnabled(on && childCheck->isEnabled() && childCheck->isChecked());
    update();
}

// Fills the form from m_account, replacing whatever was typed. The controls are enabled first,
// because later steps narrow that down for new accounts and for the opening balances' account.
void CChartOfAccounts::ShowAccount()
{
    if (m_account.ID == 0) {
        for (QLineEdit* edit : {numberEdit, nameEdit, descriptionEdit})
            edit->clear();
        chart->clear();
        thisYearGrid->SetRowCount(thisYearGrid->GetFixedRowCount());
        nextYearGrid->SetRowCount(nextYearGrid->GetFixedRowCount());
        EnableControls(false);
        return;
    }
    EnableControls(true);
    const bool isNew = m_account.ID < 1;
    // A new account has nothing to delete and starts as type 17, which selects row 16. The type is
    // set in m_account itself, so the code below needs no special case.
    if (isNew) {
        deleteButton->setEnabled(false);
        m_account.AccountType = kNoneType;
    }
    numberEdit->setText(m_account.AccountNumber);
    // Type 0 gives row -1, no selection, and OnSave turns that back into 0.
    typeBox->setCurrentIndex(m_account.AccountType - 1);
    activeCheck->setChecked(m_account.IsActive);
    camBox->SetCurSelData(m_account.cam, 0);
    consolidateCheck->setChecked(m_account.consolidated != 0);
    zeroCheck->setChecked(m_account.close_year_end);
    feeCheck->setChecked(m_account.management_fee);
    descriptionEdit->setText(m_account.Description);
    // A code that is not in the list shows as [None].
    if (camBox->currentIndex() < 0)
        camBox->setCurrentIndex(0);

    // GetName gives the whole path. For "Assets::Bank::Cash" the name field shows "Cash", and the
    // parent list is searched for "Assets::Bank".
    const QString parentName = beforeLastLevel(m_account.GetName());
    if (!parentName.isEmpty()) {
        childCheck->setChecked(true);
        nameEdit->setText(lastPart(m_account.GetName()));
        numberEdit->setText(lastPart(m_account.AccountNumber));
        // No account bears the stored parent's name (it was renamed or
        // removed): none is chosen, and a save keeps the stored path.
        int found = -1;
        for (int row = 0; row < parentBox->count() && found < 0; ++row) {
            const qintptr p = parentBox->GetItemData(row);
            if (p >= 0 && parentBox->GetItemDBData(int(p)).GetName() == parentName)
                found = row;
        }
        parentBox->setCurrentIndex(found);
    } else {
        childCheck->setChecked(false);
        nameEdit->setText(m_account.GetName());
    }
    // setChecked does not run OnChildOf, so the state of the parent list is set here.
    parentBox->setEnabled(childCheck->isEnabled() && childCheck->isChecked());

    // Without a stored row the details start blank, for the current company.
    m_bank = BANKINFO();
    m_bank.companyid = m_restrictions[QStringLiteral("companyid")].toInt();
    bankButton->setVisible(m_account.AccountType == CHARTOFACCOUNTS::kBankType);
    // The details are read only for a stored account of the bank type; in all other cases the
    // blank ones set above remain.
    if (m_account.AccountType == CHARTOFACCOUNTS::kBankType && !isNew && m_account.GetBankInfo())
        m_bank = accounting::bankInfoOf(m_account);

    std::map<QString, QString> company{{QStringLiteral("companyid"), m_restrictions[QStringLiteral("companyid")]}};
    propertyBox->SetData(m_db, company, true);
    propertyBox->InsertAllRow(tr("[Company Budget]"));
    propertyBox->setCurrentIndex(0);
    // Called directly because setCurrentIndex does not emit activated; without it the grids would
    // keep the rows of the previous account.
    OnPropertyChanged();
    if (isNew) {
        chart->clear();
        return;
    }
    showMonthlySummary();
    // Comes last, after the fields are filled, so the account can be seen but not edited, saved or
    // deleted.
    if (m_account.AccountNumber == kBeginningBalanceAccount)
        EnableControls(false);
}

void CChartOfAccounts::showMonthlySummary()
{
    chart->clear();
    const COleDateTime today = m_today.GetStatus() == COleDateTime::valid ? m_today : COleDateTime::GetCurrentTime();
    for (const auto& [month, total] : accounting::summaryMonths(m_account.GetMonthlyTotals(today), today.GetMonth()))
        chart->addBar(MonthName(month), total);
}

// Sets the defaults that follow from a newly chosen type. Picking row 6 gives type 7: the year-end
// box is ticked and the fee box disabled. Type 9 ticks the first and enables the second.
void CChartOfAccounts::OnTypeChanged()
{
    const int type = typeBox->currentIndex() + 1;
    bankButton->setVisible(type == CHARTOFACCOUNTS::kBankType);
    feeCheck->setEnabled(type == kIncomeType || type == kOtherIncomeType);
    zeroCheck->setChecked(type == kExpenseType || type == kIncomeType || type == kOtherExpenseType
                          || type == kOtherIncomeType);
}

// Unticking leaves the selection in the parent list; OnSave ignores it while the box is clear.
void CChartOfAccounts::OnChildOf() { parentBox->setEnabled(childCheck->isEnabled() && childCheck->isChecked()); }

void CChartOfAccounts::OnBankInformation()
{
    CBankInfoDlg dialog(m_db, this);
    dialog.m_bankInfo = m_bank;
    // Any answer but OK leaves both m_bank and the loaded mark alone, so a cancelled dialog has no
    // effect on a later save.
    if (dialog.DoModal() != ht::Dialog::IDOK)
        return;
    m_bank = dialog.m_bankInfo;
    // The details are the account's own now: its save writes them.
    m_account.bank_loaded = true;
}

// Row data is a position in the box's own list of buildings, not a building ID, hence the second
// lookup. A missing selection or negative data gives -1, which callers take as the company's
// budget, as they do any value below 1.
int CChartOfAccounts::selectedProperty()
{
    const int row = propertyBox->currentIndex();
    if (row < 0)
        return -1;
    const qintptr p = propertyBox->GetItemData(row);
    return p < 0 ? -1 : propertyBox->GetItemDBData(int(p)).GetID();
}

void CChartOfAccounts::addBudgetRow(CGridCtrl* grid, const BUDGET& budget)
{
    const QString format = GetShortDateFormat(QLatin1Char('/'));
    const int row = grid->InsertRow(QString());
    grid->SetItemText(row, 0, budget.start.Format(format));
    grid->SetItemText(row, 1, budget.end.Format(format));
    grid->SetItemText(row, 2, ht::moneyText(budget.amount));
    // SetBudgetAmount reads the period number back from here, so a row can be traced to its budget
    // entry without parsing the dates.
    grid->SetItemData(row, 0, budget.periodno);
    for (int column : {0, 1}) {
        // The read-only flag is added to the flags already set. The period's dates cannot be
        // changed here; column 2 stays open for the amount.
        grid->SetItemState(row, column, grid->GetItemState(row, column) | gridkit::GVIS_READONLY);
        grid->SetItemBkColour(row, column, QColor(0xC0, 0xC0, 0xC0));
    }
    grid->SetCellType(row, 2, CGridCellParsedEdit::Class());
    CGridCellParsedEdit::Init(grid, row, 2, CParsedEdit::Amount);
}

// Rebuilds both grids from the account's budget entries. If the chosen property has no entries,
// both grids are left with their heading row and both totals are zero.
void CChartOfAccounts::OnPropertyChanged()
{
    const int property = selectedProperty();
    const std::vector<BUDGET>& budgets = m_account.GetBudget(m_restrictions[QStringLiteral("companyid")].toInt());
    for (CGridCtrl* grid : {thisYearGrid, nextYearGrid})
        grid->SetRowCount(grid->GetFixedRowCount());
    for (const BUDGET& budget : budgets) {
        // An entry with a property ID of 0 or less belongs to the company, matching the way
        // selectedProperty reports the company row.
        const bool shown = property < 1 ? budget.property_id <= 0 : budget.property_id == property;
        if (shown)
            addBudgetRow(budget.periodno < kFirstNextYearPeriod ? thisYearGrid : nextYearGrid, budget);
    }
    sumGrid(false);
    sumGrid(true);
    for (CGridCtrl* grid : {thisYearGrid, nextYearGrid}) {
        grid->AutoSizeColumns();
        // Set after the automatic sizing, which would otherwise replace the width.
        grid->SetColumnWidth(2, 80);
    }
}

// Adds up the texts in the cells, so the total agrees with the amounts as displayed. It overwrites
// a total typed for allocation.
void CChartOfAccounts::sumGrid(bool nextYear)
{
    CGridCtrl* grid = nextYear ? nextYearGrid : thisYearGrid;
    double sum = 0.0;
    for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row)
        sum += CNumber::parseDouble(grid->GetItemText(row, 2));
    (nextYear ? nextYearAmount : thisYearAmount)->setText(ht::moneyText(sum));
}

// Runs after a cell edit has ended, when the cell already holds the new text. The amount goes into
// m_account, not to the database.
void CChartOfAccounts::onBudgetEdited(bool nextYear, int row, int column)
{
    if (column != 2)
        return;
    sumGrid(nextYear);
    CGridCtrl* grid = nextYear ? nextYearGrid : thisYearGrid;
    SetBudgetAmount(nextYear, row, selectedProperty(), CNumber::parseDouble(grid->GetItemText(row, 2)));
}

// Looks for the entry with the row's period and the same property. If there is none, an entry of
// another property for that period serves as the pattern, because it has the right dates. For
// property 5 in period 3, the company's entry for period 3 is copied and given property 5.
void CChartOfAccounts::SetBudgetAmount(bool nextYear, int row, int property, double amount)
{
    CGridCtrl* grid = nextYear ? nextYearGrid : thisYearGrid;
    if (row < grid->GetFixedRowCount() || row >= grid->GetRowCount())
        return;
    const short period = short(grid->GetItemData(row, 0));
    std::vector<BUDGET>& budgets = m_account.budgets;
    const BUDGET* sameperiod = nullptr;
    for (BUDGET& budget : budgets) {
        if (budget.periodno != period)
            continue;
        if (property < 1 ? budget.property_id <= 0 : budget.property_id == property) {
            budget.amount = amount;
            return;
        }
        sameperiod = &budget;
    }
    if (!sameperiod)
        return;
    // Copied before push_back, which may move the vector's elements and leave sameperiod pointing
    // at freed memory.
    BUDGET added = *sameperiod;
    // The company's entries may be asked for with -1, but a new one gets 0.
    added.property_id = property < 1 ? 0 : property;
    added.amount = amount;
    budgets.push_back(added);
}

void CChartOfAccounts::OnAllocate(bool nextYear)
{
    CGridCtrl* grid = nextYear ? nextYearGrid : thisYearGrid;
    const int rows = grid->GetRowCount() - grid->GetFixedRowCount();
    // Also keeps the division below from dividing by zero.
    if (rows < 1)
        return;
    // A total of 1200 over 12 rows puts 100 in each. The budget entries get the quotient itself,
    // the cells its money text. The total box is not summed again, so it keeps what was typed.
    const double each = (nextYear ? nextYearAmount : thisYearAmount)->GetWindowTextNum() / rows;
    const int property = selectedProperty();
    for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row) {
        grid->SetItemText(row, 2, ht::moneyText(each));
        SetBudgetAmount(nextYear, row, property, each);
    }
    grid->Refresh();
}

void CChartOfAccounts::OnCopyToNextYear()
{
    // An entry of 5 gives the factor 1.05, so 200 becomes 210; a negative percentage lowers the
    // amounts.
    const double factor = 1.0 + addEdit->GetWindowTextNum() / 100.0;
    const int property = selectedProperty();
    // Rows are paired by position, not by period number, and the copy ends with the shorter grid.
    for (int row = thisYearGrid->GetFixedRowCount();
         row < thisYearGrid->GetRowCount() && row < nextYearGrid->GetRowCount(); ++row) {
        const double amount = CNumber::parseDouble(thisYearGrid->GetItemText(row, 2)) * factor;
        nextYearGrid->SetItemText(row, 2, ht::moneyText(amount));
        SetBudgetAmount(true, row, property, amount);
    }
    sumGrid(true);
    nextYearGrid->Refresh();
}

// Returns true when the save must stop. Choosing the account itself or one below it would make a
// loop. For "Assets", both "Assets" and "Assets::Bank" are refused; "Assets2" is allowed because
// the separator is part of the comparison. The stored name is used, since the parent list also
// holds stored names.
bool CChartOfAccounts::refuseChildOfItself()
{
    if (m_account.ID < 1 || !childCheck->isChecked())
        return false;
    const CDBItem* parent = parentBox->currentIndex() >= 0 ? parentBox->GetCurData() : nullptr;
    if (!parent)
        return false;
    const QString own = m_account.GetName();
    const QString parentName = const_cast<CDBItem*>(parent)->GetName();
    if (parentName != own && !parentName.startsWith(own + kLevelSeparator))
        return false;
    ht::PromptService::show(tr("This item cannot be a child of itself."), ht::PromptButtons::Ok, ht::PromptIcon::None,
                            this);
    parentBox->setFocus();
    return true;
}

void CChartOfAccounts::OnSave()
{
    if (!m_db || m_account.ID == 0)
        return;
    // Text typed without picking a row is matched to the list first, so the checks below see the
    // parent that was meant.
    if (parentBox->currentIndex() < 0 && !parentBox->currentText().isEmpty())
        parentBox->UpdateSelection(true);
    if (refuseChildOfItself())
        return;

    // The form's values go into a copy, so a refused or failed save leaves m_account as it was and
    // the user can correct the entry and try again.
    CHARTOFACCOUNTS account;
    account.SetDB(m_db);
    account.SetRestrictions(m_restrictions);
    account.Copy(&m_account);
    account.ID = m_account.ID;
    if (account.ID < 1)
        account.CompanyID = m_restrictions[QStringLiteral("companyid")].toInt();
    // The stored paths are needed below if the parent can no longer be found in the list.
    const QString storedName = m_account.GetName();
    const QString storedNumber = m_account.AccountNumber;
    account.name = nameEdit->text();
    account.AccountNumber = numberEdit->text();
    account.AccountType = typeBox->currentIndex() + 1;
    account.IsActive = activeCheck->isChecked();
    CDBItem* cam = camBox->currentIndex() >= 0 && camBox->GetItemData(camBox->currentIndex()) >= 0
        ? camBox->GetCurData()
        : nullptr;
    account.cam = cam ? cam->GetID() : 0;
    account.consolidated = consolidateCheck->isChecked() ? 1 : 0;
    account.management_fee = feeCheck->isChecked();
    account.Description = descriptionEdit->text();
    account.close_year_end = zeroCheck->isChecked();
    // Three cases follow: a chosen parent, a stored parent that is missing from the list, and
    // none. A new account with the box ticked but no parent chosen falls into the last and becomes
    // a top-level account.
    CDBItem* parent = childCheck->isChecked() && parentBox->currentIndex() >= 0 ? parentBox->GetCurData() : nullptr;
    if (parent) {
        const auto* parentAccount = dynamic_cast<const CHARTOFACCOUNTS*>(parent);
        account.extra_number = parent->GetID();
        account.extra_text = parent->GetName();
        account.parent_number = parentAccount ? parentAccount->AccountNumber : QString();
    } else if (childCheck->isChecked() && account.ID > 0 && !beforeLastLevel(storedName).isEmpty()) {
        // The stored parent no longer bears its name: the account stays where it is.
        account.extra_number = 0;
        // An account stored as "Old::Cash" with number "100::110" keeps "Old" and "100" as its
        // parent's name and number.
        account.extra_text = beforeLastLevel(storedName);
        account.parent_number = beforeLastLevel(storedNumber);
    } else {
        account.extra_number = 0;
        account.extra_text.clear();
        account.parent_number.clear();
    }

    // The colon separates levels in stored names and numbers; one inside a part would make
    // lastPart and beforeLastLevel split it in the wrong place. Only the typed parts are checked,
    // as the parent's path may contain separators.
    if (account.name.contains(QLatin1Char(':'))) {
        ht::PromptService::show(tr("The Account Name cannot contain ':'."), ht::PromptButtons::Ok, ht::PromptIcon::None,
                                this);
        nameEdit->setFocus();
        return;
    }
    if (account.AccountNumber.contains(QLatin1Char(':'))) {
        ht::PromptService::show(tr("The Account Number cannot contain ':'."), ht::PromptButtons::Ok,
                                ht::PromptIcon::None, this);
        numberEdit->setFocus();
        return;
    }

    accounting::setBankInfo(account, m_bank);
    // Details nobody opened stay as stored.
    account.bank_loaded = m_account.bank_loaded;
    if (!account.WriteData()) {
        // The error is read right after the failed write, before another call on the session could
        // replace it.
        const bool duplicate = m_db->LastError() == ht::kDuplicateKeyError;
        ht::PromptService::show(duplicate ? tr("An account already exists with the specified number. Please try again.")
                                          : tr("The account could not be saved. Your changes are still shown."),
                                ht::PromptButtons::Ok, ht::PromptIcon::None, this);
        numberEdit->setFocus();
        return;
    }

    // Has to be read before m_account is reset below.
    const bool wasNew = m_account.ID < 1;
    // Loads the parents again, so a new or renamed account is offered under its current name.
    parentBox->SetData(m_db, m_restrictions, true);
    EnableControls(false);
    m_account = CHARTOFACCOUNTS();
    m_account.SetDB(m_db);
    m_account.SetRestrictions(m_restrictions);
    if (wasNew) {
        // Stays in entry mode with an empty form, so several accounts can be added one after
        // another.
        m_account.ID = -1;
        ShowAccount();
        numberEdit->setFocus();
    } else {
        // Only the ID is carried over; the refill requested below finds the row by it and copies
        // in the stored fields.
        m_account.ID = account.ID;
    }
    askForListPane();
}

void CChartOfAccounts::OnDelete()
{
    if (!m_db || m_account.ID < 1)
        return;
    ht::PromptRequest ask;
    ask.text = tr("Are you sure you want to delete the selected account? You cannot undo this action!");
    ask.caption = tr("Are you sure?");
    ask.buttons = ht::PromptButtons::YesNo;
    // No is the default answer, so pressing Enter does not delete.
    ask.defaultAnswer = ht::IDNO;
    ask.parent = this;
    if (ht::PromptService::show(ask) != ht::IDYES)
        return;
    // Lines of record type 8 do not count as postings and do not hold up the deletion.
    CResultSet lines = m_db->MakeResultSet(
        ht::sql("SELECT COUNT(*) FROM expenseentry WHERE chartid = ? AND recordtype != 8", m_account.ID));
    // An account with postings is refused without a word: it stays on the form.
    const bool posted = lines.GetNextRow()(0).intVal() > 0;
    if (!posted) {
        if (!m_account.Delete()) {
            ht::PromptService::show(tr("The account could not be deleted."), ht::PromptButtons::Ok,
                                    ht::PromptIcon::None, this);
            return;
        }
        // Gone: a save must not go on writing to the deleted account's id.
        m_account = CHARTOFACCOUNTS();
        m_account.SetDB(m_db);
    }
    // After a deletion the ID is 0 and the form is emptied. A refused account is shown again from
    // m_account, which replaces field entries not yet saved.
    ShowAccount();
    askForListPane();
}
