/*
 * Composes the payee texts the payment page shows: a cheque address from its parts, and a vendor's
 * balance from the ledger lines.
 */
#include "modules/accounting/payables/payment_payee.h"

#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"

namespace accounting {

QString chequeAddressText(const ChequeAddress& parts)
{
    const QString crlf = QStringLiteral("\r\n");
    QString text;
    const auto add = [&text](const QString& part, const QString& separator) {
        if (!part.isEmpty())
            text += part + separator;
    };
    // Each separator belongs to the part before it, so a missing part takes its own away. Unit 4,
    // 10 Main St, Ottawa, ON gives "4-10 Main St", a new line, then "Ottawa, ON " ready for the
    // postal code.
    add(parts.unitName, QStringLiteral("-"));
    add(parts.street, crlf);
    add(parts.street2, crlf);
    add(parts.city, QStringLiteral(", "));
    add(parts.province, QStringLiteral(" "));
    if (!parts.postal.isEmpty())
        text += (parts.postalOnOwnLine ? crlf : QString())
            + (parts.postalInCapitals ? parts.postal.toUpper() : parts.postal);
    return text;
}

QString vendorBalanceText(DBPERM& session, int vendorId)
{
    // Lines with recordid2 -1 are left out because they offset the others and would bring a
    // payment's sum to zero.
    CResultSet result = session.MakeResultSet(
        ht::sql("SELECT (SELECT IFNULL(SUM(amount), 0) FROM expenseentry AS e1 LEFT JOIN invoices ON e1.recordid = "
                "invoices.id WHERE invoices.vendorid = ? AND e1.recordid2 != -1 AND e1.recordtype = 3) - (SELECT "
                "IFNULL(SUM(amount), 0) FROM expenseentry AS e1 LEFT JOIN payments ON e1.recordid = payments.id WHERE "
                "payments.vendorid = ? AND e1.recordid2 != -1 AND e1.recordtype = 1 AND payments.payment_type = 0) AS "
                "sum",
                vendorId, vendorId));
    const CRow row = result.GetNextRow();
    const QString sum = row ? row("sum").str() : QString();
    return !row || row("sum").isNull() ? QStringLiteral("0.00") : sum;
}

}  // namespace accounting
