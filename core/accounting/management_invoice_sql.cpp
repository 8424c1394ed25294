/*
 * Builds SQL text for management invoices: amounts per id as a CASE, and queries that leave a
 * company's tax in MySQL user variables. FeeCase renders its id list and its CASE from the same
 * gathered amounts. The variables live on the connection, so statements that use them must run on
 * the same one.
 */
#include "core/accounting/management_invoice_sql.h"

#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"

namespace ht {

// The linear search keeps first-added order: (5, 10), (7, 20), (5, 2.5) leaves 5 with 12.50, then
// 7 with 20.00.
void FeeCase::add(int id, double amount)
{
    for (auto& [known, sum] : m_amounts)
        if (known == id) {
            sum += amount;
            return;
        }
    m_amounts.emplace_back(id, amount);
}

SqlFragment FeeCase::ids() const
{
    std::vector<int> ids;
    ids.reserve(m_amounts.size());
    for (const auto& [id, amount] : m_amounts)
        ids.push_back(id);
    return idList(ids);
}

// Needs at least one amount, as a CASE without WHEN is not valid SQL; an id not listed yields
// NULL.
SqlFragment FeeCase::caseText() const
{
    std::vector<SqlFragment> whens;
    whens.reserve(m_amounts.size());
    for (const auto& [id, amount] : m_amounts)
        whens.push_back(sql(" WHEN ?=? THEN ?", m_column, id, money(amount)));
    return sql(" (CASE ? END) ", joined(whens, ""));
}

namespace {

// The rate and its name, in that order, of the company's province on `day`.
SqlFragment rateAndName(const SqlFragment& day)
{
    // One fragment fills two columns: the first four days belong to the rate, the last two to the
    // name. Province 8 goes from .13 on 30 June 2010 to .15 the next day.
    return sql("CASE WHEN province=1 AND ?>=date('2010-07-01') THEN .13 WHEN province=3 AND ? BETWEEN "
               "date('2010-07-01') AND date('2013-3-31') THEN .12 WHEN province=10 THEN .13 WHEN province=8 AND "
               "?<date('2010-07-01') THEN .13 WHEN province=8 AND ?>=date('2010-07-01') THEN .15 ELSE .05 END, CASE "
               "WHEN province=1 AND ?>=date('2010-07-01') THEN 'HST' WHEN province=3 AND ? BETWEEN "
               "date('2010-07-01') AND date('2013-3-31') THEN 'HST' WHEN province=10 THEN 'HST' WHEN province=8 THEN "
               "'HST' ELSE 'GST' END",
               day, day, day, day, day, day);
}

}  // namespace

SqlFragment invoiceTaxQuery(const SqlFragment& day, int companyId)
{
    // The columns must keep the order of the INTO list. An unknown company leaves the variables at
    // their earlier values.
    return sql("SELECT ?, CASE WHEN province=1 AND ?>=date('2010-07-01') THEN 26 WHEN province=3 AND ? BETWEEN "
               "date('2010-07-01') AND date('2013-03-31') THEN 33 WHEN province=10 THEN 11 WHEN province=8 THEN 13 "
               "ELSE (SELECT id from tax_types tt where default_type=1 and tt.province=companies.province) END INTO "
               "@gst, @gst_text, @gst_id FROM companies where id=?",
               rateAndName(day), day, day, companyId);
}

SqlFragment invoiceRateQuery(const SqlFragment& day, int companyId)
{
    return sql("SELECT ? INTO @gst, @gst_text FROM companies where id=?", rateAndName(day), companyId);
}

}  // namespace ht
