#pragma once
// Appliances with their purchase date and location; read-only, edited in the
// appliances module's editor (a double click, AddNew). Changes are written at
// once (m_bWriteImmediately) or kept, with m_bModified set, until the host
// calls WriteData; the host clears m_bModified once its save is done. An
// appliance deleted here stays held, marked, until WriteData has deleted it
// from the database.

#include "controls/gridkit/grid_ctrl.h"
#include "core/property/appliance.h"

#include <vector>

class DBPERM;

class CApplianceGrid : public CGridCtrl {
    Q_OBJECT

public:
    explicit CApplianceGrid(DBPERM* session, QWidget* parent = nullptr);

    bool m_bModified = false;          // a change waits for WriteData; cleared by the host
    bool m_bWriteImmediately = false;  // every change is written at once

    void SetDB(DBPERM* session) { m_db = session; }
    // Loads the appliances that the filter record selects.
    void SetData(APPLIANCES& filter);
    // Lists none: the grid of a property or unit not stored yet, for which a
    // filter would select every appliance.
    void Clear();
    void SetGrid();
    int InsertNewRow(APPLIANCES& appliance);
    void SetRowData(APPLIANCES& appliance, int row);
    void AddNewItem(APPLIANCES& appliance);
    void AddNew();
    // Asks, then removes the appliance of the first selected row.
    void DeleteSelected();
    // Writes every held appliance marked modified and its changed placements,
    // deletes those marked deleted, in one transaction. False when it failed:
    // nothing is written and every held appliance keeps its ids and marks, so
    // the next WriteData tries it all again.
    bool WriteData();
    APPLIANCES GetSelectedAppliance();
    void GetAllAppliances(std::vector<APPLIANCES>& appliances) const;

    // The held appliance of a data row; null for any other row.
    const APPLIANCES* ApplianceOfRow(int row) const;
    // Held appliances, the deleted ones (not yet written) included.
    int HeldCount() const { return int(m_appliances.size()); }

protected:
    void PreSubclassWindow() override;
    bool OnNotify(gridkit::GridNotify& notify, qintptr* result) override;
    void OnDblClick(int row);

private:
    struct Held {
        APPLIANCES appliance;
        bool deleted = false;
    };

    void SetProperties();
    bool writeHeld();
    void dropDeleted();
    int heldIndexOfRow(int row) const;
    // A change made: written now or waiting for WriteData.
    void changed();

    DBPERM* m_db;
    std::vector<Held> m_appliances;
};
