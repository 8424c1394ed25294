/*
 * Lists a vendor's purchase-order lines in an accounting grid, with the order line, the amount
 * left and a closed tick in front of the usual columns. SetOrderLines runs one query and fills
 * both the cells and the base's `m_lines`; GetExpenseEntry hands those lines on for the invoice,
 * and UpdateClosedLines writes the ticks back to the order lines. A line takes two grid rows below
 * a header row, so line k starts at row 2 * k + 1. The extraexpenseentry_id kept in each entry
 * ties a grid line to its order line and must survive editing.
 */
#include "modules/accounting/payables/purchase_grid.h"

#include "controls/entry/entry_lines.h"
#include "controls/gridkit/grid_cell_check.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/text/number.h"
#include "modules/accounting/payables/invoice_record.h"
#include "modules/accounting/payables/purchase_order_store.h"

#include <cmath>

namespace {

const QColor kReadOnlyGrey(0xC0, 0xC0, 0xC0);

}  // namespace

CPurchaseGrid::CPurchaseGrid(DBPERM* db, int company, QWidget* parent) : CAccountingGrid(db, company, parent)
{
    // Must equal the number of columns SetProperties puts in front, because the base's columns are
    // reached through col() from here on.
    m_nColumnOffset = kOffset;
    m_nTaxMode = 1;
    m_bAutoAppend = false;
    m_bKeepRecordID2 = true;
}

void CPurchaseGrid::SetProperties()
{
    // More columns than the offset means the grid was already set up; without this test a second
    // call would insert the columns again.
    if (!m_pDB || GetColumnCount() > m_nColumnOffset)
        return;
    const int format = int(Qt::AlignCenter | Qt::AlignVCenter);
    // These three go in before the base adds its own, so that they get the indexes 0 to 2 that
    // OrderColumn names.
    InsertColumn(QStringLiteral("PO - Line"), format);
    InsertColumn(QStringLiteral("Amount Due"), format);
    InsertColumn(QStringLiteral("Closed"), format);
    CAccountingGrid::SetProperties();
    AutoSizeColumn(kOrderLine);
    AutoSizeColumn(kAmountDue);
    // The description gives up the width the two text columns take: with 60 and 70 for them, it
    // gets 120 of the 250.
    SetColumnWidth(col(kDescription), 250 - GetColumnWidth(kOrderLine) - GetColumnWidth(kAmountDue));
}

int CPurchaseGrid::InsertNewRow()
{
    const int row = CAccountingGrid::InsertNewRow();
    // The closed column is left out, as its tick is for the user to change. The read-only flag is
    // added to the state the cell already has, so its other flags stay.
    for (int c : {int(kOrderLine), int(kAmountDue)}) {
        SetItemState(row, c, GetItemState(row, c) | gridkit::GVIS_READONLY);
        SetItemBkColour(row, c, kReadOnlyGrey);
    }
    return row;
}

bool CPurchaseGrid::OnGridEndEdit(gridkit::GridNotify& notify, qintptr* result)
{
    // The base goes first, so that the consensus is worked out from the grid after the edit. The
    // signal is sent whatever the base returns.
    const bool handled = CAccountingGrid::OnGridEndEdit(notify, result);
    emit propertyChosen(propertyConsensus());
    return handled;
}

// As accounting::propertyConsensus, but a line here takes two rows and only its first holds the amount.
int CPurchaseGrid::propertyConsensus() const
{
    // Zero means that no property was found yet. Two billing lines for property 5 give 5; one for
    // 5 and one for 8 give -1. Lines with an amount below 0.005 have no say.
    int candidate = 0;
    for (size_t k = 0; k < m_lines.size(); ++k) {
        const int row = 2 * int(k) + 1;
        if (CNumber::parseDouble(GetItemText(row, col(kAmount))) < 0.005)
            continue;
        const int property = int(GetItemData(row, col(kProperty)));
        if (candidate == 0) {
            if (property > 0)
                candidate = property;
        } else if (property != candidate) {
            return -1;
        }
    }
    return candidate > 0 ? candidate : -1;
}

void CPurchaseGrid::SetOrderLines(int invoice, int vendor, int)
{
    Reset();
    if (!m_pDB)
        return;
    // What is left of a line is its amount less what every invoice bills of
    // that same line; this invoice's share shows in the amount column. A
    // cash-basis invoice's lines bill from extraexpenseentry until paid.
    const auto billed = [&](bool thisInvoiceOnly) {
        // One expression serves two sums: without the filter it adds up what all invoices bill of
        // the order line, with it the share of this invoice. A sum over no rows is null, hence the
        // IFNULL around both parts.
        return ht::sql(
            "IFNULL((SELECT SUM(b.amount) FROM expenseentry b WHERE b.recordtype = ? AND b.recordid2 = po.ID AND "
            "b.extraexpenseentry_id = e1.id ?), 0) + IFNULL((SELECT SUM(p.amount) FROM extraexpenseentry p WHERE "
            "p.recordtype = ? AND p.recordid2 = po.ID AND p.extraexpenseentry_id = e1.id ?), 0)",
            accounting::kVendorInvoiceLines,
            thisInvoiceOnly ? ht::sql("AND b.recordid = ?", invoice) : ht::SqlFragment(),
            accounting::kPendingInvoiceLines,
            thisInvoiceOnly ? ht::sql("AND p.recordid = ?", invoice) : ht::SqlFragment());
    };
    // The text this invoice already stored for the line wins, first from its ledger lines, then
    // from its pending ones; the order line's own description is the fallback.
    const ht::SqlFragment description = ht::sql(
        "COALESCE((SELECT b.description FROM expenseentry b WHERE b.recordtype = ? AND b.recordid = ? AND b.recordid2 "
        "= po.ID AND b.extraexpenseentry_id = e1.id ORDER BY b.id LIMIT 1), (SELECT p.description FROM "
        "extraexpenseentry p WHERE p.recordtype = ? AND p.recordid = ? AND p.recordid2 = po.ID AND "
        "p.extraexpenseentry_id = e1.id ORDER BY p.id LIMIT 1), e1.description)",
        accounting::kVendorInvoiceLines, invoice, accounting::kPendingInvoiceLines, invoice);
    // HAVING is used because the conditions test the computed columns. For a line of 100 with 60
    // billed elsewhere and 40 here, nothing is left, yet the share of 40 keeps it listed. A closed
    // line also stays when this invoice bills part of it.
    CResultSet result = m_pDB->MakeResultSet(
        ht::sql("SELECT e1.amount AS sum1, ? AS sum2, ? AS sum3, ? AS Description, po.ItemNumber, po.ID AS order_id, "
                "e1.id AS eid, e1.chartid, c.accountnumber, j.name AS jobname, e1.jobid, e1.BuildingID, e1.UnitID, "
                "(SELECT Name FROM Buildings WHERE id = e1.BuildingID) AS building_name, (SELECT Name FROM Apts "
                "WHERE id = e1.UnitID) AS unit_name, e1.reconciled, po.isclosed, e1.quantity, e1.unitprice, "
                "e1.itemid FROM purchaseorders po JOIN extraexpenseentry e1 ON e1.RecordID = po.ID AND e1.RecordType "
                "= ? AND e1.RecordID2 >= 0 LEFT JOIN chartofaccounts c ON c.ID = e1.ChartID LEFT JOIN jobs j ON j.id "
                "= e1.jobid WHERE po.VendorID = ? AND po.companyid = ? HAVING (sum1 - sum2 > 0.005 AND reconciled = 0 "
                "AND isclosed = 0) OR ABS(sum3) > 0.005 ORDER BY po.ItemNumber, po.ID, e1.id",
                billed(false), billed(true), description, accounting::kPurchaseOrderLines, vendor, m_nCompany),
        this);
    int position = 0;
    int lastOrder = 0;
    while (const CRow row = result.GetNextRow()) {
        const int order = row("order_id").intVal();
        // Counts the listed lines of one order and relies on the query's sorting by order. Two
        // lines of order 1042 show as "1042 (1)" and "1042 (2)"; the next order starts at 1 again.
        // Lines the query leaves out are not counted.
        position = order == lastOrder ? position + 1 : 1;
        lastOrder = order;
        const int r = InsertNewRow();
        const int line = lineOfRow(r);
        const QString number = row("ItemNumber").isNull() ? QString() : row("ItemNumber").str();
        SetItemText(r, kOrderLine, QStringLiteral("%1 (%2)").arg(number).arg(position));
        SetItemText(r, kAmountDue, ht::moneyText(row("sum1").doubleVal() - row("sum2").doubleVal()));
        // The cell is made a check cell before the tick is set on it.
        SetCellType(r, kClosed, CGridCellCheck::Class());
        SetCheck(r, kClosed, row("reconciled").intVal() != 0);

        EXPENSEENTRY& entry = m_lines[size_t(line)];
        // The amount is this invoice's share, zero for a line it does not bill yet, while quantity
        // and unit price are those of the order line.
        entry.amount = row("sum3").doubleVal();
        entry.chartid = row("chartid").intVal();
        entry.jobid = row("jobid").intVal();
        entry.quantity = row("quantity").doubleVal();
        entry.unitprice = row("unitprice").doubleVal();
        entry.itemid = row("itemid").intVal();
        entry.buildingid = row("BuildingID").intVal();
        entry.unitid = row("UnitID").intVal();
        entry.description = row("Description").str();
        entry.recordid2 = order;
        entry.extraexpenseentry_id = row("eid").intVal();
        // A closed order line keeps its account and amount: the base locks them.
        entry.reconciled = row("reconciled").intVal();
        // An order line names its property first: "property-unit".
        entry.grid_text = entry.buildingid >= 1 && entry.unitid >= 1
            ? row("building_name").str() + QLatin1Char('-') + row("unit_name").str()
            : ht::entry::propertyUnitText(entry.buildingid, entry.unitid, row("building_name").str(), QString());
        // Shows the entry in the row, so the entry must be complete by now, and the account and
        // job texts have to be set after it.
        ReloadRow(line, false);
        // The order line names its account and job as stored, whether or not
        // the company's lists hold them.
        SetItemText(r, col(kAccount), row("accountnumber").str());
        SetItemText(r, col(kJob), row("jobname").str());
    }
    if (IsWindow())
        Refresh();
}

std::vector<EXPENSEENTRY> CPurchaseGrid::GetExpenseEntry()
{
    // This is a copy, so clearing the flag below leaves the grid's own lines with theirs.
    std::vector<EXPENSEENTRY> lines = CAccountingGrid::GetExpenseEntry();
    // The closed flag is the order line's; the invoice's ledger lines (and the
    // bank line paid at purchase made from them) are not reconciled by it.
    for (EXPENSEENTRY& line : lines)
        line.reconciled = 0;
    return lines;
}

bool CPurchaseGrid::UpdateClosedLines()
{
    // An empty id list would also make the statement's IN clause invalid.
    if (m_lines.empty())
        return true;
    std::vector<ht::SqlFragment> cases;
    std::vector<int> ids;
    for (size_t k = 0; k < m_lines.size(); ++k) {
        const int id = m_lines[k].extraexpenseentry_id;
        // The CASE has no ELSE, which would set an unmatched row to null; the WHERE list holds the
        // same ids, so each updated row has its branch. With 31 ticked and 32 not, 31 gets 1 and
        // 32 gets 0. The tick is read from the line's first row.
        cases.push_back(ht::sql("WHEN id = ? THEN ?", id, GetCheck(2 * int(k) + 1, kClosed) ? 1 : 0));
        ids.push_back(id);
    }
    ht::TransactionScope scope(*m_pDB);
    scope.run(ht::sql("UPDATE extraexpenseentry SET reconciled = CASE ? END WHERE id IN (?)", ht::joined(cases, " "),
                      ht::idList(ids)));
    return scope.commit();
}
