/*
 * Runs checked ledger queries and turns amounts and dates into the text the forms carry.
 */
#include "modules/Pelmira/forms/form_figures.h"

#include "core/db/dbperm.h"
#include "core/text/number.h"

#include <QDate>

namespace pelmira {

std::optional<CResultSet> figuresQuery(DBPERM* session, const ht::SqlFragment& statement)
{
    CResultSet result = session->MakeResultSet(statement);
    if (result.IsEmptyResult() || session->LastError() != 0)
        return std::nullopt;
    return result;
}

bool figuresStatement(DBPERM* session, const ht::SqlFragment& statement)
{
    session->PerformQuery(statement, nullptr, 1);
    return session->LastError() == 0;
}

QString amountText(double amount)
{
    // Adding 0 turns a negative zero into zero.
    QString text = CNumber::toString(amount + 0.0, 2);
    // A small negative amount such as -0.004 can still round to this text, which adding 0 does not
    // prevent.
    if (text == QLatin1String("-0.00"))
        text = QStringLiteral("0.00");
    return text;
}

QString shortAmountText(double amount)
{
    QString text = amountText(amount);
    // The decimal point stops the loop, so 100.00 becomes "100." and then "100", keeping its own
    // zeros.
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

COleDateTime ledgerDay(const CValue& value)
{
    // The first ten characters drop any time: "2014-05-01 13:45:00" is read as "2014-05-01".
    return COleDateTime::fromDate(value.isNull() ? QDate() : QDate::fromString(value.str().left(10), Qt::ISODate));
}

QString formDate(const COleDateTime& day) { return day.Format(QStringLiteral("%d/%m/%Y")); }

}  // namespace pelmira
