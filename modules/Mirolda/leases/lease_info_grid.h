#pragma once
// The lease periods of one commercial tenant (table lease_information), one
// row each with its dates, leased area, monthly rate and total, and each
// period's other charges (lease_information_other, tied to the period by its
// dates). The last row is the "Add new..." placeholder. The grid reads a
// tenant's periods once, keeps every edit in memory, hands them back on
// CollectRows and writes them on SaveRows, inside the tenant file's save.
//
// Rates are stored per month and shown per month or per annum (the rate
// basis). A row's Start cell carries its change mark: the period's ID while
// unchanged, minus the ID once changed (it is then written as a new row), 0
// for a new one. A stored date that does not parse shows empty and is written
// back as it was stored.

#include "controls/grids/add_bottom_grid.h"
#include "platform/ole_date_time.h"

#include <QString>

#include <map>
#include <vector>

class DBPERM;

// One other charge of a period.
struct LEASECHARGE {
    QString name;
    int id = 0;  // the charge list id
    double amount = 0.0;
};

// One period of the lease, as loaded or as collected from the rows.
struct LEASEPERIOD {
    int ID = 0;  // the change mark in collected periods
    int tenantId = 0;
    COleDateTime start;
    COleDateTime end;
    double amount = 0.0;
    double area = 0.0;
    double rate = 0.0;  // per month
    std::vector<LEASECHARGE> others;
};

class CLeaseInfoGrid : public CAddBottomGrid {
    Q_OBJECT

public:
    // The link cells' messages.
    static constexpr int kDetailsMessage = 1035;
    static constexpr int kRemoveMessage = 1034;
    enum Column { kStart, kEnd, kArea, kRate, kTotal, kDetails, kRemove };

    explicit CLeaseInfoGrid(QWidget* parent = nullptr);

    DBPERM* session = nullptr;
    // The unit's area: every new row's Area.
    double defaultArea = 0.0;

    // The tenant shown; with `reset` another tenant's periods are read again.
    void SetTenant(int tenant, bool reset);
    int tenantId() const { return m_tenant; }
    bool isLoaded() const { return m_loaded; }
    // 0 rates per month, 1 per annum: the shown rates are converted.
    void SetRateType(int basis);
    int rateType() const { return m_rateType; }

    void SetInfo() override;
    void InsertColumns() override;
    void SetDefaults(int row) override;
    int AddNewRow(const QString& text) override;
    bool AddNewCondition(int row, int column, const QString& text) override;

    virtual void RemoveRow(int row);
    virtual void RemoveSelectedRow();
    // The rows into the periods (what the dialog's OK keeps).
    virtual void CollectRows();
    // Rewrites the tenant's periods and their other charges in one
    // transaction (joining the one open); false when a statement failed. A
    // new or changed period is written as a new row, at every save until the
    // periods are read again. Nothing when not loaded.
    virtual bool SaveRows();

    const std::vector<LEASEPERIOD>& periods() const { return m_periods; }
    // The other charges of row `row` (0: every charge type, amount 0).
    std::vector<LEASECHARGE> chargesOf(int row) const;

signals:
    // A period row was edited.
    void periodEdited();

protected:
    void OnEndEditCell(int row, int column, const QString& text) override;
    qintptr OnCellMessage(int message, qintptr wParam, qintptr lParam) override;

private:
    // The period rows' rate cells as amounts.
    double cellNumber(int row, int column) const;
    void setCellNumber(int row, int column, double value);
    // The row whose link cell carries `key`; -1 when none.
    int rowOfLink(qintptr key) const;
    // "Advanced Lease Details" on the row's other charges.
    void OnDetails(int row);
    // The "Remove" link: the next row takes the removed row's Start.
    void removeLinked(int row);
    void loadPeriods();

    std::vector<LEASEPERIOD> m_periods;
    // 0: the charge types available to the tenant; n: the other charges of row n.
    std::map<int, std::vector<LEASECHARGE>> m_charges;
    // The dates as stored, by period ID, for the periods whose dates do not parse.
    std::map<int, std::pair<QString, QString>> m_storedDates;
    bool m_loaded = false;
    int m_tenant = 0;
    int m_rateType = 0;
    qintptr m_nextLinkKey = 1;
};
