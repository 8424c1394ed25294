#pragma once
// "Move to Another Unit": a tenant moves into another unit now or on a date.
// Moving a current tenant closes the old tenancy, frees the old unit, takes
// the unit's to-do items and pending charge changes along and locks the
// tenant's ledger rows; every move opens a tenancy of the new unit, points
// tenant and unit at each other and records the move in a note. Done now in
// one transaction, or stored as one scheduled move (Type 2).

#include "controls/db_cbox.h"
#include "core/property/apt.h"
#include "core/property/building.h"
#include "platform/dialog.h"

class CTGroupBox;
class DBPERM;
class QCheckBox;
class QDateEdit;
class QLabel;

class CMoveUnit : public ht::Dialog {
    Q_OBJECT

public:
    // `origin`: the unit whose current tenant moves, or minus the id of a tenant without a unit.
    CMoveUnit(DBPERM* session, int propertyId, int origin, QWidget* parent = nullptr);

    // Reloads the units of the chosen property: vacant ones, or all when the move is scheduled.
    void OnReloadUnits();

    int m_nOrigin;
    int m_nBuilding;
    int m_nTenant = 0;  // 0: no tenant found
    QString m_sTenantName;
    DBPERM* m_pDB;

    CDBCBox<BUILDING>* propertyBox;
    CDBCBox<APT>* unitBox;
    QLabel* tenantText;
    QLabel* propertyText;
    QLabel* unitText;
    CTGroupBox* moveInto;
    QDateEdit* datePicker;
    QCheckBox* futureBox;

protected:
    bool OnInitDialog() override;
    // Carries out or schedules the move; the dialog stays when it is refused or fails.
    void OnOK() override;

private:
    bool move();
};
