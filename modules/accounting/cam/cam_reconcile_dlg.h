#pragma once
// "CAM Reconciliation": for one property and a date range, each occupied
// commercial unit with what its tenant still owes for common-area
// maintenance; the selected unit's remitted, collected and share figures
// beside the list, its tenant file and its reconciliation report a click away.

#include "controls/db_cbox.h"
#include "core/property/building.h"
#include "modules/accounting/cam/cam_reconciliation.h"
#include "platform/dialog.h"

#include <vector>

class CGridCtrl;
class CWndHyperlink;
class QLineEdit;
class QPushButton;
namespace ht {
class DateEdit;
}

class CCamReconcileDlg : public ht::Dialog {
    Q_OBJECT

public:
    enum Column { UnitNameColumn, AmountOwedColumn };

    CCamReconcileDlg(DBPERM* session, QWidget* parent = nullptr);

    void OnGo();
    // Shows the figures of the unit on grid row `row`.
    void OnSelChange(int row);
    void OnViewUnit();
    void OnPrintReport();

    // The unit on the grid's current row; 0 when none.
    int currentUnit() const;
    // The property the tenant file and the report are given with `unit`.
    int propertyOf(int unit) const;

    CDBCBox<BUILDING>* propertyBox;
    CGridCtrl* grid;
    ht::DateEdit* fromEdit;
    ht::DateEdit* toEdit;
    QPushButton* goButton;
    QPushButton* viewUnitButton;
    QLineEdit* remittedEdit;
    QLineEdit* collectedEdit;
    QLineEdit* shareEdit;
    QLineEdit* owedEdit;
    CWndHyperlink* reportLink;
    QPushButton* okButton;
    QPushButton* cancelButton;

protected:
    bool OnInitDialog() override;

private:
    void showFigures(const CAM_DATA& figures);
    void clearFigures();

    DBPERM* m_db;
    std::vector<CamUnit> m_units;  // of the last Go
    int m_property = -1;           // of the last Go
};
