/*
 * Edits deposit slips, which are kept in tenanthistory_check under deposit date, company and batch
 * key, and posts them to the ledger. A line is typed into the fields, resolved to a tenant by
 * OnSuiteChanged or OnTenantKey, and moved into the grid by OnAddLine. The grid is the working
 * copy: saveBatch writes it back before the date, company or batch changes, before printing and
 * before closing. m_depositDate, m_nCompany and m_nBatch name the slip the grid holds, while the
 * controls may already show the next one. OnProcess turns the grid's lines into one deposit with
 * its payments and removes the stored batch.
 */
#include "modules/Mirolda/deposits/ar_deposit_dlg.h"

#include "controls/date_edit.h"
#include "controls/gridkit/grid_ctrl.h"
#include "controls/parsed_edit.h"
#include "core/accounting/lookups.h"
#include "core/accounting/transaction.h"
#include "core/accounting/transactions_exports.h"
#include "core/db/conflict_retry.h"
#include "core/db/dbperm.h"
#include "core/db/function_rights.h"
#include "core/db/next_number.h"
#include "core/db/transaction_scope.h"
#include "core/modules/module_call.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/reports/reports_exports.h"
#include "core/text/number.h"
#include "core/util/text_utils.h"
#include "platform/prompt_service.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTime>

#include <cmath>

namespace {

// Index of "[New Item]" in the batch box; the stored batches follow from index 1.
constexpr int kNewBatch = 0;
// The ledger codes of a received payment and of an LMR deposit.
constexpr int kPaymentCode = 1;
constexpr int kLmrDepositCode = 11;

// The position in this list is stored in the code column and read back as an index into the type
// box. Reordering or inserting entries would change the type of lines already stored, so new types
// belong at the end.
const char* const kPaymentTypes[] = {"Cheque", "Cash", "Visa", "AMEX", "Mastercard",
                                     "Discover", "Interac", "Direct", "Money Order", "Certified Cheque",
                                     "Gov Cheque", "None", "Charge"};

COleDateTime arDayOf(const QDate& date) { return COleDateTime(date.year(), date.month(), date.day(), 0, 0, 0); }

QString arIsoDay(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

// The primary occupant's name as the slip shows it.
QString arTenantName(const CRow& row) { return row("firstname").str() + QLatin1Char(' ') + row("lastname").str(); }

}  // namespace

// Creates and connects the controls; the session's data comes later, in OnInitDialog. As the
// signals are connected already by then, OnInitDialog has to block or ignore those its own filling
// sets off.
CARDeposit::CARDeposit(DBPERM* db, QWidget* parent)
    : ht::Dialog(parent), session(db), m_depositDate(COleDateTime::GetCurrentTime())
{
    setObjectName(QStringLiteral("CARDeposit"));
    setWindowTitle(tr("AR Deposits"));
    depositDate = new QDateEdit(this);
    depositDate->setObjectName(QStringLiteral("depositDate"));
    depositDate->setDisplayFormat(QLocale().dateFormat(QLocale::LongFormat));
    depositDate->setCalendarPopup(true);
    companyBox = new CDBCBox<COMPANY>(this);
    companyBox->setObjectName(QStringLiteral("companyBox"));
    suiteEdit = new QLineEdit(this);
    suiteEdit->setObjectName(QStringLiteral("suiteEdit"));
    typeBox = new QComboBox(this);
    typeBox->setObjectName(QStringLiteral("typeBox"));
    amountEdit = new CParsedEdit(this);
    amountEdit->setObjectName(QStringLiteral("amountEdit"));
    lmrEdit = new CParsedEdit(this);
    lmrEdit->setObjectName(QStringLiteral("lmrEdit"));
    nameEdit = new QLineEdit(this);
    nameEdit->setObjectName(QStringLiteral("nameEdit"));
    nameEdit->setReadOnly(true);
    explanationEdit = new QLineEdit(this);
    explanationEdit->setObjectName(QStringLiteral("explanationEdit"));
    okButton = new QPushButton(tr("OK"), this);
    clearButton = new QPushButton(tr("Clear"), this);
    grid = new CGridCtrl(this);
    grid->setObjectName(QStringLiteral("slipGrid"));
    grid->Attach();
    countEdit = new QLineEdit(this);
    countEdit->setReadOnly(true);
    totalEdit = new QLineEdit(this);
    totalEdit->setReadOnly(true);
    for (QLineEdit* total : {countEdit, totalEdit})
        total->setMaximumWidth(120);
    printButton = new QPushButton(tr("Print"), this);
    processButton = new QPushButton(tr("Process"), this);
    closeButton = new QPushButton(tr("Close"), this);
    removeButton = new QPushButton(tr("Remove Selected"), this);
    batchBox = new QComboBox(this);
    batchBox->setObjectName(QStringLiteral("batchBox"));
    procDate = new ht::DateEdit(this);
    procDate->setObjectName(QStringLiteral("procDate"));
    procDate->setCalendarPopup(true);
    // Enter adds the line; no other button takes it.
    for (QPushButton* button : {clearButton, printButton, processButton, closeButton, removeButton})
        button->setAutoDefault(false);
    okButton->setDefault(true);

    auto* layout = new QGridLayout(this);
    layout->addWidget(depositDate, 0, 0, 1, 2);
    layout->addWidget(companyBox, 0, 2, 1, 3);
    layout->addWidget(new QLabel(tr("Suite"), this), 1, 0);
    layout->addWidget(new QLabel(tr("Type"), this), 1, 1);
    layout->addWidget(new QLabel(tr("Amount"), this), 1, 2);
    layout->addWidget(new QLabel(tr("LMR Portion"), this), 1, 3);
    layout->addWidget(suiteEdit, 2, 0);
    layout->addWidget(typeBox, 2, 1);
    layout->addWidget(amountEdit, 2, 2);
    layout->addWidget(lmrEdit, 2, 3);
    layout->addWidget(okButton, 2, 4);
    layout->addWidget(new QLabel(tr("Name"), this), 3, 0);
    layout->addWidget(new QLabel(tr("Explanation"), this), 3, 1, 1, 3);
    layout->addWidget(nameEdit, 4, 0);
    layout->addWidget(explanationEdit, 4, 1, 1, 3);
    layout->addWidget(clearButton, 4, 4);
    layout->addWidget(grid, 5, 0, 1, 5);
    auto* totals = new QHBoxLayout;
    totals->addWidget(removeButton);
    totals->addStretch();
    totals->addWidget(countEdit);
    totals->addWidget(totalEdit);
    layout->addLayout(totals, 6, 0, 1, 5);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(tr("Created At"), this));
    bottom->addWidget(batchBox);
    bottom->addWidget(new QLabel(tr("Proc. Date"), this));
    bottom->addWidget(procDate);
    bottom->addStretch();
    bottom->addWidget(printButton);
    bottom->addWidget(processButton);
    bottom->addWidget(closeButton);
    layout->addLayout(bottom, 7, 0, 1, 5);
    layout->setRowStretch(5, 1);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);
    resize(820, 480);

    // Lets eventFilter see F6, F7 and F8 while the suite is being typed.
    suiteEdit->installEventFilter(this);
    connect(suiteEdit, &QLineEdit::textChanged, this, [this] { OnSuiteChanged(); });
    // This signal also comes from changes made in code, so filling the type box runs OnTypeChanged
    // too.
    connect(typeBox, &QComboBox::currentIndexChanged, this, [this] { OnTypeChanged(); });
    connect(okButton, &QPushButton::clicked, this, [this] { OnAddLine(); });
    connect(clearButton, &QPushButton::clicked, this, [this] { OnClear(); });
    connect(removeButton, &QPushButton::clicked, this, [this] { OnRemoveSelected(); });
    connect(printButton, &QPushButton::clicked, this, [this] { OnPrint(); });
    connect(processButton, &QPushButton::clicked, this, [this] { OnProcess(); });
    connect(closeButton, &QPushButton::clicked, this, [this] { OnClose(); });
    connect(depositDate, &QDateEdit::dateChanged, this, [this] { OnDepositDateChanged(); });
    connect(companyBox, &CDBList::notification, this, [this](int code) {
        if (code == CDBList::CBN_SELCHANGE)
            OnCompanyChanged();
    });
    // The activated signal comes from user picks alone, so selectBatch can move the box without a
    // save and reload.
    connect(batchBox, &QComboBox::activated, this, [this] { OnBatchChanged(); });
}

// Fills the boxes, sets up the grid and loads the slip for the current date and company. The
// company must be chosen before loadBatch, which reads it from the box. m_bInit keeps
// OnCompanyChanged from saving and reloading while the box is being filled.
bool CARDeposit::OnInitDialog()
{
    m_bInit = true;
    ht::Dialog::OnInitDialog();
    for (const char* type : kPaymentTypes)
        typeBox->addItem(QString::fromLatin1(type));
    typeBox->setCurrentIndex(0);
    amountEdit->SetType(CParsedEdit::Amount);
    lmrEdit->SetType(CParsedEdit::Amount);
    grid->SetRowCount(0);
    grid->SetColumnCount(0);
    for (const QString& heading :
         {tr("Property"), tr("Suite"), tr("Amount"), tr("LMR"), tr("Name"), tr("Explanation")})
        grid->InsertColumn(heading, Qt::AlignCenter);
    grid->SetFixedRowCount(1);
    grid->SetEditable(false);
    grid->SetListMode(true);
    grid->SetSingleRowSelection(true);
    explanationEdit->setText(typeBox->currentText());
    {
        // An unblocked setDate would call OnDepositDateChanged, which saves and reloads a slip
        // before the company is chosen.
        const QSignalBlocker quiet(depositDate);
        depositDate->setDate(m_depositDate.toQDateTime().date());
        procDate->setDate(depositDate->date());
    }
    companyBox->SetData(session, false);
    companyBox->SetCurSelData(GetCurrentCompany(session), 0);
    // Remembers the company the grid's lines belong to, since the box shows the new one by the
    // time OnCompanyChanged runs.
    m_nCompany = companyBox->GetData();
    fillBatchBox();
    loadBatch();
    // Posting needs the right to add transactions; without it the slip can still be edited and
    // saved.
    processButton->setVisible(ht::hasRight(session, ht::Right::AddTransaction));
    refreshOk();
    m_bInit = false;
    return true;
}

// Lists the batches stored for the date shown and selects the new batch. The query goes by date
// and not by company, so OnCompanyChanged can reload the lines without filling the box again. The
// grid is left as it is, so loadBatch has to follow.
void CARDeposit::fillBatchBox()
{
    batchBox->clear();
    batchBox->addItem(tr("[New Item]"), -1);
    m_depositDate = arDayOf(depositDate->date());
    if (session) {
        CResultSet result =
            session->MakeResultSet(ht::sql("SELECT DISTINCT batch FROM tenanthistory_check WHERE deposit_date=?",
                                           ht::date(m_depositDate)),
                                   this);
        QStringList keys;
        for (CRow row = result.GetNextRow(); row; row = result.GetNextRow()) {
            COleDateTime time;
            // The stored key is brought to the same HH:MM:SS form that newBatchKey writes; a key
            // that cannot be read as a time is shown unchanged.
            keys << (time.ParseDateTime(row(0).str()) ? time.Format(QStringLiteral("%H:%M:%S")) : row(0).str());
        }
        // The box keeps its entries sorted, the new batch first.
        keys.sort();
        // Keys of fixed width sort as text in time order, so "09:15:00" comes before "14:02:30".
        for (const QString& key : keys)
            batchBox->addItem(key);
    }
    selectBatch(0);
}

// Moves the box and m_nBatch together. m_nBatch is the entry whose lines the grid holds, and
// saveBatch is called with it, so setting the box alone would save the lines under the wrong
// batch.
void CARDeposit::selectBatch(int index)
{
    const QSignalBlocker quiet(batchBox);
    batchBox->setCurrentIndex(index);
    m_nBatch = index;
}

// Replaces the grid's lines with those stored for the date, company and batch shown. For "[New
// Item]" the grid stays empty. Unsaved lines are dropped, so callers save first.
void CARDeposit::loadBatch()
{
    grid->DeleteNonFixedRows();
    if (session && batchBox->currentIndex() > kNewBatch) {
        CResultSet result = session->MakeResultSet(
            ht::sql("SELECT deposit_date,companyid,buildingid,unitid,tenantid,tenant_name,amount,lmr,explanation,"
                    "notes,code, (SELECT name from buildings where id=buildingid) AS building, (SELECT name from apts "
                    "where id=unitid) AS unit FROM tenanthistory_check WHERE deposit_date=? and companyid=? and "
                    "batch=?",
                    ht::date(arDayOf(depositDate->date())), companyBox->GetData(), batchBox->currentText()),
            this);
        for (CRow row = result.GetNextRow(); row; row = result.GetNextRow()) {
            // The cells show names, while the ids go into the item data of the same cells:
            // property, unit, tenant and payment type. saveBatch and OnProcess read the ids from
            // there and do not look the names up again.
            const int line = grid->InsertRow(row("building").str());
            grid->SetItemData(line, PropertyColumn, row("buildingid").intVal());
            grid->SetItemText(line, SuiteColumn, row("unit").str());
            grid->SetItemData(line, SuiteColumn, row("unitid").intVal());
            grid->SetItemText(line, AmountColumn, row("amount").str());
            grid->SetItemText(line, LmrColumn, row("lmr").str());
            grid->SetItemText(line, NameColumn, row("tenant_name").str());
            grid->SetItemData(line, NameColumn, row("tenantid").intVal());
            grid->SetItemText(line, ExplanationColumn, row("explanation").str());
            grid->SetItemData(line, ExplanationColumn, row("code").intVal());
        }
    }
    grid->AutoSizeColumns();
    grid->Refresh();
    refreshTotals();
}

namespace {

// A new batch is keyed by the time of its first save; a second later while
// a stored batch of the day and company has that key, so it never joins it.
QString newBatchKey(ht::TransactionScope& scope, const COleDateTime& day, int company)
{
    // The search starts at the present time and moves on by a second for each key taken. 86400
    // tries cover a whole day, as QTime passes from 23:59:59 to 00:00:00, so no key is tried
    // twice.
    QTime time = QTime::currentTime();
    for (int tries = 0; tries < 86400; ++tries, time = time.addSecs(1)) {
        const QString key = time.toString(QStringLiteral("HH:mm:ss"));
        // FOR UPDATE makes this a locking read within the transaction that also inserts the batch.
        CResultSet taken = scope.select(ht::sql("SELECT 1 FROM tenanthistory_check WHERE deposit_date=? and "
                                                "companyid=? and batch=? LIMIT 1 FOR UPDATE",
                                                ht::date(day), company, key));
        // A failed scope ends the search too, since more tries would not help.
        if (!scope.ok() || !taken.GetNextRow())
            return key;
    }
    // Reached when every second of the day is taken. Failing the scope keeps the batch from being
    // stored under an empty key.
    scope.fail();
    return QString();
}

}  // namespace

// Writes the grid as the whole content of one batch and returns true when nothing is left unsaved.
// A stored batch is deleted and inserted anew in a single transaction, so changed and removed
// lines need no tracking. On failure the user is told and false is returned, and the callers then
// stay on the slip.
bool CARDeposit::saveBatch(int batchIndex)
{
    if (!session)
        return false;
    const bool isNew = batchIndex <= kNewBatch;
    const int lines = grid->GetRowCount() - grid->GetFixedRowCount();
    // A new batch has nothing stored yet: left empty, there is nothing to write.
    if (isNew && lines == 0)
        return true;
    // Date and company come from the members and not from the controls. When OnDepositDateChanged
    // or OnCompanyChanged calls, the control already shows the new value, and the lines would be
    // stored under it.
    const ht::SqlDate day = ht::date(m_depositDate);
    const int company = m_nCompany;

    ht::TransactionScope scope(*session);
    const QString key = isNew ? newBatchKey(scope, m_depositDate, company) : batchBox->itemText(batchIndex);
    // A stored batch whose lines were all removed ends here: it is deleted and nothing is
    // inserted.
    if (!isNew)
        scope.run(ht::sql("DELETE FROM tenanthistory_check WHERE deposit_date=? and companyid=? and batch=?", day,
                          company, key));
    if (lines > 0) {
        // One row of the insert per line of the grid.
        std::vector<ht::SqlFragment> rows;
        // The twelve values follow the column list of the insert below. The explanation is given
        // twice, for explanation and for notes, and the batch key comes last.
        for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row) {
            const QString explanation = grid->GetItemText(row, ExplanationColumn);
            rows.push_back(ht::sql("(?,?,?,?,?,?,?,?,?,?,?,?)", day, company,
                                   int(grid->GetItemData(row, PropertyColumn)),
                                   int(grid->GetItemData(row, SuiteColumn)), int(grid->GetItemData(row, NameColumn)),
                                   grid->GetItemText(row, NameColumn),
                                   ht::money(CNumber::parseDouble(grid->GetItemText(row, AmountColumn))),
                                   ht::money(CNumber::parseDouble(grid->GetItemText(row, LmrColumn))), explanation,
                                   explanation, int(grid->GetItemData(row, ExplanationColumn)), key));
        }
        scope.run(ht::sql("INSERT INTO tenanthistory_check (deposit_date,companyid,buildingid,unitid,tenantid,"
                          "tenant_name,amount,lmr,explanation,notes,code,batch) VALUES ?",
                          ht::joined(rows, ", ")));
    }
    // From its first save on, a new batch is saved, printed and processed under its own key.
    if (isNew && lines > 0)
        scope.onCommit([this, key] {
            // Finds the sorted place after "[New Item]". With 09:15:00 and 14:02:30 at indexes 1
            // and 2, a new 11:00:00 goes in at 2. Doing this on commit means a failed save adds no
            // entry.
            int at = 1;
            while (at < batchBox->count() && batchBox->itemText(at) < key)
                ++at;
            // The box may already hold the key from another company's batch of that day, and then
            // that entry is used. Past the last entry itemText is empty, so the key is added at
            // the end.
            if (batchBox->itemText(at) != key)
                batchBox->insertItem(at, key);
            // With the new entry selected, the next save replaces this batch and does not create
            // another.
            selectBatch(at);
        });
    if (scope.commit())
        return true;
    ht::PromptService::show(tr("The deposit slip could not be saved."), ht::PromptButtons::Ok,
                            ht::PromptIcon::Warning, this);
    return false;
}

// Counts the lines and adds up their amounts from the cell text. The LMR column is not part of the
// total.
void CARDeposit::refreshTotals()
{
    double total = 0.0;
    for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row)
        total += CNumber::parseDouble(grid->GetItemText(row, AmountColumn));
    countEdit->setText(QString::number(grid->GetRowCount() - grid->GetFixedRowCount()));
    totalEdit->setText(ht::moneyText(total));
}

// A line can be added by the button once a tenant has been found.
void CARDeposit::refreshOk() { okButton->setEnabled(m_nTenant != 0); }

// Looks up the typed unit as the text changes. The text has to split at the dash into property and
// unit name: "Maple-304" searches property Maple for unit 304 within the chosen company. The ids
// are cleared first and stay 0 if nothing matches, including when the unit's current tenancy has
// no primary occupant.
void CARDeposit::OnSuiteChanged()
{
    m_nBuilding = 0;
    m_nUnit = 0;
    // A text that names no unit leaves no tenant from an earlier line behind.
    m_nTenant = 0;
    // The button goes off before the query and comes back through refreshOk if a tenant was found.
    okButton->setEnabled(false);
    nameEdit->clear();
    const std::vector<QString> parts = tokenize_str(suiteEdit->text(), QStringLiteral("-"));
    if (parts.size() == 2 && session) {
        CResultSet result = session->MakeResultSet(
            ht::sql("SELECT p.firstname,p.lastname,a.id,a.tenantid,a.buildingid from apts a,buildings b,people p "
                    "WHERE b.id=a.buildingid AND a.name=? and b.name=? and a.tenantid=p.tenantid and "
                    "p.type='Primary' and b.companyid=?",
                    parts[1], parts[0], companyBox->GetData()),
            this);
        for (CRow row = result.GetNextRow(); row; row = result.GetNextRow()) {
            m_nBuilding = row("buildingid").intVal();
            m_nUnit = row("id").intVal();
            m_nTenant = row("tenantid").intVal();
            nameEdit->setText(arTenantName(row));
        }
    }
    refreshOk();
}

bool CARDeposit::eventFilter(QObject* watched, QEvent* event)
{
    // The keys go on to the edit as well.
    if (watched == suiteEdit && event->type() == QEvent::KeyPress)
        OnTenantKey(static_cast<QKeyEvent*>(event)->key());
    return ht::Dialog::eventFilter(watched, event);
}

void CARDeposit::OnTenantKey(int key)
{
    // What follows the unit's condition: a former, the current or a future tenancy of the unit.
    ht::SqlFragment which;
    // Former and future tenancies are both those that are not the unit's current one; movedin
    // tells them apart, 1 for F6 and 0 for F8. F7 returns to the current tenant. Other keys leave
    // the fragment empty, and the tenant found so far is kept.
    if (key == Qt::Key_F6)
        which = ht::trustedSql(" and a.id=t.aptid and a.tenantid!=t.id and movedin=1 and p.type='Primary' and "
                               "t.id=p.tenantid ORDER BY t.id asc");
    else if (key == Qt::Key_F7)
        which = ht::trustedSql(" and a.id=t.aptid and t.id=a.tenantid and p.type='Primary' and p.tenantid=t.id");
    else if (key == Qt::Key_F8)
        which = ht::trustedSql(" and a.id=t.aptid and a.tenantid!=t.id and movedin=0 and p.type='Primary' and "
                               "t.id=p.tenantid ORDER BY t.id asc");
    // The keys need a unit that OnSuiteChanged has found already, as they search by its ids and
    // not by the text.
    if (!which.isEmpty() && m_nBuilding != 0 && session) {
        // The tenant is cleared before the search, so a key that finds nobody leaves OK disabled
        // instead of keeping the previous tenant.
        nameEdit->clear();
        m_nTenant = 0;
        // The two marks at the end are the unit id and, directly behind it, the chosen fragment,
        // which therefore has to begin with a space and "and".
        CResultSet result = session->MakeResultSet(
            ht::sql("SELECT t.id as tenantid,p.firstname,p.lastname from apts a,tenantinfo t,people p WHERE "
                    "a.buildingid=? and a.id=??",
                    m_nBuilding, m_nUnit, which),
            this);
        // The last row wins: of former and future tenants, the one with the highest id.
        for (CRow row = result.GetNextRow(); row; row = result.GetNextRow()) {
            m_nTenant = row("tenantid").intVal();
            nameEdit->setText(arTenantName(row));
        }
    }
    refreshOk();
}

// A new type replaces the explanation, including text the user has typed, so the type is best
// picked first.
void CARDeposit::OnTypeChanged() { explanationEdit->setText(typeBox->currentText()); }

// Accepting the dialog adds a line and does not close it; OnClose and OnCancel are what end it.
void CARDeposit::OnOK() { OnAddLine(); }

// Copies the fields into a new grid row, names as text and ids as item data, in the layout
// loadBatch uses. Nothing is stored yet; the line reaches the database with the next saveBatch.
void CARDeposit::OnAddLine()
{
    if (!ht::hasRight(session, ht::Right::ArDeposit))
        return;
    const std::vector<QString> parts = tokenize_str(suiteEdit->text(), QStringLiteral("-"));
    // The same split as in OnSuiteChanged, since the ids set there have to belong to the two names
    // shown in the row.
    if (parts.size() != 2)
        return;
    const int line = grid->InsertRow(parts[0]);
    grid->SetItemData(line, PropertyColumn, m_nBuilding);
    grid->SetItemText(line, SuiteColumn, parts[1]);
    grid->SetItemData(line, SuiteColumn, m_nUnit);
    grid->SetItemText(line, AmountColumn, ht::moneyText(amountEdit->GetWindowTextNum()));
    grid->SetItemText(line, LmrColumn, ht::moneyText(lmrEdit->GetWindowTextNum()));
    grid->SetItemText(line, NameColumn, nameEdit->text());
    grid->SetItemData(line, NameColumn, m_nTenant);
    grid->SetItemText(line, ExplanationColumn, explanationEdit->text());
    // The type travels as an index beside the explanation, so the user can reword the text without
    // changing the payment type that OnProcess posts.
    grid->SetItemData(line, ExplanationColumn, typeBox->currentIndex());
    grid->AutoSizeColumns();
    grid->Refresh();
    // OnClear resets the tenant and unit ids, so it must come after the row has taken them.
    OnClear();
    refreshTotals();
}

// Prepares the fields for the next line but keeps the property: "Maple-304" becomes "Maple-" with
// the cursor behind the dash, ready for the next suite.
void CARDeposit::OnClear()
{
    suiteEdit->setFocus();
    const std::vector<QString> parts = tokenize_str(suiteEdit->text(), QStringLiteral("-"));
    suiteEdit->setText(parts.empty() ? QString() : parts.front() + QLatin1Char('-'));
    suiteEdit->setCursorPosition(int(suiteEdit->text().size()));
    amountEdit->clear();
    lmrEdit->clear();
    // setText sends no signal when the text stays the same, for instance when it was "Maple-"
    // already. The direct call clears the ids and the name in that case too.
    OnSuiteChanged();
}

void CARDeposit::OnRemoveSelected()
{
    const int row = grid->GetFocusCell().row;
    // Leaves the heading row alone and does nothing when no cell has the focus.
    if (row < grid->GetFixedRowCount() || row >= grid->GetRowCount())
        return;
    // The line leaves the grid here and the store with the next saveBatch, which rewrites the
    // batch.
    grid->DeleteRow(row);
    grid->Refresh();
    refreshTotals();
}

// Runs after the control has taken the new date. The lines are saved under the old date still held
// in m_depositDate, and only then does the dialog move on.
void CARDeposit::OnDepositDateChanged()
{
    if (!saveBatch(m_nBatch)) {
        // The slip stays on the date it was entered for.
        const QSignalBlocker quiet(depositDate);
        depositDate->setDate(m_depositDate.toQDateTime().date());
        return;
    }
    m_depositDate = arDayOf(depositDate->date());
    // The processing date follows the deposit date, replacing a date picked by hand before.
    procDate->setDate(depositDate->date());
    // This selects the new batch, so the loadBatch after it leaves an empty grid for the new date.
    fillBatchBox();
    loadBatch();
}

// Saves the lines under the former company, then shows the lines that the selected batch key has
// for the new one. If the save fails, the box goes back to the former company and the grid is left
// alone.
void CARDeposit::OnCompanyChanged()
{
    if (m_bInit)
        return;
    if (!saveBatch(m_nBatch)) {
        const QSignalBlocker quiet(companyBox);
        companyBox->SetCurSelData(m_nCompany, 0);
        return;
    }
    m_nCompany = companyBox->GetData();
    loadBatch();
}

void CARDeposit::OnBatchChanged()
{
    // The saved batch may enter the box before the one picked: the pick is kept by its text.
    const QString picked = batchBox->currentText();
    // The box already shows the pick, so it is set back to the batch the grid holds. If the save
    // then fails, box and grid still agree.
    selectBatch(m_nBatch);
    if (!saveBatch(m_nBatch))
        return;
    // Searching by text matters when the save added an entry. With 14:02:30 picked at index 2 and
    // the new batch stored as 11:00:00, the pick has moved to index 3.
    selectBatch(batchBox->findText(picked));
    loadBatch();
}

void CARDeposit::OnPrint()
{
    // Without the report module the slip is not saved either.
    const ht::BoundExport print(QString::fromLatin1(ht::reports::kModule), ht::reports::kPrintReport);
    // The save comes first because the report is given the company, date and batch key but not the
    // lines. Saving a new batch also selects its key, so currentText() below passes that key.
    if (print && saveBatch(m_nBatch))
        print(session, parentWidget(),
              QStringLiteral("Report Name=Predeposit Slip;HT_CompanyList=%1;HT_Date_Deposit_Date=%2;batch=%3")
                  .arg(companyBox->GetData())
                  .arg(arIsoDay(depositDate->date()), batchBox->currentText()));
}

// Posts the lines in the grid, saved or not. One scope creates the deposit record, posts a payment
// per line and an extra entry for an LMR portion, then deletes the stored batch. A failure at any
// step fails the scope, and the lines stay in the grid.
void CARDeposit::OnProcess()
{
    if (!session)
        return;
    const ht::BoundExport execute(QString::fromLatin1(ht::transactions::kModule),
                                  ht::transactions::kExecuteTransaction);
    if (!execute)
        return;
    // The processing date is the date of the deposit and its postings. The deposit date serves
    // only to find the stored batch that is deleted at the end.
    const QDate day = procDate->date();
    const COleDateTime date = arDayOf(day);
    const int company = companyBox->GetData();
    const int lines = grid->GetRowCount() - grid->GetFixedRowCount();

    // The number and the postings' numbers: an attempt that lost to another
    // client's commit of the same numbers is run again whole.
    const bool processed = ht::retryingConflicts(*session, [&](ht::TransactionScope& scope) {
        // The number is taken under the series' lock, so two clients never share one.
        const int number = ht::nextNumber(scope, ht::NumberSeries::Deposits);
        // The period is built from the processing date with a two-digit month, so a day in March
        // 2024 gives "2024-03-1". The bank comes from the company's own record.
        scope.run(ht::sql("INSERT INTO deposits SET `date`=?,companyid=?, period=?,depositid=(SELECT bankid from "
                          "companies where id=?), itemnumber=?",
                          ht::date(date), company,
                          QStringLiteral("%1-%2-1").arg(day.year()).arg(day.month(), 2, 10, QLatin1Char('0')), company,
                          QString::number(number)));
        // The id has to be read straight after the insert, before the postings below run on the
        // same session.
        const int deposit = scope.ok() ? int(session->LastInsertID()) : 0;
        // Checking the scope in the loop condition stops the posting at the first line that fails.
        for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount() && scope.ok(); ++row) {
            const int type = int(grid->GetItemData(row, ExplanationColumn));
            TRANSACTION payment;
            payment.TenantID = int(grid->GetItemData(row, NameColumn));
            payment.Code = kPaymentCode;
            payment.system_id = kPaymentCode;
            payment.Amount = CNumber::parseDouble(grid->GetItemText(row, AmountColumn));
            // The type's name comes from the stored index and not from the explanation, which the
            // user may have reworded.
            payment.Type = typeBox->itemText(type);
            payment.date = date;
            payment.Notes = grid->GetItemText(row, ExplanationColumn);
            payment.DepositID = deposit;
            payment.OccupantID = -1;
            payment.action = ht::transactions::ACTION_ADD;
            payment.flag1 = 1;
            payment.flag2 = 0;
            // Any result other than 1 counts as a failure and undoes the lines posted before it as
            // well.
            if (execute(session, this, &payment) != 1)
                scope.fail();
            const double lmr = CNumber::parseDouble(grid->GetItemText(row, LmrColumn));
            // Amounts under half a cent count as zero, so a line without an LMR portion gets no
            // second entry. The payment is not reduced by it: a line of 1200.00 with an LMR of
            // 300.00 posts a payment of 1200.00 and an LMR entry of 300.00.
            if (scope.ok() && std::fabs(lmr) > 0.005) {
                TRANSACTION deposited = payment;
                // The copy is made after execute was given the payment by pointer. Clearing the id
                // and the items makes the LMR entry a new transaction with nothing carried over
                // from the first.
                deposited.ID = 0;
                deposited.items.clear();
                deposited.Amount = lmr;
                deposited.Code = kLmrDepositCode;
                deposited.system_id = kLmrDepositCode;
                // The LMR entry is not linked to the deposit record; the payment above already
                // carries the full amount.
                deposited.DepositID = -1;
                deposited.Notes = QStringLiteral("LMR Deposit");
                deposited.Type = QStringLiteral("None");
                if (execute(session, this, &deposited) != 1)
                    scope.fail();
            }
        }
        // The processed batch leaves the store with its postings, so it cannot be processed twice.
        return scope.run(ht::sql("DELETE FROM tenanthistory_check where deposit_date=? and companyid=? and batch=?",
                                 ht::date(arDayOf(depositDate->date())), company, batchBox->currentText()));
    });
    if (!processed) {
        // The lines stay, so the user can process them again.
        ht::PromptService::show(tr("The deposit could not be processed; nothing was posted."), ht::PromptButtons::Ok,
                                ht::PromptIcon::Warning, this);
        return;
    }
    ht::PromptService::show(tr("Congratulations! %1 items processed successfully.").arg(lines), ht::PromptButtons::Ok,
                            ht::PromptIcon::None, this);
    // Emptying the grid keeps the posted lines from being stored again, since every later change
    // of slip and the closing of the dialog save what the grid holds.
    grid->DeleteNonFixedRows();
    grid->Refresh();
    refreshTotals();
}

// Saves before closing; if the save fails the dialog stays open with its lines.
void CARDeposit::OnClose()
{
    if (saveBatch(m_nBatch))
        EndDialog(IDOK);
}

// Cancelling does not discard the lines. They are saved as in OnClose, and just the result code
// differs.
void CARDeposit::OnCancel()
{
    if (saveBatch(m_nBatch))
        EndDialog(IDCANCEL);
}
