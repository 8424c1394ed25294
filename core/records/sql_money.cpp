#include "core/records/sql_money.h"

#include "core/records/sql_statement.h"

namespace ht {

// DECIMAL arithmetic is exact, and the server rounds a DECIMAL halfway away
// from zero; a double it would round by its binary value (0.125 to 0.12).
SqlFragment sqlCents(const SqlFragment& expression) { return sql("CAST((?) AS DECIMAL(20,2))", expression); }

SqlFragment sqlRate(const SqlFragment& expression) { return sql("CAST((?) AS DECIMAL(30,15))", expression); }

}  // namespace ht
