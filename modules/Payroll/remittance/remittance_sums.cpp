/*
 * Reads the ledger accounts a remittance works with and sums what was posted to the four
 * withholding accounts. The accounts are loaded first because their ids both filter the query and
 * decide which total each returned row goes to. Amounts are parsed from text straight into cents,
 * and a read that fails gives no totals at all instead of zeros.
 */
#include "modules/Payroll/remittance/remittance_sums.h"

#include "core/db/dbperm.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/util/money_cents.h"

namespace payroll {

std::optional<RemittanceAccounts> RemittanceAccounts::load(DBPERM& session, int companyId)
{
    // The company's row as it is now, not a copy of the last identical read.
    session.ForgetLastQuery();
    CResultSet result = session.MakeResultSet(ht::sql(
        "SELECT Name, apid, fed_taxes, prov_taxes, ei, cpp, ei_expense, cpp_expense FROM companies WHERE ID = ?",
        companyId));
    const CRow row = result.GetNextRow();
    if (!row)
        return std::nullopt;
    RemittanceAccounts accounts;
    accounts.companyName = row("Name").str();
    accounts.payables = row("apid").intVal();
    accounts.fedTaxes = row("fed_taxes").intVal();
    accounts.provTaxes = row("prov_taxes").intVal();
    accounts.ei = row("ei").intVal();
    accounts.cpp = row("cpp").intVal();
    accounts.eiExpense = row("ei_expense").intVal();
    accounts.cppExpense = row("cpp_expense").intVal();
    return accounts;
}

// Halfway rounds away from zero, as cround does.
qint64 RemittanceTotals::eiEmployerCents() const
{
    // Works in tenths of a cent to avoid floating point: 1234 cents times 14 is 17276, plus 5 and
    // divided by 10 gives 1728. Integer division cuts toward zero, so a negative amount is
    // negated, rounded and negated back.
    const qint64 tenths = eiCents * 14;
    return tenths >= 0 ? (tenths + 5) / 10 : -((-tenths + 5) / 10);
}

std::optional<RemittanceTotals> remittanceTotals(DBPERM& session, const RemittanceAccounts& accounts,
                                                 const RemittancePeriod& period)
{
    // BETWEEN includes both end dates. Record type 9 leaves out the type 3 lines that a saved
    // remittance writes; without a From date those lines count, so amounts already remitted reduce
    // the balance.
    const ht::SqlFragment dates = period.from.isValid()
        ? ht::sql("`date` BETWEEN ? AND ? AND recordtype = 9", period.from.toString(Qt::ISODate),
                  period.until.toString(Qt::ISODate))
        : ht::sql("`date` <= ?", period.until.toString(Qt::ISODate));
    ht::SqlConditions property;
    if (period.propertyId > 0)
        property.add(ht::sql("buildingid = ?", period.propertyId));
    // The same query text is sent again after a save and has to see the lines just written.
    session.ForgetLastQuery();
    // Each entry is cast to two decimals before summing, so fractions of a cent do not build up,
    // and ABS makes the totals non-negative.
    CResultSet result = session.MakeResultSet(
        ht::sql("SELECT ABS(SUM(CAST(Amount AS DECIMAL(12,2)))) AS A, chartid FROM expenseentry WHERE ChartID IN (?, "
                "?, ?, ?) AND ? AND companyid = ? ? GROUP BY ChartID",
                accounts.fedTaxes, accounts.provTaxes, accounts.ei, accounts.cpp, dates, period.companyId,
                property.andEach()));
    // An empty result is valid and means nothing was posted, so a failure has to be recognised by
    // the error code.
    if (session.LastError() != 0)
        return std::nullopt;
    RemittanceTotals totals;
    // An account without postings has no row and keeps its 0. If two roles share one account, its
    // single row goes to the first match and is counted once.
    for (CRow row = result.GetNextRow(); row; row = result.GetNextRow()) {
        const std::optional<qint64> amount = centsFromText(row("A").str());
        if (!amount)
            return std::nullopt;
        const int account = row("chartid").intVal();
        if (account == accounts.fedTaxes)
            totals.federalCents += *amount;
        else if (account == accounts.provTaxes)
            totals.provincialCents += *amount;
        else if (account == accounts.ei)
            totals.eiCents += *amount;
        else if (account == accounts.cpp)
            totals.cppCents += *amount;
    }
    return totals;
}

QString remittanceInvoiceNumber(const QDate& until, const QString& propertyName)
{
    // Until 31 March 2024 and "Maple Court Towers" give "2403MapleCourt"; an empty name gives
    // "2403". The name is copied because remove() changes the string in place.
    return until.toString(QStringLiteral("yyMM")) + QString(propertyName).remove(QLatin1Char(' ')).left(10);
}

}  // namespace payroll
