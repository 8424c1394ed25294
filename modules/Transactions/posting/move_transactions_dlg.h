#pragma once
// "Move Transaction Between Tenants": rows entered on the wrong tenant are
// ticked in the source tenant's ledger and given to the target tenant, each
// tenant chosen by property, unit and tenancy (past ones included). The rows,
// their accounting lines and both balances change in one transaction, and only
// when every ticked row found the target's primary occupant.

#include "controls/db_cbox.h"
#include "core/property/apt.h"
#include "core/property/building.h"
#include "platform/dialog.h"

#include <vector>

class CTenantHistory;
class CTenantPeople;
class DBPERM;
class QPushButton;

namespace transactions {

enum class MoveResult { Moved, TargetHasNoPrimary, RowsChanged, Failed };

// Gives the ledger rows `ids`, all still tenant `source`'s, to tenant `target`,
// their occupant its primary occupant and their accounting lines its property
// and unit, and recomputes the balances of `target` and `source` from their
// ledgers; all or nothing.
MoveResult moveLedgerRows(DBPERM& session, const std::vector<int>& ids, int target, int source);

}  // namespace transactions

class CMoveTransactionsDlg : public ht::Dialog {
    Q_OBJECT

public:
    CMoveTransactionsDlg(DBPERM* session, QWidget* parent = nullptr);

    CDBCBox<BUILDING>* sourceProperty;
    CDBCBox<APT>* sourceUnit;
    CDBCBox<BUILDING>* targetProperty;
    CDBCBox<APT>* targetUnit;
    CTenantPeople* sourceTenants;
    CTenantPeople* targetTenants;
    CTenantHistory* ledger;
    QPushButton* moveButton;

    // The handlers of the boxes and lists (either side: the source when `source`).
    void OnPropertyChanged(bool source);
    void OnUnitChanged(bool source);
    void OnSourceTenantChanged();
    void OnTargetTenantChanged();
    void OnMoveSelected();

protected:
    bool OnInitDialog() override;

private:
    // The tenancy of the selected line of `list`, 0 for none.
    static int selectedTenant(const CTenantPeople& list);
    static void emptyList(CTenantPeople* list);
    void updateMoveButton();

    DBPERM* m_pDB;
};
