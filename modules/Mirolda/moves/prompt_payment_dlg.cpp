/*
 * Finds the tenants of a property whose payments in a month missed the terms of their discount,
 * and charges the discount back for those ticked. OnBuildingChanged() runs one query and writes a
 * grid row per tenant: column 0 carries the tenant's id and a tick box, and the discount column
 * holds the amount OnReverse() later reads back. The tick box's cell type also marks a row as
 * still reversible, which canReverse() tests for selectRows() and OnReverse(). The grid is changed
 * only after the postings and the month mark have been committed together.
 */
#include "modules/Mirolda/moves/prompt_payment_dlg.h"

#include "controls/date_edit.h"
#include "controls/gridkit/grid_cell_check.h"
#include "controls/gridkit/grid_ctrl.h"
#include "controls/wnd_hyperlink.h"
#include "core/accounting/transaction.h"
#include "core/accounting/transactions_exports.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/modules/module_call.h"
#include "core/property/unit_order.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/text/number.h"
#include "platform/prompt_service.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kDiscountColumn = 3;
// The ledger code of the reversal (a credit code, so the negative amount raises the balance).
constexpr int kReversalCode = 3;

// Drops the day: a date picked anywhere in June becomes June 1, the form in which
// lastdiscountmonth is compared and written.
COleDateTime promptFirstOfMonth(const QDate& date) { return COleDateTime(date.year(), date.month(), 1, 0, 0, 0); }

}  // namespace

CPromptPaymentDlg::CPromptPaymentDlg(DBPERM* db, QWidget* parent) : ht::Dialog(parent), session(db)
{
    setObjectName(QStringLiteral("CPromptPaymentDlg"));
    setWindowTitle(tr("Prompt Payment Discount"));
    grid = new CGridCtrl(this);
    grid->setObjectName(QStringLiteral("tenantGrid"));
    grid->Attach();
    propertyBox = new CDBCBox<BUILDING>(this);
    propertyBox->setObjectName(QStringLiteral("propertyBox"));
    propertyBox->setSorted(true);
    monthPicker = new ht::DateEdit(this);
    monthPicker->setObjectName(QStringLiteral("monthPicker"));
    monthPicker->setCalendarPopup(true);
    selectAllLink = new CWndHyperlink(this);
    selectAllLink->setText(tr("Select All"));
    selectNoneLink = new CWndHyperlink(this);
    selectNoneLink->setText(tr("Select None"));
    reverseButton = new QPushButton(tr("&Reverse selected Discounts"), this);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(tr("Show tenants from property:"), this), 0, 0);
    layout->addWidget(propertyBox, 0, 1);
    layout->addWidget(new QLabel(tr("Discount Month"), this), 0, 2, Qt::AlignRight);
    layout->addWidget(monthPicker, 0, 3);
    layout->addWidget(grid, 1, 0, 1, 4);
    auto* links = new QHBoxLayout;
    links->addWidget(selectAllLink);
    links->addWidget(selectNoneLink);
    links->addStretch();
    layout->addLayout(links, 2, 0, 1, 2);
    layout->addWidget(reverseButton, 2, 3, Qt::AlignRight);
    layout->setRowStretch(1, 1);
    layout->setColumnStretch(1, 1);
    resize(760, 360);

    connect(propertyBox, &CDBList::notification, this, [this](int code) {
        if (code == CDBList::CBN_SELCHANGE)
            OnBuildingChanged();
    });
    connect(selectAllLink, &CWndHyperlink::notifyParent, this, [this] { selectRows(true); });
    connect(selectNoneLink, &CWndHyperlink::notifyParent, this, [this] { selectRows(false); });
    connect(reverseButton, &QPushButton::clicked, this, [this] { OnReverse(); });
}

bool CPromptPaymentDlg::OnInitDialog()
{
    ht::Dialog::OnInitDialog();
    grid->SetListMode(true);
    grid->SetEditable(false);
    grid->SetRowCount(0);
    grid->SetColumnCount(0);
    for (const QString& heading : {tr("Property"), tr("Unit"), tr("Total Charge"), tr("Discount"), tr("1st Payment"),
                                   tr("Payment Amt"), tr("Cur Balance")})
        grid->InsertColumn(heading, Qt::AlignCenter);
    // The headings are a fixed row, so DeleteNonFixedRows() keeps them and the row loops start at
    // GetFixedRowCount().
    grid->SetFixedRowCount(1);
    propertyBox->SetData(session, false);
    // No property is selected at first, so the grid stays empty until the user chooses one.
    propertyBox->setCurrentIndex(-1);
    const QDate today = QDate::currentDate();
    // The day matters too: OnReverse() dates its postings with the picker's full date, while the
    // queries use the first of its month.
    monthPicker->setDate(QDate(today.year(), today.month(), 2));
    return true;
}

void CPromptPaymentDlg::OnBuildingChanged()
{
    // The old rows go first, so that without a valid property the grid ends up empty and does not
    // show another property's tenants.
    grid->DeleteNonFixedRows();
    const int building = propertyBox->GetData();
    if (building <= 0 || !session)
        return;
    // The month is bound four times: as the end of the earlier history, as the start of the
    // payment range, as the base of its end (June 1 gives June 30), and as the mark of a month
    // already reversed. The payment conditions stand in the join, not in WHERE, so a tenant
    // without payments still gets a row, with 'None' as the date. Code 3 is kept out of the
    // payments because reversals are posted under it.
    const ht::SqlDate month = ht::date(promptFirstOfMonth(monthPicker->date()));
    // The unit order names the unit Apts.Name, so the units' table keeps its own name here.
    CResultSet result = session->MakeResultSet(ht::sql(
        "SELECT t.id, b.name as building, Apts.Name as apt, rentcharge+parkingcharge+extracharge+IFNULL((SELECT "
        "sum(amount) from chargetenant c where c.tenantid=t.id),0) AS amount, IFNULL(MIN(th.`date`),'None') as "
        "date,IFNULL(sum(th.amount),0) as paidamount, (SELECT sum(amount) from tenanthistory tt where "
        "tt.tenantid=t.id AND (tt.`date` <? OR (tt.`date` <=NOW() AND tt.code=7))) as prev,discountrent,t.balance "
        "FROM (buildings b, Apts, tenantinfo t) LEFT JOIN tenanthistory th ON th.tenantid=t.id and th.`date` BETWEEN "
        "? AND DATE_SUB(DATE_ADD(?, INTERVAL 1 MONTH), INTERVAL 1 DAY) AND amount < 0 AND code != 3 WHERE "
        "t.id=Apts.tenantid and b.id=Apts.buildingid AND t.discountuse=1 AND b.id=? AND t.lastdiscountmonth != ? "
        "GROUP BY t.id HAVING `date`='None' OR DAY(`date`) != 1 OR ABS(paidamount+amount*discountrent ) > 0.005 ORDER "
        "BY building, ?",
        month, month, month, building, month, ht::unitOrder(session)));
    for (CRow row = result.GetNextRow(); row; row = result.GetNextRow()) {
        const double amount = row("amount").doubleVal();
        const double share = row("discountrent").doubleVal();
        const double prev = row("prev").doubleVal();
        // The sign is turned for display. A paidamount of -500 gives 500, and a prev of -400 then
        // raises it to 900.
        double paid = 0.0 - row("paidamount").doubleVal();
        // A credit carried into the month counts toward its payments.
        if (prev < 0)
            paid -= prev;
        const int line = grid->InsertRow(row("building").str());
        grid->SetCellType(line, 0, CGridCellCheck::Class());
        grid->SetItemData(line, 0, row("id").intVal());
        grid->SetItemText(line, 1, row("apt").str());
        grid->SetItemText(line, 2, row("amount").str());
        // discountrent is the share that remains to be paid, not the share taken off: 1000.00 at
        // 0.95 is a discount of 50.00.
        grid->SetItemText(line, kDiscountColumn, ht::moneyText(amount * (1.0 - share)));
        // The credit before the month already pays the discounted amount.
        const bool prepaid = -prev >= amount * share - 0.005;
        grid->SetItemText(line, 4, prepaid ? tr("Prepaid") : row("date").str());
        grid->SetItemText(line, 5, ht::moneyText(paid));
        grid->SetItemText(line, 6, row("balance").str());
    }
    grid->AutoSizeColumns();
    grid->Refresh();
}

bool CPromptPaymentDlg::canReverse(int row) const
{
    // The cell can be missing, hence the null test. The type is compared and not the tick, so an
    // unticked row counts as reversible too.
    const GridCell* cell = grid->GetCell(row, 0);
    return cell && cell->type == CGridCellCheck::Class();
}

void CPromptPaymentDlg::selectRows(bool ticked)
{
    for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row)
        if (canReverse(row))
            grid->SetCheck(row, 0, ticked);
}

void CPromptPaymentDlg::OnReverse()
{
    ht::PromptRequest question;
    question.caption = tr("Are you sure?");
    question.text = tr("Are you sure you would like to remove the prompt payment discount for the selected tenants "
                       "for the selected month?");
    question.buttons = ht::PromptButtons::YesNo;
    question.parent = this;
    question.defaultAnswer = ht::IDNO;
    if (ht::PromptService::show(question) != ht::IDYES)
        return;
    const QDate picked = monthPicker->date();
    // Row numbers are kept, not just tenant ids, because the same rows have their ticks cleared
    // after the commit.
    std::vector<int> ticked;
    for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row)
        if (canReverse(row) && grid->GetCheck(row, 0))
            ticked.push_back(row);
    // This also keeps an empty id list out of the IN (...) of the update below.
    if (ticked.empty() || !session)
        return;

    // A missing module is told by the loader; nothing is posted then.
    const ht::BoundExport execute(QString::fromLatin1(ht::transactions::kModule),
                                  ht::transactions::kExecuteTransaction);
    if (!execute)
        return;
    const COleDateTime date(picked.startOfDay());
    std::vector<int> ids;
    // Each posting goes through the same session, so it belongs to this transaction and stands or
    // falls with the others and with the month mark.
    ht::TransactionScope scope(*session);
    for (const int row : ticked) {
        const int tenant = int(grid->GetItemData(row, 0));
        ids.push_back(tenant);
        TRANSACTION posting;
        posting.TenantID = tenant;
        posting.Code = kReversalCode;
        posting.system_id = kReversalCode;
        // The amount comes from the grid's text, so the figure posted is the one the user saw:
        // 50.00 becomes -50.00.
        posting.Amount = -CNumber::parseDouble(grid->GetItemText(row, kDiscountColumn));
        posting.date = date;
        posting.Notes = QStringLiteral("Prompt Payment reversal");
        posting.action = ht::transactions::ACTION_ADD;
        posting.DepositID = -1;
        posting.OccupantID = 0;
        // The charge run posts the discount untaxed: its reversal gives back
        // exactly that, so no tax row goes with it.
        posting.charge_tax() = 0;
        posting.direct_debit() = 0;
        // A result other than 1 fails the whole scope: the loop ends, and commit() below reports
        // the failure for the tenants already posted as well.
        if (execute(session, this, &posting) != 1)
            scope.fail();
        if (!scope.ok())
            break;
    }
    const ht::SqlDate month = ht::date(promptFirstOfMonth(picked));
    // The mark only moves forward, so a tenancy already marked with a later month keeps that one.
    // A tenancy marked here is left out when the grid is next filled for this month.
    scope.run(ht::sql("UPDATE tenantinfo set lastdiscountmonth=? where lastdiscountmonth < ? AND id in (?)", month,
                      month, ht::idList(ids)));
    if (!scope.commit()) {
        // Nothing was posted and the ticks stay, so the user can try again.
        ht::PromptService::show(tr("The discounts could not be reversed; nothing was posted."),
                                ht::PromptButtons::Ok, ht::PromptIcon::Warning, this);
        return;
    }
    for (const int row : ticked) {
        grid->SetCheck(row, 0, false);
        // Without the check cell type canReverse() turns the row down, so it cannot be posted a
        // second time while its figures stay on view.
        grid->SetCellType(row, 0, nullptr);
    }
    grid->Refresh();
    ht::PromptService::show(tr("Discounts successfully reversed."), ht::PromptButtons::Ok, ht::PromptIcon::None,
                            this);
}
