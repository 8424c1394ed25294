#pragma once
// The writing and reading side of purchase orders, without their form. An
// order is a purchaseorders row with its lines pending in extraexpenseentry
// (record type 3): the typed lines under RecordID2 0, each balanced by a
// line on the order's A/P account under RecordID2 -1. The header, the lines
// and a number taken as "largest + 1" are written in one transaction.

#include "core/accounting/expense_entry.h"
#include "platform/ole_date_time.h"

#include <QString>

#include <vector>

class DBPERM;

namespace accounting {

struct PurchaseOrder {
    int id = 0;  // 0 for a new order
    int vendorId = 0;
    QString address;  // remit-to
    COleDateTime date;
    int buildingId = 0;  // 0 no property
    int unitId = 0;      // -1 no unit (0 without a property)
    int apChartId = 0;
    QString itemNumber;
    QString shipVia;
    QString name;
    bool closed = false;
    QString shipTo;
    COleDateTime goodThru;
    int companyId = 0;
    bool nextNumber = false;          // the number is taken at save time
    std::vector<EXPENSEENTRY> lines;  // the typed lines; a loaded line keeps its id and closed flag
};

// Record type of purchase-order lines, and of the invoice lines that bill them.
inline constexpr int kPurchaseOrderLines = 3;

class PurchaseOrderStore {
public:
    explicit PurchaseOrderStore(DBPERM& session);

    enum class Saved { Saved, Duplicate, Gone, Failed };
    // Writes the order with its lines and their balancing lines. Saved: the
    // order's id and number are the stored ones. Duplicate: the vendor
    // already has an order of that number. Gone: a stored order another user
    // deleted meanwhile. Every failure stores nothing and leaves the order as
    // it was.
    Saved save(PurchaseOrder& order);
    // The stored order with its typed lines in id order; false when there is none.
    bool load(int id, PurchaseOrder& order);
    // Deletes the order with all its lines; invoice lines billing them stay.
    bool remove(int id);

private:
    DBPERM& m_session;
};

}  // namespace accounting
