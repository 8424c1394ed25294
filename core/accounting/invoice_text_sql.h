#pragma once
// How a payment names an invoice it pays, on a cheque's stub and in the
// reconciliation alike: by the invoice's own text, its first line that is no
// tax, payables or paid-at-purchase line (those carry a second record id
// below 0). A payment's lines for an invoice carry the texts of its parts,
// the tax label among them, so they cannot name the invoice. Under cash
// accounting the invoice's lines wait in extraexpenseentry (record type 11).
//
// Each text is one subquery whose `?` is the invoice's id: filled by ht::sql
// in the program, and by the build where a report's field text names it
// ("{invoice text of <id>}", "{waiting invoice text of <id>}").

namespace ht {

inline constexpr char kInvoiceTextSql[] = "(SELECT d.Description FROM expenseentry d WHERE d.RecordType = 3 AND "
                                          "d.RecordID = ? AND d.RecordID2 >= 0 ORDER BY d.ID LIMIT 1)";
inline constexpr char kWaitingInvoiceTextSql[] = "(SELECT d.Description FROM extraexpenseentry d WHERE d.RecordType = "
                                                 "11 AND d.RecordID = ? AND d.RecordID2 >= 0 ORDER BY d.ID LIMIT 1)";

}  // namespace ht
