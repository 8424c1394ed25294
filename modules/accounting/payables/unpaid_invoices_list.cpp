#include "modules/accounting/payables/unpaid_invoices_list.h"

#include "core/accounting/entry_tables.h"
#include "core/db/dbperm.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "modules/accounting/payables/invoice_record.h"

namespace accounting {

UnpaidInvoices::UnpaidInvoices(DBPERM& session) : m_session(session) {}

ht::SqlFragment UnpaidInvoices::query(int companyId, bool cash, const ht::SqlFragment& where,
                                      const ht::SqlFragment& having)
{
    // sum: the invoice's lines without its payables line; sum1: its
    // discounts and credits; sum2: what payments that stand paid on it, their
    // discount lines left out (the payables line of a payment already holds
    // the discount it took).
    const ht::SqlFragment lines = ht::entryLinesTable(cash);
    return ht::sql(
        "SELECT SUM(e1.amount) AS sum, IFNULL((SELECT SUM(amount) FROM expenseentry WHERE RecordType = 5 AND "
        "RecordID = invoices.ID AND RecordID2 = 0), 0) AS sum1, (SELECT SUM(e.amount) FROM expenseentry e JOIN "
        "payments p ON p.id = e.recordid WHERE e.recordid2 = invoices.ID AND e.recordtype = 1 AND IFNULL(p.voided, "
        "0) = 0 AND e.description NOT LIKE 'Discount for%') AS sum2, ItemNumber, invoices.due_date AS `date`, "
        "invoices.ID, invoices.Name, invoices.vendorid, IF(discount_amount != 0, discount_date, 'None') AS "
        "discount_date, discount_amount, CASE WHEN NOW() <= discount_date AND discount_amount != 0 THEN "
        "discount_date ELSE due_date END AS order_date FROM invoices INNER JOIN ? AS e1 ON (invoices.ID = "
        "e1.RecordID AND e1.RecordType = ? AND e1.RecordID2 != -1) WHERE invoices.CompanyID = ? AND invoices.paid = "
        "0 ? GROUP BY invoices.ID HAVING ABS(sum - IFNULL(sum2, 0) + sum1) > 0.005 ? ORDER BY order_date ASC",
        lines, cash ? kPendingInvoiceLines : kVendorInvoiceLines, companyId, where, having);
}

UnpaidInvoice UnpaidInvoices::readRow(const CRow& row)
{
    UnpaidInvoice invoice;
    invoice.id = row("ID").intVal();
    invoice.vendorId = row("vendorid").intVal();
    invoice.itemNumber = row("ItemNumber").str();
    invoice.dueDate = row("date").str();
    invoice.discountDate = row("discount_date").str();
    invoice.discountAmount = row("discount_amount").doubleVal();
    invoice.outstanding = row("sum").doubleVal() - row("sum2").doubleVal() + row("sum1").doubleVal();
    invoice.name = row("Name").str();
    return invoice;
}

std::vector<UnpaidInvoice> UnpaidInvoices::load(int companyId, bool cash, const UnpaidFilter& filter,
                                                int invoiceId)
{
    // "is:held" lists what no text lists: a held invoice (paid 2) is not listed anyway.
    const QString text = filter.text == QLatin1String("is:held") ? QString() : filter.text;
    ht::SqlConditions where;
    if (filter.text == QLatin1String("is:held"))
        where.add(ht::trustedSql("paid % 2 = 0"));
    if (invoiceId > 0)
        where.add(ht::sql("invoices.id = ?", invoiceId));
    ht::SqlConditions having;
    if (filter.from.GetStatus() == COleDateTime::valid)
        having.add(ht::sql("TO_DAYS(`date`) >= TO_DAYS(?)", ht::date(filter.from)));
    if (filter.to.GetStatus() == COleDateTime::valid)
        having.add(ht::sql("TO_DAYS(`date`) <= TO_DAYS(?)", ht::date(filter.to)));
    if (!text.isEmpty()) {
        // The text is a search pattern: its own % and _ stay wildcards.
        const QString pattern = QLatin1Char('%') + text + QLatin1Char('%');
        having.add(ht::sql("(Name LIKE ? OR ItemNumber LIKE ?)", pattern, pattern));
    }
    // Payments written elsewhere since the last load count: the server answers.
    m_session.ForgetLastQuery();
    CResultSet result = m_session.MakeResultSet(query(companyId, cash, where.andEach(), having.andEach()));
    std::vector<UnpaidInvoice> invoices;
    while (const CRow row = result.GetNextRow())
        invoices.push_back(readRow(row));
    return invoices;
}

}  // namespace accounting
