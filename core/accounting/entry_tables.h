#pragma once
// The two homes of ledger lines and of their tax detail.

#include "core/records/sql_fragment.h"

namespace ht {

// Held lines are kept outside the books: cash-basis lines waiting for payment, pending invoices, templates.
inline SqlFragment entryLinesTable(bool held)
{
    return held ? trustedSql("extraexpenseentry") : trustedSql("expenseentry");
}

// The tax detail of those lines, held or in the books alike.
inline SqlFragment entryTaxesTable(bool held)
{
    return held ? trustedSql("extraexpenseentry_tax") : trustedSql("expenseentry_tax");
}

}  // namespace ht
