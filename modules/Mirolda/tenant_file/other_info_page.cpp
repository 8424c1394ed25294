/*
 * Shows and edits the tenant's notes, grids, dates and LMR credit, and supplies their part of the
 * tenant save. MakeFromRow takes the tenant row into the members, UpdateData(false) shows them and
 * UpdateData(true) takes the fields back. GetWriteData reads only members, so UpdateData(true) has
 * to run first for the fields to count. AfterSave then writes what lives outside the tenant row.
 * The grids load separately through attachGrids, which runs once the note tabs are ready and again
 * with later loads. RecalcLmrToDate follows the fields, and m_loading holds it back while they are
 * being filled.
 */
#include "modules/Mirolda/tenant_file/other_info_page.h"

#include "controls/date_edit.h"
#include "controls/form_hyperlink.h"
#include "controls/grids/custom_fields_grid.h"
#include "controls/grids/payment_grid.h"
#include "controls/hyper_link.h"
#include "controls/ledger/tenant_history.h"
#include "controls/month_box.h"
#include "controls/notes/note_tab_ctrl.h"
#include "controls/parsed_edit.h"
#include "controls/scheduled/future_list.h"
#include "core/accounting/lmr_interest.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/db/value.h"
#include "core/modules/module_call.h"
#include "core/people/payment.h"
#include "core/records/record_columns.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "core/reports/reports_exports.h"
#include "core/text/number.h"
#include "core/util/evaluator.h"
#include "core/util/month_arithmetic.h"
#include "modules/Mirolda/tenant_file/info_page.h"
#include "modules/Mirolda/tenant_file/tenancy_grids.h"
#include "modules/Mirolda/tenant_file/tenant_sheet_link.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace {

// The day a date edit shows for "no date".
const QDate kNoDate(1900, 1, 1);

// QDateEdit has no empty state, so the minimum date stands in for one: Qt shows the special value
// text exactly when the date equals the minimum. dateOf and showDate translate between that day
// and a null date, so both depend on the minimum staying kNoDate.
QDateEdit* otherDateEdit(const char* name, QWidget* parent)
{
    auto* edit = new ht::DateEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setCalendarPopup(true);
    edit->setMinimumDate(kNoDate);
    edit->setSpecialValueText(QStringLiteral(" "));
    edit->setDate(kNoDate);
    return edit;
}

// The same day, or both no date.
bool sameDay(const COleDateTime& a, const COleDateTime& b)
{
    const bool aValid = a.GetStatus() == COleDateTime::valid, bValid = b.GetStatus() == COleDateTime::valid;
    // Two missing dates match, and a missing one never matches a real one. Only then are the parts
    // compared, so the time of day is ignored: 1 May 08:00 and 1 May 00:00 are the same day.
    if (!aValid || !bValid)
        return aValid == bValid;
    return a.GetYear() == b.GetYear() && a.GetMonth() == b.GetMonth() && a.GetDay() == b.GetDay();
}

// "Print Tenant Account History".
class PrintHistoryLink : public ht::HyperLink {
public:
    // The callback holds a pointer to the page, and the page is also the link's parent, so the
    // link is destroyed with the page and cannot call it afterwards.
    PrintHistoryLink(std::function<void()> onClick, QWidget* parent)
        : ht::HyperLink(parent), m_onClick(std::move(onClick))
    {
        setText(QStringLiteral("Print Tenant Account History"));
        setObjectName(QStringLiteral("printHistoryLink"));
    }

protected:
    void OnClicked() override { m_onClick(); }

private:
    std::function<void()> m_onClick;
};

// The ids handed to CNoteTabCtrl::AddTab, one for each category tab. The values are explicit, so
// the order here has no effect; the tabs are added in the constructor's own order.
enum NoteTable { kNotes = 8, kIncidents = 11, kCorrespondence = 12, kForms = 5000, kChanges = 14,
                 kAttachments = 10000, kPictures = 10005 };

}  // namespace

// Makes the widgets without a session or data. The grids exist from here on, so MakeFromRow can
// give them a session before the page is shown; the ledger alone waits for OnInitDialog.
CTenantInfo2::CTenantInfo2(int mode, QWidget* parent)
    : CTenantPage(mode, CTenantInfo1::modeName(mode) + QStringLiteral(" - Other Information"), parent),
      m_historyHolder(new QWidget),
      m_workOrders(new CFutureList),
      m_payments(new CPaymentGrid(nullptr)),
      m_customFields(new CCustomFieldsGrid(2, nullptr)),
      m_deposits(new CSecurityDepositGrid),
      m_locations(new CUnitHistoryGrid)
{
    setObjectName(QStringLiteral("CTenantInfo2"));
    // Null dates make showDate leave the fields blank if the page is shown before a row has been
    // loaded.
    m_startDate.SetStatus(COleDateTime::null);
    m_lastLmrDate.SetStatus(COleDateTime::null);
    m_moveOutDate.SetStatus(COleDateTime::null);
    m_loadedMoveOut.SetStatus(COleDateTime::null);

    auto* layout = new QVBoxLayout(this);
    addHeaderTitle(layout, QStringLiteral("Other Information"));
    m_header = new QLabel(
        QStringLiteral("There are many different note categories; to switch between them, just click on the "
                       "appropriate tab. On certain functions, Habitrack automatically adds notes to categories, "
                       "to log the actions. Attachments are files which can be associated with the tenant. You "
                       "can also add picture attachments.\n"),
        this);
    m_header->setObjectName(QStringLiteral("headerSubtitle"));
    m_header->setWordWrap(true);
    layout->addWidget(m_header);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Notes, Attachments and Other: Double click an item to view/edit it. "
                                             "Right click for more options."),
                              this),
                   1);
    m_printLink = new PrintHistoryLink([this] { OnPrintHistory(); }, this);
    top->addWidget(m_printLink);
    layout->addLayout(top);
    layout->addWidget(new QLabel(QStringLiteral("To see the tenant's account history, click the \"Account History "
                                                "Tab.\" Payments and invoices associated with the tenant are also "
                                                "here."),
                                 this));

    m_notes = new CNoteTabCtrl(this);
    m_notes->AddTab(-1, QStringLiteral("Notes"), kNotes);
    m_notes->AddTab(-1, QStringLiteral("Incidents"), kIncidents);
    m_notes->AddTab(-1, QStringLiteral("Corres."), kCorrespondence);
    m_notes->AddTab(-1, QStringLiteral("Forms"), kForms);
    m_notes->AddOtherTab(-1, QStringLiteral("Work Orders"), m_workOrders);
    m_notes->AddOtherTab(-1, QStringLiteral("Payments"), m_payments);
    m_notes->AddOtherTab(-1, QStringLiteral("Security Deposits"), m_deposits);
    m_notes->AddOtherTab(-1, QStringLiteral("Custom Fields"), m_customFields);
    m_notes->AddOtherTab(-1, QStringLiteral("Tenant Locations"), m_locations);
    // A layout constructed with a widget installs itself on it, which is why layout() can be used
    // on the next line. The holder keeps the ledger's place among the tabs until OnInitDialog
    // makes the ledger.
    new QVBoxLayout(m_historyHolder);
    m_historyHolder->layout()->setContentsMargins(0, 0, 0, 0);
    m_notes->AddOtherTab(-1, QStringLiteral("Tenant Account History"), m_historyHolder);
    m_notes->AddTab(-1, QStringLiteral("Changes"), kChanges);
    m_notes->AddTab(-1, QStringLiteral("Attachments"), kAttachments);
    m_notes->AddTab(-1, QStringLiteral("Pictures"), kPictures);
    // OnInitDialog starts the note control with Init, and this signal answers when its windows are
    // ready. The first load of the grids hangs on it, since MakeFromRow skips attachGrids while
    // the page is not created.
    connect(m_notes, &CNoteTabCtrl::initialised, this, [this] { attachGrids(); });
    layout->addWidget(m_notes, 1);

    auto* fields = new QGridLayout;
    auto* monthLabel = new QLabel(QStringLiteral("&Rent Increase Month"), this);
    m_month = new QComboBox(this);
    m_month->setObjectName(QStringLiteral("rentIncreaseMonth"));
    ht::addMonthNames(m_month);
    // Qt selects the first item when an empty combo box is filled, so without this a tenant with
    // no increase month would show January.
    m_month->setCurrentIndex(-1);
    monthLabel->setBuddy(m_month);
    fields->addWidget(monthLabel, 0, 0);
    fields->addWidget(m_month, 0, 1);
    m_increaseButton = new QPushButton(QStringLiteral("&Increase Information"), this);
    m_increaseButton->setObjectName(QStringLiteral("increaseInformation"));
    fields->addWidget(m_increaseButton, 0, 2);

    auto* lmrLabel = new QLabel(QStringLiteral("&LMR Credit"), this);
    m_lmrCredit = new CParsedEdit(this);
    m_lmrCredit->setObjectName(QStringLiteral("lmrCredit"));
    m_lmrCredit->SetType(0x24);
    lmrLabel->setBuddy(m_lmrCredit);
    fields->addWidget(lmrLabel, 1, 0);
    auto* credit = new QHBoxLayout;
    credit->addWidget(new QLabel(QStringLiteral("$"), this));
    credit->addWidget(m_lmrCredit);
    fields->addLayout(credit, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("LMR To Date:"), this), 1, 2);
    m_lmrToDate = new QLineEdit(this);
    m_lmrToDate->setObjectName(QStringLiteral("lmrToDate"));
    m_lmrToDate->setReadOnly(true);
    fields->addWidget(m_lmrToDate, 1, 3);

    auto* startLabel = new QLabel(QStringLiteral("&Start Date"), this);
    m_start = otherDateEdit("startDate", this);
    startLabel->setBuddy(m_start);
    fields->addWidget(startLabel, 2, 0);
    fields->addWidget(m_start, 2, 1);
    fields->addWidget(new QLabel(QStringLiteral("Last LMR Credit"), this), 2, 2);
    m_lastLmr = otherDateEdit("lastLmrCredit", this);
    fields->addWidget(m_lastLmr, 2, 3);
    m_moveOutLabel = new QLabel(QStringLiteral("Move Out Date"), this);
    m_moveOut = otherDateEdit("moveOutDate", this);
    fields->addWidget(m_moveOutLabel, 3, 0);
    fields->addWidget(m_moveOut, 3, 1);
    layout->addLayout(fields);

    auto* bottom = new QHBoxLayout;
    auto* propertyCaption = new QLabel(QStringLiteral("&Jump to Property"), this);
    propertyCaption->setBuddy(propertyBox);
    auto* unitCaption = new QLabel(QStringLiteral("&Unit"), this);
    unitCaption->setBuddy(unitBox);
    bottom->addWidget(propertyCaption);
    bottom->addWidget(propertyBox, 1);
    bottom->addWidget(unitCaption);
    bottom->addWidget(unitBox, 1);
    m_mainLink = new CFormHyperlink(this);
    m_mainLink->setText(QStringLiteral("Main Information"));
    m_mainLink->SetURL(1);
    m_parkingLink = new CFormHyperlink(this);
    m_parkingLink->setText(QStringLiteral("Parking"));
    m_parkingLink->setObjectName(QStringLiteral("parkingLink"));
    m_parkingLink->SetURL(3);
    parkingCaption = m_parkingLink;
    bottom->addWidget(m_mainLink);
    bottom->addWidget(new QLabel(QStringLiteral("Other Information"), this));
    bottom->addWidget(m_parkingLink);
    layout->addLayout(bottom);

    // textEdited comes only from typing, not from setText. That is what lets m_lmrEdited tell the
    // user's change from a value put in by UpdateData or setLmrCredit.
    connect(m_lmrCredit, &QLineEdit::textEdited, this, [this] {
        m_lmrEdited = true;
        RecalcLmrToDate();
    });
    // These signals, unlike textEdited, also fire when the code sets the fields. RecalcLmrToDate
    // therefore checks m_loading itself.
    connect(m_month, &QComboBox::currentIndexChanged, this, [this] { RecalcLmrToDate(); });
    connect(m_start, &QDateEdit::dateChanged, this, [this] { RecalcLmrToDate(); });
    connect(m_lastLmr, &QDateEdit::dateChanged, this, [this] { RecalcLmrToDate(); });
    connect(m_increaseButton, &QPushButton::clicked, this, [this] { OnIncreaseInformation(); });
}

bool CTenantInfo2::directLmr() const
{
    // Only the exact value "1" switches this on; a missing option or session means off. The same
    // answer enables the credit field and lets GetWriteData write it, so the two stay in step.
    return m_pDB && m_pDB->options.value(QStringLiteral("direct_lmr")) == QLatin1String("1");
}

COleDateTime CTenantInfo2::dateOf(const QDateEdit* edit) const
{
    COleDateTime date;
    const QDate day = edit->date();
    // The reverse of showDate: the blank day, or an invalid one, becomes null; other days come
    // back at midnight.
    if (day == kNoDate || !day.isValid())
        date.SetStatus(COleDateTime::null);
    else
        date = COleDateTime(day.year(), day.month(), day.day(), 0, 0, 0);
    return date;
}

void CTenantInfo2::showDate(QDateEdit* edit, const COleDateTime& date)
{
    edit->setDate(date.GetStatus() == COleDateTime::valid ? QDate(date.GetYear(), date.GetMonth(), date.GetDay())
                                                           : kNoDate);
}

void CTenantInfo2::setStartDate(const COleDateTime& day)
{
    // The member is set even when there is no page yet, and OnInitDialog shows it later through
    // UpdateData(false). On a created page, a changed date also recomputes "LMR To Date" through
    // dateChanged.
    m_startDate = day;
    if (isCreated())
        showDate(m_start, m_startDate);
}

void CTenantInfo2::setEmail(const QString& email) { m_notes->SetEmail(email); }

bool CTenantInfo2::OnInitDialog()
{
    // Stays set across UpdateData(false) below, which restores the flag to what it found, so no
    // LMR figure is computed during set-up. OnSetActive computes it.
    m_loading = true;
    CTenantPage::OnInitDialog();
    // The ledger binds the module "Transactions" when made: not before the page is first shown.
    if (!m_history) {
        m_history = new CTenantHistory(m_historyHolder);
        // Attached before any load, so that its first load finds it set up and takes the kept widths.
        m_history->Attach();
        m_historyHolder->layout()->addWidget(m_history);
    }
    m_history->SetDB(m_pDB);
    m_payments->SetDB(m_pDB);
    m_deposits->SetDB(m_pDB);
    m_locations->SetDB(m_pDB);
    m_lmrCredit->setEnabled(directLmr());
    UpdateData(false);
    m_loading = false;
    // Creates the note tabs' windows; they ask for the grid tabs once ready.
    m_notes->Init(m_pDB, 0);
    return true;
}

void CTenantInfo2::OnSetActive()
{
    const bool previous = m_nMode == 2;
    enableForMode();
    m_moveOutLabel->setVisible(previous);
    m_moveOut->setVisible(previous);
    // Only an empty list is given the defaults, so coming back to the page neither adds them twice
    // nor replaces settings already made.
    if (m_nMode == 0 && m_increase.entries.empty())
        m_increase.addMoveInDefaults();
    if (m_pDB) {
        // The unit list is narrowed to the current property and the page's unit filter, and is
        // filled before the current unit is selected in it below.
        std::map<QString, QString> restrictions{{QStringLiteral("buildingid"), QString::number(m_nBuilding)},
                                                {QStringLiteral("inunit"), unitsFilter()}};
        unitBox->SetData(m_pDB, restrictions, false);
    }
    propertyBox->SetCurSelData(m_nBuilding, 0);
    unitBox->SetCurSelData(m_nUnit, 0);
    // The interest runs up to the present moment, and set-up skips the calculation, so the figure
    // is renewed with each activation.
    RecalcLmrToDate();
    CTenantPage::OnSetActive();
}

bool CTenantInfo2::UpdateData(bool save)
{
    // True takes the fields into the members, false shows the members. "LMR To Date" is not taken
    // back, because it is derived and not stored.
    if (save) {
        m_nMonth = m_month->currentIndex();
        m_sLmrCredit = m_lmrCredit->text();
        m_startDate = dateOf(m_start);
        m_lastLmrDate = dateOf(m_lastLmr);
        m_moveOutDate = dateOf(m_moveOut);
        return true;
    }
    // The old value is kept because OnInitDialog calls this with the flag already set; clearing it
    // outright would end that caller's guard early. Without the guard, each field set below could
    // start a calculation on a mix of old and new values.
    const bool wasLoading = m_loading;
    m_loading = true;
    m_month->setCurrentIndex(m_nMonth);
    m_lmrCredit->setText(m_sLmrCredit);
    showDate(m_start, m_startDate);
    showDate(m_lastLmr, m_lastLmrDate);
    showDate(m_moveOut, m_moveOutDate);
    m_loading = wasLoading;
    RecalcLmrToDate();
    return true;
}

bool CTenantInfo2::MakeFromRow(CRow row)
{
    // Everything is reset before the row is looked at, so an empty row leaves a blank page and
    // nothing of the tenant shown before survives. Only members change here: on a created page the
    // fields keep their old contents until UpdateData(false).
    m_startDate.SetStatus(COleDateTime::null);
    m_nMonth = -1;
    m_province = row.IsEmpty() ? 0 : row("province").intVal();
    m_increase.entries.clear();
    m_sLmrCredit = QStringLiteral("0.00");
    m_notes->SetData(m_nTenant, m_pDB);
    m_workOrders->SetDB(m_pDB);
    m_payments->SetDB(m_pDB);
    // m_todo is the base of the work order filter. attachGrids copies it, so property and unit
    // must be set before that call.
    m_todo.Date.SetStatus(COleDateTime::null);
    m_todo.BuildingID = m_nBuilding;
    m_todo.AptID = m_nUnit;
    // Otherwise a credit typed for the previous tenant would count as an edit of this one and be
    // written to its row.
    m_lmrEdited = false;
    m_lastLmrDate.SetStatus(COleDateTime::null);
    m_moveOutDate.SetStatus(COleDateTime::null);
    m_loadedMoveOut.SetStatus(COleDateTime::null);
    if (row.IsEmpty()) {
        if (isCreated())
            attachGrids();
        return true;
    }
    // Outside mode 2 both move-out members stay null. In mode 2 they start out equal, so
    // GetWriteData sees a difference only after the field has changed.
    if (m_nMode == 2)
        m_moveOutDate = ht::validDateFromValue(row("moveout"));
    m_loadedMoveOut = m_moveOutDate;
    // The null test keeps "no month" apart from index 0, which is January.
    m_nMonth = row("RentIncreaseMonth").isNull() ? -1 : row("RentIncreaseMonth").intVal();
    m_sLmrCredit = ht::moneyText(row("LMRCredit").doubleVal());
    m_lastLmrDate = ht::validDateFromValue(row("lastlmrdate"));
    // Has to be read before attachGrids runs, which passes m_startDate on to the payments grid.
    m_startDate = ht::validDateFromValue(row("StartDate"));
    if (m_pDB)
        m_increase.load(row, *m_pDB, m_nTenant);
    // Before the page is first shown its grids wait for the note tabs' windows.
    if (isCreated())
        attachGrids();
    return true;
}

ht::SqlFragment CTenantInfo2::GetWriteData()
{
    // With no typed credit, a page in mode 2 whose move-out date was changed gives ", StartDate =
    // ?, lastlmrdate = ?", then the increase settings, then ", MoveOut=?". The two dates are in
    // the list with every save, so it is never empty and the leading comma always has a column
    // after it.
    std::vector<ht::SqlFragment> dates;
    // The credit is left out unless the user typed it, so a save does not overwrite the stored
    // amount with the one this page loaded earlier.
    if (m_lmrEdited && directLmr())
        dates.push_back(ht::sql("LMRCredit = ?", ht::decimals(CNumber::parseDouble(m_sLmrCredit), 2)));
    dates.push_back(ht::sql("StartDate = ?", ht::sqlDateOrNull(m_startDate)));
    dates.push_back(ht::sql("lastlmrdate = ?", ht::sqlDateOrNull(m_lastLmrDate)));
    // Written only when the user changed it, so a save leaves what another
    // screen stored; none is NULL.
    const ht::SqlFragment moveOut = m_nMode == 2 && !sameDay(m_moveOutDate, m_loadedMoveOut)
        ? ht::sql(", MoveOut=?", ht::sqlDateOrNull(m_moveOutDate))
        : ht::SqlFragment();
    // The increase settings and the move-out bring their own leading commas.
    return ht::sql(", ???", ht::joined(dates, ", "), m_increase.writeData(), moveOut);
}

bool CTenantInfo2::AfterSave()
{
    if (!m_pDB)
        return false;
    ht::TransactionScope scope(*m_pDB);
    // MakeFromRow gave the notes the id the page had at load time. It is set again because a new
    // tenant gets its id only when its row is written, and the notes must be stored under that
    // one.
    m_notes->SetTenantID(m_nTenant);
    // The chain stops at the first failure, so later parts are not written once one has failed.
    // The scope is then marked failed before commit(), whose result is the answer to the caller.
    const bool written = m_notes->WriteData() && m_customFields->WriteData(m_nTenant) && m_locations->WriteData()
                         && m_increase.writeCharges(*m_pDB);
    if (!written)
        scope.fail();
    return scope.commit();
}

void CTenantInfo2::attachGrids()
{
    // Runs repeatedly, so each step must bear being done again. Without a session nothing is
    // loaded.
    if (!m_pDB)
        return;
    m_payments->SetDB(m_pDB);
    m_deposits->SetDB(m_pDB);
    m_locations->SetDB(m_pDB);
    m_workOrders->SetDB(m_pDB);
    // The balance label of the information page follows this ledger.
    if (sheet && m_history) {
        CTenantPage* information = sheet->informationPage();
        // Connects the ledger once for each information page, not with every load. m_followedBy is
        // a QPointer and turns null when that page is destroyed, so a replacement is recognised as
        // new.
        if (information != m_followedBy) {
            if (auto* info = qobject_cast<CTenantInfo1*>(information))
                info->followLedger(m_history);
            m_followedBy = information;
        }
    }
    const int tenant = m_nTenant;
    // Works on a copy, so the values set below do not stay in m_todo. The filter names the
    // property and unit from MakeFromRow, not the tenant id.
    TODOPARAM filter = m_todo;
    filter.DueDate = COleDateTime(2999, 1, 1, 0, 0, 0);
    filter.Done = 0;
    filter.ID = -1;
    filter.PersonID = -1;
    filter.Type = QStringLiteral("1, 4");
    m_workOrders->SetData(filter);
    // Width 0 hides these columns while their data stays in the grid.
    for (int column : {0, 4, 5, 6, 7, 8})
        m_workOrders->SetColumnWidth(column, 0);
    m_deposits->SetData(tenant);
    m_locations->SetData(tenant);
    m_customFields->SetData(m_pDB, tenant);
    PAYMENT payments;
    payments.BuildingID = m_nBuilding;
    payments.UnitID = m_nUnit;
    payments.Date = m_startDate;
    payments.VendorID = -1;
    payments.ID = -1;
    payments.ChartID = -1;
    m_payments->SetData(payments, COleDateTime::GetCurrentTime());
    m_payments->SetColumnWidth(4, 0);
    m_payments->SetColumnWidth(5, 0);
    // The ledger does not exist until OnInitDialog has run, while this method is public and can be
    // called earlier.
    if (m_history) {
        m_history->SetDB(m_pDB);
        m_history->SetData(tenant, m_pDB, 0, 0, 0);
        m_history->HideColumn(4);
    }
}

int CTenantInfo2::setLmrCredit(const QString& amount)
{
    // Kept while the page is not made yet: it shows the credit when it is.
    m_sLmrCredit = amount;
    // Drops any typed but unsaved credit, so GetWriteData leaves the column out. The setText below
    // does not raise textEdited, so the flag stays clear.
    m_lmrEdited = false;
    if (!isCreated())
        return 0;
    m_lmrCredit->setText(amount);
    RecalcLmrToDate();
    return 1;
}

void CTenantInfo2::RecalcLmrToDate()
{
    if (m_loading)
        return;
    LMRINFO info;
    // Interest counts from the last LMR credit, else from the start date, else from now. With no
    // last credit and a start of 1 March 2023 it runs from that day until now; with neither date
    // the span is practically nil.
    COleDateTime from = dateOf(m_lastLmr);
    if (from.GetStatus() != COleDateTime::valid)
        from = dateOf(m_start);
    if (from.GetStatus() != COleDateTime::valid)
        from = COleDateTime::GetCurrentTime();
    info.lmr_credit = CNumber::parseDouble(m_lmrCredit->text());
    // Derived from the credit alone, not from the tenant's charges: a credit of 800.00 gives
    // 1600.00. AddMergeFields passes the future total instead, so its new LMR can differ from the
    // one shown here.
    info.total_rent = info.lmr_credit * 2;
    info.province = m_province;
    info.last_lmr_date = from;
    info.interest_from = from;
    info.interest_to = COleDateTime::GetCurrentTime();
    info.action = 1;
    const NEWLMR answer = CCalculations::LMRCalculation(info);
    m_lmrToDate->setText(QStringLiteral("$") + ht::moneyText(answer.new_lmr));
}

void CTenantInfo2::AddMergeFields(CRow row, MergeMenuContext* context)
{
    if (!context || !context->values)
        return;
    // Without a "unit" popup the values are still handed to AddMenuItem, with a null menu; only
    // the separator is skipped.
    const auto found = context->popups.find(QStringLiteral("unit"));
    QMenu* popup = found == context->popups.end() ? nullptr : found->second;
    auto add = [&](const QString& key, const QString& text, const QString& value) {
        // The counter lives in the shared context, so whoever adds items next continues with
        // unused ids.
        AddMenuItem(*context->values, popup, context->nextId++, key, text, value);
    };

    // What the page shows now, saved or not.
    const bool shown = isCreated();
    // The fields are read directly and not through UpdateData(true), so preparing a letter leaves
    // the members, and with them the next save, untouched.
    const QString credit = shown ? m_lmrCredit->text() : m_sLmrCredit;
    const int month = shown ? m_month->currentIndex() : m_nMonth;
    const COleDateTime start = shown ? dateOf(m_start) : m_startDate;
    const COleDateTime lastLmr = shown ? dateOf(m_lastLmr) : m_lastLmrDate;

    auto* info = sheet ? qobject_cast<CTenantInfo1*>(sheet->informationPage()) : nullptr;
    // Without an information page all charges count as zero.
    const ChargeTotals charges = info ? info->collectTotals() : ChargeTotals{};
    const double current[3] = {charges.rent, charges.parking, charges.other};
    const NewTotals next = m_increase.newTotals(current, row);

    LMRINFO lmr;
    lmr.lmr_credit = CNumber::parseDouble(credit);
    lmr.total_rent = next.total;
    lmr.province = m_province;
    lmr.interest_from = lastLmr.GetStatus() == COleDateTime::valid ? lastLmr : start;
    lmr.last_lmr_date = lmr.interest_from;
    lmr.interest_to = COleDateTime::GetCurrentTime();
    // As the increase letters do: what becomes of a surplus follows the tenant's LMR increase type.
    lmr.action = m_increase.lmrIncreaseType;
    const NEWLMR figures = CCalculations::LMRCalculation(lmr);

    // Empty when there is nothing to compare with.
    double percent = 0.0;
    const QString oldTotal = ht::moneyText(current[0] + current[1] + current[2]);
    // A total of 800.00 rising to a discounted 820.00 gives ((820.00/800.00)-1)*100 = 2.5. When
    // evaluate reports an error, the field is left empty instead of showing 0.
    const bool hasPercent = evaluate(QStringLiteral("((") + ht::moneyText(next.discounted) + QLatin1Char('/') + oldTotal
                                         + QStringLiteral(")-1)*100"),
                                     &percent)
                            == 0;

    add(QStringLiteral("LMR Credit"), QStringLiteral("&LMR/SD Credit"), credit);
    if (popup)
        popup->addSeparator();
    // The page counts months from 0 and the letters from 1: March is index 2 and comes out as 3.
    // With no month chosen, -1 becomes 0, and the number field below prints "0".
    add(QStringLiteral("Increase Month"), QStringLiteral("&Increase Month"), MonthName(month + 1));
    add(QStringLiteral("Increase Month Number"), QStringLiteral("&Increase Month Number"),
        QString::asprintf("%.0f", double(month + 1)));
    add(QStringLiteral("Start Date"), QStringLiteral("&Start Date"),
        start.GetStatus() == COleDateTime::valid ? start.Format(GetShortDateFormat(QLatin1Char('/'))) : QString());
    add(QStringLiteral("New Total Amount"), QStringLiteral("&Total Future Amount"), ht::moneyText(next.total));
    add(QStringLiteral("New Discounted Amount"), QStringLiteral("&Discounted Future Rent"), ht::moneyText(next.discounted));
    add(QStringLiteral("Percent Increase"), QStringLiteral("&Percent Increase"),
        hasPercent ? ht::moneyText(percent) : QString());
    add(QStringLiteral("New LMR Credit"), QStringLiteral("New LM&R Credit"), ht::moneyText(figures.new_lmr));
    add(QStringLiteral("Cheque Amount"), QStringLiteral("Che&que Amount"), ht::moneyText(figures.cheque_amount));
    add(QStringLiteral("LMR Interest"), QStringLiteral("LMR Interest"), ht::moneyText(figures.interest));
}

void CTenantInfo2::OnIncreaseInformation()
{
    // An empty dialog function means none has been provided, and the button then does nothing.
    const IncreaseDialog& dialog = increaseDialog();
    if (!dialog)
        return;
    UpdateData(true);
    IncreaseDialogData asked;
    // The dialog works on a copy, so cancelling leaves m_increase as it was. Accepted settings
    // reach the database only with the next save, through GetWriteData and AfterSave.
    asked.settings = m_increase;
    // The dialog starts from the charges as the information page holds them now.
    auto* info = sheet ? qobject_cast<CTenantInfo1*>(sheet->informationPage()) : nullptr;
    const ChargeTotals totals = info ? info->collectTotals() : ChargeTotals{};
    for (size_t i = 0; i < asked.settings.entries.size(); ++i) {
        INCREASEINFO& entry = asked.settings.entries[i];
        // The first three entries are by position rent, parking and other, so the order of the
        // amounts below must match.
        if (i < 3) {
            const double amounts[] = {totals.rent, totals.parking, totals.other};
            entry.amount = ht::moneyText(amounts[i]);
            continue;
        }
        // Later entries are matched by charge id, not by position. chargeIds and charges run in
        // parallel, so both lengths are checked; an entry without a matching charge keeps the
        // amount it had.
        for (size_t c = 0; c < totals.chargeIds.size() && c < totals.charges.size(); ++c)
            if (totals.chargeIds[c] == entry.charge_tenant_id)
                entry.amount = ht::moneyText(totals.charges[c]);
    }
    asked.session = m_pDB;
    asked.property = propertyBox->currentText();
    asked.unit = m_sUnitName;
    asked.month = m_month->currentText();
    asked.parent = this;
    if (!dialog(asked))
        return;
    m_increase = asked.settings;
}

void CTenantInfo2::OnPrintHistory()
{
    // Each arg() fills the lowest-numbered marker left, so the calls must keep this order:
    // property, tenant, end date. The report always starts at 2000-01-01, whatever the tenant's
    // start date, and ends today.
    const QString parameters =
        QStringLiteral("Report Name=Tenant Account History;HT_BuildingList=%1;HT_TenantID=%2;HT_Date_Start_Date="
                       "2000-01-01;HT_Date_End_Date=%3")
            .arg(m_nBuilding)
            .arg(m_nTenant)
            .arg(COleDateTime::GetCurrentTime().Format(QStringLiteral("%Y-%m-%d")));
    ht::BoundExport(QString::fromLatin1(ht::reports::kModule), ht::reports::kViewReport)
        .callIfBound(m_pDB, static_cast<QWidget*>(this), parameters);
}
