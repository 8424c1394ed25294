#pragma once
// The first page of the tenant file for a current tenant: a property and one
// of its occupied units, with the unit's scheduled move-outs and to-do items
// below; Next opens the tenant of that unit in the sheet's other pages.

#include "modules/Mirolda/unit_select_pages.h"

class CExistingTenant : public CMoveInOut {
    Q_OBJECT

public:
    explicit CExistingTenant(QWidget* parent = nullptr);

    // The sheet loads the tenant of the chosen unit, then goes on.
    int OnWizardNext() override;
};
