#include "modules/Mirolda/tenant_file/bonus_dlg.h"

#include "controls/gridkit/grid_cell_check.h"
#include "controls/removal_prompt.h"
#include "controls/scheduled/future_list.h"
#include "core/accounting/transaction.h"
#include "core/accounting/transactions_exports.h"
#include "core/db/transaction_scope.h"
#include "core/modules/module_call.h"
#include "core/property/todo_param.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The year of scheduled items the dialog shows, from the first of this month.
constexpr int kBonusWindowDays = 365;

// Column 0 counts as ticked when the cell exists, is a check cell and is checked. The type is
// compared first, so a cell of another kind is not taken for a ticked row.
bool bonusRowTicked(const CFutureList& list, int row)
{
    const GridCell* cell = list.GetCell(row, 0);
    return cell && cell->type == CGridCellCheck::Class() && cell->check;
}

}  // namespace

CBonusDlg::CBonusDlg(int unitId, int propertyId, int tenantId, DBPERM* session, QWidget* parent)
    : ht::Dialog(parent), list(new CFutureList(session, 3, this)),
      addButton(new QPushButton(tr("&Add Bonus/Charge"), this)),
      deleteButton(new QPushButton(tr("&Delete Selected"), this)), closeButton(new QPushButton(tr("&Close"), this)),
      m_db(session), m_propertyId(propertyId), m_unitId(unitId), m_tenantId(tenantId)
{
    setObjectName(QStringLiteral("CBonusDlg"));
    setWindowTitle(tr("Tenant Bonuses"));
    list->setObjectName(QStringLiteral("bonusList"));
    list->Attach();
    // Only this dialog's buttons add and delete here.
    list->m_allowAdd = false;

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(addButton);
    buttons->addWidget(deleteButton);
    buttons->addStretch();
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);
    resize(620, 340);

    connect(addButton, &QPushButton::clicked, this, [this] { OnAddBonus(); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { OnDeleteSelected(); });
    connect(closeButton, &QPushButton::clicked, this, [this] { OnOK(); });
}

bool CBonusDlg::OnInitDialog()
{
    ht::Dialog::OnInitDialog();
    list->SetProperties();
    list->ShowExtraColumns(0);
    list->SetItemText(0, 0, tr("Select"));
    LoadItems();
    return true;
}

void CBonusDlg::LoadItems()
{
    const COleDateTime now = COleDateTime::GetCurrentTime();
    TODOPARAM filter;
    filter.Type = QString::fromLatin1(TODOPARAM::kBonus);
    filter.BuildingID = m_propertyId;
    filter.AptID = m_unitId;
    filter.PersonID = -1;
    filter.ID = -1;
    filter.tenantid = m_tenantId;
    // The window starts on the first of the month and runs 365 days, not a calendar year. Opened
    // on 10 February 2024 it goes from 1 February 2024 to 31 January 2025, since the leap day uses
    // up one of the days.
    filter.Date = COleDateTime(now.GetYear(), now.GetMonth(), 1, 0, 0, 0);
    filter.DueDate = filter.Date + COleDateTimeSpan(double(kBonusWindowDays));
    list->SetData(filter);
}

void CBonusDlg::OnAddBonus()
{
    TRANSACTION bonus;
    bonus.TenantID = m_tenantId;
    bonus.Code = 8;
    bonus.action = ht::transactions::ACTION_ADD | ht::transactions::ACTION_FUTURE
        | ht::transactions::ACTION_CHARGE_CHANGE;
    bonus.invoice_owner = 1;
    bonus.charge_tax() = 0;
    bonus.direct_debit() = 0;
    bonus.DepositID = 0;
    bonus.OccupantID = 0;
    bonus.context_building_id() = m_propertyId;
    bonus.context_record_id() = m_unitId;
    // The result has no value when the editor could not be called, and 0 when the call reported
    // nothing saved; in both cases the list stays as it is.
    const std::optional<int> saved = ht::BoundExport(QString::fromLatin1(ht::transactions::kModule),
                                                     ht::transactions::kViewTransaction)
                                         .callIfBound(m_db, this, &bonus);
    if (saved && *saved != 0)
        LoadItems();
}

void CBonusDlg::OnDeleteSelected()
{
    if (!ht::confirmRemoval(
            tr("Are you sure you would like to delete the selected bonuses? This action cannot be undone!"), this,
            ht::PromptIcon::None))
        return;
    if (!m_db)
        return;
    ht::TransactionScope scope(*m_db);
    // The row advances just when it is passed over, because a removed row pulls the following ones
    // up. With rows 1 and 2 ticked, deleting row 1 brings the old row 2 to index 1, where the next
    // turn finds it. The loop ends early once the scope is no longer ok.
    for (int row = list->GetFixedRowCount(); row < list->GetRowCount() && scope.ok();) {
        if (!bonusRowTicked(*list, row)) {
            ++row;
            continue;
        }
        // The row count is the sign of success here: a smaller count after DeleteTodo means the
        // row has gone.
        const int rowsBefore = list->GetRowCount();
        list->DeleteTodo(row);
        // A row that stays (its item could not be deleted) is passed over.
        if (list->GetRowCount() == rowsBefore)
            ++row;
    }
    // The rows taken out of the list for items that are back must show again.
    if (!scope.commit())
        LoadItems();
}
