#include "core/accounting/bank_deposit.h"

#include "core/accounting/accounting_month.h"
#include "core/accounting/document_restrictions.h"
#include "core/accounting/deposit_payments.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_values.h"
#include "core/text/number.h"
#include "core/util/month_arithmetic.h"

#include <QStringList>

HT_IMPLEMENT_RECORD(DEPOSIT, CDBItem)

namespace {

QString depositIdList(const std::vector<int>& ids)
{
    QStringList list;
    for (int id : ids)
        list << QString::number(id);
    return list.join(QStringLiteral(", "));
}

// Adds the payments of deposit `id` that meet `condition` (" AND ...", or
// none) to `payments`, each with its group.
void addHeldPayments(ht::TransactionScope& scope, const ht::SqlFragment& id, const QString& condition,
                     std::map<unsigned long, TRANSACTION>& payments)
{
    CResultSet held = scope.select(
        QStringLiteral("SELECT t.id, IFNULL(tg.id, 0) AS group_id FROM tenanthistory t LEFT JOIN tenanthistory_group "
                       "tg ON tg.tenanthistory_id = t.id WHERE t.depositid = ")
        + id + QStringLiteral(" AND t.depositid > 0") + condition);
    while (const CRow row = held.GetNextRow()) {
        TRANSACTION payment;
        payment.ID = row(QStringLiteral("id")).longVal();
        payment.group_id = row(QStringLiteral("group_id")).longVal();
        payments[(unsigned long)payment.ID] = payment;
    }
    held.Reset();
}

}  // namespace

const ht::RecordColumns& DEPOSIT::Columns() const
{
    using ht::NullDate;
    static const ht::RecordColumns columns =
        ht::ColumnsOf<DEPOSIT>()
            .text("itemnumber", &DEPOSIT::name)
            .date("date", &DEPOSIT::date, NullDate::AsEmpty)
            .text("memo", &DEPOSIT::memo)
            .number("depositid", &DEPOSIT::depositid)
            .number("companyid", &DEPOSIT::companyid)
            .custom(
                "period", [](const DEPOSIT& d) { return ht::sqlDate(d.PostingPeriod(), NullDate::AsEmpty); },
                [](DEPOSIT& d, const CRow& row) { d.period = ht::dateFromValue(row("period")); });
    return columns;
}

void DEPOSIT::reset()
{
    CDBItem::reset();
    amount = 0.0;
    period = ht::nullDate();
    redate_payments = false;
    ht::DocumentRestrictions{companyid, date, ID}.takePresent(restrictions);
}

void DEPOSIT::SetRestrictions(std::map<QString, QString>& restrictionMap)
{
    ht::DocumentRestrictions{companyid, date, ID}.takeInOrder(restrictionMap);
    if (&restrictionMap != &restrictions)
        restrictions = restrictionMap;
}

void DEPOSIT::Copy(const CDBItem* other)
{
    if (const auto* d = dynamic_cast<const CDepositItem*>(other)) {
        amount = d->amount;
        period = d->period;
        redate_payments = d->redate_payments;
    }
    CDBItem::Copy(other);
}

QString DEPOSIT::GetColumnText(int column)
{
    if (column == 0)
        return name + QStringLiteral(" (") + date.Format(GetShortDateFormat(QLatin1Char('/'))) + QStringLiteral(")");
    if (column == 1)
        return ht::moneyText(amount);
    return INVALID_COLUMN_TEXT;
}

bool DEPOSIT::SetExtendedData(std::vector<PAYSALES>& receiptList, std::map<unsigned long, TRANSACTION>& depositedMap,
                              std::map<unsigned long, TRANSACTION>& removedMap)
{
    receipts = receiptList;
    if (&depositedMap != &deposited)
        deposited = depositedMap;
    if (&removedMap != &removed)
        removed = removedMap;
    return true;
}

bool DEPOSIT::GetCompany()
{
    if (!db || ID < 1)
        return false;
    CResultSet result =
        db->MakeResultSet(QStringLiteral("SELECT companyid from deposits where id = ") + ht::sqlNumber(ID));
    const CRow row = result.GetNextRow();
    if (!row)
        return false;
    companyid = row(0).longVal();
    return true;
}

bool DEPOSIT::GetNextSequence()
{
    if (!db)
        return false;
    const QString next = ht::proposedNumber(*db, ht::NumberSeries::Deposits);
    name = next.isEmpty() ? QStringLiteral("1") : next;
    m_proposedNumber = name;
    return true;
}

COleDateTime DEPOSIT::PostingPeriod() const
{
    const bool chosen = period.GetStatus() == COleDateTime::valid && period.m_dt != 0.0;
    return ht::documentPeriod(db, chosen ? period : date);
}

bool DEPOSIT::BeforeSave()
{
    if (!db)
        return false;
    ht::TransactionScope scope(*db);
    return ht::keepProposedNumber(scope, ht::NumberSeries::Deposits, ht::SqlFragment(), ID, m_proposedNumber, name)
        && scope.commit();
}

ht::SqlFragment DEPOSIT::GetRestrictionsString() { return ht::DocumentRestrictions{companyid, date, ID}.condition(); }

ht::SqlFragment DEPOSIT::GetSelectString()
{
    return ht::sql("SELECT ?, IFNULL((SELECT sum(amount) from expenseentry where recordtype = 6 and recordid = "
                   "deposits.id and recordid2 = -1),0)+IFNULL((SELECT sum(amount) from expenseentry where "
                   "recordtype = 10 and recordid2 = deposits.id),0) as amount FROM deposits? "
                   "order by deposits.`date`, amount",
                   Columns().selectList(), ht::whereClause(GetRestrictionsString()));
}

bool DEPOSIT::MakeFromRow(CRow& row)
{
    if (!CDBItem::MakeFromRow(row))
        return false;
    amount = row(QStringLiteral("amount")).doubleVal();
    return true;
}

bool DEPOSIT::AfterSave(bool)
{
    if (ID <= 0 || !db)
        return false;
    ht::TransactionScope scope(*db);
    const ht::SqlFragment id = ht::sqlNumber(ID);

    // Receipts in and out; the payments a distributed cheque made follow it.
    std::vector<int> included;
    std::vector<int> excluded;
    for (const PAYSALES& receipt : receipts)
        (receipt.included ? included : excluded).push_back(receipt.id);
    // The payments of a receipt taken out leave the deposit with it, their
    // bank lines too, as those of a deleted deposit do.
    std::map<unsigned long, TRANSACTION> released = removed;
    if (!excluded.empty()) {
        const QString list = depositIdList(excluded);
        addHeldPayments(scope, id,
                        QStringLiteral(" AND t.id IN (SELECT tenanthistory_id FROM sales_tenanthistory WHERE "
                                       "sales_id IN (")
                            + list + QStringLiteral("))"),
                        released);
        scope.run(QStringLiteral("UPDATE sales set paid=0 WHERE id IN (") + list + QStringLiteral(")"));
        scope.run(QStringLiteral("UPDATE expenseentry e, tenanthistory t,sales_tenanthistory s set depositid=0 WHERE "
                                 "e.recordtype=10 and e.recordid=t.id and e.recordid2=")
                  + id + QStringLiteral(" AND sales_ID IN (0, ") + list
                  + QStringLiteral(") and tenanthistory_id=t.id"));
        scope.run(QStringLiteral("UPDATE expenseentry e,sales_tenanthistory t,sales s set e.recordid2=0 where "
                                 "t.tenanthistory_id=recordid and recordtype=10 and sales_id=s.id and "
                                 "e.chartid=archartid and s.id IN (0, ")
                  + list + QStringLiteral(")"));
    }
    const QString includedList = depositIdList(included);
    if (!included.empty()) {
        scope.run(QStringLiteral("UPDATE sales set paid=1 WHERE id IN (") + includedList + QStringLiteral(")"));
        scope.run(QStringLiteral("UPDATE tenanthistory t,sales_tenanthistory s set depositid=") + id
                  + QStringLiteral(" WHERE sales_ID IN (0, ") + includedList
                  + QStringLiteral(") and tenanthistory_id=t.id"));
        scope.run(QStringLiteral("UPDATE expenseentry e,sales_tenanthistory t,sales s set e.recordid2=") + id
                  + QStringLiteral(" where t.tenanthistory_id=recordid and recordtype=10 and sales_id=s.id and "
                                   "e.chartid=s.archartid AND s.id IN (0, ")
                  + includedList + QStringLiteral(")"));
    }
    CResultSet linked =
        scope.select(QStringLiteral("SELECT tenanthistory_id as id FROM sales_tenanthistory where sales_id in (0")
                     + (includedList.isEmpty() ? QString() : QStringLiteral(", ") + includedList)
                     + QStringLiteral(") and sales_id != 0"));
    while (const CRow row = linked.GetNextRow()) {
        TRANSACTION payment;
        payment.ID = row(QStringLiteral("id")).longVal();
        deposited[(unsigned long)payment.ID] = payment;
    }
    linked.Reset();

    if (!released.empty())
        ht::releasePayments(scope, released, ID);
    if (!deposited.empty())
        ht::depositPayments(scope, deposited, ID);

    const ht::SqlFragment day = ht::sqlDate(date, ht::NullDate::AsEmpty);
    if (redate_payments)
        scope.run(QStringLiteral("UPDATE tenanthistory SET date=") + day + QStringLiteral(" WHERE depositid=") + id);
    // The lines of the deposit's payments take its date, month and bank account.
    scope.run(QStringLiteral("UPDATE expenseentry,tenanthistory SET expenseentry.`date`=") + day
              + QStringLiteral(", expenseentry.period=") + ht::sqlDate(PostingPeriod(), ht::NullDate::AsEmpty)
              + QStringLiteral(" where expenseentry.recordtype=10 and recordid=tenanthistory.id and depositid=") + id);
    scope.run(QStringLiteral("UPDATE expenseentry SET chartid=") + ht::sqlNumber(depositid)
              + QStringLiteral(" where expenseentry.recordtype=10 and recordid2=") + id);
    return scope.commit();
}

bool DEPOSIT::DeleteItem()
{
    if (!db || ID <= 0)
        return true;
    ht::TransactionScope scope(*db);
    const ht::SqlFragment id = ht::sqlNumber(ID);
    scope.run(QStringLiteral("UPDATE sales s,expenseentry e set s.paid=0 where s.id=e.recordid2 and e.recordtype=6 and "
                             "e.recordid=")
              + id);
    scope.run(QStringLiteral("UPDATE sales s, sales_tenanthistory st, tenanthistory t set s.paid=0 WHERE "
                             "st.tenanthistory_id=t.id and t.depositid=")
              + id + QStringLiteral(" and st.sales_id=s.id"));
    scope.run(
        QStringLiteral("REPLACE INTO deleted_header (id,recordtype,address,memo,itemnumber,date,buildingid,unitid,"
                       "companyid,name,period,changedby) SELECT id,6,'',IFNULL(memo,''),itemnumber,`date`,0,0,"
                       "IFNULL(companyid,0),'',period,")
        + ht::sqlText(db->GetUser()) + QStringLiteral(" FROM deposits WHERE id=") + id);
    scope.run(QStringLiteral("INSERT INTO deleted_expenseentry SELECT * from expenseentry where recordtype=6 and "
                             "recordid=")
              + id);
    scope.run(QStringLiteral("delete from expenseentry where expenseentry.RecordID = ") + id
              + QStringLiteral(" AND (expenseentry.RecordType = 6)"));

    // The payments leave the deposit as a save that takes them out would
    // leave it: each gets back its two lines off the bank account.
    std::map<unsigned long, TRANSACTION> payments;
    addHeldPayments(scope, id, QString(), payments);
    if (!payments.empty())
        ht::releasePayments(scope, payments, ID);
    return scope.commit();
}
