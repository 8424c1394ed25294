/*
 * Deletes the ledger rows that match a code, a day and optionally a property, on a worker thread.
 * OnOK asks for confirmation, copies the inputs out of the widgets, locks both buttons and starts
 * removeMatchingRows. That function collects the row ids, deletes them one by one inside a single
 * transaction scope and returns an Outcome. Progress calls are handed back to the dialog through
 * the worker's toOwner, and finishRun reports the result, unlocks the buttons and emits
 * runFinished.
 */
#include "modules/Transactions/posting/delete_mul_dlg.h"

#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "core/util/month_arithmetic.h"
#include "modules/Transactions/posting/code_day_fields.h"
#include "modules/Transactions/posting/posting.h"
#include "platform/ole_date_time.h"
#include "platform/prompt_service.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <functional>
#include <optional>
#include <vector>

namespace {

// The rows of `code` dated `date` of tenancies that still occupy a unit (of
// `property` when above 0), deleted in one transaction on the calling thread.
// `progress` hears of each row handled (index from 0, count).
CDeleteMulDlg::Outcome removeMatchingRows(DBPERM* db, int property, int code, const COleDateTime& date,
                                          const std::function<void(int, int)>& progress)
{
    CDeleteMulDlg::Outcome outcome;
    ht::TransactionScope scope(*db);
    // Starts without a condition; the -1 of "All Properties" adds none, so rows of every building
    // match.
    ht::SqlConditions inProperty;
    if (property > 0)
        inProperty.add(ht::sql("Apts.BuildingID = ?", property));
    // The ids are all read before the first delete, so the result set is not being walked while
    // its rows disappear.
    std::vector<int> ids;
    // The join through Apts.TenantID is what limits the set to tenancies now recorded on a unit;
    // rows of past tenancies do not match.
    CResultSet rows = scope.select(
        ht::sql("SELECT TenantHistory.ID FROM (TenantHistory, TenantInfo, Apts) WHERE TenantHistory.`date` = ? AND "
                "TenantHistory.TenantID = TenantInfo.ID AND TenantInfo.ID = Apts.TenantID AND TenantHistory.Code = ? ?",
                ht::date(date), code, inProperty.andEach()));
    for (CRow row = rows.GetNextRow(); row; row = rows.GetNextRow())
        ids.push_back(row(0).intVal());
    const int count = int(ids.size());
    for (int i = 0; i < count && scope.ok(); ++i) {
        const std::optional<Deleted> deleted = DeleteTenantTransaction(db, nullptr, ids[size_t(i)]);
        // An empty result means the delete itself failed, and the whole set is given up. A refused
        // row is different: it is counted as locked, kept, and the loop goes on.
        if (!deleted) {
            scope.fail();
            break;
        }
        ++(deleted->refused ? outcome.locked : outcome.removed);
        progress(i, count);
    }
    // Commit is called on the failure path too, and its answer decides which message the user
    // gets. The counts mean something only when it is true.
    outcome.committed = scope.commit();
    return outcome;
}

}  // namespace

CDeleteMulDlg::CDeleteMulDlg(DBPERM* db, QWidget* parent) : ht::Dialog(parent), m_db(db)
{
    setObjectName(QStringLiteral("CDeleteMulDlg"));
    setWindowTitle(tr("Delete Multiple Transactions"));
    const transactions::CodeDayFields fields = transactions::makeCodeDayFields(this);
    m_property = fields.property;
    m_code = fields.code;
    m_date = fields.date;
    performButton = new QPushButton(tr("&Perform"), this);
    performButton->setDefault(true);
    closeButton = new QPushButton(tr("&Close"), this);
    progressText = new QLabel(this);
    progressText->setObjectName(QStringLiteral("progressText"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(tr("Property:"), this), 0, 0);
    layout->addWidget(m_property, 0, 1);
    layout->addWidget(new QLabel(tr("Transaction Type:"), this), 1, 0);
    layout->addWidget(m_code, 1, 1);
    layout->addWidget(new QLabel(tr("Date of transaction:"), this), 2, 0);
    layout->addWidget(m_date, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(progressText, 1);
    buttons->addWidget(performButton);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons, 3, 0, 1, 2);
    layout->setColumnStretch(1, 1);
    resize(380, 150);

    connect(performButton, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(closeButton, &QPushButton::clicked, this, [this] { OnCancel(); });
}

bool CDeleteMulDlg::OnInitDialog()
{
    ht::Dialog::OnInitDialog();
    m_property->SetData(m_db, false);
    // Item data -1: no property condition; it stays the last row.
    m_property->addItem(tr("All Properties"));
    m_property->SetItemData(m_property->count() - 1, -1);
    m_property->setCurrentIndex(-1);
    m_code->SetData(m_db, false);
    m_code->setCurrentIndex(-1);
    return true;
}

void CDeleteMulDlg::OnOK()
{
    // A transaction type is required, as the query matches on one code.
    if (running() || !m_db || !m_code->GetCurData())
        return;
    ht::PromptRequest question;
    question.caption = tr("Confirm Deletion");
    question.text = tr("Are you sure you would like to delete all of the specified transactions? This is a permanent "
                       "deletion, and cannot be undone!");
    question.buttons = ht::PromptButtons::YesNo;
    question.icon = ht::PromptIcon::Error;
    question.defaultAnswer = ht::IDNO;
    question.parent = this;
    if (ht::PromptService::show(question) != ht::IDYES)
        return;
    // The inputs are read here on the UI thread, because the worker must not touch widgets; it
    // receives plain copies.
    const int property = m_property->GetData();
    const int code = m_code->GetData();
    // Midnight at the start of the chosen day, which the query compares with the row's date for
    // equality.
    const COleDateTime date(m_date->date().startOfDay());
    performButton->setEnabled(false);
    closeButton->setEnabled(false);
    DBPERM* db = m_db;
    m_worker.start(
        [db, property, code, date, toDialog = m_worker.toOwner(), this] {
            // This callback runs on the worker thread. It passes on just two numbers, and the
            // label is changed later inside the call given to toDialog.
            return removeMatchingRows(db, property, code, date, [toDialog, this](int done, int count) {
                toDialog([this, done, count] { showProgress(done, count); });
            });
        },
        // The transaction has ended: only now is the user told.
        [this](const Outcome& outcome) { finishRun(outcome); });
}

void CDeleteMulDlg::OnCancel()
{
    // The close button is tested as well as the worker: it stays disabled until finishRun has
    // shown its message, so the dialog cannot close between the end of the work and the report.
    if (running() || !closeButton->isEnabled())
        return;
    ht::Dialog::OnCancel();
}

void CDeleteMulDlg::showProgress(int done, int count)
{
    // The index counts from 0, so the first of 12 rows shows as 1 of 12 and the last as 12 of 12.
    progressText->setText(tr("Removed %1 of %2").arg(done + 1).arg(count));
}

void CDeleteMulDlg::finishRun(const Outcome& outcome)
{
    if (outcome.committed) {
        QString text = tr("Transactions successfully removed.");
        if (outcome.locked == 1)
            text += tr("\n\n1 locked transaction was kept.");
        else if (outcome.locked > 1)
            text += tr("\n\n%1 locked transactions were kept.").arg(outcome.locked);
        ht::PromptService::show(text, ht::PromptButtons::Ok, ht::PromptIcon::None, this);
    } else {
        // The progress counted rows of a transaction that was undone.
        progressText->clear();
        ht::PromptService::show(tr("The transactions could not be removed; nothing was deleted."),
                                ht::PromptButtons::Ok, ht::PromptIcon::Warning, this);
    }
    // The buttons are unlocked after the message has been answered, so no second run can start
    // behind it. The signal comes last, when the dialog is ready again.
    performButton->setEnabled(true);
    closeButton->setEnabled(true);
    emit runFinished();
}
