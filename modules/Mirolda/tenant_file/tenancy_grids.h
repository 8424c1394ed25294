#pragma once
// Two grids of the tenant's "Other Information" page: the tenant's balance per
// security-deposit type (read-only), and the tenant's tenancy periods, whose
// dates can be corrected and which can be deleted. The periods' changes wait
// in memory until the tenant file is saved.

#include "controls/gridkit/grid_ctrl.h"
#include "platform/ole_date_time.h"

#include <QString>

#include <vector>

class DBPERM;

class CSecurityDepositGrid : public CGridCtrl {
    Q_OBJECT

public:
    struct MYDEPOSIT {
        QString name;
        QString amount;  // as the server returns it; empty for a type without ledger rows
    };

    explicit CSecurityDepositGrid(DBPERM* session = nullptr, QWidget* parent = nullptr);
    void SetDB(DBPERM* session) { m_db = session; }
    // Reads the tenant's balances and shows them; a failed query keeps what was shown.
    void SetData(int tenantId);
    const std::vector<MYDEPOSIT>& Deposits() const { return m_deposits; }

private:
    void CreateColumns();
    DBPERM* m_db;
    std::vector<MYDEPOSIT> m_deposits;
};

class CUnitHistoryGrid : public CGridCtrl {
    Q_OBJECT

public:
    static constexpr int kDeleteCommand = 3007;

    struct Period {
        COleDateTime start;
        COleDateTime end;  // null: the tenancy is current
        int buildingId = 0;
        int unitId = 0;
        QString place;
        int id = 0;
        bool changed = false;
        bool deleted = false;
    };

    explicit CUnitHistoryGrid(DBPERM* session = nullptr, QWidget* parent = nullptr);
    void SetDB(DBPERM* session) { m_db = session; }
    // Reads the tenant's periods and shows them; a failed query keeps what was shown.
    void SetData(int tenantId);
    // Writes the changed periods; false when a statement failed.
    bool WriteData();
    const std::vector<Period>& Periods() const { return m_periods; }
    // Marks the period shown in `row` deleted and shows the rest.
    void DeletePeriod(int row);
    // The context menu for the focused cell (the caller owns it); null outside the data rows.
    QMenu* ContextMenu();
    void OnCommand(int command);

protected:
    bool OnNotify(gridkit::GridNotify& notify, qintptr* result) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void CreateColumns();
    void Refill();
    // The period a grid row shows (rows carry the period id), or null.
    Period* periodOfRow(int row);
    DBPERM* m_db;
    std::vector<Period> m_periods;
};
