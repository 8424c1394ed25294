#include "modules/Transactions/charge_run/monthly_charge_dlg.h"

#include "controls/date_edit.h"
#include "controls/scheduled/future_item_run.h"
#include "core/db/cluster_node.h"
#include "core/db/conflict_retry.h"
#include "core/db/dbperm.h"
#include "core/db/server_errors.h"
#include "core/db/transaction_scope.h"
#include "core/modules/module_call.h"
#include "core/records/permitted_ids.h"
#include "core/records/property_sql.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "core/reports/reports_exports.h"
#include "modules/Transactions/charge_run/charge_run_close.h"
#include "modules/Transactions/charge_run/rent_update.h"
#include "platform/host_frame.h"
#include "platform/ole_date_time.h"
#include "platform/prompt_service.h"
#include "platform/settings_store.h"
#include "platform/view_interface.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>

namespace {

constexpr int kLastChargeRole = Qt::UserRole + 1;

// Dates in questions read as "Jun 01, 2026" whatever the user's locale.
QString chargeQuestionDate(const QDate& date) { return QLocale::c().toString(date, QStringLiteral("MMM dd, yyyy")); }

std::function<void(const char*)> g_chargeRunTestHook;

// The step's result, once a test hook has seen the step done.
bool chargeRunStep(const char* step, bool done)
{
    if (done && g_chargeRunTestHook)
        g_chargeRunTestHook(step);
    return done;
}

}  // namespace

void setChargeRunTestHook(std::function<void(const char* step)> hook) { g_chargeRunTestHook = std::move(hook); }

namespace {

// One attempt of the run in `scope`; false when it must not stand (a property
// charged meanwhile, named in outcome.changed, or a step that failed).
bool chargeRunAttempt(ht::TransactionScope& scope, CHARGERUNPARAM* run, const std::map<int, QString>& confirmed,
                      ChargeRunOutcome& outcome)
{
    // Locked first: a second client's run waits here, then sees this one's
    // date. On a cluster the lock is the node's own: the second run learns at
    // commit, and its next attempt reads the date after this node caught up.
    CResultSet rows = scope.select(ht::causally(
        *run->db,
        ht::sql("SELECT ID, Name, IFNULL(DATE_FORMAT(LastCharge, '%Y-%m-%d'), '') FROM buildings WHERE ID IN (?) "
                "ORDER BY ID FOR UPDATE",
                chargeRunProperties(*run))));
    for (CRow row = rows.GetNextRow(); row; row = rows.GetNextRow()) {
        const auto shown = confirmed.find(row(0).intVal());
        if (shown == confirmed.end() || shown->second != row(2).str())
            outcome.changed << row(1).str();
    }
    if (!outcome.changed.isEmpty() || !scope.ok())
        return false;
    run->refusal.clear();
    bool done = chargeRunStep("rent update", UpdateRents(run))
        && chargeRunStep("prepaid rents", AdjustPrepaidRents(run));
    if (done) {
        outcome.units = ChargeMonthlyRent(run);
        done = chargeRunStep("rent", outcome.units >= 0);
    }
    done = done && chargeRunStep("CAM", ChargeCAM(run)) && chargeRunStep("discount", ChargePromptPaymentDiscount(run))
        && chargeRunStep("other charges", ChargeOtherCharges(run)) && chargeRunStep("tax", ChargeTax(run))
        && chargeRunStep("parking", ChargeParking(run)) && chargeRunStep("vacancy loss", AddVacancyLoss(run));
    if (done) {
        const FutureItemsOutcome items = RunFutureItems(run, QStringLiteral("5,9"));
        outcome.heldItems = items.held;
        outcome.failedItem = items.failed;
        done = chargeRunStep("future items", items.ok);
    }
    done = done && chargeRunStep("debits", QueueMonthlyDebits(run))
        && chargeRunStep("batch procedures", RunChargeBatchProcedures(run))
        && chargeRunStep("last charge", RecordLastCharge(run));
    outcome.refusal = run->refusal;
    return done;
}

}  // namespace

ChargeRunOutcome MonthlyChargeThread(CHARGERUNPARAM* run, const std::map<int, QString>& confirmed)
{
    // A run that lost to another commit of the same rows (a deadlock; on a
    // cluster, another node's run of the same property) runs again whole: it
    // then finds the other run's date and says so, or charges.
    ChargeRunOutcome outcome;
    outcome.committed = ht::retryingConflicts(*run->db, [&](ht::TransactionScope& scope) {
        outcome = ChargeRunOutcome();
        return chargeRunAttempt(scope, run, confirmed, outcome);
    });
    if (!outcome.committed)
        outcome.units = 0;
    return outcome;
}

FutureItemsOutcome RunFutureItems(CHARGERUNPARAM* run, const QString& types, QWidget* parent)
{
    FutureItemsOutcome outcome;
    if (!run || !run->db)
        return outcome;
    const FutureItemWindows windows = parent ? FutureItemWindows::Allowed : FutureItemWindows::None;
    for (const int property : run->building_ids) {
        TODOPARAM filter;
        filter.Date = run->charge_date;
        filter.DueDate = run->charge_date;
        filter.BuildingID = property;
        filter.AptID = -1;
        filter.PersonID = -1;
        filter.ID = -1;
        filter.Done = 0;
        filter.Type = types;
        for (TODOPARAM& item : loadFutureItems(*run->db, filter)) {
            switch (runFutureItem(*run->db, parent, item, windows)) {
            case FutureItemRun::Held: outcome.held << item.Description; break;
            case FutureItemRun::Failed:
                outcome.ok = false;
                if (outcome.failed.isEmpty())
                    outcome.failed = item.Description;
                // Inside the run's transaction nothing more of it will stand.
                if (!parent)
                    return outcome;
                break;
            case FutureItemRun::Ran:
            case FutureItemRun::NotClaimed: break;
            }
        }
    }
    return outcome;
}

CMonthlyCharge::CMonthlyCharge(DBPERM* db, QWidget* parent, int selectBuildingID)
    : CModelessDialog(parent, QStringLiteral("Monthly Charges")), m_db(db), m_selectBuildingID(selectBuildingID)
{
    setObjectName(QStringLiteral("CMonthlyCharge"));
    setWindowTitle(tr("Monthly Charges"));
    key = QStringLiteral("Monthly Charges");
    auto* instructions = new QLabel(
        tr("First, select the properties which you would like to apply charges. Then, pick the day you would like "
           "the monthly charges to be applied. Finally, click 'Go' to apply charges. If you would like to print up "
           "rent rolls for the selected properties, ensure that 'Print Rent Rolls' is checked."),
        this);
    instructions->setWordWrap(true);
    m_propertyList = new QTreeWidget(this);
    m_propertyList->setObjectName(QStringLiteral("propertyList"));
    m_propertyList->setHeaderLabels({tr("Building Name"), tr("Last Charge Date")});
    m_propertyList->setRootIsDecorated(false);
    m_propertyList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_propertyList->setSortingEnabled(true);
    m_propertyList->sortByColumn(0, Qt::AscendingOrder);
    m_propertyList->header()->setSectionsClickable(false);
    selectAllBox = new QCheckBox(tr("&Select All"), this);
    m_chargeDate = new ht::DateEdit(this);
    m_chargeDate->setCalendarPopup(true);
    m_printRentRolls = new QCheckBox(tr("Print Rent Rolls"), this);
    statusText = new QLineEdit(this);
    statusText->setObjectName(QStringLiteral("statusText"));
    statusText->setReadOnly(true);
    goButton = new QPushButton(tr("&Go"), this);
    goButton->setDefault(true);
    goButton->setEnabled(false);
    closeButton = new QPushButton(tr("&Close"), this);
    // Created hidden, as the window it replaces was.
    m_previewLink = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(tr("Preview Rent Rolls")), this);
    m_previewLink->setVisible(false);

    auto* layout = new QGridLayout(this);
    layout->addWidget(instructions, 0, 0, 1, 3);
    layout->addWidget(new QLabel(tr("Properties"), this), 1, 0, 1, 3);
    layout->addWidget(m_propertyList, 2, 0, 1, 3);
    layout->addWidget(selectAllBox, 3, 0);
    layout->addWidget(new QLabel(tr("Date"), this), 4, 0);
    layout->addWidget(m_chargeDate, 4, 1);
    layout->addWidget(m_printRentRolls, 4, 2);
    layout->addWidget(statusText, 5, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_previewLink);
    buttons->addStretch(1);
    buttons->addWidget(goButton);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons, 6, 0, 1, 3);
    layout->setRowStretch(2, 1);
    layout->setColumnStretch(1, 1);
    resize(420, 420);

    connect(goButton, &QPushButton::clicked, this, [this] { OnGo(); });
    connect(closeButton, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(selectAllBox, &QCheckBox::clicked, this, [this] { OnSelectAll(); });
    connect(m_previewLink, &QLabel::linkActivated, this, [this] { OnPreviewRentRolls(); });
    connect(m_propertyList, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateGoButton(); });
}

bool CMonthlyCharge::OnInitDialog()
{
    CModelessDialog::OnInitDialog();
    // The first day of next month.
    const QDate today = QDate::currentDate();
    m_chargeDate->setDate(QDate(today.year(), today.month(), 1).addMonths(1));
    LoadProperties();
    return true;
}

void CMonthlyCharge::LoadProperties()
{
    m_propertyList->clear();
    m_shown.clear();
    if (!m_db)
        return;
    // A user limited to some properties sees those, and those where one of his units lies.
    ht::SqlConditions permitted;
    if (m_db->listPerms[ht::kPropertiesList].all == 0)
        permitted.add(ht::sql("(b.ID IN (?) OR EXISTS (SELECT 1 FROM apts p WHERE p.BuildingID = b.ID AND p.ID "
                              "IN (?)))",
                              ht::permittedIds(m_db->listPerms[ht::kPropertiesList]),
                              ht::permittedIds(m_db->listPerms[ht::kUnitsList])));
    CResultSet rows = m_db->MakeResultSet(
        ht::sql("SELECT b.ID, b.Name, IFNULL(DATE_FORMAT(b.LastCharge, '%Y-%m-%d'), '') FROM buildings b WHERE "
                "b.InDatabase >= 0 AND EXISTS (SELECT 1 FROM apts a WHERE a.BuildingID = b.ID)?",
                permitted.andEach()),
        this);
    for (CRow row = rows.GetNextRow(); row; row = rows.GetNextRow()) {
        const int id = row(0).intVal();
        const QString lastCharge = row(2).str();
        m_shown[id] = lastCharge;
        const QDate date = QDate::fromString(lastCharge, Qt::ISODate);
        // The stored "never" date reads as such, and so does none at all.
        const bool never = !date.isValid() || date == QDate(2001, 1, 1);
        auto* item = new QTreeWidgetItem(m_propertyList);
        item->setText(0, row(1).str());
        item->setText(1, never ? tr("Never Charged") : ht::shortDateText(date));
        item->setData(0, Qt::UserRole, id);
        item->setData(0, kLastChargeRole, never ? QDate() : date);
        item->setSelected(id == m_selectBuildingID);
    }
    m_propertyList->resizeColumnToContents(0);
    m_propertyList->resizeColumnToContents(1);
    // "&Select All" follows the rows' selection changes; Go follows the rows as they now stand.
    goButton->setEnabled(!m_propertyList->selectedItems().isEmpty() && !running());
}

void CMonthlyCharge::UpdateGoButton()
{
    const int selected = int(m_propertyList->selectedItems().size());
    goButton->setEnabled(selected > 0 && !running());
    selectAllBox->setChecked(selected == m_propertyList->topLevelItemCount());
}

void CMonthlyCharge::OnSelectAll()
{
    const bool all = selectAllBox->isChecked();
    for (int i = 0; i < m_propertyList->topLevelItemCount(); ++i)
        m_propertyList->topLevelItem(i)->setSelected(all);
    UpdateGoButton();
}

void CMonthlyCharge::OnGo()
{
    if (running() || !m_db)
        return;
    const QDate chargeDate = m_chargeDate->date();
    // The box as it stands at Go decides the roll: ticking it during the run changes nothing.
    const bool printRentRolls = m_printRentRolls->isChecked();
    std::vector<int> ids;
    std::map<int, QString> confirmed;
    for (int i = 0; i < m_propertyList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_propertyList->topLevelItem(i);
        if (!item->isSelected())
            continue;
        const QDate last = item->data(0, kLastChargeRole).toDate();
        if (last.isValid() && last >= chargeDate) {
            ht::PromptRequest question;
            question.caption = tr("Question!");
            // The name joined on, not spliced: this is a message, never SQL.
            question.text = QStringLiteral("Property '") + item->text(0) + QStringLiteral("' was last charged on ")
                + chargeQuestionDate(last) + QStringLiteral(", which is on or after the selected charge date of ")
                + chargeQuestionDate(chargeDate)
                + QStringLiteral(". Are you sure you would like to continue with the charges?");
            question.buttons = ht::PromptButtons::YesNo;
            question.icon = ht::PromptIcon::Error;
            question.defaultAnswer = ht::IDNO;
            question.parent = this;
            if (ht::PromptService::show(question) != ht::IDYES)
                return;
        }
        const int id = item->data(0, Qt::UserRole).toInt();
        ids.push_back(id);
        confirmed[id] = m_shown[id];
    }
    if (ids.empty())
        return;
    const bool futureItems = askFutureItems(chargeDate);
    m_propertyList->setEnabled(false);
    closeButton->setEnabled(false);
    goButton->setEnabled(false);

    m_run = CHARGERUNPARAM();
    m_run.db = m_db;
    m_run.building_ids = std::move(ids);
    m_printRentRollsAtGo = printRentRolls;
    m_run.charge_date = COleDateTime(chargeDate.startOfDay());
    m_run.account_case = m_accountCase;
    // Queued copies: the worker never waits on the dialog.
    m_run.status = [toDialog = m_worker.toOwner(), this](const QString& text) {
        toDialog([this, text] { showStatus(text); });
    };
    // Move-ins and move-outs first, here: their modules may open windows and
    // ask. Each is claimed and stands on its own, outside the run's transaction.
    if (futureItems)
        RunFutureItems(&m_run, QStringLiteral("2,3"), this);
    // The worker runs on its own copy: should the dialog go first, the run must not read freed memory.
    m_worker.start([run = m_run, confirmed]() mutable { return MonthlyChargeThread(&run, confirmed); },
                   // The transaction has ended: only now is the user told.
                   [this](const ChargeRunOutcome& outcome) { finishRun(outcome); });
}

bool CMonthlyCharge::askFutureItems(const QDate& chargeDate)
{
    ht::PromptRequest question;
    question.caption = tr("Perform Future Items?");
    question.text = QStringLiteral("Would you like to perform all future move ins and move outs for the selected "
                                   "properties as of ")
        + chargeQuestionDate(chargeDate) + QStringLiteral("?");
    question.buttons = ht::PromptButtons::YesNo;
    question.parent = this;
    return ht::PromptService::show(question) == ht::IDYES;
}

void CMonthlyCharge::OnCancel()
{
    if (running() || !closeButton->isEnabled())
        return;
    CModelessDialog::OnCancel();
}

void CMonthlyCharge::showStatus(const QString& text)
{
    if (ht::HostFrame* frame = ht::hostFrame())
        frame->showNotification(text);
    statusText->setText(text);
    // A result longer than the line reads from its start.
    statusText->setCursorPosition(0);
}

void CMonthlyCharge::finishRun(const ChargeRunOutcome& outcome)
{
    m_propertyList->setEnabled(true);
    closeButton->setEnabled(true);
    if (outcome.committed) {
        ht::SettingsStore::writeDword(ht::SettingsStore::rootKey() + QStringLiteral("\\Settings\\Reminders"),
                                      QStringLiteral("Last monthly charge"),
                                      quint32(QDateTime::currentSecsSinceEpoch()));
        // The properties the run charged: "&Select All" stays usable during the
        // run, so the rows selected now need not be the ones charged.
        const int properties = int(m_run.building_ids.size());
        QString text = QStringLiteral("Charged %1 units in %2 properties.").arg(outcome.units).arg(properties);
        if (outcome.units == 1)
            text.replace(QStringLiteral("ts"), QStringLiteral("t"));
        if (properties == 1)
            text.replace(QStringLiteral("ies"), QStringLiteral("y"));
        // Items that would open windows are left for the scheduled-items list.
        if (!outcome.heldItems.isEmpty())
            text += tr(" These future items call other modules and were left due: %1.")
                        .arg(outcome.heldItems.join(QStringLiteral(", ")));
        showStatus(text);
        // Open views show the new balances; the frame's chosen company and property stay.
        if (ht::HostFrame* frame = ht::hostFrame())
            frame->hintAllViews(ht::ViewInterface::ConnectionHint, 0);
        if (m_printRentRollsAtGo) {
            // The balances hold the charged month's rows: the roll states that month's end, not today's.
            const QDate charged = m_run.charge_date.toQDateTime().date();
            const QDate asOf(charged.year(), charged.month(), charged.daysInMonth());
            ht::BoundExport(QString::fromLatin1(ht::reports::kModule), ht::reports::kPrintReport)
                .callIfBound(m_db, static_cast<QWidget*>(this),
                             QStringLiteral("Report Name=Rent Roll;HT_BuildingList=-1;HT_Date_As_Of=%1;"
                                            "HT_String_AllBuildings= %2")
                                 .arg(asOf.toString(Qt::ISODate), selectedIds(QStringLiteral(","))));
        }
    } else if (!outcome.changed.isEmpty()) {
        statusText->clear();
        ht::PromptService::show(tr("Another user has charged %1 since this list was shown. Nothing was charged; "
                                   "check the last charge dates and click 'Go' again.")
                                    .arg(outcome.changed.join(QStringLiteral(", "))),
                                ht::PromptButtons::Ok, ht::PromptIcon::Warning, this);
    } else {
        statusText->clear();
        QString text = tr("The monthly charges could not be completed; nothing was charged.");
        if (!outcome.refusal.isEmpty())
            text += QLatin1Char(' ') + outcome.refusal
                + tr(" Please set up the account under Accounting | Setup | Company Defaults, or in the property's "
                     "accounting defaults, and click 'Go' again.");
        if (!outcome.failedItem.isEmpty())
            text += tr(" The future item '%1' could not be posted.").arg(outcome.failedItem);
        ht::PromptService::show(text, ht::PromptButtons::Ok, ht::PromptIcon::Warning, this);
    }
    // The last charge dates now show this run's date, or another user's.
    LoadProperties();
    emit runFinished();
}

QString CMonthlyCharge::selectedIds(const QString& separator) const
{
    QStringList ids;
    for (int i = 0; i < m_propertyList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_propertyList->topLevelItem(i);
        if (item->isSelected())
            ids << QString::number(item->data(0, Qt::UserRole).toInt());
    }
    return ids.join(separator);
}

void CMonthlyCharge::OnPreviewRentRolls()
{
    ht::BoundExport(QString::fromLatin1(ht::reports::kModule), ht::reports::kPrintReport)
        .callIfBound(
            m_db, static_cast<QWidget*>(this),
            QStringLiteral("Report Name=Rent Roll Preview;All_Buildings= %1").arg(selectedIds(QStringLiteral(", "))));
}
