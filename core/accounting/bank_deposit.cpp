/*
 * Stores a bank deposit and keeps the receipts, tenant payments and ledger lines tied to it in
 * step. The page loads or numbers the record, hands over its lists through SetExtendedData and
 * saves: BeforeSave settles the item number, the bound columns are written with the month from
 * PostingPeriod, and AfterSave moves receipts and payments in and out under the deposit's ID.
 * DeleteItem undoes those ties. The statements find their rows through links that later statements
 * change, so their order matters in both methods.
 */
#include "core/accounting/bank_deposit.h"

#include "core/accounting/accounting_month.h"
#include "core/accounting/document_restrictions.h"
#include "core/accounting/deposit_payments.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "core/text/number.h"
#include "core/util/month_arithmetic.h"


HT_IMPLEMENT_RECORD(DEPOSIT, CDBItem)

namespace {

// Adds the payments of deposit `id` that meet `condition` (" AND ...", or
// none) to `payments`, each with its group.
void addHeldPayments(ht::TransactionScope& scope, int id, const ht::SqlFragment& condition,
                     std::map<unsigned long, TRANSACTION>& payments)
{
    // The last placeholder takes a whole piece of SQL, which is why it follows the 0 without a
    // space. The test depositid > 0 matters for an ID of 0, which would otherwise match the
    // payments that are in no deposit. A payment without a group gets group 0.
    CResultSet held = scope.select(
        ht::sql("SELECT t.id, IFNULL(tg.id, 0) AS group_id FROM tenanthistory t LEFT JOIN tenanthistory_group tg ON "
                "tg.tenanthistory_id = t.id WHERE t.depositid = ? AND t.depositid > 0?",
                id, condition));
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
    // The period does not make a plain round trip: the value written is computed by PostingPeriod,
    // while the period field keeps what the page chose until the row is read again.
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
    update_payment_dates = false;
    // Taken last, since the base reset would otherwise overwrite the company, date and ID that the
    // restrictions supply.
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
    // The receipts, the two payment maps and the proposed number are not taken over here; they
    // belong to one pending save.
    if (const auto* d = dynamic_cast<const CDepositItem*>(other)) {
        amount = d->amount;
        period = d->period;
        update_payment_dates = d->update_payment_dates;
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
        db->MakeResultSet(ht::sql("SELECT companyid from deposits where id = ?", ID));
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
    // The series starts at 1 when no number is proposed. The proposal is remembered beside the
    // name, so that BeforeSave can tell an untouched proposal from a number the user typed.
    name = next.isEmpty() ? QStringLiteral("1") : next;
    m_proposedNumber = name;
    return true;
}

COleDateTime DEPOSIT::PostingPeriod() const
{
    // A period of 0 counts as not chosen, and the date stands in for it. Example with end_of_month
    // 25: a deposit dated 28 March with period 15 March is first brought to 1 March, lies in the
    // date's month and becomes 1 April. Saved again with 1 April it stays there, and a chosen
    // February stays 1 February.
    const bool chosen = period.GetStatus() == COleDateTime::valid && period.m_dt != 0.0;
    const COleDateTime own = chosen ? period : date;
    if (own.GetStatus() != COleDateTime::valid)
        return own;
    return ht::cutOffPeriod(db, date, ht::firstOfMonth(own));
}

bool DEPOSIT::BeforeSave()
{
    if (!db)
        return false;
    ht::TransactionScope scope(*db);
    // The empty condition checks the number against the deposits of all companies. When the check
    // fails, the commit is not reached and the save is refused.
    return ht::keepProposedNumber(scope, ht::NumberSeries::Deposits, ht::SqlFragment(), ID, m_proposedNumber, name)
        && scope.commit();
}

ht::SqlFragment DEPOSIT::GetRestrictionsString() { return ht::DocumentRestrictions{companyid, date, ID}.condition(); }

ht::SqlFragment DEPOSIT::GetSelectString()
{
    // The amount is the sum of two parts, each 0 when it has no lines: own lines of 100 with
    // recordid2 -1 and payment lines of 250 give 350. Own lines that carry a sales ID are left
    // out. The placeholder after the table name receives the complete WHERE clause.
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
    // The amount is computed by the select and is not a bound column, so the base does not read
    // it.
    amount = row(QStringLiteral("amount")).doubleVal();
    return true;
}

bool DEPOSIT::AfterSave(bool)
{
    if (ID <= 0 || !db)
        return false;
    // The results of the single statements are not tested on the way; commit() reports a failure
    // of any of them.
    ht::TransactionScope scope(*db);

    // Receipts in and out; the payments a distributed cheque made follow it.
    std::vector<int> paid;
    std::vector<int> unpaid;
    for (const PAYSALES& receipt : receipts)
        (receipt.paid ? paid : unpaid).push_back(receipt.salesId);
    // The payments of a receipt taken out leave the deposit with it, their
    // bank lines too, as those of a deleted deposit do.
    std::map<unsigned long, TRANSACTION> released = removed;
    if (!unpaid.empty()) {
        // The payments must be collected first: they are found by their depositid, which the
        // statements below set to 0. The guard on the list also keeps an empty IN () out of the
        // SQL.
        const ht::SqlFragment list = ht::idList(unpaid);
        addHeldPayments(
            scope, ID,
            ht::sql(" AND t.id IN (SELECT tenanthistory_id FROM sales_tenanthistory WHERE sales_id IN (?))", list),
            released);
        scope.run(ht::sql("UPDATE sales set paid=0 WHERE id IN (?)", list));
        // Runs before the next statement, because it recognises the payments by lines whose
        // recordid2 is still this deposit, and the next one clears that link.
        scope.run(ht::sql("UPDATE expenseentry e, tenanthistory t,sales_tenanthistory s set depositid=0 WHERE "
                          "e.recordtype=10 and e.recordid=t.id and e.recordid2=? AND sales_ID IN (0, ?) and "
                          "tenanthistory_id=t.id",
                          ID, list));
        scope.run(ht::sql("UPDATE expenseentry e,sales_tenanthistory t,sales s set e.recordid2=0 where "
                          "t.tenanthistory_id=recordid and recordtype=10 and sales_id=s.id and e.chartid=archartid "
                          "and s.id IN (0, ?)",
                          list));
    }
    if (!paid.empty()) {
        const ht::SqlFragment list = ht::idList(paid);
        scope.run(ht::sql("UPDATE sales set paid=1 WHERE id IN (?)", list));
        scope.run(ht::sql("UPDATE tenanthistory t,sales_tenanthistory s set depositid=? WHERE sales_ID IN (0, ?) and "
                          "tenanthistory_id=t.id",
                          ID, list));
        // Links just the line on the receipt's own archartid account; the payment's other line
        // keeps its recordid2. The link is what the bank account update at the end looks for.
        scope.run(ht::sql("UPDATE expenseentry e,sales_tenanthistory t,sales s set e.recordid2=? where "
                          "t.tenanthistory_id=recordid and recordtype=10 and sales_id=s.id and e.chartid=s.archartid "
                          "AND s.id IN (0, ?)",
                          ID, list));
    }
    // The receipts' payments; 0 keeps the list from being empty.
    std::vector<int> receiptIds{0};
    receiptIds.insert(receiptIds.end(), paid.begin(), paid.end());
    CResultSet linked = scope.select(ht::sql(
        "SELECT tenanthistory_id as id FROM sales_tenanthistory where sales_id in (?) and sales_id != 0",
        ht::idList(receiptIds)));
    while (const CRow row = linked.GetNextRow()) {
        TRANSACTION payment;
        payment.ID = row(QStringLiteral("id")).longVal();
        // Joining the receipts' payments to the page's own lets one call below handle both; the
        // map's key keeps a payment from being listed twice.
        deposited[(unsigned long)payment.ID] = payment;
    }
    linked.Reset();

    if (!released.empty())
        ht::releasePayments(scope, released, ID, ht::ReleasedPeriod::PaymentDate);
    if (!deposited.empty())
        ht::depositPayments(scope, deposited, ID);

    const ht::SqlDate day = ht::date(date, ht::NullDate::AsEmpty);
    // The payments keep their own dates unless the page asked for the change. Their ledger lines
    // take the deposit's date either way.
    if (update_payment_dates)
        scope.run(ht::sql("UPDATE tenanthistory SET date=? WHERE depositid=?", day, ID));
    // The lines of the deposit's payments take its date, month and bank account.
    scope.run(ht::sql("UPDATE expenseentry,tenanthistory SET expenseentry.`date`=?, expenseentry.period=? where "
                      "expenseentry.recordtype=10 and recordid=tenanthistory.id and depositid=?",
                      day, ht::date(PostingPeriod(), ht::NullDate::AsEmpty), ID));
    // Comes last because it finds the lines by recordid2, which the steps above have set; run
    // earlier, it would miss payments that have just entered the deposit.
    scope.run(ht::sql("UPDATE expenseentry SET chartid=? where expenseentry.recordtype=10 and recordid2=?", depositid,
                      ID));
    return scope.commit();
}

bool DEPOSIT::DeleteItem()
{
    // A record that was never saved has nothing to release, so this counts as success.
    if (!db || ID <= 0)
        return true;
    ht::TransactionScope scope(*db);
    // Receipts are reached by two routes: through the sales ID on the deposit's own lines, and
    // through the payments it holds. Both marks must be cleared before those lines are deleted and
    // the payments released, or the receipts could no longer be found.
    scope.run(ht::sql("UPDATE sales s,expenseentry e set s.paid=0 where s.id=e.recordid2 and e.recordtype=6 and "
                      "e.recordid=?",
                      ID));
    scope.run(ht::sql("UPDATE sales s, sales_tenanthistory st, tenanthistory t set s.paid=0 WHERE "
                      "st.tenanthistory_id=t.id and t.depositid=? and st.sales_id=s.id",
                      ID));
    // Reads the deposits row, which must therefore still exist at this point. REPLACE lets an ID
    // that is already archived be written again.
    scope.run(ht::sql("REPLACE INTO deleted_header (id,recordtype,address,memo,itemnumber,date,buildingid,unitid,"
                      "companyid,name,period,changedby) SELECT id,6,'',memo,itemnumber,`date`,0,0,"
                      "companyid,'',period,? FROM deposits WHERE id=?",
                      db->GetUser(), ID));
    // SELECT * copies by position, so both tables need the same columns in the same order; a
    // column added to expenseentry must be added to the archive too.
    scope.run(ht::sql("INSERT INTO deleted_expenseentry SELECT * from expenseentry where recordtype=6 and recordid=?",
                      ID));
    scope.run(ht::sql("delete from expenseentry where expenseentry.RecordID = ? AND (expenseentry.RecordType = 6)",
                      ID));

    // The payments leave the deposit as a save that takes them out would
    // leave it: each gets back its two lines off the bank account.
    std::map<unsigned long, TRANSACTION> payments;
    addHeldPayments(scope, ID, ht::SqlFragment(), payments);
    // Releases with PaymentMonth, whereas a save that takes payments out uses PaymentDate.
    if (!payments.empty())
        ht::releasePayments(scope, payments, ID, ht::ReleasedPeriod::PaymentMonth);
    return scope.commit();
}
