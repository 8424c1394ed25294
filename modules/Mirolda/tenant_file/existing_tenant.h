#pragma once
// The first page of the tenant file for a current tenant: a property and one
// of its occupied units, with the unit's scheduled move-outs and to-do items
// below; Next opens the tenant of that unit in the sheet's other pages. For a
// user allowed to move tenants out it also moves the unit's tenant out or to
// another unit.

#include "modules/Mirolda/tenant_file/unit_select_pages.h"

class QPushButton;

class CExistingTenant : public CMoveInOut {
    Q_OBJECT

public:
    explicit CExistingTenant(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    // The moves wait for a unit of the new property.
    void OnBuildingChanged() override;
    void unitChosen(int unitId) override;
    // The sheet loads the tenant of the chosen unit, then goes on.
    int OnWizardNext() override;

    // "Move Out": the move-out dialog, then the settlement.
    void OnMoveOut();
    // "Move Unit": the unit-move dialog; the units are listed again after a move.
    void OnMoveUnit();

    QPushButton* moveOutButton;
    QPushButton* moveUnitButton;
};
