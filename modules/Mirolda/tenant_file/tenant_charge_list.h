#pragma once
// The tenant's recurring charges on the "Charges" tab: every active charge
// type of the tenant's building, and every one the tenant already has, with a
// tick for those the tenant pays each month, the amount and a note. A charge
// type with a tax percent is a tax line: its amount follows the monthly base
// total (rent + parking + extra) and, when the type says so, the other ticked
// charges; a provincial tax line leaves out charges excluded from it.
//
// The list loads itself for a tenancy and writes itself inside the caller's
// transaction; the tenant charge ids it learns on a save are kept only once
// that transaction commits, so a failed save writes every row again.
//
//   list.session = &db;
//   list.LoadCharges(tenant);
//   list.SetBaseTotal(1050.00);
//   if (!list.SaveCharges(tenant)) ...  // inside a TransactionScope

#include "controls/gridkit/grid_ctrl.h"

#include <QString>
#include <vector>

class DBPERM;

// One listed charge, its tenant's settings and its type's tax rules.
struct TENANT_CHARGE {
    QString name;
    QString amount;
    int tenantChargeId = 0;  // the ChargeTenant row; 0 while the tenant has none
    int chargeId = 0;        // the ChargeList row
    QString note;
    QString tax;  // the tax percent; above 0 makes the row a tax line
    int tenantId = 0;
    int includeOther = 0;
    int excludeFromProvincial = 0;
    int provincialTax = 0;
};

class CTenantChargeList : public CGridCtrl {
    Q_OBJECT

public:
    explicit CTenantChargeList(QWidget* parent = nullptr);

    DBPERM* session = nullptr;  // set by the page before every load

    // Lists the charges of tenancy `tenantId`; nothing before the grid is attached.
    void LoadCharges(int tenantId);
    // Writes every row for `tenantId` in the transaction open on the session
    // (or in one of its own): unticked rows lose their ChargeTenant row, ticked
    // ones are inserted or updated. False when a statement failed.
    virtual bool SaveCharges(int tenantId);
    // The monthly total the tax lines are worked out from; recomputes them.
    void SetBaseTotal(double total);
    double baseTotal() const { return m_baseTotal; }
    const std::vector<TENANT_CHARGE>& charges() const { return m_charges; }

signals:
    // A cell edit ended (the page recalculates its totals).
    void chargeEdited();

protected:
    void PreSubclassWindow() override;
    bool OnNotify(gridkit::GridNotify& notify, qintptr* result) override;
    // The note column fills the page's width as the page is sized.
    void resizeEvent(QResizeEvent* event) override;

private:
    int AddRow(int index);
    // The row's amount and note are editable only while it is ticked; the tax lines follow.
    void RowChanged(int row);
    void recomputeTaxLines();
    // The record of a grid row (column 2's item data), null for the header or a stray row.
    const TENANT_CHARGE* recordOf(int row) const;
    // Whether grid row `row` still shows record `index` (a save's ids are kept only then).
    bool holds(int row, int index) const;

    std::vector<TENANT_CHARGE> m_charges;
    int m_tenantId = 0;
    double m_baseTotal = 100.0;
};
