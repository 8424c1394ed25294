#pragma once
// The first page of the tenant file in move-in mode: the vacant unit the new
// tenant takes (every unit on request), whether the tenant moves in now or on
// a later date, and which first-month charges are prorated from the Start
// Date. When the sheet has written the new tenant, AfterSave completes the
// move-in inside the same transaction: the unit's tenant, the moved-in mark,
// the tenancy row, the prorated charges and the parking spots. A move-in on
// a later date stores those statements as one scheduled item (Type 3) with an
// undo list that removes the tenant again if the item is deleted; its
// charges are scheduled by the posting engine.

#include "modules/Mirolda/tenant_file/unit_select_pages.h"
#include "platform/ole_date_time.h"

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QRadioButton;

class CMoveIn : public CMoveInOut {
    Q_OBJECT

public:
    explicit CMoveIn(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnSetActive() override;
    // The unit list, then "Move in &now" only while vacant units are listed.
    void OnBuildingChanged() override;
    // A past date is confirmed and a unit already awaiting a scheduled move-in refused; then the sheet loads the unit.
    int OnWizardNext() override;
    // Completes the move-in in the save's transaction; false fails the save.
    bool AfterSave() override;
    bool UpdateData(bool save) override;

    // The day the tenant moves in: today for "Move in &now", else the picked day.
    COleDateTime moveInDay() const;
    // The undo list of the scheduled move-in of `tenant`.
    static QString undoList(int tenant);
    // The share of `charge` from `start` to the end of its month, days counted inclusively.
    static double proratedAmount(double charge, const COleDateTime& start);

    // 0 "Move in &now", 1 "Move in &on".
    int m_nMoveIn = 0;
    COleDateTime m_moveInDate;
    bool m_bProrateRent = false;
    bool m_bProrateParking = false;
    bool m_bProrateOther = false;

    QRadioButton* nowRadio;
    QRadioButton* onRadio;
    QDateEdit* datePicker;
    QGroupBox* prorateGroup;
    QCheckBox* prorateRent;
    QCheckBox* prorateParking;
    QCheckBox* prorateOther;

private:
    // Whether the module "Transactions" posts the ticked charges; told to the user when it cannot.
    bool chargesCanBePosted(bool tell) const;
    bool anyProrated() const { return m_bProrateRent || m_bProrateParking || m_bProrateOther; }
};
