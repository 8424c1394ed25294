#pragma once
// A scheduled item (a row of FutureItems: to-do, reminder, pending charge,
// work order, bonus) and the work order part of one (BILL: the Bills row with
// the work order's appliances, inventory lines, log and notes). Plain values,
// not records: the scheduled-items list builds them from its own query and
// the work-order editor saves them with TODOPARAM::WriteData.

#include "core/people/notes_info.h"
#include "core/property/appliance.h"

#include <QString>
#include <vector>

class DBPERM;
class QWidget;

// One line of a work order's log (workorder_log).
struct LogEntry {
    COleDateTime added;
    QString username;
    QString entry;
    int id = 0;  // 0: not stored yet
    bool flag = false;
};

// Inventory used by a work order (work_order_inventories).
struct InventoryLine {
    int inventory_id = 0;
    double quantity = 0.0;
    double unit_price = 0.0;
    QString description;
    int id = 0;  // 0: not stored yet
    bool flag = false;
    bool changed = false;  // must be written
};

// Plain values: nothing derives from BILL or TODOPARAM, and their destructors
// are not virtual.
class BILL {
public:
    BILL();
    BILL(const BILL& other) = default;
    BILL& operator=(const BILL& other) = default;
    ~BILL() = default;
    virtual void Copy(const BILL& other) { *this = other; }

    int ID = 0;  // 0 or less: not stored yet
    int TodoID = 0;
    COleDateTime Reported;
    COleDateTime Completed;  // null: not completed
    QString RefNumber;
    int JobID = 0;  // 0: none
    std::vector<APPLIANCES> appliances;
    std::vector<NOTESINFO> notes;
    std::vector<LogEntry> log;
    std::vector<InventoryLine> inventories;
    std::vector<unsigned> invoices;  // not written here
    bool appliancesChanged = false;  // the appliance links must be rewritten
    QString access_notes;
};

class TODOPARAM {
public:
    // Values of Type.
    static constexpr const char* kWorkOrder = "4";
    static constexpr const char* kBonus = "5";
    // The table id of a work order's notes.
    static constexpr int kWorkOrderNotes = 10007;

    TODOPARAM() = default;
    // The filter of the items still open from today on, of every property,
    // unit and person, of every priority and completion.
    static TODOPARAM openFromToday();
    TODOPARAM(const TODOPARAM& other) = default;
    TODOPARAM& operator=(const TODOPARAM& other) = default;
    ~TODOPARAM() = default;
    virtual void Copy(const TODOPARAM& other) { *this = other; }

    // Stores the item and, by its Type, the rows that hang off it, in one
    // transaction. A stored recurring item saved as done first gets its next
    // occurrence from the module "recurrence"; its own rule is cleared only
    // when the module answered. The new ids, the cleared flags and the rule
    // reach this object only when everything was stored. False without a
    // session or when a statement failed.
    bool WriteData(DBPERM* db, QWidget* parent);

    COleDateTime Date;
    COleDateTime DueDate;
    QString sql;  // the command run when the item falls due
    QString Description;
    int Done = 0;
    QString User;  // read only
    int Priority = 0;
    int PercentComplete = 0;
    int ID = 0;  // 0: not stored yet
    int BuildingID = 0;
    int AptID = 0;
    int persontype = 0;
    int PersonID = 0;
    QString Type;
    QString Recurrence;  // core/property/recurrence_exports.h; empty: one-off
    BILL bill;
    QString DeleteSql;         // read only
    QString UnitName;          // read only
    QString BuildingName;      // read only
    int tenantid = 0;          // the tenant of a bonus
    bool doneChanged = false;  // the done state was toggled: log it
};
