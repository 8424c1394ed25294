// The transaction editor page: loading for a new, a supplied or a stored
// transaction, the checks on apply and the completion of the record.

#include "modules/Transactions/posting/transaction_editor.h"

#include "controls/date_edit.h"
#include "controls/entry/gen_journal_grid.h"
#include "controls/list_sort.h"
#include "controls/parsed_edit.h"
#include "core/accounting/code.h"
#include "core/accounting/lookups.h"
#include "core/accounting/posting_dates.h"
#include "core/accounting/transactions_exports.h"
#include "core/db/dbperm.h"
#include "core/db/function_rights.h"
#include "core/records/permitted_ids.h"
#include "core/records/sql_statement.h"
#include "core/text/number.h"
#include "core/util/month_arithmetic.h"
#include "core/util/rounding.h"
#include "modules/Transactions/posting/accounting_lines.h"
#include "modules/Transactions/posting/posting.h"
#include "platform/prompt_service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <cmath>

namespace tx = ht::transactions;
using Sheet = ht::recurrence::RecurrenceSheet;

namespace {

// The property's company and default accounts, as each of the page's three selects reads them.
const ht::SqlFragment kPropertyColumns = ht::trustedSql(
    "buildings.companyid, buildings.rentrecid, buildings.otherrecid, buildings.lmracctid, "
    "buildings.rentincomeid, buildings.otherincomeid, buildings.bankid");

// The order and the texts both matter. paymentTypeChanged() takes index 0 to be "Cheque",
// loadPage() looks for "Cheque", "Charge" and "None" by their text, and a stored row's type is
// found again by the same spelling.
const char* const kPaymentTypes[] = {"Cheque",     "Cash",      "Visa",   "AMEX",        "Mastercard",
                                     "Discover",   "Interac",   "Direct", "Money Order", "Certified Cheque",
                                     "Gov Cheque", "TenantPay", "None",   "Charge"};

COleDateTime editorDate(const QString& iso)
{
    // A row stored without a date shows the calendar's day zero, 30 December 1899.
    COleDateTime date(0.0);
    if (!iso.isEmpty())
        date.ParseDateTime(iso);
    return date;
}

bool editorDateValid(const COleDateTime& date) { return date.GetStatus() == COleDateTime::valid; }

}  // namespace

// Builds the controls and works on a copy of the caller's record, so the caller's own stays as it
// was. Nothing is read for the record here: loadPage() fills the lists and the controls,
// applyPage() checks them and completePage() finishes the record for posting.
CNewTransaction::CNewTransaction(QWidget* parent, DBPERM* session, const TRANSACTION& transactionIn)
    : QWidget(parent), transaction(transactionIn), m_session(session)
{
    setObjectName(QStringLiteral("transactionEditor"));
    setWindowTitle(QStringLiteral("Transaction"));
    // The action is a set of bits, so the kinds of request are tested with & and may be combined.
    // A new transaction starts at amount 0 and at the present moment; loadPage() then moves that
    // date to the first of its month.
    if (transaction.action & tx::ACTION_ADD) {
        transaction.Amount = 0;
        transaction.date = COleDateTime::GetCurrentTime();
    } else if ((transaction.action & tx::ACTION_EDIT) && !(transaction.action & tx::ACTION_VIEW)) {
        // A row of the ledger recurs no more: the ledger's lists carry other
        // texts (the dates it was added and changed) in the rule's field.
        transaction.recurrence().clear();
    }
    // They stay null until loadPage() finds the dates of the property's company. applyPage() hands
    // them to the posting date check as they are, so without a company found that check gets null
    // dates.
    m_periodStart.SetStatus(COleDateTime::null);
    m_periodEnd.SetStatus(COleDateTime::null);
    m_yearStart.SetStatus(COleDateTime::null);

    // Three rows: the names on top, the form and the boxes beside each other, and the ledger lines
    // across the full width. Only the row of the lines has a stretch, so it takes the spare height
    // when the page grows.
    auto* grid = new QGridLayout(this);
    propertyLabel = new QLabel(this);
    propertyLabel->setObjectName(QStringLiteral("propertyName"));
    unitLabel = new QLabel(this);
    unitLabel->setObjectName(QStringLiteral("unitName"));
    companyLabel = new QLabel(this);
    companyLabel->setObjectName(QStringLiteral("companyName"));
    grid->addWidget(propertyLabel, 0, 0);
    grid->addWidget(unitLabel, 0, 1);
    grid->addWidget(companyLabel, 0, 2, 1, 2);

    auto* form = new QFormLayout;
    occupantList = new QComboBox(this);
    occupantList->setObjectName(QStringLiteral("occupantList"));
    form->addRow(QStringLiteral("Occupant"), occupantList);
    dateEdit = new ht::DateEdit(this);
    dateEdit->setObjectName(QStringLiteral("dateEdit"));
    dateEdit->setCalendarPopup(true);
    dateLabel = new QLabel(QStringLiteral("Date"), this);
    form->addRow(dateLabel, dateEdit);
    codeList = new QComboBox(this);
    codeList->setObjectName(QStringLiteral("codeList"));
    form->addRow(QStringLiteral("Transaction"), codeList);
    amountEdit = new CParsedEdit(this);
    amountEdit->setObjectName(QStringLiteral("amountEdit"));
    amountEdit->SetType(CParsedEdit::Amount);
    form->addRow(QStringLiteral("Amount"), amountEdit);
    paymentTypeList = new QComboBox(this);
    paymentTypeList->setObjectName(QStringLiteral("paymentTypeList"));
    for (const char* type : kPaymentTypes)
        paymentTypeList->addItem(QString::fromLatin1(type));
    form->addRow(QStringLiteral("Payment Type"), paymentTypeList);
    chequeNumberEdit = new QLineEdit(this);
    chequeNumberEdit->setObjectName(QStringLiteral("chequeNumberEdit"));
    auto* chequeLabel = new QLabel(QStringLiteral("Cheque/Ref #"), this);
    form->addRow(chequeLabel, chequeNumberEdit);
    depositList = new CDBCBox<DEPOSIT>(this);
    depositList->setObjectName(QStringLiteral("depositList"));
    depositList->setSorted(true);
    depositList->setEditable(true);
    // A number typed that is not listed stays in the box: it names a new deposit.
    depositList->m_nAddNew = 4;
    auto* depositLabel = new QLabel(QStringLiteral("Deposit Ref #"), this);
    depositLabel->setObjectName(QStringLiteral("depositLabel"));
    form->addRow(depositLabel, depositList);
    notesEdit = new QLineEdit(this);
    notesEdit->setObjectName(QStringLiteral("notesEdit"));
    form->addRow(QStringLiteral("Notes"), notesEdit);
    grid->addLayout(form, 1, 0, 1, 2);

    auto* side = new QVBoxLayout;
    auto* balanceRow = new QHBoxLayout;
    balanceRow->addWidget(new QLabel(QStringLiteral("Balance:"), this));
    balanceLabel = new QLabel(this);
    balanceRow->addWidget(balanceLabel);
    balanceRow->addStretch();
    side->addLayout(balanceRow);
    balanceLabel->setObjectName(QStringLiteral("balanceLabel"));
    userLabel = new QLabel(this);
    userLabel->setObjectName(QStringLiteral("userLabel"));
    recurBox = new QCheckBox(QStringLiteral("Recur"), this);
    recurBox->setObjectName(QStringLiteral("recurBox"));
    useDefaultsBox = new QCheckBox(QStringLiteral("Use Accounting Defaults"), this);
    useDefaultsBox->setObjectName(QStringLiteral("useDefaultsBox"));
    useDefaultsBox->setChecked(true);
    excludeOwnerFeesBox = new QCheckBox(QStringLiteral("Exclude from Owner Fees"), this);
    excludeOwnerFeesBox->setObjectName(QStringLiteral("excludeOwnerFeesBox"));
    chargeTaxesBox = new QCheckBox(QStringLiteral("Charge Taxes"), this);
    chargeTaxesBox->setObjectName(QStringLiteral("chargeTaxesBox"));
    // Taxes and EFT start hidden. loadPage() shows the EFT box for a new transaction of a tenant
    // with bank details, and showDepositOrTaxes() decides on the tax box again whenever the code
    // changes.
    chargeTaxesBox->hide();
    createEftBox = new QCheckBox(QStringLiteral("Create EFT Payment"), this);
    createEftBox->setObjectName(QStringLiteral("createEftBox"));
    createEftBox->hide();
    for (QWidget* widget : std::initializer_list<QWidget*>{userLabel, recurBox, useDefaultsBox, excludeOwnerFeesBox,
                                                           chargeTaxesBox, createEftBox})
        side->addWidget(widget);
    side->addStretch();
    grid->addLayout(side, 1, 2, 1, 2);

    // The current company is only a start, as the property is not known yet. loadPage() switches
    // the grid to the property's company before it loads stored lines.
    linesGrid = new CGenJournalGrid(session, GetCurrentCompany(session), this);
    linesGrid->setObjectName(QStringLiteral("linesGrid"));
    linesGrid->Attach();
    // Room for the header and three lines of two rows each.
    linesGrid->setMinimumHeight(8 * linesGrid->GetDefaultRowHeight());
    linesGrid->hide();
    grid->addWidget(linesGrid, 2, 0, 1, 4);
    grid->setRowStretch(2, 1);

    // Starting a running timer begins its wait again, so quick changes of the date cost one query.
    // Changes at 0, 200 and 400 ms load the deposits once, at about 900 ms. The date and the
    // chosen deposit are read when the timer fires, not when it was started.
    m_depositTimer = new QTimer(this);
    m_depositTimer->setSingleShot(true);
    m_depositTimer->setInterval(500);
    connect(m_depositTimer, &QTimer::timeout, this, [this] {
        loadDeposits(dateEdit->date(), depositList->currentIndex() >= 0 ? std::max(depositList->GetData(), 0) : 0);
    });
    // The signals are connected last. Adding the first payment type above moved that list's index
    // from -1 to 0, which would already have called paymentTypeChanged() on a half-built page.
    connect(codeList, &QComboBox::currentIndexChanged, this, [this] { codeChanged(); });
    connect(paymentTypeList, &QComboBox::currentIndexChanged, this, [this] { paymentTypeChanged(); });
    // textEdited comes from the user's typing only, not from setText(). Code that fills the amount
    // itself, as showRecord() does, has to call amountChanged() afterwards.
    connect(amountEdit, &QLineEdit::textEdited, this, [this] { amountChanged(); });
    // toggled, unlike clicked, is also sent when code changes the tick, so the balance follows the
    // tax box when showRecord() sets it.
    connect(chargeTaxesBox, &QCheckBox::toggled, this, [this] { showBalance(); });
    // clicked is not sent by setChecked(). Where the page ticks Recur or the defaults box itself,
    // it must do the follow-up work too: codeChanged() and loadPage() call showLines() for that
    // reason.
    connect(recurBox, &QCheckBox::clicked, this, [this] { recurClicked(); });
    connect(useDefaultsBox, &QCheckBox::clicked, this, [this] { showLines(); });
    connect(dateEdit, &QDateEdit::dateChanged, this, [this] {
        // The rule beside the page starts from the date shown, as when the page is left:
        // the record takes the picked date, so ticking Recur later repeats from it.
        transaction.date = COleDateTime(dateEdit->date().startOfDay());
        if (recurBox->isChecked() && m_sheet)
            m_sheet->recurChanged(transaction.date, true);
        // The deposits of the new date, once the user stopped changing it.
        m_depositTimer->start();
    });
}

// Only the exact text "1" switches the ledger parts of the page on; a missing option or another
// value counts as off.
bool CNewTransaction::integrated() const
{
    return m_session->options.value(QStringLiteral("IntegratedAccounting")) == QLatin1String("1");
}

// An entry's place in the list is its place in m_codes. Both must therefore be appended to
// together, and the list must not be sorted by itself. The result is null with nothing selected,
// and the pointer holds only until m_codes grows again.
const CNewTransaction::CodeEntry* CNewTransaction::selectedCode() const
{
    const int index = codeList->currentIndex();
    if (index < 0 || index >= int(m_codes.size()))
        return nullptr;
    return &m_codes[size_t(index)];
}

// Finds the list entry through m_codes, whose order it shares. With the signal blocked
// codeChanged() does not run, so the defaults box is not ticked again over a stored row's own
// lines; loadPage() refreshes the lines and the balance itself later.
void CNewTransaction::selectCode(int id)
{
    // Chosen by the load, not by the user: the code's rule for the boxes waits for a change.
    const QSignalBlocker block(codeList);
    for (size_t i = 0; i < m_codes.size(); ++i) {
        if (m_codes[i].id == id)
            codeList->setCurrentIndex(int(i));
    }
}

// Loads in a fixed order: the accounts, the permitted codes, the rows for the kind of request, the
// record, and at last the controls and the sheet's buttons. It returns false when the accounts, a
// permitted code, a known action or a row is lacking. It is meant to run once per page, as it adds
// to the lists without emptying them, and it needs a sheet, which the later steps use without a
// test.
bool CNewTransaction::loadPage(Sheet* sheet)
{
    m_sheet = sheet;
    DBPERM* db = m_session;
    // Tries the tenancy, then the transaction, then the building, and stops at the first that
    // loads. The number in the middle goes with the id after it: 1 with the tenancy, 2 with the
    // transaction, 0 with the building.
    if (!LoadBuildingAccounts(db, 1, transaction.TenantID) && !LoadBuildingAccounts(db, 2, transaction.ID)
        && !LoadBuildingAccounts(db, 0, transaction.context_building_id()))
        return false;
    // The lines of one tenancy: its property and job columns say nothing.
    linesGrid->SetColumnWidth(CGenJournalGrid::kProperty, 0);
    linesGrid->SetColumnWidth(CGenJournalGrid::kJobs, 0);
    for (int column : {int(CGenJournalGrid::kCredit), int(CGenJournalGrid::kMemo)})
        linesGrid->SetColumnWidth(column, linesGrid->GetColumnWidth(column) - 20);
    // The starting value. The branch for a new transaction replaces it where the code suggests a
    // type, and a viewed or edited record puts its own type in its place.
    paymentTypeList->setCurrentText(QStringLiteral("None"));
    dateLabel->setText(QStringLiteral("Date (")
                       + GetShortDateFormat(QLatin1Char('/')).toUpper().remove(QLatin1Char('%')) + QStringLiteral(")"));
    userLabel->setText(transaction.ChangedBy.isEmpty() ? db->user : transaction.ChangedBy);

    {
        // Filling the list and choosing an entry would otherwise call codeChanged(), which works
        // with the amount, the lines and the balance before the record has been loaded.
        const QSignalBlocker block(codeList);
        // Only the codes the user may use.
        const LISTACCESS& permitted = db->listPerms[CODE::kCodesList];
        const ht::SqlFragment onlyPermitted = permitted.all ? ht::SqlFragment()
                                                            : ht::sql(" WHERE id IN (?)", ht::permittedIds(permitted));
        // The placeholder stands directly behind the table's name because the fragment brings its
        // own leading space. For a user with access to all codes the fragment is empty and the
        // statement has no WHERE.
        CResultSet codes = db->MakeResultSet(
            ht::sql("SELECT id, name, plusminus, system_id FROM codes? ORDER BY name", onlyPermitted));
        for (CRow row = codes.GetNextRow(); row; row = codes.GetNextRow()) {
            m_codes.push_back(
                {row("id").intVal(), row("name").str(), row("plusminus").intVal(), row("system_id").intVal()});
            codeList->addItem(m_codes.back().name);
        }
        if (m_codes.empty()) {
            ht::PromptService::show(QStringLiteral(
                "You do not have access to any type of transaction type. Please contact the Administrator."));
            return false;
        }
        codeList->setCurrentIndex(codeList->findText(QStringLiteral("Rent Paid")));
    }

    CResultSet rows;
    // With several bits set, viewing goes before adding and adding before editing, and the same
    // order is used again when the row is read. Each of the three selects must return Name,
    // BuildingName, AptID, PersonID, PrimaryName, Type and the property columns, which are read
    // below whatever the action was.
    if (transaction.action & tx::ACTION_VIEW) {
        // An occupant already named by the record gives that one person; otherwise the tenancy's
        // primary occupant is taken.
        ht::SqlFragment who = transaction.OccupantID > 0
            ? ht::sql(" AND People.ID = ?", transaction.OccupantID)
            : ht::sql(" AND People.Type = 'Primary' AND TenantInfo.ID = ?", transaction.TenantID);
        rows = db->MakeResultSet(
            ht::sql("SELECT Apts.Name, TenantInfo.Balance, concat(People.LastName, ', ', People.FirstName) as "
                    "PrimaryName, TenantInfo.ID, Buildings.Name as BuildingName, People.ID AS PersonID, "
                    "?, People.Type, Apts.ID AS AptID FROM TenantInfo INNER JOIN People ON People.TenantID = "
                    "TenantInfo.ID INNER JOIN Apts on (TenantInfo.ID = "
                    "Apts.TenantID) INNER JOIN Buildings ON (Buildings.ID = Apts.BuildingID) WHERE TenantInfo.ID "
                    "= People.TenantID ?",
                    kPropertyColumns, who));
    } else if (transaction.action & tx::ACTION_ADD) {
        const QSignalBlocker block(codeList);
        if (transaction.Code > 0 && transaction.Code != kAutoAssign) {
            selectCode(transaction.Code);
        } else {
            // The entry goes to m_codes and to the list alike, so that their places still agree.
            // Its sign of -1 makes it a payment: with a balance of 500 and 200 typed the page
            // shows 300. The list is disabled, which tells applyPage() to store the code as -1.
            m_codes.push_back({0, QStringLiteral("Paid - Auto Assign"), -1, 0});
            codeList->addItem(m_codes.back().name);
            codeList->setCurrentIndex(int(m_codes.size()) - 1);
            codeList->setEnabled(false);
        }
        // "Paid - Auto Assign" leaves the payment type to the user.
        const CodeEntry* code = codeList->isEnabled() ? selectedCode() : nullptr;
        if (code) {
            // The first type that fits wins. "Cheque" comes first in the list, so a code with
            // "Paid" in its name gets it even if its sign is positive; a code with a positive sign
            // otherwise gets "Charge". If neither fits, "None" stays.
            for (int i = 0; i < paymentTypeList->count(); ++i) {
                const QString type = paymentTypeList->itemText(i);
                if ((type == QLatin1String("Cheque") && code->name.contains(QLatin1String("Paid")))
                    || (type == QLatin1String("Charge") && code->plusminus > 0)) {
                    paymentTypeList->setCurrentIndex(i);
                    break;
                }
            }
        }
        const ht::SqlFragment where = transaction.TenantID > 0
            ? ht::sql(" WHERE tenantinfo.id = ?", transaction.TenantID)
            : ht::sql(" WHERE apts.id = ?", transaction.context_record_id());
        // The select starts from the unit and joins the tenancy and its people with LEFT JOIN, so
        // a vacant unit still gives a row. Of the two placeholders at the end the first is the
        // tenancy's id, the second the WHERE fragment with its own leading space.
        rows = db->MakeResultSet(
            ht::sql("SELECT Apts.Name, TenantInfo.Balance, TenantInfo.ID, concat(People.LastName, ', ', "
                    "People.FirstName) as PrimaryName, Buildings.Name as BuildingName, People.ID AS PersonID, "
                    "People.Type, ?, Apts.ID AS AptID, (SELECT count(*) from bank_information bi where "
                    "bi.person_type=1 and bi.account_id=tenantinfo.id) as "
                    "direct_banking FROM Apts LEFT JOIN TenantInfo ON (TenantInfo.AptID = Apts.ID) INNER JOIN "
                    "Buildings ON (Apts.BuildingID = Buildings.ID) LEFT JOIN People ON People.TenantID = "
                    "TenantInfo.ID AND TenantInfo.ID = ??",
                    kPropertyColumns, transaction.TenantID, where));
    } else if (transaction.action & tx::ACTION_EDIT) {
        // The amount is multiplied by the code's sign: -500 under a code of -1 becomes 500, while
        // a code of 0 counts as 1 so that the amount is not lost. A locked row with a ledger line
        // takes its unit from that line, others the tenancy's present unit. A row with several
        // ledger lines would repeat each person, which the GROUP BY undoes. The record type 10 is
        // the one the grid loads the lines by further down.
        rows = db->MakeResultSet(ht::sql(
            "SELECT Apts.Name, concat(People.LastName, ', ', People.FirstName) as PrimaryName, "
            "Buildings.Name as BuildingName, People.ID AS PersonID, TenantHistory.OccupantID, "
            "People.Type, ?, Apts.ID AS AptID, TenantInfo.ID AS TenantID, DATE_FORMAT(tenanthistory.`date`, "
            "'%Y-%m-%d') AS `date`, code, "
            "tenanthistory.amount*IF(plusminus!=0,plusminus,1) AS amount, codes.system_id, "
            "tenanthistory.invoice_owner, tenanthistory.notes, tenanthistory.type AS payment_type, "
            "tenanthistory.chequenum, tenanthistory.depositid, tenanthistory.locked_edit FROM TenantInfo "
            "INNER JOIN TenantHistory ON Tenantinfo.ID = TenantHistory.TenantID LEFT JOIN expenseentry e "
            "ON e.recordtype=10 and e.recordid=tenanthistory.id INNER JOIN People ON People.TenantID = "
            "TenantInfo.ID INNER JOIN Apts on apts.id = IF(locked_edit=0 or e.id IS NULL,TenantInfo.AptID "
            ", e.unitid) INNER JOIN Buildings ON buildings.id= IF(e.id IS NOT NULL,e.buildingid, "
            "Apts.BuildingID) INNER JOIN codes ON codes.id = code WHERE TenantHistory.ID = ? GROUP BY People.ID",
            kPropertyColumns, transaction.ID));
    } else {
        // No kind of request the page knows: there is no row to show it from.
        return false;
    }

    CRow row = rows.GetNextRow();
    if (!row)
        return false;
    // A viewed record keeps the amount, code, date and notes it was supplied with; only the
    // tenancy, the balance and the occupant come from the row.
    if (transaction.action & tx::ACTION_VIEW) {
        transaction.TenantID = row("ID").intVal();
        transaction.balance = row("Balance").doubleVal();
        transaction.OccupantID = row("PersonID").intVal();
    } else if (transaction.action & tx::ACTION_ADD) {
        transaction.balance = row("Balance").doubleVal();
        // A new transaction opens on the first of its month.
        if (editorDateValid(transaction.date))
            transaction.date = COleDateTime(transaction.date.GetYear(), transaction.date.GetMonth(), 1, 0, 0, 0);
        // Only a tenant with bank details can pay by a pre-authorised debit.
        createEftBox->setVisible(row("direct_banking").intVal() > 0);
        chargeTaxesBox->show();
    } else {
        // For an edited row the database wins: these fields replace whatever the caller's record
        // held, so its id is enough to open it.
        transaction.OccupantID = row("OccupantID").intVal();
        transaction.TenantID = row("TenantID").intVal();
        transaction.date = editorDate(row("date").str());
        transaction.Code = row("code").intVal();
        transaction.system_id = row("system_id").intVal();
        transaction.Amount = row("amount").doubleVal();
        transaction.invoice_owner = row("invoice_owner").boolVal() ? 1 : 0;
        transaction.Notes = row("notes").str();
        transaction.Type = row("payment_type").str();
        transaction.chequenum = row("chequenum").str();
        transaction.DepositID = row("depositid").intVal();
        transaction.locked_edit = row("locked_edit").boolVal() ? 1 : 0;
        // The ledger's running balance at this row, which the editor shows without it; read
        // here, as the ledger reads it, for a caller that opens the row by its id alone.
        TRANSACTION stored;
        // Loaded into a record of its own, so that only the balance is taken and the fields just
        // read are not overwritten. If the row cannot be loaded the balance counts as 0.
        stored.ID = transaction.ID;
        transaction.balance = LoadTenantTransaction(db, &stored) ? stored.balance : 0.0;
    }
    // The unit, the property and the accounts must be read before the loop below, which moves on
    // from this first row. The rows that follow differ by person.
    unitLabel->setText(row("Name").str());
    propertyLabel->setText(row("BuildingName").str());
    companyId = row("companyid").intVal();
    accounts.bank = row("bankid").intVal();
    accounts.lastMonthsRent = row("lmracctid").intVal();
    accounts.rentIncome = row("rentincomeid").intVal();
    accounts.rentReceivable = row("rentrecid").intVal();
    accounts.otherIncome = row("otherincomeid").intVal();
    accounts.otherReceivable = row("otherrecid").intVal();
    m_unitId = row("AptID").intVal();

    // A vacant unit's row names nobody: it gives the list one empty entry.
    for (; row; row = rows.GetNextRow()) {
        occupantList->addItem(row("PrimaryName").str(), row("PersonID").intVal());
        // Without an occupant given, the first row of type Primary is chosen. Setting OccupantID
        // then turns the test for the rows after it into a comparison of ids, so a second primary
        // person does not replace the first.
        const bool chosen = transaction.OccupantID > 0 ? row("PersonID").intVal() == transaction.OccupantID
                                                       : row("Type").str() == QLatin1String("Primary");
        if (chosen)
            transaction.OccupantID = row("PersonID").intVal();
    }
    // Sorting moves the entries, so the occupant is looked up by id after it and not remembered by
    // position. If the id is not listed nothing is selected.
    ht::sortAsListed(occupantList);
    occupantList->setCurrentIndex(occupantList->findData(transaction.OccupantID));

    if (const ht::CompanyDates dates = ht::companyDates(*db, companyId); dates.found) {
        companyLabel->setText(QStringLiteral("Company: ") + dates.name);
        m_yearStart = dates.yearStart;
        m_periodStart = dates.periodStart;
        m_periodEnd = dates.periodEnd;
    }
    // The deposits around the record's own date: the date box shows it only later.
    loadDeposits(editorDateValid(transaction.date) ? transaction.date.toQDateTime().date() : dateEdit->date(),
                 transaction.DepositID);
    // The lines belong to the property's company, whose ledger they are posted to.
    linesGrid->SetCompany(companyId);

    if (transaction.action & (tx::ACTION_VIEW | tx::ACTION_EDIT)) {
        // Such a record has no code of its own to show. The entry with id 1 stands in for its name
        // and sign, and the disabled list makes applyPage() write -1 again and not that 1.
        if (transaction.Code == -1 || transaction.Code == kAutoAssign) {
            selectCode(1);
            codeList->setEnabled(false);
        } else {
            selectCode(transaction.Code);
        }
        // Takes the record's own effect out of the balance, since showBalance() adds the typed
        // amount back. For an edited payment of 200 with a running balance of 700, 700 - (-1 *
        // 200) gives 900; the page shows 900 - 200 = 700, and 650 once the amount is changed to
        // 250.
        if (const CodeEntry* code = selectedCode())
            transaction.balance -= code->plusminus * transaction.Amount;
        if (!transaction.items.empty()) {
            linesGrid->SetData(transaction.journalId(), 4, nullptr);
            for (int line = 0; line < linesGrid->GetTotalLines(); ++line)
                linesGrid->ReloadRow(line);
        } else {
            // The grid's lines as loaded, its blank last one too: a stored row
            // opens on its own lines, none typed yet when it has none.
            linesGrid->SetData(transaction.ID, 10, nullptr);
            transaction.items = linesGrid->lines();
        }
        paymentTypeList->setCurrentIndex(paymentTypeList->findText(transaction.Type));
        notesEdit->setText(transaction.Notes);
        // Either the bit or the lock of the stored row is enough. The buttons then need no new
        // captions, as readOnly() hides both that apply.
        if ((transaction.action & 0x40) || transaction.locked_edit) {
            readOnly();
        } else if (transaction.action & (tx::ACTION_FUTURE | tx::ACTION_EDIT)) {
            m_sheet->setButtonText(Sheet::Ok, QStringLiteral("&Apply"));
            m_sheet->setButtonVisible(Sheet::Apply, false);
        }
    } else {
        m_sheet->setButtonText(Sheet::Ok, QStringLiteral("&Apply Now"));
        // The two finer rights count only for a user with limited posting; without that limit both
        // ways of applying are open. A limited user lacking the right to add sees "Apply Now"
        // disabled, while one lacking the right to add later does not see "Apply Later" at all.
        const bool limited = ht::hasRight(db, ht::Right::LimitedPosting);
        m_sheet->setButtonEnabled(Sheet::Ok,
                                  !(limited && !ht::hasRight(db, ht::Right::AddTransaction))
                                      && !(transaction.action & tx::ACTION_FUTURE));
        const bool later = !(limited && !ht::hasRight(db, ht::Right::AddTransactionLater));
        m_sheet->setButtonVisible(Sheet::Apply, later);
        if (later) {
            m_sheet->setButtonText(Sheet::Apply, QStringLiteral("Apply &Later"));
            m_sheet->setButtonEnabled(Sheet::Apply, true);
        }
    }
    // Must follow the loading of the deposits, as it selects the record's deposit among them. The
    // grid is still hidden here, so the amountChanged() it calls only refreshes the balance.
    showRecord();
    // A viewed or edited record has items by now, if only the grid's blank last line, so it opens
    // on its own lines. A new transaction without items starts on the defaults.
    if (!transaction.items.empty())
        useDefaultsBox->setChecked(false);
    // The lines are shown or hidden first because amountChanged() leaves the grid alone while it
    // is hidden.
    showLines();
    amountChanged();
    paymentTypeChanged();
    if (!transaction.recurrence().isEmpty()) {
        // Ticking from code does not call recurClicked(), so the sheet is told here. A recurring
        // transaction is not applied at once, hence Ok goes off unless the record is already a
        // future one.
        recurBox->setChecked(true);
        m_sheet->recurChanged(transaction.date, true);
        if (!(transaction.action & tx::ACTION_FUTURE))
            m_sheet->setButtonEnabled(Sheet::Ok, false);
    }
    if (!integrated()) {
        // The deposit label is not a member and is found by the object name the constructor gave
        // it. The two names must stay the same: for another one findChild() returns null, and
        // hide() would be called on that.
        for (QWidget* widget : std::initializer_list<QWidget*>{useDefaultsBox, companyLabel, depositList,
                                                               findChild<QLabel*>(QStringLiteral("depositLabel"))})
            widget->hide();
    } else {
        showDepositOrTaxes();
    }
    return true;
}

// isHidden() tells whether the grid itself was hidden. isVisible() would also be false while the
// page is not on the screen yet, and loadPage() could then not rely on the answer.
bool CNewTransaction::linesShown() const { return !linesGrid->isHidden(); }

// Hiding the grid does not empty it. Its lines stay as they are and show again when the defaults
// box is unticked, but completePage() leaves them out while that box is ticked.
void CNewTransaction::showLines() { linesGrid->setVisible(integrated() && !useDefaultsBox->isChecked()); }

// Needs the sheet, so loadPage() must have stored it first. The controls are filled only
// afterwards, by showRecord(), which works on disabled ones as well.
void CNewTransaction::readOnly()
{
    for (QWidget* widget : std::initializer_list<QWidget*>{dateEdit, amountEdit, notesEdit, codeList, paymentTypeList})
        widget->setEnabled(false);
    m_sheet->setButtonVisible(Sheet::Ok, false);
    m_sheet->setButtonVisible(Sheet::Apply, false);
    m_sheet->setButtonText(Sheet::Cancel, QStringLiteral("Close"));
}

void CNewTransaction::showRecord()
{
    // Without the block, setting the date would start the deposit timer and write the box's date
    // back into the record.
    const QSignalBlocker block(dateEdit);
    if (editorDateValid(transaction.date))
        dateEdit->setDate(transaction.date.toQDateTime().date());
    amountEdit->setText(ht::moneyText(transaction.Amount));
    chequeNumberEdit->setText(transaction.chequenum);
    // The box is the opposite of the field: a record with invoice_owner 1 shows it unticked, and
    // applyPage() turns it round again when it reads the box.
    excludeOwnerFeesBox->setChecked(!transaction.invoice_owner);
    chargeTaxesBox->setChecked(transaction.charge_tax());
    createEftBox->setChecked(transaction.direct_debit());
    if (transaction.DepositID <= 0 || depositList->SetCurSelData(transaction.DepositID, 0) < 0)
        depositList->setCurrentIndex(-1);
    amountChanged();
}

// Lists the deposits again for the company, the day and the record's own deposit, then selects the
// chosen one if it is listed. Otherwise the text typed before is put back; if a row had been
// selected and is no longer listed, the box ends up empty. companyId must be known before the
// call.
void CNewTransaction::loadDeposits(const QDate& day, int chosen)
{
    const QString typed = depositList->currentIndex() < 0 ? depositList->currentText() : QString();
    // The day is passed as a whole number counted from 30 December 1899, so 1 January 2000 is
    // 36526. Taking the start of the day keeps a time of day out of it.
    std::map<QString, QString> restrictions{{QStringLiteral("companyid"), QString::number(companyId)},
                                            {QStringLiteral("date"),
                                             QString::number(int(COleDateTime(day.startOfDay()).m_dt))},
                                            {QStringLiteral("id"), QString::number(transaction.DepositID)}};
    depositList->SetData(m_session, restrictions, true);
    if (chosen > 0 && depositList->SetCurSelData(chosen, 0) >= 0)
        return;
    // The order matters: setting the index to -1 empties the edit field, so the typed text can
    // only be put back after it.
    depositList->setCurrentIndex(-1);
    depositList->setEditText(typed);
}

// Gives the deposit's id, 0 when the text matches no row, or -1 when it matches more than one.
// Typing in an editable box does not move its index, so a selected row counts only while its text
// is still the one shown. A match found by text is also selected in the box.
int CNewTransaction::selectedDeposit()
{
    const QString typed = depositList->currentText().trimmed();
    int row = depositList->currentIndex();
    if (row < 0 || depositList->itemText(row) != depositList->currentText()) {
        // Text that reads as one row exactly is that row, as the box's own Enter
        // makes it; two rows that read alike leave the choice to the user.
        row = -1;
        for (int k = 0; k < depositList->count(); ++k) {
            if (depositList->itemText(k).compare(typed, Qt::CaseInsensitive) != 0)
                continue;
            if (row >= 0)
                return -1;
            row = k;
        }
        if (row < 0)
            return 0;
        depositList->setCurrentIndex(row);
    }
    return std::max(depositList->GetData(), 0);
}

// True means that applying may go on: the box is hidden or empty, a listed deposit is meant, or
// the number is still free in the company. On false the user has been told and the box has the
// focus.
bool CNewTransaction::typedDepositIsNew()
{
    const QString typed = depositList->currentText().trimmed();
    if (!depositList->isVisible() || typed.isEmpty())
        return true;
    const int deposit = selectedDeposit();
    if (deposit > 0)
        return true;
    // A number the company uses already would make a second deposit of it, or
    // be refused by the deposits' key with nothing said about why.
    bool taken = deposit < 0;
    if (!taken) {
        // The list holds only the deposits that loadDeposits() asked for by day and company, so a
        // number missing from it may still be in use. The table is asked for the whole company.
        CResultSet used = m_session->MakeResultSet(
            ht::sql("SELECT id FROM deposits WHERE companyid = ? AND itemnumber = ? LIMIT 1", companyId, typed));
        taken = bool(used.GetNextRow());
    }
    if (!taken)
        return true;
    ht::PromptService::show(depositTakenMessage(typed, QStringLiteral("this transaction")), ht::PromptButtons::Ok,
                            ht::PromptIcon::Warning, this);
    depositList->setFocus();
    return false;
}

// Runs when the user picks another code. Lines entered for the former code are set aside by going
// back to the defaults, as the accounts depend on the code. The amount is handled first, while the
// lines may still be shown and have to follow it.
void CNewTransaction::codeChanged()
{
    amountChanged();
    useDefaultsBox->setChecked(true);
    showLines();
    showForCode();
}

// The name decides on the owner fees box, with capitals as written: it must contain "Paid" or
// "Cheque". With no code selected the box is hidden.
void CNewTransaction::showForCode()
{
    const CodeEntry* code = selectedCode();
    showDepositOrTaxes();
    excludeOwnerFeesBox->setVisible(
        code && (code->name.contains(QLatin1String("Paid")) || code->name.contains(QLatin1String("Cheque"))));
}

void CNewTransaction::showDepositOrTaxes()
{
    const CodeEntry* code = selectedCode();
    const bool payment = code && code->plusminus < 0;
    // A deposit goes with payments only, that is with a negative sign; no code or a sign of 0
    // counts as no payment. The selection is cleared as well as hidden, because completePage()
    // reads the chosen deposit without asking whether the box is shown.
    depositList->setVisible(payment);
    if (!payment)
        depositList->setCurrentIndex(-1);
    // Taxes are charged on charges only, and only a new one posts its tax row.
    chargeTaxesBox->setVisible(!payment && (transaction.action & tx::ACTION_ADD));
    showBalance();
}

// Shows what the balance will be: the balance without this transaction, plus the amount with the
// code's sign, plus a tax if one is charged. From 1000, a charge of 200 at 5 percent gives 1000 +
// 200 + 10 = 1210, and a payment of 200 gives 800. With no code the amount moves nothing.
void CNewTransaction::showBalance()
{
    const CodeEntry* code = selectedCode();
    const double typed = amountEdit->GetWindowTextNum();
    double moved = typed * (code ? code->plusminus : 0);
    // A tax row posted after the charge moves the balance the same way.
    if (code && !chargeTaxesBox->isHidden() && chargeTaxesBox->isChecked()) {
        // The percentage is kept for each code once it has been asked for, since this runs on
        // every key typed in the amount.
        auto rate = m_taxPercents.find(code->id);
        if (rate == m_taxPercents.end())
            rate = m_taxPercents
                       .emplace(code->id, chargedTaxPercent(m_session, transaction.TenantID, code->id, code->systemId))
                       .first;
        moved += code->plusminus * cround(typed * rate->second / 100.0, 0.01, 0);
    }
    balanceLabel->setText(ht::moneyText(transaction.balance + moved));
}

// Until the end transaction.Amount still holds the former amount, by which the lines to change are
// recognised. From 500 to 50, lines of 500 and -500 become 50 and -50, while a split line of 200
// stays for the user to correct. While the grid is hidden only the balance is refreshed.
void CNewTransaction::amountChanged()
{
    showBalance();
    const double typed = amountEdit->GetWindowTextNum();
    if (!linesShown())
        return;
    // Lines that carried the old amount carry the new one, each on its own side.
    std::vector<EXPENSEENTRY> lines = linesGrid->lines();
    std::vector<int> changed;
    for (size_t k = 0; k < lines.size(); ++k) {
        // A line without an amount (the blank last one) has no old amount to follow.
        if (std::fabs(lines[k].amount) > 0.005
            && std::fabs(std::fabs(lines[k].amount) - std::fabs(transaction.Amount)) < 0.005) {
            lines[k].amount = lines[k].amount < 0 ? -typed : typed;
            changed.push_back(int(k));
        }
    }
    linesGrid->SetData(lines);
    for (int line : changed)
        linesGrid->ReloadRow(line);
    // Must come last: it overwrites transaction.Amount with the typed amount, and the comparison
    // above needs the old one. The next change is then measured against the amount the lines carry
    // now.
    readControls();
}

void CNewTransaction::paymentTypeChanged()
{
    if (m_sheet && paymentTypeList->currentIndex() == 0)
        m_sheet->setButtonText(Sheet::Apply, QStringLiteral("Post dated"));
}

void CNewTransaction::recurClicked()
{
    if (!m_sheet)
        return;
    // The record's date, which follows the picker.
    m_sheet->recurChanged(transaction.date, recurBox->isChecked());
    m_sheet->setButtonEnabled(Sheet::Ok, !recurBox->isChecked() || (transaction.action & tx::ACTION_FUTURE));
}

bool CNewTransaction::recurs() const { return recurBox->isChecked(); }

// Reads just the three fields that are needed while the page is still being edited. The others are
// taken over by applyPage() and completePage(). Dates lose their time of day here.
void CNewTransaction::readControls()
{
    transaction.date = COleDateTime(dateEdit->date().startOfDay());
    transaction.Amount = amountEdit->GetWindowTextNum();
    transaction.chequenum = chequeNumberEdit->text();
}

// Copies the controls into the record and checks them, from the notes through the posting dates
// and the ledger lines to the deposit. The first check that fails returns false. The record may be
// partly filled by then, and the controls are read again on the next attempt.
bool CNewTransaction::applyPage()
{
    transaction.Notes = notesEdit->text();
    if (transaction.Notes.contains(QLatin1Char('&')) || transaction.Notes.contains(QLatin1Char('<'))
        || transaction.Notes.contains(QLatin1Char('\''))) {
        ht::PromptService::show(QStringLiteral("You cannot use &, ' or < in the Notes field. Please remove them."),
                                ht::PromptButtons::Ok, ht::PromptIcon::None, this);
        return false;
    }
    readControls();
    const CodeEntry* code = selectedCode();
    // A disabled list means that the code is assigned later. The entry shown has an id of 0 or 1
    // there, but the record gets -1.
    if (codeList->isEnabled() && code) {
        transaction.Code = code->id;
        transaction.system_id = code->systemId;
    } else {
        transaction.Code = -1;
        transaction.system_id = -1;
    }
    transaction.invoice_owner = excludeOwnerFeesBox->isChecked() ? 0 : 1;
    transaction.Type = paymentTypeList->currentText();
    if (!code)
        return false;
    if (!m_applyFlag)
        transaction.action |= tx::ACTION_FUTURE;
    if (recurBox->isChecked() && m_sheet)
        m_sheet->recurChanged(transaction.date, true);
    const COleDateTime day = transaction.date;
    if (!ht::askTenantPostingDates(m_session, day, m_periodStart, m_periodEnd, m_yearStart, nullptr))
        return false;
    // The lines are checked only if they will be posted. With the defaults ticked completePage()
    // builds its own lines, and what stands in the hidden grid does not matter.
    if (integrated() && !useDefaultsBox->isChecked() && !checkLines())
        return false;
    if (!typedDepositIsNew())
        return false;
    // All four texts go into one arg() call, which fills the places in a single pass. With chained
    // calls a note containing "%1" would itself be taken for a place to fill.
    transaction.description() = QStringLiteral("Transaction for %1-%2. \r\nAmount: $%3. Notes: %4")
                                    .arg(unitLabel->text(), propertyLabel->text(), amountEdit->text(),
                                         notesEdit->text());
    transaction.OccupantID = occupantList->currentData().toInt();
    return true;
}

// Compares with transaction.Amount, so readControls() must have run before, as applyPage() sees
// to. Each refusal tells the user why and leaves the lines as they are.
bool CNewTransaction::checkLines()
{
    const auto refuse = [this](const QString& text) {
        ht::PromptService::show(text, ht::PromptButtons::Ok, ht::PromptIcon::None, this);
        return false;
    };
    const bool known = linesGrid->CheckData();
    const double sum = linesGrid->GetTotalSum();
    // CheckData() can fail for more than one reason, and the sum tells them apart: beyond half a
    // cent the lines are out of balance, otherwise the failure is reported below as a missing
    // account.
    if (!known && std::fabs(sum) > 0.005)
        return refuse(QStringLiteral("The General Ledger entries are not balanced. If you are unsure why you are "
                                     "getting this message, click 'Use Accounting Defaults'. The balance is off by %1")
                          .arg(ht::moneyText(sum)));
    const int row = linesGrid->CheckAccountsValid();
    if (row >= 0 || !known) {
        refuse(QStringLiteral("You do not have an account selected for each line in the General Ledger. If you are "
                              "unsure why you are getting this message, click 'Use Accounting Defaults'."));
        linesGrid->setFocus();
        if (row > 0)
            linesGrid->SetFocusCell(row, CGenJournalGrid::kAccount);
        return false;
    }
    const double debit = linesGrid->GetTotalDebit();
    // The amount counts without its sign, so -200 agrees with debits of 200. Half a cent is
    // allowed for the inexactness of doubles: debits of 499.99 against 500 are still refused.
    if (std::fabs(debit - std::fabs(transaction.Amount)) >= 0.005)
        return refuse(QStringLiteral("Your total General Ledger amount does match your transaction amount. Your "
                                     "total GL debit is $%1, while your transaction amount is $%2. If you are "
                                     "unsure why you are getting this message, click 'Use Accounting Defaults'.")
                          .arg(ht::moneyText(debit), ht::moneyText(transaction.Amount)));
    return true;
}

// Finishes the record for posting and makes no checks of its own, so it belongs after an
// applyPage() that returned true: the code used for the default accounts is set there. Besides the
// record it leaves the number of a deposit to be created and the data for the receipt.
void CNewTransaction::completePage()
{
    transaction.items.clear();
    // The grid's lines as they stand, its blank last one too: a single line
    // typed is posted as typed and balanced by the posting, not replaced.
    if (!useDefaultsBox->isChecked())
        transaction.items = linesGrid->GetExpenseEntry();
    readControls();
    transaction.charge_tax() = chargeTaxesBox->isChecked() ? 1 : 0;
    transaction.direct_debit() = createEftBox->isChecked() ? 1 : 0;
    // A reference typed that is not in the list becomes a deposit when the
    // transaction is posted, in the posting's own transaction.
    const QString typed = depositList->currentText().trimmed();
    // An ambiguous text, reported as -1, counts as no deposit here; typedDepositIsNew() has
    // already refused that case on applying.
    transaction.DepositID = std::max(selectedDeposit(), 0);
    newDepositNumber.clear();
    // Relies on DepositID being set just before: a record has either a listed deposit, or a new
    // number, or neither, but not both.
    if (depositList->isVisible() && !typed.isEmpty() && transaction.DepositID == 0)
        newDepositNumber = typed;
    if (transaction.items.empty() || useDefaultsBox->isChecked()) {
        transaction.items.clear();
        EXPENSEENTRY credit;
        // Credits are negative and debits positive, so a default pair cancels out: 500 gives -500
        // and 500. With a deposit, listed or new, only the credit line is made and the debit is
        // left out. The last flag of GetDefaultAccount() chooses the side, true for the credit.
        credit.amount = -transaction.Amount;
        credit.chartid = GetDefaultAccount(transaction.Code, 0, transaction.TenantID, 2, true, m_session);
        credit.quantity = 1;
        transaction.items.push_back(credit);
        if (transaction.DepositID == 0 && newDepositNumber.isEmpty()) {
            EXPENSEENTRY debit;
            debit.amount = transaction.Amount;
            debit.chartid = GetDefaultAccount(transaction.Code, 0, transaction.TenantID, 2, false, m_session);
            debit.quantity = 1;
            transaction.items.push_back(debit);
        }
    }
    const CodeEntry* code = selectedCode();
    // Starts from an empty receipt, so that nothing remains from an earlier call.
    receipt = ht::shell::ReceiptInfo();
    receipt.balance = transaction.balance;
    // A sign of 0 counts as paid here, not just a negative one; a charge gives 0. The balance
    // beside it does not include this transaction: for an edited payment of 200 on a balance of
    // 900 the receipt carries 900 and 200.
    receipt.paid = code && code->plusminus <= 0 ? transaction.Amount : 0.0;
    receipt.transactionId = transaction.ID;
    receipt.property = propertyLabel->text();
    receipt.unit = unitLabel->text();
    receipt.occupant = occupantList->currentText();
    receipt.payment = paymentTypeList->currentText();
    // The reference follows the type, as in "Cheque #1042"; without one the type stands alone.
    if (!transaction.chequenum.isEmpty())
        receipt.payment += QStringLiteral(" #") + transaction.chequenum;
    receipt.unitId = m_unitId;
    receipt.session = m_session;
}
