#pragma once
// "CAM Calculator": the tenant's share of each common-area charge of the
// period shown, worked out on a copy of the tenant's CAM lines. The share is
// the unit's area over the property's; a charge's yearly amount is a rate per
// area times the unit's area, or a yearly base (typed, or the property's
// expenses booked to the charge over a date range) times the share; the
// monthly amount is a twelfth of it. Editing is open only for a line the
// tenant uses ("Use this charge"). "Change" picks the period in "Select Date".
//
//   CCamCalculatorDlg dialog(session, unitId, page);
//   dialog.m_sTotal = camChargeText;
//   dialog.m_grid->m_lines = lines;
//   if (dialog.DoModal() == ht::Dialog::IDOK) lines = dialog.m_grid->m_lines;
// or, with the page's charge worked out as well: RunCamCalculator(...).

#include "modules/Mirolda/leases/cam_lines.h"
#include "platform/dialog.h"

#include <QString>

class CCamGrid;
class CParsedEdit;
class DBPERM;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CCamCalculatorDlg : public ht::Dialog {
    Q_OBJECT

public:
    CCamCalculatorDlg(DBPERM* session, int unitId, QWidget* parent = nullptr);
    ~CCamCalculatorDlg() override;

    // Set by the caller before the dialog runs: the page's CAM charge.
    QString m_sTotal;
    // 0 rate per area, 1 base from expenses, 2 base typed; any other: none.
    int m_nMethod = 0;
    int m_nTenant = 0;
    CAM_INFORMATION m_current;

    CCamGrid* m_grid;
    QLineEdit* propArea;
    QLineEdit* unitArea;
    QLineEdit* areaPercent;
    CParsedEdit* propAreaCalc;
    CParsedEdit* unitAreaCalc;
    CParsedEdit* areaPercentCalc;
    QPushButton* copyButton;
    QRadioButton* rateRadio;
    QRadioButton* calculateRadio;
    QRadioButton* manualRadio;
    CParsedEdit* rateEdit;
    CParsedEdit* baseEdit;
    QDateEdit* startPicker;
    QDateEdit* endPicker;
    QPushButton* goButton;
    QLabel* calculatedLabel;
    QLineEdit* yearlyEdit;
    CParsedEdit* monthlyEdit;
    QCheckBox* useCharge;
    CParsedEdit* totalEdit;
    QLabel* dateRangeLabel;
    QPushButton* changeButton;
    QPushButton* okButton;
    QPushButton* cancelButton;

    void EnableEditing(bool enable);
    void OnMethodChange();
    void Recalculate();
    void StoreLine();
    void LoadLine(const CAM_INFORMATION& line);
    void OnLineSelected(int row);
    void OnUseCharge();
    void OnCopyAreas();
    void OnAreaChange();
    void OnBaseChange();
    void OnCalculateBase();
    void OnChangePeriod();

protected:
    bool OnInitDialog() override;

private:
    // The method the radio buttons show.
    void showMethod();
    void readMethod();
    void showDateRange();

    DBPERM* m_pDB;
    int m_nUnit;
    bool m_loading = false;
};

// Runs the calculator over a copy of the page's lines, its charge text as the
// starting total. On OK: `lines` become the calculator's and `camCharge` the
// amounts of the lines current today ("%.2f"); true. Cancel changes neither.
bool RunCamCalculator(DBPERM* session, int unitId, QWidget* parent, QString& camCharge, CamLines& lines);
