#include "modules/Appliances/inventory_save.h"

#include "core/db/dbperm.h"
#include "core/db/server_errors.h"
#include "core/db/transaction_scope.h"
#include "core/property/inventory.h"

InventorySave::Result InventorySave::save(INVENTORIES& item, const StockChange& change)
{
    item.SetDB(&m_db);
    item.restrictions.clear();
    if (change.units != 0) {
        // The adjustment is booked to a company: without one it would silently book nothing.
        if (change.company < 1)
            return {Outcome::NoCompany, QString()};
        item.restrictions[QStringLiteral("add_date")] = change.date.Format(QStringLiteral("%Y-%m-%d"));
        item.restrictions[QStringLiteral("add_num")] = QString::number(change.units);
        item.restrictions[QStringLiteral("add_company")] = QString::number(change.company);
    }
    Result result;
    {
        // Opened here so that the failed statement's error is still the session's when the record gives up.
        ht::TransactionScope scope(m_db);
        if (item.WriteData() && scope.commit())
            return {Outcome::Saved, QString()};
        result.outcome = m_db.LastError() == ht::kDuplicateKeyError ? Outcome::Duplicate : Outcome::Failed;
        result.serverError = m_db.LastErrorMessage();
    }
    return result;
}
