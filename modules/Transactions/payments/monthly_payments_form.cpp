/*
 * Lets the user tick tenants in a grid, post their payments in one go and gather them under a bank
 * deposit. The host frame drives the form through OnUpdate: the session arrives there, fills the
 * lists and triggers OnFilterChanged, which works out the company, reloads the deposits and loads
 * the grid. OnApplyPayments then settles which deposit is meant, collects the accepted payments
 * and writes everything in one transaction that may be repeated. Two values are shared by several
 * methods: m_defaultDate, the date that untouched rows carry, and m_nCompany, the single company
 * in view or -1.
 */
#include "modules/Transactions/payments/monthly_payments_form.h"

#include "controls/date_edit.h"
#include "controls/t_group_box.h"
#include "controls/wnd_hyperlink.h"
#include "core/accounting/accounting_month.h"
#include "core/accounting/lookups.h"
#include "core/db/conflict_retry.h"
#include "core/db/dbperm.h"
#include "core/db/function_rights.h"
#include "core/db/next_number.h"
#include "core/db/transaction_scope.h"
#include "core/menu/export_menu.h"
#include "core/modules/module_call.h"
#include "core/records/permitted_ids.h"
#include "core/records/property_sql.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/reports/reports_exports.h"
#include "core/text/number.h"
#include "core/util/month_arithmetic.h"
#include "modules/Transactions/payments/monthly_payments_grid.h"
#include "platform/default_button.h"
#include "modules/Transactions/posting/posting.h"
#include "platform/host_frame.h"
#include "platform/prompt_service.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace {

// The session option that holds the form's default date as ISO text; it is written when a session
// arrives and when the user confirms a new date.
const QString kPayDefaultDate = QStringLiteral("PayDefaultDate");

// Midnight, so that two values for the same day compare equal.
COleDateTime dayOf(const QDate& date) { return COleDateTime(date.year(), date.month(), date.day(), 0, 0, 0); }

// Also the way to compare days when a grid cell may carry a time.
QString isoDay(const COleDateTime& date) { return date.Format(QStringLiteral("%Y-%m-%d")); }

QString slashDate(const COleDateTime& date) { return date.Format(GetShortDateFormat(QLatin1Char('/'))); }

}  // namespace

// The factory builds the form without session or property; both come later through OnUpdate, which
// is why the handlers check m_pDB first.
const ViewClass CRentPaid::kViewClass{"CRentPaid",
                                      [](QWidget* parent) -> QWidget* { return new CRentPaid(nullptr, 0, parent); }};

// The child widgets get the form as parent, so Qt deletes them with it. No data is read here,
// since the session may still be null.
CRentPaid::CRentPaid(DBPERM* session, int property, QWidget* parent)
    : QWidget(parent), m_pDB(session), propertyBox(new CDBCBox<BUILDING>(this)),
      groupBox(new CDBCBox<BUILDING_GROUP>(this)), filterFrame(new CTGroupBox(tr("Filter By ..."), this)),
      applyButton(new QPushButton(tr("&Apply Payments"), this)), closeButton(new QPushButton(tr("&Close"), this)),
      grid(new CPayGridCtrl(this)), sumsText(new QLabel(tr("None"), this)),
      showAllBox(new QCheckBox(tr("Show all tenants"), this)), datePicker(new ht::DateEdit(this)),
      depositLabel(new QLabel(tr("Select Deposit #"), this)), depositBox(new CDBCBox<DEPOSIT>(this)),
      nextSlipBox(new QCheckBox(tr("Next Deposit Slip"), this)),
      depositTip(new QLabel(tr("Tip: To create a new deposit, type in a new Ref#."), this)),
      addLaterBox(new QCheckBox(tr("Add Transactions Later"), this)), selectAllLink(new CWndHyperlink(this)),
      selectNoneLink(new CWndHyperlink(this)), printLink(new CWndHyperlink(this)), m_nStartProperty(property)
{
    setObjectName(QStringLiteral("CRentPaid"));
    setWindowTitle(tr("Tenant Payments"));
    grid->Attach();
    ht::setDefaultButton(this, applyButton);
    propertyBox->setSorted(true);
    groupBox->setSorted(true);
    depositBox->setSorted(true);
    depositBox->setEditable(true);
    depositBox->m_nAddNew = 4;
    datePicker->setCalendarPopup(true);
    selectAllLink->setText(tr("Select All"));
    selectNoneLink->setText(tr("Select None"));
    printLink->setText(tr("Print Deposit slips"));
    depositTip->setWordWrap(true);
    sumsText->setWordWrap(true);
    auto* help = new QLabel(
        tr("Monthly Payments is an easy way to input multiple transactions. Only check the tenants who made "
           "payments; you can click select all/select none to easily add/remove checkboxes. For each tenant, just "
           "change the date of payment, the amount paid, and the type of payment, and then press Apply Payments."),
        this);
    help->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(help);
    auto* top = new QHBoxLayout;
    auto* filters = new QHBoxLayout(filterFrame);
    filters->addWidget(new QLabel(tr("Property"), this));
    filters->addWidget(propertyBox, 1);
    filters->addWidget(new QLabel(tr("Property Group"), this));
    filters->addWidget(groupBox, 1);
    top->addWidget(filterFrame, 1);
    top->addStretch();
    top->addWidget(applyButton, 0, Qt::AlignBottom);
    top->addWidget(closeButton, 0, Qt::AlignBottom);
    layout->addLayout(top);
    // The grid alone has a stretch factor in this column, so it takes the extra height when the
    // window grows.
    layout->addWidget(grid, 1);
    auto* sums = new QHBoxLayout;
    sums->addWidget(new QLabel(tr("Transaction sums:"), this));
    sums->addWidget(sumsText, 1);
    layout->addLayout(sums);
    auto* bottom = new QGridLayout;
    bottom->addWidget(showAllBox, 0, 0, 2, 1);
    bottom->addWidget(new QLabel(tr("Set Default Date :"), this), 0, 1);
    bottom->addWidget(datePicker, 1, 1);
    bottom->addWidget(depositLabel, 0, 2);
    bottom->addWidget(depositBox, 1, 2);
    bottom->addWidget(nextSlipBox, 2, 2);
    bottom->addWidget(depositTip, 0, 3, 2, 1);
    bottom->setColumnStretch(4, 1);
    bottom->addWidget(addLaterBox, 0, 5);
    auto* links = new QHBoxLayout;
    links->addWidget(selectAllLink);
    links->addWidget(selectNoneLink);
    links->addStretch();
    bottom->addLayout(links, 2, 0);
    bottom->addWidget(printLink, 2, 5);
    layout->addLayout(bottom);

    // Other list notices are ignored; a reload is wanted when the selection has changed.
    connect(propertyBox, &CDBList::notification, this, [this](int code) {
        if (code == CDBList::CBN_SELCHANGE)
            OnFilterChanged();
    });
    connect(groupBox, &CDBList::notification, this, [this](int code) {
        if (code == CDBList::CBN_SELCHANGE)
            OnFilterChanged();
    });
    // The signal clicked comes from the user's action and not from setChecked, so ticking a box in
    // code starts no reload.
    connect(showAllBox, &QCheckBox::clicked, this, [this] { OnFilterChanged(); });
    connect(applyButton, &QPushButton::clicked, this, [this] { OnApplyPayments(); });
    connect(closeButton, &QPushButton::clicked, this, [this] { ht::closeViewWindow(this); });
    connect(selectAllLink, &CWndHyperlink::notifyParent, this, [this] { OnSelectAll(); });
    connect(selectNoneLink, &CWndHyperlink::notifyParent, this, [this] { OnSelectNone(); });
    connect(printLink, &CWndHyperlink::notifyParent, this, [this] { OnPrintDepositSlips(); });
    connect(nextSlipBox, &QCheckBox::clicked, this, [this] { OnNextDepositSlip(); });
    // A typed date counts once the user is done with it, not at every keystroke; a date
    // picked in the calendar counts when the calendar closes (the picker follows the
    // calendar's selection while it is open, so nothing is asked before).
    connect(datePicker, &QDateEdit::editingFinished, this, [this] { OnDefaultDateChanged(); });
    // The popup is a window of its own, so its closing is seen through an event filter on that
    // window rather than on the picker.
    datePicker->calendarWidget()->window()->installEventFilter(this);
    // The grid announces changed sums itself, so the text below it needs no separate call after a
    // tick or an edited amount.
    connect(grid, &CPayGridCtrl::sumsChanged, this, [this] { OnTransactionSums(); });
}

CRentPaid::~CRentPaid()
{
    // The default date the form set lives only while the form does.
    if (m_pDB && m_bSetDefaultDate)
        m_pDB->options.remove(kPayDefaultDate);
}

bool CRentPaid::eventFilter(QObject* watched, QEvent* event)
{
    // Queued: a calendar closed with Escape puts the picker's old date back only
    // after this notice.
    if (event->type() == QEvent::Hide && watched == datePicker->calendarWidget()->window())
        QMetaObject::invokeMethod(this, [this] { OnDefaultDateChanged(); }, Qt::QueuedConnection);
    // The event is watched, not consumed: the popup still hides in the usual way.
    return QWidget::eventFilter(watched, event);
}

// OpenedHint stores the starting context, and SessionHint does the real loading with it. The order
// inside SessionHint matters: the default date is set before the picker shows it, and the lists
// are filled and selected before OnFilterChanged reads them.
void CRentPaid::OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry)
{
    if (hint == OpenedHint && entry) {
        m_nStartProperty = entry->context_building_id;
        m_nCompany = entry->parent_icon_id;
        m_viewLock = entry->view_lock;
    } else if (hint == SessionHint) {
        m_pDB = session;
        // Without a session there is nothing to load, and the handlers return early until one
        // arrives.
        if (!m_pDB)
            return;
        m_defaultDate = dayOf(QDate::currentDate());
        datePicker->setDate(m_defaultDate.toDate());
        m_pDB->options[kPayDefaultDate] = isoDay(m_defaultDate);
        m_bSetDefaultDate = true;
        propertyBox->SetData(m_pDB, false);
        groupBox->SetData(m_pDB, false);
        groupBox->InsertAllRow(tr("[All Groups]"));
        groupBox->SetCurSelData(-1, 0);
        propertyBox->InsertAllRow();
        // An id below 1 means no particular property, and -1 selects the row for all of them.
        propertyBox->SetCurSelData(m_nStartProperty < 1 ? -1 : m_nStartProperty, 0);
        OnFilterChanged();
        // These limits apply to users with LimitedPosting. Having just the right to add later
        // ticks the box and locks it; having just the right to add now locks it as it is; having
        // neither also disables the property list and Apply; having both leaves the choice to the
        // user.
        if (ht::hasRight(m_pDB, ht::Right::LimitedPosting)) {
            const bool now = ht::hasRight(m_pDB, ht::Right::AddTransaction);
            if (ht::hasRight(m_pDB, ht::Right::AddTransactionLater)) {
                if (!now) {
                    addLaterBox->setChecked(true);
                    addLaterBox->setEnabled(false);
                }
            } else {
                addLaterBox->setEnabled(false);
                if (!now) {
                    propertyBox->setEnabled(false);
                    applyButton->setEnabled(false);
                }
            }
        }
        if (m_pDB->options.value(QStringLiteral("IntegratedAccounting")) != QLatin1String("1")) {
            depositBox->hide();
            depositLabel->hide();
            depositTip->hide();
        }
        if (ht::HostFrame* frame = ht::hostFrame())
            frame->fillListPane(this, 0);
    } else if (hint == PropertyHint && entry && entry->context_building_id != m_nStartProperty) {
        m_nStartProperty = entry->context_building_id;
        OnFilterChanged();
    } else if (hint == ConnectionHint && m_pDB) {
        // The frame's notice after the program changed what is stored (a charge
        // run moved the balances): the rows are read again, what was typed kept.
        OnFilterChanged();
    }
}

// Rebuilds everything that depends on the filter: first the company, then the deposits listed for
// it, then the tenants' rows. It is also the way to reread the balances after they changed
// elsewhere.
void CRentPaid::OnFilterChanged()
{
    // With nothing selected in either list there is no filter to apply, so the rows on screen
    // stay.
    if (!m_pDB || (propertyBox->currentIndex() < 0 && groupBox->currentIndex() < 0))
        return;
    const int property = propertyBox->currentIndex() >= 0 ? int(propertyBox->GetItemData(propertyBox->currentIndex()))
                                                          : -1;
    const int group = groupBox->currentIndex() >= 0 ? int(groupBox->GetItemData(groupBox->currentIndex())) : -1;
    // Item data of a record row is its place in the list: the record gives the ID.
    const int propertyId = property < 0 ? -1 : propertyBox->GetData();
    const int groupId = group < 0 ? -1 : groupBox->GetData();
    // Stays empty for a user who may see all properties; otherwise it narrows the queries to the
    // permitted units.
    ht::SqlFragment restriction;
    if (m_pDB->listPerms[ht::kPropertiesList].all == 0)
        restriction = ht::sql(" AND ?", ht::permittedUnitsCondition(*m_pDB));
    // A chosen group wins over a chosen property for finding the companies. In the doubled
    // question mark the first takes the id and the second the restriction, which brings its own
    // AND.
    ht::SqlFragment query;
    if (groupId > 0)
        query = ht::sql("SELECT distinct companyid from buildings b, apts, building_building_group bbg WHERE "
                        "bbg.groupid=?? AND b.id=apts.buildingid AND bbg.buildingid=b.id GROUP BY b.companyid",
                        groupId, restriction);
    else if (propertyId > 0)
        query = ht::sql("SELECT companyid as count from buildings,apts where buildings.indatabase>=0 and "
                        "buildings.id=apts.buildingid and buildings.id = ?? group by buildingid",
                        propertyId, restriction);
    else
        query = ht::sql("SELECT distinct companyid from buildings, apts WHERE buildings.indatabase>=0 and "
                        "buildings.id=apts.buildingid? group by buildingid",
                        restriction);
    CResultSet companies = m_pDB->MakeResultSet(query);
    // A set, because several properties may share a company: ids 3, 3 and 3 leave one entry, while
    // 3 and 7 leave two.
    std::set<int> found;
    for (CRow row = companies.GetNextRow(); row; row = companies.GetNextRow())
        found.insert(row(0).intVal());
    // One company lets its deposits be offered. With several, no single list of deposits would
    // fit, so the box is hidden and the company becomes -1.
    if (found.size() == 1) {
        m_nCompany = *found.begin();
        depositBox->show();
    } else if (found.size() > 1) {
        depositBox->hide();
        m_nCompany = -1;
    }
    // Has to follow the choice of company, because the list is restricted by m_nCompany.
    reloadDeposits(false);
    grid->m_bShowAll = showAllBox->isChecked();
    grid->LoadRows(m_pDB, propertyId, groupId);
}

// Refills the deposit list for the current company and the picker's date while keeping the user's
// choice: a picked deposit is found again by its id, not by its text.
void CRentPaid::reloadDeposits(bool force)
{
    // Read before SetData, which replaces the rows that the index and the text refer to.
    const int previous = depositBox->currentIndex() >= 0 ? depositBox->GetData() : 0;
    // A number typed for a new deposit stays; the text of a deposit picked
    // from the list goes when that deposit is no longer listed.
    const QString shown = depositBox->currentText();
    const bool typed = depositBox->currentIndex() < 0 || shown != depositBox->itemText(depositBox->currentIndex());
    std::map<QString, QString> restrictions{{QStringLiteral("companyid"), QString::number(m_nCompany)},
                                            {QStringLiteral("date"),
                                             QString::number(int(dayOf(datePicker->date()).m_dt))}};
    depositBox->SetData(m_pDB, restrictions, force);
    if (previous > 0 && depositBox->SetCurSelData(previous, 0) >= 0)
        return;
    // Clearing the index also clears the edit text in Qt, so the text is put back afterwards and
    // not before.
    depositBox->setCurrentIndex(-1);
    depositBox->setEditText(typed ? shown : QString());
}

// Adds up the ticked rows by payment kind, with sums running parallel to the kinds list. Ticked
// payments of 500 and 250 of one kind and 100 of another give 750, 100 and a total of 850. A row
// whose kind is not in the list is left out, also from the total.
void CRentPaid::OnTransactionSums()
{
    const QStringList& kinds = CPayGridCtrl::PaymentKinds();
    std::vector<double> sums(size_t(kinds.size()), 0.0);
    for (const PAYMENTROW& record : grid->Rows()) {
        const qsizetype kind = kinds.indexOf(record.kind);
        if (record.ticked && kind >= 0)
            sums[size_t(kind)] += record.paid;
    }
    QString text;
    double total = 0.0;
    for (size_t kind = 0; kind < sums.size(); ++kind) {
        // Kinds without an amount are not shown; skipping them cannot change the total.
        if (sums[kind] == 0.0)
            continue;
        text += QStringLiteral("%1: %2; ").arg(kinds[qsizetype(kind)]).arg(ht::moneyText(sums[kind]));
        total += sums[kind];
    }
    sumsText->setText(text + QStringLiteral("Total: %1").arg(ht::moneyText(total)));
}

// Moves the rows that still carry the old default date to the new one, after asking. Rows given
// another date by the user are kept: with a default of March 1, a row set to March 5 stays there
// when the default becomes March 10.
void CRentPaid::OnDefaultDateChanged()
{
    if (!m_pDB)
        return;
    const COleDateTime picked = dayOf(datePicker->date());
    // One change can be announced twice, by the edit field and by the closing calendar; the second
    // call finds the date already taken over and asks nothing.
    if (picked == m_defaultDate)
        return;
    // The question closes no quote after the new date.
    const QLatin1Char quote('\'');
    const QString question = QStringLiteral("Are you sure you would like to change all rows with date %1 to %2")
                                 .arg(quote + slashDate(m_defaultDate) + quote, quote + slashDate(picked));
    if (ht::PromptService::show(question, ht::PromptButtons::YesNo, ht::PromptIcon::None, this,
                                QStringLiteral("Question!"))
        != ht::IDYES) {
        // After a No the picker goes back to the old date, so it agrees with the rows and a later
        // notice sees no change.
        datePicker->setDate(m_defaultDate.toDate());
        return;
    }
    const QString old = isoDay(m_defaultDate);
    // Starts below the header rows, and a row without a record is passed over.
    for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row) {
        if (grid->RecordAt(row) && isoDay(grid->GetTime(row, CPayGridCtrl::kDate)) == old) {
            // The date is held both in the cell and in the record behind it, so the two are
            // changed together.
            grid->SetTime(row, CPayGridCtrl::kDate, picked);
            grid->RecordAt(row)->date = picked;
        }
    }
    grid->Refresh();
    m_defaultDate = picked;
    m_pDB->options[kPayDefaultDate] = isoDay(picked);
}

void CRentPaid::OnSelectAll() { grid->TickAll(true); }

void CRentPaid::OnSelectNone() { grid->TickAll(false); }

// Proposes the next number in the series as the text of a new deposit. Nothing is stored yet; the
// deposit is written by OnApplyPayments, which also passes on m_proposedSlip. While the box is
// ticked the number cannot be edited.
void CRentPaid::OnNextDepositSlip()
{
    depositBox->setEnabled(!nextSlipBox->isChecked());
    if (!nextSlipBox->isChecked() || !m_pDB)
        return;
    DEPOSIT proposal;
    proposal.SetDB(m_pDB);
    proposal.GetNextSequence();
    m_proposedSlip = proposal.name;
    depositBox->setCurrentIndex(-1);
    depositBox->setEditText(m_proposedSlip);
}

// Gives the id of the listed deposit that the text names, or 0 when the text is empty or matches
// no row. The caller tells those two cases apart by the text itself: a nonempty one with 0 stands
// for a new deposit.
int CRentPaid::selectedDepositId()
{
    // Two deposits may read alike: the one picked is the one meant.
    const QString text = depositBox->currentText();
    const int row = text.trimmed().isEmpty() ? -1 : depositBox->rowOfText(text);
    if (row < 0)
        return 0;
    // GetData reads the current row, so the row found by its text is made current first.
    depositBox->setCurrentIndex(row);
    return std::max(depositBox->GetData(), 0);
}

// Everything the user has to answer is settled before the transaction begins, because the work
// inside it may run more than once and must not ask again. The grid and the deposit list change
// after the commit, so a failed attempt leaves the ticked rows in place for another try.
void CRentPaid::OnApplyPayments()
{
    if (!m_pDB)
        return;
    int ticked = 0;
    for (const PAYMENTROW& record : grid->Rows())
        ticked += record.ticked ? 1 : 0;
    if (ht::PromptService::show(
            QStringLiteral("Are you sure you would like to process %1 selected monthly payments?").arg(ticked),
            ht::PromptButtons::YesNo, ht::PromptIcon::Question, this, QStringLiteral("Question"))
        != ht::IDYES)
        return;
    const bool later = addLaterBox->isChecked();
    // The list keeps its text while it is hidden for several companies.
    const QString typed = depositBox->currentText().trimmed();
    const int selected = selectedDepositId();

    // One request per company of a new deposit, else one for them all; the
    // questions about each payment's date come before anything is written.
    struct Request {
        int company = -1;  // the company of a new deposit; -1 none
        std::vector<int> payments;
    };
    // Example: a new number typed with ticked tenants of companies 3 and 7 makes two requests, and
    // so two deposits with the same number. For a listed deposit, or none at all, one request with
    // company -1 covers the ticked rows.
    std::vector<Request> requests;
    if (selected == 0 && !typed.isEmpty()) {
        std::set<int> companies;
        for (const PAYMENTROW& record : grid->Rows())
            if (record.ticked)
                companies.insert(record.company_id);
        for (const int company : companies)
            requests.push_back({company, grid->AcceptedPayments(company)});
    } else {
        requests.push_back({-1, grid->AcceptedPayments(-1)});
    }

    std::vector<int> deposits;
    std::vector<int> posted;
    QString takenNumber;
    // Run whole again when its commit lost to another client's (a tenant's
    // balance, the deposit series' row); told below when it could not be posted.
    const bool saved = ht::retryingConflicts(*m_pDB, [&](ht::TransactionScope& scope) {
        // Each attempt starts from clean results; ids or a taken number left from a rolled-back
        // attempt would otherwise be used after the commit. The list begins with the chosen
        // deposit, or 0 for none, and new ones are added behind it.
        deposits = {selected};
        posted.clear();
        takenNumber.clear();
        for (const Request& request : requests) {
            int deposit = selected;
            if (request.company >= 0) {
                DEPOSIT made;
                made.SetDB(m_pDB);
                made.ID = -1;
                made.name = typed;
                made.date = dayOf(datePicker->date());
                made.companyid = request.company;
                made.depositid = GetDefaultAccount(5, 2, request.company, 5, true, m_pDB);
                if (!ht::keepProposedNumber(scope, ht::NumberSeries::Deposits,
                                            ht::sql("companyid = ?", request.company), -1, m_proposedSlip, made.name))
                    return false;
                // A typed number of a deposit already made names that deposit,
                // not a second one: it is chosen from the list.
                CResultSet used = scope.select(
                    ht::sql("SELECT COUNT(*) FROM deposits WHERE itemnumber = ? AND companyid = ? FOR UPDATE",
                            made.name, request.company));
                // A failed query yields an empty row, which is treated as a failure below and not
                // as a count of zero.
                const CRow count = used ? used.GetNextRow() : CRow();
                if (count && count(0).longVal() > 0)
                    takenNumber = made.name;
                // Either case gives up the whole transaction, including deposits already written
                // for earlier companies. With takenNumber filled, the user is told that the number
                // is in use.
                if (!count || !takenNumber.isEmpty()) {
                    scope.fail();
                    return false;
                }
                if (!made.WriteData())
                    return false;
                // The id exists once the deposit is written, and the payments need it, so the
                // deposit comes before its payments.
                deposit = made.ID;
                deposits.push_back(deposit);
            }
            if (!grid->PostPayments(scope, request.payments, deposit, later))
                return false;
            posted.insert(posted.end(), request.payments.begin(), request.payments.end());
        }
        // Payments without a date of their own take their deposit's.
        const ht::SqlFragment ids = ht::idList(deposits);
        // A date up to 1950-1-1 stands for no date. The payments and the ledger entries linked to
        // these deposits are corrected in the same transaction, so the two do not end up with
        // different dates.
        return scope.run(ht::sql("UPDATE tenanthistory t,deposits d SET t.date=d.date WHERE t.date<='1950-1-1' "
                                 "AND d.id=t.depositid AND t.depositid IN (?)",
                                 ids))
            && scope.run(ht::sql("UPDATE deposits d, expenseentry e SET e.date=d.date WHERE e.date<='1950-1-1' "
                                 "AND d.id=e.recordid2 AND e.recordtype=10 AND e.recordid2 IN (?)",
                                 ids));
    });
    if (!saved) {
        const QString why = takenNumber.isEmpty() ? tr("The payments could not be posted; nothing was posted.")
                                                  : depositTakenMessage(takenNumber, QStringLiteral("these payments"));
        ht::PromptService::show(why, ht::PromptButtons::Ok, ht::PromptIcon::Warning, this);
        return;
    }
    // The posted rows leave the grid now that they are stored, so a second Apply cannot post them
    // again.
    grid->RemovePayments(posted);
    // The new deposits join the list.
    reloadDeposits(true);
    // The last deposit made, or the chosen one when none was made; 0 means the payments went in
    // without a deposit.
    const int lastDeposit = deposits.back();
    if (lastDeposit > 0)
        depositBox->SetCurSelData(lastDeposit, 0);

    // The right is tested first, so a user who may not run reports is not asked. With a deposit
    // its own slip is printed; without one the report by date takes over.
    if (ht::hasRight(m_pDB, ht::Right::Reports)
        && ht::PromptService::show(tr("Would you like to print a deposit slip now?"), ht::PromptButtons::YesNo,
                                   ht::PromptIcon::None, this, tr("Print?"))
            == ht::IDYES) {
        if (lastDeposit > 0)
            ht::BoundExport(QString::fromLatin1(ht::reports::kModule), ht::reports::kPrintReport)
                .callIfBound(
                    m_pDB, static_cast<QWidget*>(this),
                    QStringLiteral("Report Name=Account Bank Slip;Item ID=%1;Item Type=Deposit").arg(lastDeposit));
        else
            OnPrintDepositSlips();
    }
}

// Opens the slips of one day, the form's default date, as both start and end of the range. The
// property is -1 unless a single one is chosen; the negative item data of the row for all
// properties is caught before GetData is called.
void CRentPaid::OnPrintDepositSlips()
{
    if (!m_pDB)
        return;
    const int property = propertyBox->currentIndex() >= 0 && propertyBox->GetItemData(propertyBox->currentIndex()) >= 0
        ? propertyBox->GetData()
        : -1;
    const QString day = isoDay(m_defaultDate);
    ht::BoundExport(QString::fromLatin1(ht::reports::kModule), ht::reports::kViewReport)
        .callIfBound(m_pDB, static_cast<QWidget*>(this),
                     QStringLiteral("Report Name=Bank Deposit Slips;HT_BuildingList=%1;HT_Date_Start_Date=%2;"
                                    "HT_Date_End_Date=%3;")
                         .arg(property)
                         .arg(day, day));
}
