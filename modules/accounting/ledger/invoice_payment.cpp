/*
 * Works out how a payment spreads over an invoice's open parts and writes the result to the
 * ledger. Both entry points take the same path: readInvoices fetches everything in bulk,
 * readOpenParts reduces it to what is open for one row, and planPayment shares the money out.
 * MakeInvoicePaymentLines stops there and returns the lines for display, while
 * WriteInvoicePayments locks the invoices, plans each paid row from the one set of reads and
 * stores all rows together. The cash flag must be the same in reading and planning, since it
 * decides which table the parts come from and which account they post to.
 */
#include "modules/accounting/ledger/invoice_payment.h"

#include "core/accounting/entry_tables.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/util/rounding.h"
#include "modules/accounting/payables/invoice_record.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace accounting {

namespace {

// Record types of the ledger lines: with type 1, recordid is the payment and recordid2 the invoice
// it pays; with type 3, recordid is the invoice itself.
constexpr int kPaymentLines = 1;
constexpr int kInvoiceLines = 3;

// Half a cent is the limit in either direction: 0.004 counts as nothing, while 0.01 and -0.01 are
// amounts. It absorbs what floating-point sums leave behind.
bool isAmount(double value) { return std::fabs(value) > 0.005; }

// A part of the invoice still open to the payment.
struct OpenPart {
    EXPENSEENTRY line;
    double open = 0.0;
    QString description;          // the part's own, without the invoice's text
    std::vector<int> pendingIds;  // its lines waiting under cash accounting
};

// The lines keep a fixed order: one per part, then the discount lines, then any excess.
struct PaymentPlan {
    std::vector<EXPENSEENTRY> lines;
    std::vector<int> settledIds;  // pending lines whose part the payment settles in full
};

QString paymentLineText(const QString& invoiceText, const QString& partText)
{
    // With one text missing, the other stands alone without a separator. partTextOf undoes exactly
    // this format, so the two must change together.
    if (invoiceText.isEmpty() || partText.isEmpty())
        return invoiceText + partText;
    return invoiceText + QStringLiteral(": ") + partText;
}

// The part's description an earlier payment line was written for.
QString partTextOf(const QString& lineText, const QString& invoiceText)
{
    if (invoiceText.isEmpty())
        return lineText;
    if (lineText == invoiceText)
        return QString();
    // For the invoice text "Office", the line "Office: Paint" gives "Paint". A line without the
    // prefix, such as "Discount for Office", comes back whole and then matches only a part
    // described that way.
    const QString prefix = invoiceText + QStringLiteral(": ");
    return lineText.startsWith(prefix) ? lineText.mid(prefix.size()) : lineText;
}

// Descriptions compare as the server groups them: any letter case, trailing spaces ignored.
bool sameText(const QString& a, const QString& b)
{
    auto bare = [](QString text) {
        while (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        return text;
    };
    return bare(a).compare(bare(b), Qt::CaseInsensitive) == 0;
}

std::vector<int> idsOf(const QString& list)
{
    // Reads the GROUP_CONCAT result: "4,7,9" becomes 4, 7 and 9, and an empty text gives no ids.
    std::vector<int> ids;
    for (const QString& id : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
        ids.push_back(id.toInt());
    return ids;
}

// What the payment reads of its invoices, for all of them at once.
struct StoredInvoice {
    // Filled by position in readInvoices, so the order of these fields must match the values
    // there.
    int apchartid = 0;
    int unitid = 0;
    int buildingid = 0;
};
struct GroupRow {  // the lines of one part of an invoice
    int invoice = 0;
    int company = 0;
    int id = 0;
    // The account is not part of the grouping: lines that differ only in account form one part,
    // which takes the highest chartid among them.
    int chartid = 0;
    double amount = 0.0;
    int buildingid = 0;
    int unitid = 0;
    int jobid = 0;
    int cam = 0;
    QString description;
    std::vector<int> ids;
};
// One entry per ledger line, not summed, and filled by position like StoredInvoice.
struct PaidRow {  // a line of another payment on an invoice
    int invoice = 0;
    int company = 0;
    double amount = 0.0;
    int buildingid = 0;
    int unitid = 0;
    int jobid = 0;
    int cam = 0;
    QString description;
};
struct InvoiceReads {
    std::map<int, StoredInvoice> invoices;
    std::vector<GroupRow> groups;  // each invoice's largest first
    std::vector<PaidRow> paid;
};

// Three statements however many invoices: the invoices (locked when asked),
// their parts and what other payments than `payments` that stand paid on them.
InvoiceReads readInvoices(DBPERM& db, const std::vector<int>& ids, bool cash, const std::vector<int>& payments,
                          bool lockInvoices)
{
    InvoiceReads reads;
    // Without ids no statement is sent. Any row planned from the empty result finds no invoice and
    // gets no lines.
    if (ids.empty())
        return reads;
    const ht::SqlFragment list = idList(ids);
    // The writer asks for the lock, which holds the invoice rows until its transaction ends. The
    // display passes false and blocks nobody.
    const ht::SqlFragment forUpdate = lockInvoices ? ht::trustedSql(" FOR UPDATE") : ht::SqlFragment();
    CResultSet invoices = db.MakeResultSet(ht::sql(
        "SELECT id, apchartid, unitid, buildingid FROM invoices WHERE invoices.id IN (?) ORDER BY id ?", list, forUpdate));
    while (const CRow stored = invoices.GetNextRow())
        reads.invoices[stored("id").intVal()] = {stored("apchartid").intVal(), stored("unitid").intVal(),
                                                 stored("buildingid").intVal()};
    // Under cash accounting the lines still pending, and those this payment
    // itself settled when it was written before.
    const ht::SqlFragment paymentList = idList(payments);
    const ht::SqlFragment lines = ht::entryLinesTable(cash);
    ht::SqlConditions pending;
    // Written is 0 while a line waits and holds the payment's id once settled. Including the
    // payment's own id lets a payment that is planned again find the parts it settled itself.
    if (cash)
        pending.add(ht::sql("written IN (0, ?)", paymentList));
    CResultSet groups = db.MakeResultSet(
        ht::sql("SELECT recordid, companyid, MAX(id) AS id, MAX(chartid) AS chartid, SUM(amount) AS amount, "
                "buildingid, unitid, jobid, cam, description, GROUP_CONCAT(id) AS ids FROM ? WHERE recordtype = ? AND "
                "recordid IN (?) AND recordid2 != -1? GROUP BY recordid, companyid, buildingid, unitid, jobid, cam, "
                "description ORDER BY recordid, amount DESC",
                lines, cash ? kPendingInvoiceLines : kInvoiceLines, list, pending.andEach()));
    while (const CRow group = groups.GetNextRow()) {
        GroupRow read;
        read.invoice = group("recordid").intVal();
        read.company = group("companyid").intVal();
        read.id = group("id").intVal();
        read.chartid = group("chartid").intVal();
        read.amount = group("amount").doubleVal();
        read.buildingid = group("buildingid").intVal();
        read.unitid = group("unitid").intVal();
        read.jobid = group("jobid").intVal();
        read.cam = group("cam").intVal();
        read.description = group("description").str();
        read.ids = idsOf(group("ids").str());
        reads.groups.push_back(std::move(read));
    }
    // Payments are read from expenseentry under both kinds of accounting. Leaving out the given
    // payment ids keeps a payment's earlier lines from reducing what it may pay now.
    CResultSet paid = db.MakeResultSet(ht::sql(
        "SELECT e.recordid2, e.companyid, e.amount, e.buildingid, e.unitid, e.jobid, e.cam, e.description FROM "
        "expenseentry e JOIN payments p ON p.id = e.recordid WHERE IFNULL(p.voided, 0) != 1 AND e.recordtype = ? AND "
        "e.recordid2 IN (?) AND e.recordid NOT IN (?)",
        kPaymentLines, list, paymentList));
    while (const CRow earlier = paid.GetNextRow())
        reads.paid.push_back({earlier("recordid2").intVal(), earlier("companyid").intVal(),
                              earlier("amount").doubleVal(), earlier("buildingid").intVal(),
                              earlier("unitid").intVal(), earlier("jobid").intVal(), earlier("cam").intVal(),
                              earlier("description").str()});
    return reads;
}

// The invoice's open parts, largest first; false when the invoice does not exist.
bool readOpenParts(const InvoiceReads& reads, PAYINVOICE& row, bool cash, std::vector<OpenPart>& parts)
{
    const auto stored = reads.invoices.find(row.invoiceId);
    if (stored == reads.invoices.end())
        return false;
    // A negative account means the row has not been filled yet, so its property and unit are
    // replaced as well. This must come before the parts are built, because accrual lines post to
    // this account.
    if (row.apAccountId < 0) {
        row.apAccountId = stored->second.apchartid;
        row.unitId = stored->second.unitid;
        row.buildingId = stored->second.buildingid;
    }
    for (const GroupRow& group : reads.groups) {
        // Lines of the invoice that belong to another company are not open to this row. If no part
        // is left, the whole amount becomes an excess line.
        if (group.invoice != row.invoiceId || group.company != row.companyId)
            continue;
        OpenPart part;
        EXPENSEENTRY& line = part.line;
        part.open = group.amount;
        part.description = group.description;
        part.pendingIds = group.ids;
        line.buildingid = group.buildingid;
        line.unitid = group.unitid;
        line.jobid = group.jobid;
        line.companyid = row.companyId;
        line.id = group.id;
        // Here recordid2 carries the expense account, not an invoice id. planPayment needs it for
        // the discount lines, because under accrual chartid holds the payables account instead.
        line.recordid2 = group.chartid;
        // Under cash accounting the payment itself books the expense. Under accrual it reduces the
        // payables account and drops the CAM flag.
        line.chartid = cash ? line.recordid2 : row.apAccountId;
        line.cam = cash ? group.cam : 0;
        line.description = paymentLineText(row.description, part.description);
        line.quantity = 1;
        line.reconciled = 0;
        line.reconcile_date = ht::nullDate();
        parts.push_back(std::move(part));
    }

    // What other payments paid on each part. An accrual payment line keeps no
    // CAM flag, so there the flag cannot tell parts apart. A line that meets
    // no open part (a discount line, or a part settled and no longer pending)
    // pays none.
    for (const PaidRow& earlier : reads.paid) {
        if (earlier.invoice != row.invoiceId || earlier.company != row.companyId)
            continue;
        const QString text = partTextOf(earlier.description, row.description);
        for (OpenPart& part : parts) {
            const EXPENSEENTRY& line = part.line;
            if (line.buildingid == earlier.buildingid && line.unitid == earlier.unitid && line.jobid == earlier.jobid
                && (!cash || line.cam == earlier.cam) && sameText(part.description, text)) {
                // May go below zero: a part of 100 on which 120 was paid is left at -20 and then
                // acts as a credit.
                part.open -= earlier.amount;
                // An earlier line counts against one part only, the first that matches. Under
                // accrual, two parts that differ only in the CAM flag both match, and the larger
                // one, read first, takes it.
                break;
            }
        }
    }
    return true;
}

PaymentPlan planPayment(const InvoiceReads& reads, PAYINVOICE& row, bool cash)
{
    std::vector<OpenPart> parts;
    if (!readOpenParts(reads, row, cash, parts))
        return {};

    // The smallest parts are paid first; a credit (below zero) adds to what is left.
    std::stable_sort(parts.begin(), parts.end(), [](const OpenPart& a, const OpenPart& b) { return a.open < b.open; });
    // The discount settles the invoice just as money does: paying 95 with a discount of 5 covers
    // 100.
    double left = row.amount + row.discount;
    PaymentPlan plan;
    for (OpenPart& part : parts) {
        // With 100 to spend on parts of -20, 50 and 80, the credit raises what is left to 120, the
        // second part takes 50 and the third gets the remaining 70.
        part.line.amount = part.open > left ? left : part.open;
        left -= part.line.amount;
        // Settled means something was paid and less than a cent stays open. In the example above
        // the parts of -20 and 50 are settled, and the part of 80, with 10 still open, is not.
        if (isAmount(part.line.amount) && !isAmount(part.open - part.line.amount))
            plan.settledIds.insert(plan.settledIds.end(), part.pendingIds.begin(), part.pendingIds.end());
        // Parts that received nothing stay in the plan with a zero amount. The writer skips them.
        plan.lines.push_back(part.line);
    }

    // Each line takes its share of the discount by its amount, in cents that
    // add up to the discount, so the payment's lines balance its bank line
    // also when it pays less than is due.
    std::vector<EXPENSEENTRY> discountLines;
    double base = 0.0;
    for (const EXPENSEENTRY& line : plan.lines)
        base += line.amount;
    // The check on the sum also prevents a division by zero when credits and charges cancel out.
    if (row.discount > 0 && isAmount(base)) {
        double given = 0.0;
        EXPENSEENTRY* last = nullptr;
        for (EXPENSEENTRY& line : plan.lines) {
            line.discount = cround(row.discount * line.amount / base, 0.01, 0);
            given += line.discount;
            if (isAmount(line.amount))
                last = &line;
        }
        // The last line with an amount takes the rounding difference. A discount of 1 over three
        // equal lines gives 0.33 each, 0.99 together, so the last becomes 0.34.
        if (last)
            last->discount += cround(row.discount, 0.01, 0) - given;
        for (const EXPENSEENTRY& line : plan.lines) {
            EXPENSEENTRY discount;
            // Takes the discount back out of the lines, which were planned for amount plus
            // discount. With parts of 30 and 70, a payment of 95 and a discount of 5, the lines
            // are 30, 70, -1.50 and -3.50, which add up to 95.
            discount.amount = -line.discount;
            // The discount goes to the part's expense account under both kinds of accounting.
            discount.chartid = line.recordid2;
            discount.recordid2 = -1;
            discount.description = QStringLiteral("Discount for ") + row.description;
            discount.buildingid = line.buildingid;
            discount.unitid = line.unitid;
            discount.jobid = line.jobid;
            discount.cam = line.cam;
            discount.companyid = line.companyid;
            discount.quantity = 1;
            discount.reconcile_date = ht::nullDate();
            discountLines.push_back(discount);
        }
    }
    plan.lines.insert(plan.lines.end(), discountLines.begin(), discountLines.end());

    // Money that found no open part: paying 120 on 100 open leaves 20 here, posted to the payables
    // account.
    if (isAmount(left)) {
        EXPENSEENTRY excess;
        excess.amount = left;
        excess.chartid = row.apAccountId;
        excess.buildingid = row.buildingId;
        excess.unitid = row.unitId;
        excess.companyid = row.companyId;
        // The writer stores its own record type and ids for each line, so these two values reach
        // only callers of MakeInvoicePaymentLines.
        excess.recordtype = kInvoiceLines;
        excess.recordid = row.invoiceId;
        excess.description = row.description;
        excess.quantity = 1;
        excess.reconcile_date = ht::nullDate();
        plan.lines.push_back(excess);
    }
    return plan;
}

}  // namespace

std::vector<EXPENSEENTRY> MakeInvoicePaymentLines(DBPERM* db, PAYINVOICE& row, bool cashAccounting, int paymentId)
{
    if (!db)
        return {};
    // Passing the payment's id leaves its own stored lines out, so an edited payment is shown as
    // if made anew. The list of settled lines is dropped, since nothing is written here.
    return planPayment(readInvoices(*db, {row.invoiceId}, cashAccounting, {paymentId}, false), row, cashAccounting)
        .lines;
}

bool WriteInvoicePayment(DBPERM* db, int paymentId, COleDateTime date, COleDateTime period,
                         std::vector<PAYINVOICE>& rows)
{
    std::vector<InvoicePayment> payments(1);
    payments.front().paymentId = paymentId;
    // The rows are swapped in and back out rather than copied, so the caller gets the account,
    // property and unit filled in along the way, also when the write fails.
    payments.front().rows.swap(rows);
    const bool written = WriteInvoicePayments(db, payments, date, period);
    rows.swap(payments.front().rows);
    return written;
}

bool WriteInvoicePayments(DBPERM* db, std::vector<InvoicePayment>& payments, COleDateTime date, COleDateTime period)
{
    if (!db || payments.empty())
        return false;
    const bool dated = date.GetStatus() == COleDateTime::valid;
    const bool hasPeriod = period.GetStatus() == COleDateTime::valid;
    const QString endOfMonth = db->options.value(QStringLiteral("end_of_month"));
    // With "end_of_month" at 25, a payment of 28 March in the March period posts to April, and one
    // dated the 25th stays in March. December moves to January of the next year.
    if (!endOfMonth.isEmpty() && dated && hasPeriod && endOfMonth.toInt() < date.GetDay()
        && period.GetMonth() == date.GetMonth())
        period = period.GetMonth() == 12 ? COleDateTime(period.GetYear() + 1, 1, 1, 0, 0, 0)
                                         : COleDateTime(period.GetYear(), period.GetMonth() + 1, 1, 0, 0, 0);
    // Periods are stored as the first day of their month. A period passed without a valid date is
    // not used.
    const ht::SqlFragment periodDay = dated && hasPeriod
        ? ht::sqlDate(COleDateTime(period.GetYear(), period.GetMonth(), 1, 0, 0, 0))
        : ht::SqlFragment();

    ht::TransactionScope scope(*db);
    CResultSet company = scope.select(ht::sql(
        "SELECT cash_accounting FROM companies, payments WHERE payments.companyid = companies.id AND payments.id = ?",
        payments.front().paymentId));
    // Read from the first payment and applied to all of them, which is why one call must stay
    // within one company.
    const bool cash = company.GetNextRow()(0).intVal() != 0;
    // The rows' invoices locked and read together: the statements do not grow with the rows or the payments.
    std::vector<int> invoiceIds, paymentIds;
    for (const InvoicePayment& payment : payments) {
        paymentIds.push_back(payment.paymentId);
        // Rows with nothing paid are neither locked nor read, and the loop below skips them too,
        // so their invoices keep their paid flag.
        for (const PAYINVOICE& row : payment.rows)
            if (row.amount != 0.0)
                invoiceIds.push_back(row.invoiceId);
    }
    const InvoiceReads reads = readInvoices(*db, invoiceIds, cash, paymentIds, true);
    // Checked before planning, because an invoice absent from the reads looks like one that does
    // not exist, and its row would be passed over silently.
    if (!scope.ok())
        return false;
    std::vector<int> paidIds, unpaidIds, settledIds;
    std::vector<ht::SqlFragment> values;
    std::vector<ht::SqlFragment> settledBy;  // the payment that settles each pending line
    for (InvoicePayment& payment : payments) {
        const int paymentId = payment.paymentId;
        // Without a date the payment row's date and period; without a period its period.
        const ht::SqlFragment dateValue = dated ? ht::sqlDate(date)
                                                : ht::sql("(SELECT `date` FROM payments WHERE id = ?)", paymentId);
        const ht::SqlFragment periodValue =
            dated && hasPeriod ? periodDay : ht::sql("(SELECT period FROM payments WHERE id = ?)", paymentId);
        for (PAYINVOICE& row : payment.rows) {
            if (row.amount == 0.0)
                continue;
            const PaymentPlan plan = planPayment(reads, row, cash);
            if (plan.lines.empty())
                continue;
            (row.paid ? paidIds : unpaidIds).push_back(row.invoiceId);
            for (const EXPENSEENTRY& line : plan.lines) {
                if (!isAmount(line.amount))
                    continue;
                // The fifteen values must stay in the order of the INSERT's column list below. The
                // invoice id is stored in recordid2 for each line, replacing the account or -1 the
                // plan kept there.
                values.push_back(ht::sql("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", paymentId, line.chartid,
                                         ht::money(line.amount), line.description, kPaymentLines, row.invoiceId,
                                         dateValue, periodValue, line.buildingid, line.unitid, line.jobid, line.cam,
                                         row.companyId, db->GetUser(), ht::money(line.discount)));
            }
            if (cash && !plan.settledIds.empty()) {
                settledIds.insert(settledIds.end(), plan.settledIds.begin(), plan.settledIds.end());
                // One branch per paid row, for example WHEN id IN (4,7) THEN 12, so a single
                // UPDATE can mark lines for several payments.
                settledBy.push_back(ht::sql("WHEN id IN (?) THEN ?", idList(plan.settledIds), paymentId));
            }
        }
    }
    // An empty list skips its statement, since IN () or VALUES with nothing after it is not valid
    // SQL. The first failure stops the rest. In the last UPDATE, the WHERE list holds the same ids
    // as the CASE branches, so no line falls through the CASE and gets NULL.
    const bool written =
        (paidIds.empty()
         || scope.run(ht::sql("UPDATE invoices SET paid = 1 WHERE invoices.id IN (?)", idList(paidIds))))
        && (unpaidIds.empty()
            || scope.run(ht::sql("UPDATE invoices SET paid = 0 WHERE invoices.id IN (?)", idList(unpaidIds))))
        && (values.empty()
            || scope.run(ht::sql("INSERT INTO ExpenseEntry (RecordID, ChartID, Amount, Description, RecordType, "
                                 "RecordID2, `date`, period, buildingid, unitid, jobid, cam, companyid, changedby, "
                                 "discount) VALUES ?",
                                 ht::joined(values, ", "))))
        && (settledIds.empty()
            || scope.run(ht::sql("UPDATE ExtraExpenseEntry SET written = CASE ? END WHERE id IN (?)",
                                 ht::joined(settledBy, " "), idList(settledIds))));
    if (!written)
        return false;
    return scope.commit();
}

}  // namespace accounting
