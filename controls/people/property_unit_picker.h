#pragma once
// "Select Property & Unit": the user picks a property and, optionally, one of
// its units. The owner reads the two ids and the texts that name the choice
// after OK. Dialogs that bring more controls derive from it and extend
// OnCbnSelchangeCombo1 and OnOK, calling these first.
//
//   CBuildingUnitDlg picker(session, propertyId, unitId, companyId, grid);
//   if (picker.DoModal() == ht::Dialog::IDOK)
//       grid.SetBuilding(row, picker.GetBuilding(), picker.GetUnit(), picker.m_sResult);

#include "controls/db_cbox.h"
#include "core/property/apt.h"
#include "core/property/building.h"
#include "platform/dialog.h"

#include <QString>

class DBPERM;
class QPushButton;

class CBuildingUnitDlg : public ht::Dialog {
    Q_OBJECT

public:
    static constexpr int IDD = 16018;

    CBuildingUnitDlg(DBPERM* db, int propertyId, int unitId, int companyId, QWidget* parent = nullptr);

    // The chosen ids after OK; before it the ids given (below 1: -1 once the dialog has opened).
    int GetBuilding() const { return m_nBuildingID; }
    int GetUnit() const { return m_nUnitID; }

    // Refills the unit combo for the property chosen now.
    virtual void OnCbnSelchangeCombo1();

    CDBCBox<BUILDING>* buildingCombo() { return &m_cBuilding; }
    CDBCBox<APT>* unitCombo() { return &m_cUnit; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

    QString m_sResult;
    QString m_sBuilding;
    QString m_sUnit;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

    int m_nBuildingID;
    int m_nUnitID;
    int m_nCompanyID;
    DBPERM* m_pDB;  // not owned
    CDBCBox<BUILDING> m_cBuilding;
    CDBCBox<APT> m_cUnit;

private:
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
