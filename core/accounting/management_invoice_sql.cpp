#include "core/accounting/management_invoice_sql.h"

#include "core/records/sql_values.h"

namespace ht {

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
    SqlFragment ids;
    for (const auto& [id, amount] : m_amounts)
        ids += (ids.isEmpty() ? SqlFragment() : trustedSql(", ")) + sqlNumber(id);
    return ids;
}

SqlFragment FeeCase::caseText() const
{
    SqlFragment text = trustedSql(" (CASE ");
    for (const auto& [id, amount] : m_amounts)
        text += trustedSql(" WHEN ") + m_column + trustedSql("=") + sqlNumber(id) + trustedSql(" THEN ")
            + sqlNumber(amount, 2);
    return text + trustedSql(" END) ");
}

QString invoiceTaxQuery(const SqlFragment& day, int companyId)
{
    return QStringLiteral("SELECT CASE WHEN province=1 AND %1>=date('2010-07-01') THEN .13 WHEN province=3 AND %1 "
                          "BETWEEN date('2010-07-01') AND date('2013-3-31') THEN .12 WHEN province=10 THEN .13 WHEN "
                          "province=8 AND %1<date('2010-07-01') THEN .13 WHEN province=8 AND %1>=date('2010-07-01') "
                          "THEN .15 ELSE .05 END, CASE WHEN province=1 AND %1>=date('2010-07-01') THEN 'HST' WHEN "
                          "province=3 AND %1 BETWEEN date('2010-07-01') AND date('2013-3-31') THEN 'HST' WHEN "
                          "province=10 THEN 'HST' WHEN province=8 THEN 'HST' ELSE 'GST' END, CASE WHEN province=1 "
                          "AND %1>=date('2010-07-01') THEN 26 WHEN province=3 AND %1 BETWEEN date('2010-07-01') AND "
                          "date('2013-03-31') THEN 33 WHEN province=10 THEN 11 WHEN province=8 THEN 13 ELSE (SELECT "
                          "id from tax_types tt where default_type=1 and tt.province=companies.province) END INTO "
                          "@gst, @gst_text, @gst_id FROM companies where id=%2")
        .arg(day.toString(), ht::sqlNumber(companyId).toString());
}

}  // namespace ht
