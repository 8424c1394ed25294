#include "core/accounting/deposit_payments.h"

#include "core/db/transaction_scope.h"
#include "core/records/sql_values.h"

#include <QStringList>
#include <set>

namespace ht {
namespace {

// The building's account column of each account slot; slots 38 and above 39 have none.
QString slotColumn(int slot)
{
    static const char* const first[] = {"rentincomeid", "rentrecid",   "otherincomeid", "otherrecid",
                                        "lmracctid",    "lmrcreditID", "rentcreditid",  "bankid"};
    if (slot >= 0 && slot <= 7)
        return QLatin1String(first[slot]);
    if (slot >= 8 && slot <= 12)
        return QStringLiteral("prop_custom%1").arg(slot - 7);
    if (slot == 13)
        return QStringLiteral("ap_id");
    if (slot == 14)
        return QStringLiteral("parkingincomeid");
    if (slot >= 15 && slot <= 37)
        return QStringLiteral("prop_custom%1").arg(slot - 9);
    if (slot == 39)
        return QStringLiteral("nsfid");
    return QString();
}

// `typeColumn` picks the slot; the sign rules follow for slots without a column.
QString accountExpression(const char* typeColumn, const char* signRules)
{
    QString expression = QStringLiteral("CASE");
    for (int slot = 0; slot <= 39; ++slot) {
        const QString column = slotColumn(slot);
        if (!column.isEmpty())
            expression +=
                QStringLiteral(" WHEN c.%1=%2 THEN buildings.%3").arg(QLatin1String(typeColumn)).arg(slot).arg(column);
    }
    return expression + QLatin1String(signRules) + QStringLiteral(" END");
}

const char kPaymentColumns[] = " SELECT buildings.id, apts.id, tenanthistory.id, 10, ";
const char kPaymentTail[] = ", tenanthistory.`date`, buildings.companyid, tenanthistory.`date`, "
                            "SUBSTRING_INDEX(SYSTEM_USER(),'@',1), tenanthistory.invoice_owner FROM ";
const char kPaymentJoins[] = " tenanthistory.tenantid=tenantinfo.id AND tenantinfo.aptid=apts.id AND "
                             "buildings.id=apts.buildingid";

// One line per payment row: `lineSource` the recordid2 and account, `amount`
// its amount, `tables` what else it joins and `join` how.
QString paymentSelect(const TRANSACTION& payment, const QString& lineSource, const char* amount, const char* tables,
                      const char* join)
{
    QString select = QLatin1String(kPaymentColumns) + lineSource + QStringLiteral(", ") + QLatin1String(amount)
        + QLatin1String(kPaymentTail);
    if (payment.group_id != 0)
        return select
            + QStringLiteral("(tenanthistory, tenantinfo, buildings, apts, %1) INNER JOIN tenanthistory_group "
                             "tg ON tg.id=%2 AND tenanthistory.id=tg.tenanthistory_id WHERE")
                  .arg(QLatin1String(tables))
                  .arg(payment.group_id)
            + QLatin1String(kPaymentJoins) + QStringLiteral(" AND ") + QLatin1String(join);
    return select
        + QStringLiteral("tenanthistory, tenantinfo, buildings, apts, %1 WHERE tenanthistory.id=%2 AND")
              .arg(QLatin1String(tables))
              .arg(payment.ID)
        + QLatin1String(kPaymentJoins) + QStringLiteral(" AND ") + QLatin1String(join);
}

struct PaymentLists {
    QString rows = QStringLiteral("0");
    QString groups = QStringLiteral("0");
    QStringList credit;
    QStringList debit;
    bool grouped = false;
};

// Each payment once: a group's select covers all its rows.
template <class Lines>
PaymentLists paymentLists(const std::map<unsigned long, TRANSACTION>& payments, Lines lines)
{
    PaymentLists lists;
    std::set<int> groups;
    for (const auto& [key, payment] : payments) {
        if (payment.group_id != 0) {
            if (!groups.insert(payment.group_id).second)
                continue;
            lists.groups += QStringLiteral(", ") + QString::number(payment.group_id);
            lists.grouped = true;
        } else {
            lists.rows += QStringLiteral(", ") + QString::number(payment.ID);
        }
        lines(payment, lists);
    }
    return lists;
}

const char kInsertLines[] = "INSERT INTO ExpenseEntry (buildingid, unitid, recordid, recordtype, recordid2, chartid, "
                            "amount,`date`, CompanyID,period,changedby,invoice_owner) ";

void deleteLines(TransactionScope& scope, const PaymentLists& lists)
{
    if (lists.grouped)
        scope.run(QStringLiteral("DELETE e FROM ExpenseEntry e,tenanthistory t INNER JOIN tenanthistory_group tg ON "
                                 "tg.id IN(")
                  + lists.groups
                  + QStringLiteral(") AND t.id=tg.tenanthistory_id WHERE recordtype=10 and recordid=t.id"));
    scope.run(QStringLiteral("DELETE e FROM ExpenseEntry e,tenanthistory t WHERE recordtype=10 and (t.id IN (")
              + lists.rows + QStringLiteral(") ) and recordid=t.id"));
}

}  // namespace

const QString& creditAccountExpression()
{
    static const QString expression =
        accountExpression("credit_type",
                          " WHEN c.PlusMinus=-1 and c.include_late=0 THEN buildings.bankid"
                          " WHEN c.PlusMinus=0 and c.include_late=1 THEN buildings.bankid WHEN c.PlusMinus=0 THEN 0"
                          " WHEN c.PlusMinus=1 and c.include_late=0 THEN buildings.bankid"
                          " WHEN c.PlusMinus=1 and c.include_late=1 THEN buildings.otherrecid"
                          " WHEN c.PlusMinus=1 and c.include_late=2 THEN buildings.rentrecid");
    return expression;
}

const QString& debitAccountExpression()
{
    static const QString expression =
        accountExpression("debit_type",
                          " WHEN c.PlusMinus=-1 and c.include_late=0 THEN buildings.rentrecid"
                          " WHEN c.include_late=1 THEN buildings.otherrecid WHEN c.PlusMinus=0 THEN 0"
                          " WHEN c.PlusMinus=1 and c.include_late=0 THEN buildings.rentrecid"
                          " WHEN c.PlusMinus=1 and c.include_late=1 THEN buildings.otherincomeid"
                          " WHEN c.PlusMinus=1 and c.include_late=2 THEN buildings.rentincomeid");
    return expression;
}

void releasePayments(TransactionScope& scope, const std::map<unsigned long, TRANSACTION>& payments, int depositId)
{
    const PaymentLists lists = paymentLists(payments, [](const TRANSACTION& payment, PaymentLists& l) {
        l.credit << paymentSelect(payment, QStringLiteral("0, ") + creditAccountExpression(), "tenanthistory.amount",
                                  "codes c", "c.id=tenanthistory.code");
        l.debit << paymentSelect(payment, QStringLiteral("0, ") + debitAccountExpression(), "tenanthistory.amount*-1",
                                 "codes c", "c.id=tenanthistory.code");
    });
    scope.run(QStringLiteral("UPDATE TenantHistory SET DepositID = 0 WHERE ID IN (") + lists.rows
              + QStringLiteral(")"));
    if (lists.grouped)
        scope.run(QStringLiteral("UPDATE TenantHistory,tenanthistory_group tg SET depositid = 0 WHERE "
                                 "tg.tenanthistory_id=tenanthistory.id and tg.id IN (")
                  + lists.groups + QStringLiteral(")"));
    deleteLines(scope, lists);
    scope.run(QStringLiteral("UPDATE tenanthistory t,deposits d,expenseentry e set e.date=d.date,e.period=d.period "
                             "where d.id=t.depositid and recordtype=10 and recordid=t.id and d.id=")
              + sqlNumber(depositId));
    scope.run(QLatin1String(kInsertLines) + lists.debit.join(QStringLiteral(" UNION ALL "))
              + QStringLiteral(" UNION ALL ") + lists.credit.join(QStringLiteral(" UNION ALL ")));
}

void depositPayments(TransactionScope& scope, const std::map<unsigned long, TRANSACTION>& payments, int depositId)
{
    const PaymentLists lists = paymentLists(payments, [](const TRANSACTION& payment, PaymentLists& l) {
        l.credit << paymentSelect(payment, QStringLiteral("0, ") + creditAccountExpression(), "tenanthistory.amount",
                                  "codes c", "c.id=tenanthistory.code");
        l.debit << paymentSelect(payment, QStringLiteral("deposits.id, deposits.depositid"), "tenanthistory.amount*-1",
                                 "deposits", "deposits.id=tenanthistory.depositid");
    });
    const SqlFragment id = sqlNumber(depositId);
    scope.run(QStringLiteral("UPDATE tenanthistory set depositid=") + id + QStringLiteral(" WHERE ID IN (") + lists.rows
              + QStringLiteral(")"));
    if (lists.grouped)
        scope.run(QStringLiteral("UPDATE TenantHistory,tenanthistory_group tg SET depositid = ") + id
                  + QStringLiteral(" WHERE tg.tenanthistory_id=tenanthistory.id and tg.id IN (") + lists.groups
                  + QStringLiteral(")"));
    deleteLines(scope, lists);
    scope.run(QLatin1String(kInsertLines) + lists.debit.join(QStringLiteral(" UNION ALL "))
              + QStringLiteral(" UNION ALL ") + lists.credit.join(QStringLiteral(" UNION ALL ")));
}

}  // namespace ht
