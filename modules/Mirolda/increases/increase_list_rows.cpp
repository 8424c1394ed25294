// The increase list's rows: the fixed lines read from the tenant query, the
// new amounts and totals each row shows, and the write-back of the settings
// changed for a tenant.

#include "core/db/dbperm.h"
#include "core/text/number.h"
#include "modules/Mirolda/increases/increase_list_view.h"

#include <QTreeWidget>

// Builds fixed line `kind` (0 rent, 1 parking, 2 other) from the tenant query by column position.
// The columns come in groups of three, so parking reads 3, 6, 9, 12, 15, 18 and 29; a column
// inserted before these in the SELECT of LoadIncreaseList shifts the numbers.
INCREASEINFO CIncreaseDlgParent::MakeChargeLine(const CRow& row, int kind)
{
    INCREASEINFO line;
    line.charge_id = short(kind);
    line.amount = row(2 + kind).str();
    line.increase_type = short(row(5 + kind).intVal());
    line.increase_amount = row(8 + kind).str();
    line.increase_round = row(11 + kind).str();
    line.decrease_type = short(row(14 + kind).intVal());
    line.decrease_amount = row(17 + kind).str();
    line.round_how = short(row(28 + kind).intVal());
    return line;
}

void CIncreaseDlgParent::SetChargeColumn(int row, int kind, const INCREASEINFO& line, bool add)
{
    QTreeWidgetItem* item = tenantList->topLevelItem(row);
    if (!item || row >= int(tenants.size()))
        return;
    const double amount = mirolda::NewChargeAmount(line, kind, tenants[size_t(row)], propertyDefaults);
    const int column = kNewRentColumn + kind;
    item->setText(column, ht::moneyText(add ? CNumber::parseDouble(item->text(column)) + amount : amount));
}

void CIncreaseDlgParent::UpdateTenantRow(int row, const ALLINFO& tenant)
{
    QTreeWidgetItem* item = tenantList->topLevelItem(row);
    if (!item)
        return;
    double oldTotal = 0;
    // The fixed lines come first and overwrite their cells, then the extra ones add to the third;
    // that order lets the row be refreshed again without counting an extra charge twice.
    for (size_t i = 0; i < tenant.charges.size(); ++i) {
        const INCREASEINFO& line = tenant.charges[i];
        oldTotal += CNumber::parseDouble(line.amount);
        // Extra charges add into the other column as it is shown.
        SetChargeColumn(row, i < 3 ? int(i) : 2, line, i >= 3);
    }
    const double newTotal = CNumber::parseDouble(item->text(kNewRentColumn + 1))
        + CNumber::parseDouble(item->text(kNewRentColumn)) + CNumber::parseDouble(item->text(kNewRentColumn + 2));
    item->setText(kTotalColumn, ht::moneyText(newTotal));
    // A rise from 1000 to 1025 gives 2.5. With an old total of 0 there is nothing to divide by and
    // the cell is left blank.
    item->setText(kPercentColumn, oldTotal != 0 ? ht::moneyText((newTotal / oldTotal - 1) * 100) : QString());
    item->setText(kOldTotalColumn, ht::moneyText(oldTotal));
}

bool CIncreaseDlgParent::SaveIncreaseSettings(int row)
{
    // A row outside the list also gives false; OnDblclkTenantList takes false as a refused write
    // and restores the tenant.
    if (!m_pDB || row < 0 || row >= int(tenants.size()))
        return false;
    return mirolda::writeIncreaseSettings(*m_pDB, tenants[size_t(row)], this);
}
