/*
 * Pays a list of ticked invoices as one run and tells the user how it went. payBatch calls
 * BatchPayment::pay, which locks and rereads the invoices, sets aside those that changed and hands
 * the rest to payInvoices. That inserts the payments first, then their ledger lines, then the bank
 * lines, links, paid marks, batch and direct transfers, because the later statements read rows the
 * earlier ones wrote. The result members are rebuilt at each attempt, since a conflict runs the
 * whole body again. Messages wait until pay has returned, so no dialog stands open while the
 * invoices are locked.
 */
#include "modules/accounting/payables/batch_payment.h"

#include "core/accounting/accounting_month.h"
#include "core/accounting/chart_of_accounts.h"
#include "core/db/conflict_retry.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/modules/module_call.h"
#include "core/property/batch.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/reports/reports_exports.h"
#include "modules/accounting/ledger/invoice_payment.h"
#include "modules/accounting/payables/unpaid_invoices_list.h"
#include "platform/prompt_service.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace accounting {

// Named, not anonymous: the module's files share unity batches.
namespace batch_payment {

constexpr int kBatchPayments = 1;  // the batch's record type

// The payments' date and period: the cheque date's, or with invoice dates
// the discount date when the discount is taken (the invoices `discounted`),
// else the due date.
struct PaymentDay {
    // Both are pieces of SQL and not values: with invoice dates the day differs from invoice to
    // invoice, and the INSERT that selects from invoices works it out row by row.
    ht::SqlFragment date;
    ht::SqlFragment period;
};

PaymentDay paymentDay(const BatchRun& run, const std::vector<int>& discounted)
{
    // Without invoice dates every payment of the run shares the cheque date, and its period is the
    // first of that month.
    if (!run.invoiceDates)
        return {ht::sqlDate(run.chequeDate), ht::sqlDate(ht::firstOfMonth(run.chequeDate))};
    const ht::SqlFragment due = ht::trustedSql("invoices.due_date");
    // With no discounted invoice the IN test is left out instead of being built over an empty
    // list.
    const ht::SqlFragment day = discounted.empty()
        ? due
        : ht::sql("IF(invoices.id IN (?), invoices.discount_date, ?)", idList(discounted), due);
    // The period is the first day of the month the chosen day falls in: a due date in March gives
    // a text ending in -3-01, the month without a leading zero.
    return {day, ht::sql("CONCAT(YEAR(?), '-', MONTH(?), '-01')", day, day)};
}

// Half a cent of tolerance absorbs rounding in doubles: 100.00 and 100.004 are the same amount,
// 100.00 and 100.01 are not.
bool sameAmount(double a, double b) { return std::fabs(a - b) <= 0.005; }

}  // namespace batch_payment

QString paymentAccountQuestion(const CHARTOFACCOUNTS& account)
{
    // Account types count from 1 and the name list from 0, so type 5 reads entry 4. A negative
    // type turns into a huge size_t and fails the upper bound, which leaves the name empty.
    const size_t type = size_t(account.AccountType);
    const QString typeName = type >= 1 && type <= 19 ? CHARTOFACCOUNTS::account_types[type - 1] : QString();
    const QChar quote(QLatin1Char('\''));
    return QStringLiteral("Are you sure you would like to use %1 -- %2 as your payment account? It is marked in the "
                          "system as ")
               .arg(account.AccountNumber, account.name)
        + quote + typeName + quote + QStringLiteral(", and a bank account or credit card account is expected.");
}

QString batchLeftOutText(const QStringList& invoices)
{
    return QStringLiteral("These invoices were paid or changed elsewhere since the list was read and were not paid: "
                          "%1.")
        .arg(invoices.join(QStringLiteral(", ")));
}

// The promise that nothing was paid rests on pay returning false for a refusal, which drops the
// payments already inserted for the other vendors.
QString batchRefusedText(const QString& invoice)
{
    return QStringLiteral("Invoice %1 cannot be paid: its vendor no longer exists. Nothing was paid.").arg(invoice);
}

QString batchFailedText()
{
    return QStringLiteral("The invoices could not be paid; nothing of the payment was written. Please try again.");
}

BatchPayment::BatchPayment(DBPERM& session) : m_session(session) {}

// An empty run returns before the database is touched. Otherwise the work happens in the retried
// body below, which reports through outcome and made and returns whether its transaction may be
// committed.
BatchPayment::Outcome BatchPayment::pay(const BatchRun& run)
{
    m_leftOut.clear();
    m_refused.clear();
    m_payments.clear();
    if (run.invoices.empty())
        return Outcome::Nothing;

    std::vector<int> ids;
    for (const BatchInvoice& invoice : run.invoices)
        ids.push_back(invoice.invoiceId);
    // Only this copy is sorted. run.invoices keeps its top to bottom order, which decides the
    // order of the payments and which invoice is a vendor's first.
    std::sort(ids.begin(), ids.end());

    // Starts as Failed so that an attempt which ends early, or never gets to run its body, is not
    // taken for a success.
    Outcome outcome = Outcome::Failed;
    // Holds the new payment ids until the commit is known, so that payments() shows none for a run
    // that did not stand.
    std::vector<int> made;
    // The payments' batch takes a number: an attempt that lost to another
    // client's commit of the same number is run again whole.
    const bool committed = ht::retryingConflicts(m_session, [&](ht::TransactionScope& scope) {
        // A second attempt starts from nothing; otherwise an invoice left out twice would be named
        // twice to the user.
        m_leftOut.clear();
        m_refused.clear();
        m_payments.clear();
        made.clear();
        outcome = Outcome::Failed;
        // The invoices locked first, in id order, so that what is read next is
        // what other clients committed before, and nobody pays them meanwhile.
        scope.select(ht::sql("SELECT ID FROM invoices WHERE ID IN (?) ORDER BY ID FOR UPDATE", idList(ids)));
        CResultSet company =
            scope.select(ht::sql("SELECT cash_accounting FROM companies WHERE id = ?", run.companyId));
        const bool cash = company.GetNextRow()("cash_accounting").intVal() != 0;
        CResultSet stored = scope.select(UnpaidInvoices::query(
            run.companyId, cash, ht::sql(" AND invoices.ID IN (?) ", idList(ids)), ht::SqlFragment()));
        // Keyed by invoice id for the comparison below. A ticked invoice without an entry here was
        // not returned as unpaid any more.
        std::map<int, UnpaidInvoice> current;
        while (const CRow row = stored.GetNextRow()) {
            const UnpaidInvoice invoice = UnpaidInvoices::readRow(row);
            current[invoice.id] = invoice;
        }
        // Checked before the rows are judged: a failed read looks like an empty one, and the
        // invoices would be reported as changed elsewhere instead of the run as failed.
        if (!scope.ok())
            return false;

        std::vector<BatchInvoice> open;
        std::vector<int> vendors;
        for (const BatchInvoice& invoice : run.invoices) {
            const auto found = current.find(invoice.invoiceId);
            // An invoice is left out when it is gone from the unpaid ones or its open amount
            // moved. Listed at 250.00 and since paid down to 150.00, it is skipped, because the
            // amounts to pay come from the list.
            if (found == current.end()
                || !batch_payment::sameAmount(found->second.outstanding, invoice.outstanding)) {
                m_leftOut << invoice.itemNumber;
                continue;
            }
            open.push_back(invoice);
            vendors.push_back(found->second.vendorId);
        }
        // True ends the transaction as a success although nothing was written; m_leftOut stays
        // filled for the message.
        if (open.empty()) {
            outcome = Outcome::NoneOpen;
            return true;
        }
        const bool paid = payInvoices(run, open, vendors);
        made = m_payments;
        m_payments.clear();
        // payInvoices names an invoice in m_refused only when its vendor made no payment row, so
        // an empty name means that a statement failed.
        if (!paid) {
            outcome = m_refused.isEmpty() ? Outcome::Failed : Outcome::Refused;
            return false;
        }
        outcome = Outcome::Paid;
        return true;
    });
    // The outcome may read Paid or NoneOpen here although the commit itself failed, so whatever is
    // not a refusal is turned into Failed.
    if (!committed)
        return outcome == Outcome::Refused ? Outcome::Refused : Outcome::Failed;
    m_payments = made;
    return outcome;
}

// Expects at least one open invoice and vendors in step with open: vendors[i] is the vendor of
// open[i]. Runs inside the transaction of pay and relies on the locks taken there.
bool BatchPayment::payInvoices(const BatchRun& run, const std::vector<BatchInvoice>& open,
                               const std::vector<int>& vendors)
{
    ht::TransactionScope scope(m_session);
    // The invoices that make a payment: each one with "one per invoice", else
    // each vendor's first; and those whose payment is dated by its discount.
    std::vector<size_t> payers;
    std::vector<int> payerIds, discounted;
    std::map<int, size_t> firstOf;  // by vendor
    for (size_t i = 0; i < open.size(); ++i) {
        // With one payment per vendor, vendors 7, 9, 7 make payers of places 0 and 1, and the
        // third invoice joins the payment of the first. With one per invoice, firstOf stays empty.
        if (!run.onePerInvoice && !firstOf.try_emplace(vendors[i], i).second)
            continue;
        payers.push_back(i);
        payerIds.push_back(open[i].invoiceId);
        // Reached for payers alone, so a discount on a vendor's later invoice does not move the
        // date of the shared payment.
        if (open[i].discount > 0.0)
            discounted.push_back(open[i].invoiceId);
    }

    // The payments in one statement, made in the payers' order; each row made
    // answers with its id and vendor. An invoice whose vendor is gone makes
    // none: the rows made are matched to the payers by vendor, in order.
    const ht::SqlFragment chequeNumber = run.eft ? ht::sqlText(QStringLiteral("EFT")) : ht::trustedSql("NULL");
    const batch_payment::PaymentDay day = batch_payment::paymentDay(run, discounted);
    // The order by FIELD makes the rows come back in the payers' order, which the matching below
    // depends on. A vendor paid directly gets the number Direct even in an EFT run; a plain cheque
    // has no number yet. unique_cheque is 1 for plain cheques and NULL for the other two.
    CResultSet made = scope.select(ht::sql(
        "INSERT INTO payments (vendorid, address, memo, itemnumber, `date`, buildingid, unitid, chartid, "
        "companyid, name, voided, payment_type, period, printed, tax_id, changedby, unique_cheque) SELECT "
        "invoices.vendorid, CONCAT(vendors.address, '\\n', vendors.address2, IF(vendors.address2 != '', "
        "'\\n', ''), vendors.city, ', ', IFNULL(pr.shortform, ''), '\\n', vendors.postal), "
        "TRIM(CONCAT(vendors.accountnumber, ' ', vendors.vendorid)), IF(direct_payment = 1, 'Direct', ?), "
        "?, invoices.buildingid, invoices.unitid, ?, ?, invoices.name, 0, 0, ?, 0, invoices.tax_id, "
        "SUBSTRING_INDEX(SYSTEM_USER(), '@', 1), IF(direct_payment = 1 OR ?, NULL, 1) FROM invoices JOIN "
        "vendors ON vendors.id = invoices.vendorid LEFT JOIN provinces pr ON vendors.province = pr.id "
        "WHERE invoices.id IN (?) ORDER BY FIELD(invoices.id, ?) RETURNING id, vendorid",
        chequeNumber, day.date, run.bankAccountId, run.companyId, day.period, run.eft, idList(payerIds),
        idList(payerIds)));
    if (!scope.ok())
        return false;
    // Each open invoice's payment: its own, or its vendor's first invoice's.
    std::vector<int> paymentOf(open.size(), 0);
    for (const size_t payer : payers) {
        const CRow row = made.GetNextRow();
        // With payers of vendors 7, 9 and 4 and vendor 9 gone, the rows are 7 and 4: the second
        // payer expects 9, meets 4 and is the one named. A missing last vendor shows as no row at
        // all.
        if (!row || row("vendorid").intVal() != vendors[payer]) {
            m_refused = open[payer].itemNumber;
            return false;
        }
        paymentOf[payer] = row("id").intVal();
        m_payments.push_back(paymentOf[payer]);
    }

    // What each payment pays, in the order of the payments.
    std::vector<InvoicePayment> invoicesOf;
    std::map<int, size_t> placeOf;  // by payment
    for (const int payment : m_payments) {
        placeOf[payment] = invoicesOf.size();
        invoicesOf.push_back({payment, {}});
    }
    std::vector<int> paid;
    std::vector<ht::SqlFragment> links;
    for (size_t i = 0; i < open.size(); ++i) {
        const BatchInvoice& invoice = open[i];
        // Without one per invoice, the first loop has entered each vendor in firstOf, so this
        // lookup finds an entry and adds none.
        const int paymentId = run.onePerInvoice ? paymentOf[i] : paymentOf[firstOf[vendors[i]]];
        PAYINVOICE row;
        row.invoiceId = invoice.invoiceId;
        row.discount = invoice.discount;
        // The discount is split off the open amount: 500.00 open with 10.00 discount pays 490.00,
        // while amountDue keeps the full 500.00.
        row.amount = invoice.outstanding - invoice.discount;
        row.paid = true;
        row.apAccountId = -1;
        row.companyId = run.companyId;
        row.amountDue = invoice.outstanding;
        invoicesOf[placeOf[paymentId]].rows.push_back(row);
        links.push_back(ht::sql("(?, ?)", paymentId, invoice.invoiceId));
        paid.push_back(invoice.invoiceId);
    }

    // Dated from the invoice, the lines take the payment row's date and period.
    COleDateTime date = run.chequeDate;
    if (run.invoiceDates)
        date.SetStatus(COleDateTime::invalid);
    // Has to come before the bank lines, which are selected from the lines written here with their
    // sign turned. The transfers then sum those bank lines, recordid2 being -1, and turn the sign
    // back: lines of 490.00 give a bank line of -490.00 and a transfer of 490.00.
    if (!WriteInvoicePayments(&m_session, invoicesOf, date, date))
        return false;

    // A bank line against each line written for the invoices (discount lines
    // too), on its payment's own day. A vendor paid directly is queued once
    // with what the batch paid it; without bank details its fields stay empty.
    const bool written =
        scope.run(ht::sql(
            "INSERT INTO expenseentry (recordid, chartid, amount, description, recordtype, recordid2, `date`, period, "
            "buildingid, unitid, companyid, changedby) SELECT e.recordid, ?, -1 * e.amount, e.description, 1, -1, "
            "p.`date`, p.period, e.buildingid, e.unitid, e.companyid, SUBSTRING_INDEX(SYSTEM_USER(), '@', 1) FROM "
            "expenseentry e JOIN payments p ON p.id = e.recordid WHERE e.recordtype = 1 AND e.recordid IN (?) AND "
            "e.recordid2 > 0 AND e.companyid = ? ORDER BY e.id",
            run.bankAccountId, idList(m_payments), run.companyId))
        && scope.run(ht::sql("INSERT INTO payment_invoice (payment_id, invoice_id) VALUES ?", ht::joined(links, ", ")))
        && scope.run(ht::sql("UPDATE invoices SET paid = 1 WHERE ID IN (?)", idList(paid)))
        && batch::CreateBatches(&m_session, m_payments, batch_payment::kBatchPayments)
        && scope.run(ht::sql(
            "INSERT INTO direct_banking (recordtype, recordid, amount, post_date, cust_institution, cust_branch, "
            "cust_account, sundry, name, ref_id, institution, branch, account, company_id) SELECT 1, v.ID, s.paid, "
            "s.day, IFNULL(b.institution, ''), IFNULL(b.branch, ''), IFNULL(b.account, ''), 'Payment', IFNULL(b.name, "
            "''), LEFT(v.AccountNumber, 15), IFNULL(bo.institution, ''), IFNULL(bo.branch, ''), IFNULL(bo.account, "
            "''), ? FROM (SELECT p.vendorid, -SUM(e.amount) AS paid, MIN(e.`date`) AS day FROM payments p JOIN "
            "expenseentry e ON e.recordtype = 1 AND e.recordid = p.id AND e.recordid2 = -1 WHERE p.id IN (?) GROUP BY "
            "p.vendorid) s JOIN vendors v ON v.ID = s.vendorid AND v.direct_payment = 1 LEFT JOIN bank_information b "
            "ON b.id = (SELECT MIN(id) FROM bank_information WHERE person_type = 2 AND account_id = v.ID) LEFT JOIN "
            "bank_information bo ON bo.id = (SELECT MIN(id) FROM bank_information WHERE person_type = 0 AND "
            "account_id = ? AND companyid = ?)",
            run.companyId, idList(m_payments), run.bankAccountId, run.companyId));
    // The chain stops at its first failure. CreateBatches works on the session and not through the
    // scope, so its failure has to be handed to the scope before the commit.
    if (!written)
        scope.fail();
    return scope.commit();
}

BatchPayment::Outcome payBatch(DBPERM& session, QWidget* parent, const BatchRun& run)
{
    BatchPayment batch(session);
    const BatchPayment::Outcome outcome = batch.pay(run);
    const auto tell = [parent](const QString& text, ht::PromptIcon icon) {
        ht::PromptService::show(text, ht::PromptButtons::Ok, icon, parent);
    };
    switch (outcome) {
    case BatchPayment::Outcome::Nothing: break;
    case BatchPayment::Outcome::NoneOpen: tell(batchLeftOutText(batch.leftOut()), ht::PromptIcon::Warning); break;
    case BatchPayment::Outcome::Refused: tell(batchRefusedText(batch.refusedInvoice()), ht::PromptIcon::Error); break;
    case BatchPayment::Outcome::Failed: tell(batchFailedText(), ht::PromptIcon::Error); break;
    case BatchPayment::Outcome::Paid:
        if (!batch.leftOut().isEmpty())
            tell(batchLeftOutText(batch.leftOut()), ht::PromptIcon::Warning);
        if (ht::PromptService::show(QStringLiteral("Would you like to print invoice vouchers now?"),
                                    ht::PromptButtons::YesNo, ht::PromptIcon::Question, parent,
                                    QStringLiteral("Print invoice vouchers?"))
            == ht::IDYES) {
            // The payments are committed by now: the outcome returned is Paid whether or not the
            // vouchers are printed.
            const ht::BoundExport print(QString::fromLatin1(ht::reports::kModule), ht::reports::kPrintReport);
            print.callIfBound(&session, parent, QStringLiteral("Report Name=Invoice Stub;"));
        }
        break;
    }
    return outcome;
}

}  // namespace accounting
