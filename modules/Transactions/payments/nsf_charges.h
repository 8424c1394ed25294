#pragma once
// "NSF Charges": the current tenants of a property in a grid with their
// balance, NSF fee, NSF amount, date and resulting balance; the payments of
// the selected tenant in the ledger below, where the bounced ones are ticked.
// "&Apply Charges" reverses each ticked tenant's chosen payments and charges
// the fee, one transaction per tenant; a tenant that fails keeps its row and
// is told, and so is one whose payment was reversed meanwhile, whose row is cleared. The late-payment notice of the legal-forms module is made inside,
// printed or opened without waiting; without that module the charges are
// applied without notices.

#include "controls/db_cbox.h"
#include "controls/gridkit/grid_ctrl.h"
#include "core/accounting/transaction.h"
#include "core/pdf/pelmira_exports.h"
#include "core/property/building.h"
#include "platform/view_interface.h"

#include <QWidget>

#include <vector>

class CParsedEdit;
class CTenantHistory;
class QCheckBox;
class QComboBox;
class QPushButton;
struct ViewClass;

namespace transactions {

// One ticked tenant as "&Apply Charges" posts it.
struct NsfPosting {
    int tenant = 0;
    int occupant = 0;  // the primary occupant
    double fee = 0.0;
    COleDateTime date;
    std::vector<TRANSACTION> payments;  // the chosen payments, in the order chosen
};

enum class NsfOutcome {
    Applied,
    AlreadyReversed,  // a chosen payment (or a member of its group) is reversed already
    Failed,           // a statement failed
};

// Reverses the chosen payments (a grouped one by its members) and posts the
// fee (also of 0.00), one transaction; each reversal names the row it
// reverses. Nothing is written unless the outcome is Applied.
NsfOutcome applyNsfPosting(DBPERM& session, const NsfPosting& posting);

}  // namespace transactions

// The apply settings the view hands to the grid.
struct NSFApplySettings {
    int action = 2;  // 0 print, 1 preview, 2 none
    int flags = 0;   // bit 0 the log check box; the log target's index above it
    int copies = 1;
};

class CNSFAptGrid : public CGridCtrl {
    Q_OBJECT

public:
    enum Column { kUnit, kLastName, kOldBalance, kCharge, kAmount, kDate, kNewBalance };

    explicit CNSFAptGrid(QWidget* parent = nullptr);

    void LoadTenants(int property, DBPERM* session);
    // Applies the ticked rows; the texts to tell the user afterwards.
    QStringList ApplyCharges(DBPERM* session, const NSFApplySettings& settings);
    void UpdateNewBalance(int row);

    // The chosen payments of a row (inline: the system test's driver reads them too).
    std::vector<TRANSACTION>& Payments(int row)
    {
        if (row >= int(m_payments.size()))
            m_payments.resize(row + 1);
        return m_payments[row];
    }
    int Tenant(int row) const { return int(GetItemData(row, kUnit)); }
    double Fee() const { return m_fee; }

protected:
    void PreSubclassWindow() override;
    void OnEndEditCell(int row, int column, const QString& text) override;

private:
    double number(int row, int column) const;
    void resetRow(int row, DBPERM* session);

    double m_fee = 0.0;
    std::vector<std::vector<TRANSACTION>> m_payments;  // per grid row, row 0 unused
};

class CNSFDlg : public QWidget, public ht::ViewInterface {
    Q_OBJECT

public:
    static const ViewClass kViewClass;

    explicit CNSFDlg(DBPERM* session = nullptr, int property = 0, QWidget* parent = nullptr);

    void OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry) override;

    void OnPropertyChanged();
    void OnTenantSelected(int row);
    void OnLedgerTick(int row);
    void OnLogTarget();
    void OnApply();

    DBPERM* m_pDB = nullptr;
    int m_nCurrentProperty = 0;
    CDBCBox<BUILDING>* propertyBox;
    CNSFAptGrid* grid;
    CTenantHistory* ledger;
    QComboBox* actionBox;
    QCheckBox* logBox;
    CParsedEdit* copiesEdit;
    QComboBox* logTargetBox;
    QPushButton* applyButton;
    QPushButton* closeButton;

private:
    int m_shownTenant = 0;
    bool m_busy = false;
};
