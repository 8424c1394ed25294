#pragma once
// An appliance's placement history, one row per placement in the order the
// appliance holds them (the current one first): where, date in, date out.
// Read-only; the location dialog changes the placements.

#include "controls/gridkit/grid_ctrl.h"
#include "core/property/appliance_unit.h"

#include <vector>

class DBPERM;

class CApplianceDateGrid : public CGridCtrl {
    Q_OBJECT

public:
    explicit CApplianceDateGrid(DBPERM* session, QWidget* parent = nullptr);

    // The rows again, one per placement.
    void SetPlacements(const std::vector<APPLIANCE_UNIT>& placements);

protected:
    void PreSubclassWindow() override;

private:
    DBPERM* m_db;  // not owned
};
