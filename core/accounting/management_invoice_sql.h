#pragma once
// The SQL pieces that both writers of management invoices share: the batch
// run's and the one made from owner invoicing.

#include "core/records/sql_fragment.h"

#include <utility>
#include <vector>

namespace ht {

// Amounts by property or by unit: the ids joined by ", " and a CASE from the
// id column (buildings.id or apts.id) to each one's amount. Two amounts of
// one id are summed: a CASE answers with its first match only, so a second
// fee of the same property would be lost.
class FeeCase {
public:
    // The id column: buildings.id or apts.id.
    explicit FeeCase(SqlFragment idColumn) : m_column(std::move(idColumn)) {}

    void add(int id, double amount);
    bool empty() const { return m_amounts.empty(); }
    // Each id once, in the order first added.
    SqlFragment ids() const;
    // " (CASE  WHEN <column>=<id> THEN <amount> ... END) ", amounts with two decimals.
    SqlFragment caseText() const;

private:
    SqlFragment m_column;
    std::vector<std::pair<int, double>> m_amounts;
};

// Sets @gst, @gst_text and @gst_id to the sales tax of the company's province
// on `day` (a date literal): rate, name and tax type; the batch run's.
SqlFragment invoiceTaxQuery(const SqlFragment& day, int companyId);
// Sets @gst and @gst_text only, as invoicing one owner needs no tax type.
SqlFragment invoiceRateQuery(const SqlFragment& day, int companyId);

}  // namespace ht
