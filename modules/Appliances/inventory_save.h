#pragma once
// Saving an inventory item with the stock change waiting for it: the item and
// its adjustment (a paid invoice and its ledger line) in one transaction.
// An adjustment needs a company; a name that another item already holds (in
// its first 50 characters) is told apart from any other refusal.

#include "platform/ole_date_time.h"

#include <QString>

class DBPERM;
class INVENTORIES;

struct StockChange {
    int units = 0;  // 0 none; negative takes items out
    COleDateTime date;
    int company = -1;
};

class InventorySave {
public:
    enum class Outcome { Saved, NoCompany, Duplicate, Failed };
    struct Result {
        Outcome outcome = Outcome::Failed;
        QString serverError;  // the server's text for Failed
    };

    explicit InventorySave(DBPERM& session) : m_db(session) {}

    // Writes `item` (a new one with ID -1) and the change; on failure nothing
    // is written and a new item keeps ID -1.
    Result save(INVENTORIES& item, const StockChange& change);

private:
    DBPERM& m_db;
};
