/*
 * Builds the receipt of one committed ledger row and hands it to the receipt printer module. A
 * single query gathers the amount, unit, property and occupant; the printing call takes the
 * finished receipt and needs no further reading here.
 */
#include "modules/Mirolda/tenant_file/posted_receipt.h"

#include "core/db/dbperm.h"
#include "core/db/result_set.h"
#include "core/modules/module_call.h"
#include "core/records/sql_statement.h"

namespace mirolda {

std::optional<ht::shell::ReceiptInfo> postedReceipt(DBPERM& session, int row, double balanceBefore)
{
    // The amount loses its sign in ABS, so the direction comes from the code's PlusMinus: above
    // zero is refused below, as is an amount of half a cent or less.
    CResultSet found = session.MakeResultSet(ht::sql(
        "SELECT c.PlusMinus, ABS(h.Amount), h.Type, h.chequenum, b.Name, a.Name, a.ID, CONCAT(p.LastName, ', ', "
        "p.FirstName) FROM tenanthistory h JOIN codes c ON c.ID = h.Code JOIN tenantinfo t ON t.ID = h.TenantID JOIN "
        "apts a ON a.ID = t.AptID JOIN buildings b ON b.ID = a.BuildingID LEFT JOIN people p ON p.ID = h.OccupantID "
        "WHERE h.ID = ?",
        row));
    const CRow posted = found.GetNextRow();
    // Only money paid in has a receipt.
    if (!posted || posted(0).intVal() > 0 || posted(1).doubleVal() <= 0.005)
        return std::nullopt;
    ht::shell::ReceiptInfo receipt;
    receipt.balance = balanceBefore;
    receipt.paid = posted(1).doubleVal();
    receipt.transactionId = row;
    receipt.payment = posted(2).str();
    if (!posted(3).str().isEmpty())
        receipt.payment += QStringLiteral(" #") + posted(3).str();
    receipt.property = posted(4).str();
    receipt.unit = posted(5).str();
    receipt.unitId = posted(6).intVal();
    receipt.occupant = posted(7).str();
    // Only the address is kept, so the session must outlive the receipt.
    receipt.session = &session;
    return receipt;
}

void printPostedReceipt(const ht::shell::ReceiptInfo& receipt)
{
    ht::BoundExport(QString::fromLatin1(ht::shell::kReceiptPrinter), ht::shell::kPrintReceipt).callIfBound(receipt);
}

}  // namespace mirolda
