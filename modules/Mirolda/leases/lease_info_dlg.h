#pragma once
// "Lease Information": the periods of a commercial tenant's lease (the lease
// information grid), the unit's area and the rate basis ("month" or "annum",
// kept in the settings as "Rate Type" under "Options" for every tenant). The
// dialog edits in memory; OK keeps the grid's rows as the periods, which the
// lease tab writes when the tenant file is saved.

#include "platform/dialog.h"

class CLeaseInfoGrid;
class DBPERM;
class QComboBox;
class QLineEdit;
class QPushButton;

class CLeaseInfoDlg : public ht::Dialog {
    Q_OBJECT

public:
    explicit CLeaseInfoDlg(QWidget* parent = nullptr);

    // Runs the dialog on the tenant's periods; its result.
    int Show(DBPERM* session, int tenant, int unit);
    // Reads the unit's area and the rate basis and hands the tenant to the grid.
    void Load(int tenant, int unit, bool reset);
    // The grid's periods written inside the open save; false when a statement failed.
    bool Save();

    // The rate basis remembered for every tenant: 0 per month, 1 per annum.
    static int rateType();

    DBPERM* session = nullptr;
    int tenant = 0;
    int unit = 0;
    double unitArea = 0.0;

    CLeaseInfoGrid* grid = nullptr;
    QLineEdit* areaEdit = nullptr;
    QComboBox* rateBox = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

protected:
    void OnOK() override;

private:
    // The grid set up afresh from the periods, the area and the basis shown.
    void showPeriods();
    void OnRateTypeChange(int index);
};
